#pragma once

class CZorvClassPointers;

class CZorvSignal {
 public:
  explicit CZorvSignal(CZorvClassPointers* pClassPointers);
  virtual ~CZorvSignal();

 private:
  [[maybe_unused]] CZorvClassPointers* m_pClassPointers;
};
