#pragma once

class CZorvClassPointers;

class CZorvPlayMode {
 public:
  explicit CZorvPlayMode(CZorvClassPointers* pClassPointers);
  virtual ~CZorvPlayMode();

 private:
  CZorvClassPointers* m_pClassPointers;
};
