#pragma once

class CZorvClassPointers;

class CZorvConditions {
 public:
  explicit CZorvConditions(CZorvClassPointers* pClassPointers);
  virtual ~CZorvConditions();

 private:
  CZorvClassPointers* m_pClassPointers;
};
