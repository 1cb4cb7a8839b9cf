#pragma once

class CZorvClassPointers;

class CZorvUtility {
 public:
  explicit CZorvUtility(CZorvClassPointers* pClassPointers);
  virtual ~CZorvUtility();

 private:
  CZorvClassPointers* m_pClassPointers;
};
