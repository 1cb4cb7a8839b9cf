#pragma once

class CZorvClassPointers;

class CZorvSensorInfo {
 public:
  explicit CZorvSensorInfo(CZorvClassPointers* pClassPointers);
  virtual ~CZorvSensorInfo();

 private:
  CZorvClassPointers* m_pClassPointers;
};
