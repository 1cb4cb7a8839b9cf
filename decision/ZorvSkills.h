#pragma once

class CZorvClassPointers;

class CZorvSkills {
 public:
  explicit CZorvSkills(CZorvClassPointers* pClassPointers);
  virtual ~CZorvSkills();

 private:
  [[maybe_unused]] CZorvClassPointers* m_pClassPointers;
};
