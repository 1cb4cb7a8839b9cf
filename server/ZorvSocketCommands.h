#pragma once

class CZorvClassPointers;

class CZorvSocketCommands {
 public:
  explicit CZorvSocketCommands(CZorvClassPointers* pClassPointers);
  virtual ~CZorvSocketCommands();

 private:
  CZorvClassPointers* m_pClassPointers;
};
