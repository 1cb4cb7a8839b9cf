#pragma once

class CZorvClassPointers;

class CZorvInfo {
 public:
  explicit CZorvInfo(CZorvClassPointers* pClassPointers);
  virtual ~CZorvInfo();

 private:
  CZorvClassPointers* m_pClassPointers;
};
