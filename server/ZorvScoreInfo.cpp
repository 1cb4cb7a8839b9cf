#include "server/ZorvScoreInfo.h"

CZorvScoreInfo::CZorvScoreInfo(CZorvClassPointers* pClassPointers) : m_pClassPointers(pClassPointers) {
  init_score_info();
}

CZorvScoreInfo::~CZorvScoreInfo() = default;

void CZorvScoreInfo::init_score_info() {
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
