#pragma once

class CZorvClassPointers;

class CZorvCalculatePositions {
 public:
  explicit CZorvCalculatePositions(CZorvClassPointers* pClassPointers);
  virtual ~CZorvCalculatePositions();

 private:
  CZorvClassPointers* m_pClassPointers;
};
