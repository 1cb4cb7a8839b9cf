#pragma once

class CZorvClassPointers;

class CZorvParameters {
 public:
  explicit CZorvParameters(CZorvClassPointers* pClassPointers);
  virtual ~CZorvParameters();

  // Receives the server, player and player-type parameters; true on success.
  bool GetParameters();

 private:
  CZorvClassPointers* m_pClassPointers;
};
