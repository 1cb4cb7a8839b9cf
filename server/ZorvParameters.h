#pragma once

class CZorvClassPointers;

class CZorvParameters {
 public:
  explicit CZorvParameters(CZorvClassPointers* pClassPointers);
  virtual ~CZorvParameters();

 private:
  CZorvClassPointers* m_pClassPointers;
};
