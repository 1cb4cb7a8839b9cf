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

// The score of a goal text: the digits from the eighth character to the end,
// after "goal_", the side letter and one separator; -1 when there are none, a
// character is not a digit, or the number is implausible.
int read_goal_score(const char* text) {
  if (text[6] != '_' || text[7] == '\0') {
    return -1;
  }
  int score = 0;
  for (const char* c = text + 7; *c != '\0'; c++) {
    if (*c < '0' || *c > '9' || score > 9999) {
      return -1;
    }
    score = score * 10 + (*c - '0');
  }
  return score;
}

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
    int score = read_goal_score(text);
    if (score >= 0) {
      CZorvScoreInfo* pScore = m_pClassPointers->GetScoreInfoPointer();
      _ScoreInfo info = pScore->get_score_info();
      const bool ours = (m_pClassPointers->GetInfoPointer()->get_init_side() == 0) == left;
      if (ours) {
        info.our_score = score;
        info.our_time = time;
      } else {
        info.opp_score = score;
        info.opp_time = time;
      }
      pScore->set_score_info(info);
    }
  }
  if (m_nAnnouncements > 0 && m_Announcements[0].time != m_PlayModeInfo.time) {
    m_nAnnouncements = 0;
  }
  if (m_nAnnouncements < MAX_ANNOUNCEMENTS) {
    m_Announcements[m_nAnnouncements++] = m_PlayModeInfo;
  }
}
