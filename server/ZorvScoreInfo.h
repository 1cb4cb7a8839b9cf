// The score of both sides and the time each last changed.
#pragma once

#include <mutex>

#include "frame/ZorvTypes.h"

class CZorvClassPointers;

// The score of both sides and the server time at which each last changed. Written
// by the referee analysis and the score message on the receive thread.
class CZorvScoreInfo {
 public:
  explicit CZorvScoreInfo(CZorvClassPointers* pClassPointers);
  virtual ~CZorvScoreInfo();

  void init_score_info();
  _ScoreInfo get_score_info() const;
  void set_score_info(_ScoreInfo score_info);
  // A goal: the scoring side's new score and the server time of the goal, in our
  // record when ours scored, else in the opponents'.
  void set_goal(bool ours, int score, int time);

  // The scoring side's new score in a referee goal text such as goal_l_2: the
  // digits from character 7 to the end, after "goal_", the side letter and "_".
  // False for a malformed text: another separator, no digits, any other
  // character, or more digits than a real score has.
  static bool read_goal_score(const char* text, int& score);

 private:
  [[maybe_unused]] CZorvClassPointers* m_pClassPointers;
  mutable std::mutex m_Mutex;
  _ScoreInfo m_ScoreInfo;
};
