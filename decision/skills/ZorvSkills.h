// The skills that turn decisions into commands: kicks, with the ball, moves, looks, keeping, goalie.
#pragma once

#include <functional>

#include "frame/ZorvTypes.h"
#include "world_model/ZorvKeepBall.h"

class CZorvClassPointers;
struct _KickStrategy;
struct _ObjectsImportance;

class CZorvSkills {
 public:
  explicit CZorvSkills(CZorvClassPointers* pClassPointers);
  virtual ~CZorvSkills();

  // ---- Kick skills (decision/skills/ZorvSkillsKick.cpp) ----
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

  // ---- Action with the ball (decision/skills/ZorvSkillsWithBall.cpp) ----
  // With the ball in the kickable area: shoot, pass or dribble as the kick
  // decision says, or clear; returns KICK_SHOOT, KICK_PASS, KICK_DRIBBLE,
  // KICK_CLEAR or KICK_NONE (decision/positions/ZorvCalculatePositions.h).
  int DoActionWithBall(_CommandsArray* commands);
  // The same with the kick decision given (tests give a fixed answer).
  using _KickDecision = std::function<int(_KeepBall* out, _KickStrategy* strategy)>;
  int DoActionWithBall(_CommandsArray* commands, const _KickDecision& decide);

  // The penalty shoot-out's taken time (pen_taken_wait): a kick still running
  // when it is up is a miss, so the taker shoots while the ball can still
  // cross the goal line in time.
  // Cycles a ball leaving at speed (decaying by decay each cycle) needs to cover
  // distance: 0 for no distance, NO_LIMIT_VALUE when it never gets that far.
  static int cycles_to_cover(double distance, double speed, double decay);
  // Whether the taker must shoot now: with cycles_left of the taken time, the
  // shot's cycles to the line and a margin for a kick that comes a cycle or two
  // late. A shot that cannot reach the line is never due.
  static bool is_penalty_shot_due(int cycles_left, int shot_cycles);
  // The point to aim a shot at from ball: the secure spot inside the post on the
  // side of the goal the goalie covers less; the goal centre without a goalie.
  static _Pos penalty_shot_aim(_Pos ball, bool goalie_known, _Pos goalie);
  // Our taker's shot when the taken time is nearly up: a full-power kick at
  // penalty_shot_aim, whatever the goalie may do. False outside our
  // penalty_taken, while the shot is not due, or when the kick is impossible.
  bool DoShootBeforeTakenTimeIsUp(_CommandsArray* commands);
  // ---- end of action with the ball ----

  // ---- Movement skills (decision/skills/ZorvSkillsMove.cpp) ----
  // Every skill appends through append_command and returns whether it acted.

  // Moves toward target as toward a ball lying still there: forward (at most
  // max_forward_cycles), then a backward retry of at most max_backward_cycles
  // when the forward run needs a turn and at least min_cycles_for_backward
  // cycles, or a backward-only run when no forward one succeeds. Appends a turn
  // or a dash of at most speed (metres per cycle of speed gain); false when no
  // run succeeds or the dash would have no effect. halve_backward_speed scales a
  // backward dash's speed by DASH_BACK_RATE, so that the power of a sustainable
  // speed stays sustainable backward.
  bool DoGoToPosition(_CommandsArray* commands, _Pos target, double speed, double turn_tolerance,
                      int max_backward_cycles, int min_cycles_for_backward, int max_forward_cycles,
                      bool halve_backward_speed, _CommandImportance importance);
  // Follows an interception record already computed: its turn, else its dash.
  bool DoGoToBall(_CommandsArray* commands, _KeepBall* record, _CommandImportance importance);
  // The formation movement while the opponents have the ball; always true.
  bool DoMoveWhenDefends(_CommandsArray* commands, _ObjectsImportance* weights);
  // The formation movement while our side has the ball; always true.
  bool DoMoveWhenAttacks(_CommandsArray* commands, _ObjectsImportance* weights);
  // Presses the ball carrier; false when nobody is to be pressed.
  bool DoPressing(_CommandsArray* commands, _ObjectsImportance* weights);
  // Not used: false, nothing appended.
  bool DoDemarcate(_CommandsArray* commands, _ObjectsImportance* weights);
  // Not used: the dash that brings the own speed to speed along the body (not
  // appended); name COMMAND_UNKNOWN when the body direction was never seen.
  _Command DoSpeedDash(double speed, _CommandImportance importance);

