#pragma once

class CZorvClassPointers;

class CZorvCommandsList {
 public:
  explicit CZorvCommandsList(CZorvClassPointers* pClassPointers);
  virtual ~CZorvCommandsList();

 private:
  CZorvClassPointers* m_pClassPointers;
};
