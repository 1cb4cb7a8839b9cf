#pragma once

class CZorvClassPointers;

class CZorvTime {
 public:
  explicit CZorvTime(CZorvClassPointers* pClassPointers);
  virtual ~CZorvTime();

 private:
  CZorvClassPointers* m_pClassPointers;
};
