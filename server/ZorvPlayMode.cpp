// The play-mode analysis of referee texts: the current play mode, the shoot-out's side and the goals.
#include "server/ZorvPlayMode.h"

#include <cstring>

#include "frame/ZorvClassPointers.h"
#include "frame/ZorvStatics.h"
#include "server/ZorvRefereeText.h"
#include "server/ZorvScoreInfo.h"
#include "world_model/ZorvInfo.h"

namespace {

constexpr _PlayMode PENALTY_ONFIELD_L = CZorvStatics::play_mode_value("penalty_onfield_l");
constexpr _PlayMode PENALTY_ONFIELD_R = CZorvStatics::play_mode_value("penalty_onfield_r");

}  // namespace

CZorvPlayMode::CZorvPlayMode(CZorvClassPointers* pClassPointers) : m_pClassPointers(pClassPointers) {}

CZorvPlayMode::~CZorvPlayMode() = default;

_PlayMode CZorvPlayMode::get_play_mode(const char* name) const {
  return CZorvStatics::play_mode_value(name);
}

// Referee texts are play-mode words ("play_on", "kick_off_r", ...) or goal texts
// of the form goal_l_2. Any other text (a card, "penalty_draw", ...) names no play
// mode and changes nothing: a card comes in the cycle of the free kick it follows.
void CZorvPlayMode::analyze_play_mode(const char* text, int time) {
  _RefereeText referee = {};
  if (!zorv_referee::read_referee_text(text, &referee)) {
    return;
  }
  CZorvInfo* info = m_pClassPointers->GetInfoPointer();
  const _PlayModeInfo current = {time, referee.play_mode};

  if (current.play_mode == PLAY_MODE_BEFORE_KICK_OFF) {
    info->init_player_state();
    info->inc_match_state();
  }

  if (current.play_mode == PENALTY_ONFIELD_L || current.play_mode == PENALTY_ONFIELD_R) {
    const bool goalie = info->get_player_type() == PLAYER_TYPE_GOALIE;
    const bool left_mode = current.play_mode == PENALTY_ONFIELD_L;
    info->set_current_side(goalie == left_mode ? SIDE_LEFT : SIDE_RIGHT);
    info->set_penalty_play_mode(true);
  }

  if (referee.goal) {
    m_pClassPointers->GetScoreInfoPointer()->set_goal(info->get_init_side() == referee.scoring_side,
                                                      referee.score, time);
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
