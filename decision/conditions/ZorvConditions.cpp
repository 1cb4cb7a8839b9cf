// The situation predicates' object and the records every theme reads.
#include "decision/conditions/ZorvConditions.h"

#include "frame/ZorvClassPointers.h"
#include "world_model/ZorvInfo.h"
#include "world_model/ZorvWorldModel.h"

CZorvConditions::CZorvConditions(CZorvClassPointers* pClassPointers) : m_pClassPointers(pClassPointers) {}

CZorvConditions::~CZorvConditions() = default;

// Fetched anew on each call, so no world model pointer is kept between calls.
const _WorldModel* CZorvConditions::world_model() const {
  return m_pClassPointers->GetWorldModelPointer()->get_world_model();
}

// Uniform number 7 gives tmates[6]. Callers must test for null, and the record belongs to the
// world model.
const _PlayerModel* CZorvConditions::self_model() const {
  int unum = m_pClassPointers->GetInfoPointer()->get_unum();
  if (unum < 1 || unum > 11) {
    return nullptr;
  }
  return &world_model()->tmates[unum - 1];
}
