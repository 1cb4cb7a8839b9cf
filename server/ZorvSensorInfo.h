#pragma once

class CZorvClassPointers;

class CZorvSensorInfo {
 public:
  explicit CZorvSensorInfo(CZorvClassPointers* pClassPointers);
  virtual ~CZorvSensorInfo();

  void init_sensor_info();

 private:
  CZorvClassPointers* m_pClassPointers;
};
