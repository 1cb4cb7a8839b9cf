#pragma once

class CZorvClassPointers;

class CZorvStrategy {
 public:
  explicit CZorvStrategy(CZorvClassPointers* pClassPointers);
  virtual ~CZorvStrategy();

 private:
  CZorvClassPointers* m_pClassPointers;
};
