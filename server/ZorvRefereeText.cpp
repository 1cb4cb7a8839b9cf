// The meaning of a referee text for the play mode, shared by the player and the coach.
#include "server/ZorvRefereeText.h"

#include <cstring>

#include "frame/ZorvStatics.h"
#include "server/ZorvScoreInfo.h"

namespace {

constexpr _PlayMode GOAL_L = CZorvStatics::play_mode_value("goal_l");
constexpr _PlayMode GOAL_R = CZorvStatics::play_mode_value("goal_r");

}  // namespace

bool zorv_referee::read_referee_text(const char* text, _RefereeText* out) {
  if (text == nullptr || out == nullptr) {
    return false;
  }
  _RefereeText r = {CZorvStatics::play_mode_value(text), false, SIDE_LEFT, 0};
  if (r.play_mode == CZorvStatics::PLAY_MODE_UNKNOWN) {
    // goal_l_2: the scoring side at character 5, its new total from character 7 on.
    if (std::strlen(text) <= 6 || std::strncmp(text, "goal_", 5) != 0 || (text[5] != 'l' && text[5] != 'r') ||
        !CZorvScoreInfo::read_goal_score(text, r.score)) {
      return false;
    }
    r.goal = true;
    r.scoring_side = text[5] == 'l' ? SIDE_LEFT : SIDE_RIGHT;
    r.play_mode = r.scoring_side == SIDE_LEFT ? GOAL_L : GOAL_R;
  }
  *out = r;
  return true;
}
