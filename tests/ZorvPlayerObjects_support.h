#pragma once

// Every object of the player for a test, in one registry: created and registered
// in the program's order by the start-up's own composition
// (CZorvMain::CreateZorvPlayerClasses) and deleted with the support. A test that
// needs its own object in a slot registers it with the registry's setter
// (registry().SetInfoPointer(&own)); it keeps owning that object, and the support
// still deletes the one it created. Header only: the fuzz targets, which link no
// test helpers, use it too.

#include "frame/ZorvClassPointers.h"
#include "frame/ZorvMain.h"

class CZorvPlayerObjects {
 public:
  CZorvPlayerObjects() {
    CZorvMain::CreateZorvPlayerClasses(&m_Registry);
    m_Created = m_Registry;
  }
  ~CZorvPlayerObjects() { CZorvMain::DeleteZorvPlayerClasses(&m_Created); }
  CZorvPlayerObjects(const CZorvPlayerObjects&) = delete;
  CZorvPlayerObjects& operator=(const CZorvPlayerObjects&) = delete;

  CZorvClassPointers& registry() { return m_Registry; }

 private:
  CZorvClassPointers m_Registry;
  CZorvClassPointers m_Created;  // what the support deletes
};
