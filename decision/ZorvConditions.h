/*
 * Holds the class pointers, not owned, through which the predicates reach shared objects.
 */
#pragma once

class CZorvClassPointers;

class CZorvConditions {
 public:
  explicit CZorvConditions(CZorvClassPointers* pClassPointers);
  virtual ~CZorvConditions();

 private:
  [[maybe_unused]] CZorvClassPointers* m_pClassPointers;
};
