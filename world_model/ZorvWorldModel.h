#pragma once

class CZorvClassPointers;

class CZorvWorldModel {
 public:
  explicit CZorvWorldModel(CZorvClassPointers* pClassPointers);
  virtual ~CZorvWorldModel();

  void init_world_model();

 private:
  CZorvClassPointers* m_pClassPointers;
};
