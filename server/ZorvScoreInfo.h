#pragma once

class CZorvClassPointers;

class CZorvScoreInfo {
 public:
  explicit CZorvScoreInfo(CZorvClassPointers* pClassPointers);
  virtual ~CZorvScoreInfo();

 private:
  CZorvClassPointers* m_pClassPointers;
};
