#pragma once

class CZorvClassPointers;

class CZorvBasicCommands {
 public:
  explicit CZorvBasicCommands(CZorvClassPointers* pClassPointers);
  virtual ~CZorvBasicCommands();

 private:
  CZorvClassPointers* m_pClassPointers;
};
