#include "server/ZorvPlayMode.h"

#include <cstring>

#include "decision/ZorvStrategy.h"
#include "frame/ZorvClassPointers.h"
#include "frame/ZorvStatics.h"
#include "server/ZorvScoreInfo.h"
#include "world_model/ZorvInfo.h"

namespace {

constexpr _PlayMode kBeforeKickOff = CZorvStatics::play_mode_value("before_kick_off");
constexpr _PlayMode kPenaltyOnfieldL = CZorvStatics::play_mode_value("penalty_onfield_l");
constexpr _PlayMode kPenaltyOnfieldR = CZorvStatics::play_mode_value("penalty_onfield_r");
constexpr _PlayMode kGoalL = CZorvStatics::play_mode_value("goal_l");
constexpr _PlayMode kGoalR = CZorvStatics::play_mode_value("goal_r");

}  // namespace

CZorvPlayMode::CZorvPlayMode(CZorvClassPointers* pClassPointers) : m_pClassPointers(pClassPointers) {}

CZorvPlayMode::~CZorvPlayMode() = default;

_PlayMode CZorvPlayMode::get_play_mode(const char* name) const {
  return CZorvStatics::play_mode_value(name);
}

// Referee texts are play-mode words ("play_on", "kick_off_r", ...) or goal texts
// of the form goal_l_2: the scoring side at character 5, its new score from
// character 7 on. Anything else (a card, "foul_l", ...) leaves the mode at 59.
void CZorvPlayMode::analyze_play_mode(const char* text, int time) {
  if (text == nullptr) {
    text = "";
  }
  CZorvInfo* pInfo = m_pClassPointers->GetInfoPointer();
  _PlayModeInfo current = {time, get_play_mode(text)};

  if (current.play_mode == kBeforeKickOff) {
    pInfo->init_player_state();
    pInfo->inc_match_state();
  }

  if (current.play_mode == kPenaltyOnfieldL || current.play_mode == kPenaltyOnfieldR) {
    const bool goalie = pInfo->get_player_type() == PLAYER_TYPE_GOALIE;
    const bool left_mode = current.play_mode == kPenaltyOnfieldL;
    pInfo->set_current_side(goalie == left_mode ? SIDE_LEFT : SIDE_RIGHT);
    pInfo->set_penalty_play_mode(true);
    m_pClassPointers->GetStrategyPointer()->SetOrderOfPenaltyTakers();
  }

  int score = 0;
  if (current.play_mode == CZorvStatics::PLAY_MODE_UNKNOWN && strlen(text) > 5 &&
      strncmp(text, "goal_", 5) == 0 && (text[5] == 'l' || text[5] == 'r') &&
      CZorvScoreInfo::read_goal_score(text, score)) {
    const _Side scoring_side = text[5] == 'l' ? SIDE_LEFT : SIDE_RIGHT;
    current.play_mode = scoring_side == SIDE_LEFT ? kGoalL : kGoalR;
    m_pClassPointers->GetScoreInfoPointer()->set_goal(pInfo->get_init_side() == scoring_side, score, time);
  }

  std::lock_guard<std::mutex> lock(m_Mutex);
  m_PlayModeInfo = current;
  _PlayModeInfoArray& array = m_PlayModeInfoArray;
  if (array.count > 0 && array.items[0].time != current.time) {
    array.count = 0;
  }
  if (array.count == PLAY_MODE_INFO_ARRAY_SIZE) {
    // Keep the newest announcements of this time.
    memmove(&array.items[0], &array.items[1], sizeof(array.items[0]) * (PLAY_MODE_INFO_ARRAY_SIZE - 1));
    --array.count;
  }
  array.items[array.count++] = current;
}

_PlayModeInfo CZorvPlayMode::get_play_mode_info() const {
  std::lock_guard<std::mutex> lock(m_Mutex);
  return m_PlayModeInfo;
}

void CZorvPlayMode::set_play_mode_info(_PlayModeInfo info) {
  std::lock_guard<std::mutex> lock(m_Mutex);
  m_PlayModeInfo = info;
}

_PlayModeInfoArray CZorvPlayMode::get_play_mode_info_array() const {
  std::lock_guard<std::mutex> lock(m_Mutex);
  return m_PlayModeInfoArray;
}
