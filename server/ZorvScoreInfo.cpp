#include "server/ZorvScoreInfo.h"

CZorvScoreInfo::CZorvScoreInfo(CZorvClassPointers* pClassPointers) : m_pClassPointers(pClassPointers) {
  init_score_info();
}

CZorvScoreInfo::~CZorvScoreInfo() = default;

void CZorvScoreInfo::init_score_info() {
  m_ScoreInfo = {0, 0, 0, 0};
}
