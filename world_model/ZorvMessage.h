#pragma once

class CZorvClassPointers;

class CZorvMessage {
 public:
  explicit CZorvMessage(CZorvClassPointers* pClassPointers);
  virtual ~CZorvMessage();

 private:
  CZorvClassPointers* m_pClassPointers;
};