  // Speed gains of the own type: the strongest dash, and the one the stamina can
  // sustain (times 0.8 below full stamina; the goalie's test has no margin).
  double get_speed_dash_max_of_self() const;
  double get_sustainable_speed(bool goalie_rule) const;
  // The arm while pressing or blocking passes: a pointto at opponent target's
  // next position when the arm can move and that position is known; without a
  // target (UNKNOWN_VALUE) a pointto off while the arm still points.
  void apply_arm_rule(_CommandsArray* commands, int target) const;
  // Whether a turn of this moment (degrees) turns the body back by
  // UNDOING_TURN_MIN or more right after a turn of as much the other way sent in
  // the last cycle (a half turn goes either way): the two undo each other and
  // leave the player facing where he began, two cycles later.
  bool is_turn_undoing_last_turn(double moment) const;
  // A field player's body command for a cycle in which his move appended none:
  // a turn toward the ball when it lies less than UNDOING_TURN_MIN off his body,
  // otherwise a turn of 0 that holds the body. Importance 0: the looking may
  // replace it by its own turn.
  void DoFaceBall(_CommandsArray* commands);
  // ---- end of movement skills ----

  // ---- Looking skills (decision/skills/ZorvSkillsLook.cpp) ----
  // A body turn by the average of the last see's and the current view angle.
  void DoLookAround(_CommandsArray* commands, _CommandImportance importance, bool forced);
  // Turns the neck (and the body when needed) toward direction (world frame,
  // degrees); may cancel a queued body command of importance 0 for it.
  void DoLookSmart(_CommandsArray* commands, double direction, _CommandImportance importance);
  // Not used by the decision.
  void DoLookToPosition(_CommandsArray* commands, _Pos position, _CommandImportance importance);
  void DoLookToBall(_CommandsArray* commands, _CommandImportance importance);
  // ---- end of looking skills ----

  // ---- Keeping and blocking skills (decision/skills/ZorvSkillsKeep.cpp) ----
  // Intercepts the ball, or takes part in our set piece.
  bool DoKeepBall(_CommandsArray* commands, _ObjectsImportance* weights, bool attracted);
  // Blocks the opponent who has or will have the ball.
  bool DoBlockOpp(_CommandsArray* commands, _ObjectsImportance* weights, bool unused);
  // ---- end of keeping and blocking skills ----

  // ---- Set-piece kick when nothing looks safe (decision/skills/ZorvSkillsKeep.cpp) ----
  // Our taker at the ball, late in our set piece, with no kick the search finds
  // safe: a full-power kick toward the opponents' penalty spot (or the nearest
  // direction to it that the ball can take), so that the set piece is ours and
  // not the referee's drop ball. False when no kick can be made.
  bool DoForceSetPieceKick(_CommandsArray* commands);
  // ---- end of set-piece kick ----

  // ---- Goalie positioning (decision/skills/ZorvSkillsGoalie.cpp) ----
  // Places the goalie when he does not hold the ball: he goes for the ball when
  // he is the one to reach it, otherwise stands on the line from the ball (or its
  // path) to our goal mouth at a depth set by his formation spot, runs there
  // forward or backward so as to keep the ball in view, and once there faces the
  // play. Appends his commands; true when it acted. Play calls it for the goalie.
  bool DoCatchBall(_CommandsArray* commands);
  // What DoCatchBall chooses this cycle, before any command: the rule that
  // chose, the spot or the interception record, and the facts it read.
  struct _GoalieChoice {
    enum _Rule : int {
      GOALIE_RULE_TO_BALL = 0,     // he goes for the ball
      GOALIE_RULE_OPP_SOONER = 1,  // first of ours, but an opponent is sooner
      GOALIE_RULE_WIDE = 2,        // first of ours, the ball wide and free
      GOALIE_RULE_ALONG_PATH = 3,  // on the ball's path into the mouth
      GOALIE_RULE_BISECTOR = 4,    // on the line from the ball to the mouth
    };
    _Rule rule = GOALIE_RULE_BISECTOR;
    _KeepBall record = {};   // for GOALIE_RULE_TO_BALL
    _Pos ball = {0.0, 0.0};  // the ball next cycle
    _Pos target = {0.0, 0.0};
    double direction = 0.0;  // of the line he stands on, toward the goal
    double bisector = 0.0;
    double speed = 0.0;
    bool sustainable = false;
    bool urgent = false;
    bool in_region = false;
    bool in_mouth = false;
    bool free_play = false;
    int tmate_cycles = 0;  // T
    int opp_cycles = 0;    // O
    bool first_is_goalie = false;
    // The view he wants for the looking of this cycle (a narrower one, so that
    // a neck turn keeps the ball in it on his way); UNKNOWN_VALUE for none.
    double view_angle = UNKNOWN_VALUE;
  };
  _GoalieChoice goalie_choice();
  // The record of the goalie's last positioning (DoCatchBall or DoCatchBallOld),
  // with its view wish; the play clears it before its decision and applies the
  // wish after it.
  const _GoalieChoice& get_goalie_choice() const { return m_GoalieChoice; }
  void clear_goalie_choice() { m_GoalieChoice = _GoalieChoice(); }
  // The earlier variant of DoCatchBall: the goalie goes for the ball when he is
  // first to it in front of our goal, otherwise stands where the ball's path
  // enters the mouth when it does so near, on his formation spot with the ball
  // beyond x -17.5, else on the goal's bisector (calc_goalie_position). Nothing in
  // the decision calls it; its tests keep it working.
  bool DoCatchBallOld(_CommandsArray* commands);
  // ---- end of goalie positioning ----

