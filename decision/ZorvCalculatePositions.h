#pragma once

class CZorvClassPointers;

class CZorvCalculatePositions {
 public:
  explicit CZorvCalculatePositions(CZorvClassPointers* pClassPointers);
  virtual ~CZorvCalculatePositions();

 private:
  [[maybe_unused]] CZorvClassPointers* m_pClassPointers;
};
