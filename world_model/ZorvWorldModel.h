#pragma once

class CZorvClassPointers;

class CZorvWorldModel {
 public:
  explicit CZorvWorldModel(CZorvClassPointers* pClassPointers);
  virtual ~CZorvWorldModel();

 private:
  CZorvClassPointers* m_pClassPointers;
};
