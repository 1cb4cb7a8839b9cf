#pragma once

class CZorvClassPointers;

class CZorvLogger {
 public:
  explicit CZorvLogger(CZorvClassPointers* pClassPointers);
  virtual ~CZorvLogger();

 private:
  [[maybe_unused]] CZorvClassPointers* m_pClassPointers;
};
