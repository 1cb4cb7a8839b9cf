#pragma once

class CZorvClassPointers;

class CZorvSignal {
 public:
  explicit CZorvSignal(CZorvClassPointers* pClassPointers);
  virtual ~CZorvSignal();

 private:
  CZorvClassPointers* m_pClassPointers;
};
