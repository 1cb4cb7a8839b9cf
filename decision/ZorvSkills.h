#pragma once

class CZorvClassPointers;

class CZorvSkills {
 public:
  explicit CZorvSkills(CZorvClassPointers* pClassPointers);
  virtual ~CZorvSkills();

 private:
  CZorvClassPointers* m_pClassPointers;
};
