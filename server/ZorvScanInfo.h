#pragma once

class CZorvClassPointers;

class CZorvScanInfo {
 public:
  explicit CZorvScanInfo(CZorvClassPointers* pClassPointers);
  virtual ~CZorvScanInfo();

 private:
  CZorvClassPointers* m_pClassPointers;
};
