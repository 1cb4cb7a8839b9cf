// Formation positions, role lines, role shifts and the penalty order.
#include "decision/ZorvStrategy.h"

_Pos CZorvStrategy::GetTmatePositionWhenAttacks(_Pos /*ball*/, int /*i*/) const {
  return {-32768.0, -32768.0};
}
_Pos CZorvStrategy::GetTmatePositionWhenDefends(_Pos /*ball*/, int /*i*/) const {
  return {-32768.0, -32768.0};
}
_Pos CZorvStrategy::formation_position(const _FormationLimits& /*limits*/, _Pos /*ball*/) {
  return {-32768.0, -32768.0};
}
_Pos CZorvStrategy::GetEquilibratedTmatePosition(int /*i*/, _ActionState /*state*/) const {
  return {-32768.0, -32768.0};
}
int CZorvStrategy::get_defenders_count(_ActionState /*state*/) const {
  return 0;
}
int CZorvStrategy::get_midfielders_count(_ActionState /*state*/) const {
  return 0;
}
int CZorvStrategy::get_offenders_count(_ActionState /*state*/) const {
  return 0;
}
int CZorvStrategy::count_roles(_ActionState /*state*/, bool (* /*in_line*/)(_PlayerRole)) const {
  return 0;
}
void CZorvStrategy::InitPlayersRoles() {}
void CZorvStrategy::ShiftRoles(int /*a*/, int /*b*/) {}
bool CZorvStrategy::ShiftWith(int /*partner*/) {
  return false;
}
bool CZorvStrategy::WasRolesShifted() {
  return false;
}
void CZorvStrategy::SetOrderOfPenaltyTakers() {}
int CZorvStrategy::GetPenaltyTaker(int n) const {
  return ((n % PLAYERS) + PLAYERS) % PLAYERS;
}
