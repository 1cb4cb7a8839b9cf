#pragma once

class CZorvClassPointers;

class CZorvCyclesInfo {
 public:
  explicit CZorvCyclesInfo(CZorvClassPointers* pClassPointers);
  virtual ~CZorvCyclesInfo();

 private:
  CZorvClassPointers* m_pClassPointers;
};
