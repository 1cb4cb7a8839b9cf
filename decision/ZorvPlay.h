#pragma once

class CZorvClassPointers;

class CZorvPlay {
 public:
  explicit CZorvPlay(CZorvClassPointers* pClassPointers);
  virtual ~CZorvPlay();

 private:
  CZorvClassPointers* m_pClassPointers;
};
