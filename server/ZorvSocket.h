#pragma once

class CZorvClassPointers;

class CZorvSocket {
 public:
  explicit CZorvSocket(CZorvClassPointers* pClassPointers);
  virtual ~CZorvSocket();

 private:
  CZorvClassPointers* m_pClassPointers;
};
