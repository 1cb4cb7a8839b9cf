#pragma once

class CZorvClassPointers;

class CZorvPositions {
 public:
  explicit CZorvPositions(CZorvClassPointers* pClassPointers);
  virtual ~CZorvPositions();

 private:
  CZorvClassPointers* m_pClassPointers;
};
