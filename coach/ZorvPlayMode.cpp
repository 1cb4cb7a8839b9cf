// The coach's play mode, read from the referee's texts.
#include "coach/ZorvPlayMode.h"

#include "coach/ZorvClassPointers.h"
#include "coach/ZorvInfo.h"
#include "frame/ZorvStatics.h"
#include "server/ZorvRefereeText.h"
#include "server/ZorvScoreInfo.h"

// The mode starts as before_kick_off at time 0, so it has a valid value before the first referee
// text arrives.
CZorvPlayMode::CZorvPlayMode(CZorvClassPointers* pClassPointers)
    : m_pClassPointers(pClassPointers),
      m_PlayModeInfo{0, PLAY_MODE_BEFORE_KICK_OFF},
      m_nCurrentPlayMode(PLAY_MODE_BEFORE_KICK_OFF),
      m_Announcements{},
      m_nAnnouncements(0) {}

CZorvPlayMode::~CZorvPlayMode() = default;

_PlayMode CZorvPlayMode::get_play_mode(const char* name) const {
  return CZorvStatics::play_mode_value(name);
}

void CZorvPlayMode::analyze_play_mode(const char* text, int time) {
  _RefereeText referee = {};
  if (!zorv_referee::read_referee_text(text, &referee)) {
    return;
  }
  m_PlayModeInfo.time = time;
  m_PlayModeInfo.play_mode = referee.play_mode;
  // The atomic copy is what the cycle thread reads; m_PlayModeInfo is a plain struct and stays
  // with the receive thread.
  m_nCurrentPlayMode.store(referee.play_mode);
  if (m_PlayModeInfo.play_mode == PLAY_MODE_BEFORE_KICK_OFF) {
    m_pClassPointers->GetInfoPointer()->inc_match_state();
  }
  if (referee.goal) {
    // The goal is ours when the scoring side equals the side we were given at the start.
    const bool ours = m_pClassPointers->GetInfoPointer()->get_init_side() == referee.scoring_side;
    m_pClassPointers->GetScoreInfoPointer()->set_goal(ours, referee.score, time);
  }
  // The list holds one server time: two modes at 300 fill two entries, and one at 301 empties the
  // list and becomes its first. Past MAX_ANNOUNCEMENTS, further modes are not listed but still
  // become the current mode.
  if (m_nAnnouncements > 0 && m_Announcements[0].time != m_PlayModeInfo.time) {
    m_nAnnouncements = 0;
  }
  if (m_nAnnouncements < MAX_ANNOUNCEMENTS) {
    m_Announcements[m_nAnnouncements++] = m_PlayModeInfo;
  }
}
