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

 private:
  [[maybe_unused]] CZorvClassPointers* m_pClassPointers;
  mutable std::mutex m_Mutex;
  _ScoreInfo m_ScoreInfo;
};