 private:
  // ---- Shared by the movement, keeping and goalie skills ----
  // The ball weight raised by FAR_BALL_IMPORTANCE_FACTOR when the ball will be
  // out of the visible distance after this cycle's commands.
  void apply_far_ball_rule(const _CommandsArray* commands, _ObjectsImportance* weights) const;
  // A turn or a dash with its importance; false when the array is full.
  static bool append_turn(_CommandsArray* commands, double moment, _CommandImportance importance);
  static bool append_dash(_CommandsArray* commands, double power, _CommandImportance importance);
  static bool append_turn_neck(_CommandsArray* commands, double angle, _CommandImportance importance);
  // The body turn a turn of that moment makes at the own speed (the moment
  // itself while the own velocity was never seen).
  double get_effective_turn(double moment) const;
  // The dormant looks toward a position: body the direction after the queued
  // commands; neck_only when a body command is already queued.
  void look_to(_CommandsArray* commands, _Pos position, _CommandImportance importance, bool neck_only,
               double body);
  // The dash power that gives the speed gain s for the own type; 0 when the
  // type's rates are 0. A negative gain is a backward dash, which pushes
  // DASH_BACK_RATE of its power: its power is larger by 1 / DASH_BACK_RATE.
  double dash_power_for_speed(double s, _PlayerType type) const;
  // A speed gain cut to what the stamina above its safe level allows, both ways.
  double keep_stamina_safe(double s) const;
  // A dash backward along the body toward the top speed, the gain at most
  // max_gain (and what the stamina allows); false, nothing appended, when it
  // would have no effect.
  bool step_backward(_CommandsArray* commands, double max_gain, _CommandImportance importance);
  // ---- end of shared ----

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

  // ---- Keeping step (decision/skills/ZorvSkillsKeep.cpp) ----
  // Goes to target (no move when skip_when_there and within 1.0 of it), then
  // the far-ball rule; true.
  bool go_to_point(_CommandsArray* commands, _ObjectsImportance* weights, _Pos target, double speed,
                   bool skip_when_there);

  // ---- Goalie positioning steps (decision/skills/ZorvSkillsGoalie.cpp) ----
  // The turn square to the bisector, toward the ball's side; false without effect.
  bool goalie_face_the_game(_CommandsArray* commands, double bisector);
  // On his spot, where facing the play needs no turn: a dash along the body
  // onto the spot, or else a turn of what is left; false when the array is full.
  bool goalie_hold_the_spot(_CommandsArray* commands, _Pos target, double bisector);
  // The neck turn that keeps the ball in view after command (already in the array).
  double goalie_neck_turn_after(const _CommandsArray* commands, const _Command& command) const;
  // Goes to target, or faces the game when there (within 0.6) or when no move
  // has effect; sustainable says whether speed is the sustainable speed. When
  // only a narrower view keeps the ball in sight on the way, *view_angle gets it.
  bool goalie_move(_CommandsArray* commands, _Pos target, double speed, bool sustainable, bool urgent,
                   double bisector, double* view_angle);
  // ---- end of goalie positioning steps ----

  CZorvClassPointers* m_pClassPointers;
  _GoalieChoice m_GoalieChoice;
};

// Multiplies the watch weight of the ball when it will be out of sight.
constexpr double FAR_BALL_IMPORTANCE_FACTOR = 19309.0;
