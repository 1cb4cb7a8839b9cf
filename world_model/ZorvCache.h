#pragma once

class CZorvClassPointers;

class CZorvCache {
 public:
  explicit CZorvCache(CZorvClassPointers* pClassPointers);
  virtual ~CZorvCache();

 private:
  CZorvClassPointers* m_pClassPointers;
};
