// The score store: both sides' scores and the times they changed.
#include "server/ZorvScoreInfo.h"

namespace {

// No real score comes near it; a longer number is taken as malformed.
constexpr int MAX_SCORE_DIGITS = 4;

}  // namespace

// The score, the times and the lock are ready as soon as the object exists: the constructor writes
// the first record through the same locked path as later updates.
CZorvScoreInfo::CZorvScoreInfo(CZorvClassPointers* pClassPointers) : m_pClassPointers(pClassPointers) {
  init_score_info();
}

CZorvScoreInfo::~CZorvScoreInfo() = default;

void CZorvScoreInfo::init_score_info() {
  // Goes through set_score_info, which takes m_Mutex itself; std::mutex is not recursive, so a
  // caller must not already hold it.
  set_score_info({0, 0, 0, 0});
}

_ScoreInfo CZorvScoreInfo::get_score_info() const {
  std::lock_guard<std::mutex> lock(m_Mutex);
  return m_ScoreInfo;
}

void CZorvScoreInfo::set_score_info(_ScoreInfo score_info) {
  std::lock_guard<std::mutex> lock(m_Mutex);
  m_ScoreInfo = score_info;
}

void CZorvScoreInfo::set_goal(bool ours, int score, int time) {
  // Score and time change under one lock, so get_score_info cannot return a new score with an old
  // time.
  std::lock_guard<std::mutex> lock(m_Mutex);
  if (ours) {
    m_ScoreInfo.our_score = score;
    m_ScoreInfo.our_time = time;
  } else {
    m_ScoreInfo.opp_score = score;
    m_ScoreInfo.opp_time = time;
  }
}

bool CZorvScoreInfo::read_goal_score(const char* text, int& score) {
  // The text must have at least six characters before its NUL. The first six are not compared
  // here, so the caller has to know already that this is a goal text.
  if (text[6] != '_') {
    return false;
  }
  const char* digits = text + 7;
  int value = 0;
  int count = 0;
  for (; digits[count] != '\0'; ++count) {
    // The count is tested before the digit is added, so a fifth digit is refused and value stays
    // at 9999 or less.
    if (digits[count] < '0' || digits[count] > '9' || count >= MAX_SCORE_DIGITS) {
      return false;
    }
    value = value * 10 + (digits[count] - '0');
  }
  if (count == 0) {
    return false;
  }
  // Written only on success: goal_l_12 gives 1, then 1 * 10 + 2 = 12, while a refused text leaves
  // the caller's score as it was.
  score = value;
  return true;
}
