#pragma once

#include <functional>

#include "frame/ZorvTypes.h"
#include "world_model/ZorvKeepBall.h"

class CZorvClassPointers;
struct _KickStrategy;

class CZorvSkills {
 public:
  explicit CZorvSkills(CZorvClassPointers* pClassPointers);
  virtual ~CZorvSkills();

  // ---- Kick skills (decision/ZorvSkillsKick.cpp) ----
  // Each appends at most one command through append_command and returns whether
  // it acted; a kick that cannot be made, would hit the kicker next cycle or
  // (for most kicks) could be touched by an opponent next cycle is not appended.
  // Directions are degrees in the field frame unless said otherwise.

  // The kick that makes the ball travel distance along direction in cycles
  // cycles: name kick, power (not clamped) and dir (relative to the body) and the
  // importance set, nothing else. A kick that cannot be computed (cycles below 1,
  // a ball decay of 1, a ball out of reach) has an infinite power, which every
  // caller refuses.
  _Command DoKickBall(double distance, double direction, int cycles, _CommandImportance importance);
  // The kicks that carry out the kick decision; record is its result, whose ball
  // position is the kick's target.
  bool DoPass(_CommandsArray* commands, _KeepBall* record);
  bool DoShoot(_CommandsArray* commands, _KeepBall* record);
  bool DoDribbleWithKick(_CommandsArray* commands, _KeepBall* record);
  bool DoDribbleWithoutKick(_CommandsArray* commands, _KeepBall* record);
  // A full-power kick to the clearance point; no opponent test.
  bool DoClearBall(_CommandsArray* commands);
  // Ball control: stop the ball in reach, put it in front of the body, hide it
  // from the opponents (only when forced or when it is in danger next cycle).
  bool DoStopBall(_CommandsArray* commands, bool ignore_opponents);
  bool DoPutBall(_CommandsArray* commands, bool ignore_opponents);
  bool DoHideBall(_CommandsArray* commands, bool force);
  // ---- end of kick skills ----

  // ---- Action with the ball (decision/ZorvSkillsWithBall.cpp) ----
  // With the ball in the kickable area: shoot, pass or dribble as the kick
  // decision says, or clear; returns KICK_SHOOT, KICK_PASS, KICK_DRIBBLE,
  // KICK_CLEAR or KICK_NONE (decision/ZorvCalculatePositions.h).
  int DoActionWithBall(_CommandsArray* commands);
  // The same with the kick decision given (tests give a fixed answer).
  using _KickDecision = std::function<int(_KeepBall* out, _KickStrategy* strategy)>;
  int DoActionWithBall(_CommandsArray* commands, const _KickDecision& decide);
  // ---- end of action with the ball ----

 private:
  // ---- Kick skills support ----
  // The extra reach given to an opponent next cycle.
  double get_opp_margin() const;
  // The shared power rules: appends kick when it is possible, succeeds without
  // a command when none is needed and the ball will not hit us.
  bool append_kick_by_power_rules(_CommandsArray* commands, const _Command& kick);
  // Appends the four fields of a kick record.
  static bool append_kick(_CommandsArray* commands, const _Command& kick);
  // The ball control kicks' common end: Q in the pitch, the opponent test, the kick.
  bool put_ball_next_cycle_at(_CommandsArray* commands, _Pos q, bool test_opponents);
  // The full-power kick along dir: the kick of the shot and the clearance.
  bool append_full_power_kick(_CommandsArray* commands, double dir, bool test_opponents);
  // ---- end of kick skills support ----

  [[maybe_unused]] CZorvClassPointers* m_pClassPointers;
};
