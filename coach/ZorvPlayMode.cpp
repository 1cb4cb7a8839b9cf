// The coach's play mode, read from the referee's texts.
#include "coach/ZorvPlayMode.h"

#include <cstring>

#include "coach/ZorvClassPointers.h"
#include "coach/ZorvInfo.h"
#include "frame/ZorvStatics.h"
#include "server/ZorvScoreInfo.h"

namespace {

constexpr _PlayMode BEFORE_KICK_OFF = CZorvStatics::play_mode_value("before_kick_off");
constexpr _PlayMode GOAL_L = CZorvStatics::play_mode_value("goal_l");
constexpr _PlayMode GOAL_R = CZorvStatics::play_mode_value("goal_r");
static_assert(BEFORE_KICK_OFF == 2 && GOAL_L == 23 && GOAL_R == 24);

}  // namespace

CZorvPlayMode::CZorvPlayMode(CZorvClassPointers* pClassPointers)
    : m_pClassPointers(pClassPointers),
      m_PlayModeInfo{0, BEFORE_KICK_OFF},
      m_Announcements{},
      m_nAnnouncements(0) {}

CZorvPlayMode::~CZorvPlayMode() = default;

_PlayMode CZorvPlayMode::get_play_mode(const char* name) const {
  return CZorvStatics::play_mode_value(name);
}

void CZorvPlayMode::analyze_play_mode(const char* text, int time) {
  if (text == nullptr) {
    return;
  }
  m_PlayModeInfo.time = time;
  m_PlayModeInfo.play_mode = get_play_mode(text);
  if (m_PlayModeInfo.play_mode == BEFORE_KICK_OFF) {
    m_pClassPointers->GetInfoPointer()->inc_match_state();
  }
  if (m_PlayModeInfo.play_mode == CZorvStatics::PLAY_MODE_UNKNOWN && std::strlen(text) > 5 &&
      std::strncmp(text, "goal_", 5) == 0 && (text[5] == 'l' || text[5] == 'r')) {
    const bool left = text[5] == 'l';
    m_PlayModeInfo.play_mode = left ? GOAL_L : GOAL_R;
    int score = 0;
    if (CZorvScoreInfo::read_goal_score(text, score)) {
      const bool ours = (m_pClassPointers->GetInfoPointer()->get_init_side() == SIDE_LEFT) == left;
      m_pClassPointers->GetScoreInfoPointer()->set_goal(ours, score, time);
    }
  }
  if (m_nAnnouncements > 0 && m_Announcements[0].time != m_PlayModeInfo.time) {
    m_nAnnouncements = 0;
  }
  if (m_nAnnouncements < MAX_ANNOUNCEMENTS) {
    m_Announcements[m_nAnnouncements++] = m_PlayModeInfo;
  }
}
