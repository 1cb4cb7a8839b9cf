#pragma once

class CZorvClassPointers;

class CZorvClock {
 public:
  explicit CZorvClock(CZorvClassPointers* pClassPointers);
  virtual ~CZorvClock();

 private:
  CZorvClassPointers* m_pClassPointers;
};
