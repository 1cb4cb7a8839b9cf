#pragma once

class CZorvClassPointers;

class CZorvLogger {
 public:
  explicit CZorvLogger(CZorvClassPointers* pClassPointers);
  virtual ~CZorvLogger();

 private:
  CZorvClassPointers* m_pClassPointers;
};
