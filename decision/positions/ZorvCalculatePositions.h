// The position calculations: kick search, interception, keeping, off-ball, watch, offside lines.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "frame/ZorvStatics.h"
#include "frame/ZorvTypes.h"
#include "world_model/ZorvKeepBall.h"

class CZorvClassPointers;
struct _ObjectsImportance;
struct _WorldModel;

// ---- Off-ball positions: search options ----
// The cost of a demarcation candidate Q (lower is better); the lowest set bit
// wins: 0x01 distance to the ball, 0x02 distance to the opponent goal centre,
// 0x04 the diagonal of the pitch less the free room at Q, 0x08 180 less the sum
// of the two free angles of the pass lane; no bit: 0.
struct _DenarcateStrategy {
  uint8_t flags;
};

// The approach direction used by pressing: 2 from the opponent toward the ball,
// 4 the bisector at the opponent of the directions to our goal and to the ball,
// 1 and every other value toward our goal's bisector point.
using _PressingStyle = int;
constexpr _PressingStyle PRESSING_STYLE_TO_GOAL = 1;
constexpr _PressingStyle PRESSING_STYLE_TO_BALL = 2;
constexpr _PressingStyle PRESSING_STYLE_BISECTOR = 4;
// ---- end of off-ball search options ----

// ---- Kick decision search ----
// Results of the kick decision; KICK_CLEAR is added by the action with the ball.
constexpr int KICK_SHOOT = 0;
constexpr int KICK_PASS = 1;
constexpr int KICK_DRIBBLE = 2;
constexpr int KICK_CLEAR = 3;
constexpr int KICK_NONE = 4;
// The results' names, by result: "shoot" for KICK_SHOOT.
constexpr const char* KICK_RESULT_NAMES[] = {"shoot", "pass", "dribble", "clear", "none"};
static_assert(sizeof KICK_RESULT_NAMES / sizeof KICK_RESULT_NAMES[0] == KICK_NONE + 1);
// The name of a result; nullptr for a value that is none.
constexpr const char* kick_result_name(int result) {
  return result >= KICK_SHOOT && result <= KICK_NONE ? KICK_RESULT_NAMES[result] : nullptr;
}

// Options of one kick decision, filled by the caller. Bits of flags: 0x01 use
// max_tmate_info_age, 0x02 use second_limit, 0x04 no pass.
constexpr uint8_t KICK_STRATEGY_TMATE_INFO_AGE = 0x01;
constexpr uint8_t KICK_STRATEGY_SECOND_LIMIT = 0x02;
// 0x04: no teammate but the kicker may receive the ball (a penalty kick, where
// a second player of the kicking side must not touch it): no pass is chosen.
constexpr uint8_t KICK_STRATEGY_NO_PASS = 0x04;
struct _KickStrategy {
  uint8_t flags;
  // A teammate is tried only when his visibility time is at least the model's
  // time minus this many cycles (10 without bit 0x01).
  int max_tmate_info_age;
  // Read from the strategy (bit 0x02, default 10) but not read by the search,
  // which stops at the cycle's time budget or after its speed levels.
  int second_limit;
};

// One evaluated kick, as the kick-decision log writes it.
class CZorvKickBallDecision {
 public:
  double ball_speed_value;
  double ball_speed_dir;        // degrees
  int kick_ball_decision_flag;  // a value of CZorvStatics::kickBallDecisionFlagTable
  int action_type;
  _KeepBall first_tmate_to_keep_ball;
  _KeepBall opp_to_keep_ball;
  double opp_to_kicked_ball_square_dist;
  double opp_to_tmate_square_dist;
  _KeepBall first_opp_to_keep_ball;
  _Pos target_pos;
  _Pos bisector_pos;
  double ball_to_opp_goal_dist;

  double get_ball_speed_value() const { return ball_speed_value; }
  double get_ball_speed_dir() const { return ball_speed_dir; }
  int get_kick_ball_decision_flag() const { return kick_ball_decision_flag; }
  int get_action_type() const { return action_type; }
  _KeepBall* get_first_tmate_to_keep_ball() { return &first_tmate_to_keep_ball; }
  _KeepBall* get_opp_to_keep_ball() { return &opp_to_keep_ball; }
  double get_opp_to_kicked_ball_square_dist() const { return opp_to_kicked_ball_square_dist; }
  double get_opp_to_tmate_square_dist() const { return opp_to_tmate_square_dist; }
  _KeepBall* get_first_opp_to_keep_ball() { return &first_opp_to_keep_ball; }
  _Pos* get_target_pos() { return &target_pos; }
  _Pos* get_bisector_pos() { return &bisector_pos; }
  double get_ball_to_opp_goal_dist() const { return ball_to_opp_goal_dist; }
};
// ---- end of kick decision search ----

class CZorvCalculatePositions {
 public:
  explicit CZorvCalculatePositions(CZorvClassPointers* pClassPointers);
  virtual ~CZorvCalculatePositions();

  // ---- Kick decision search (decision/positions/ZorvCalculatePositionsKickSearch.cpp) ----
  // With the ball in the player's kickable area: shoot, pass, dribble or nothing.
  // On KICK_SHOOT out holds the shot record, on KICK_PASS the receiver's
  // interception record, on KICK_DRIBBLE our own; on KICK_NONE out is unchanged,
  // unless the time budget ran out after a candidate had been copied into it.
  // A null strategy uses the defaults. Decision thread only.
  int calc_kickable_pos(_KeepBall* out, _KickStrategy* strategy);

  // Appends one record per call to the kick-decision log: the world model's time,
  // the caller's eleven integers and every decision of the list. Writes nothing
  // while the logger holds no open file of the kick-decision log's path.
  void log_kick_ball_decision(std::vector<CZorvKickBallDecision>* decisions, const int values[11]);
  // The record's text, "(kb %s)\n\n", into buffer (NUL-terminated, cut at size - 1
  // characters with the last whole token kept); returns its length.
  static size_t make_kick_ball_decision_text(int time, int cycle,
                                             const std::vector<CZorvKickBallDecision>& decisions,
                                             const int values[11], char* buffer, size_t size);
  static constexpr size_t KICK_BALL_DECISION_TEXT_SIZE = 131072;

  // The rules of the search on given figures.
  // Directions tried at one speed level: rint(360 / w) with w = 2 asin(kickable
  // area / (speed x travel factor)) in degrees; 1 when the ratio is 1 or more (or
  // not a number), so the whole circle is one direction.
  static int kick_direction_count(double kickable_area, double speed, double travel_factor);
  // An opponent's head start in cycles for stale information: age capped at 10,
  // k = ceil(age / 3); min(floor(d / speed_max), k) for d = distance to us minus
  // visible_distance when k > 0 and d > 0, else 0.
  static int kick_opp_head_start(int age, double dist_to_us, double visible_distance, double speed_max);
  // The pass checks of a receiver, true when he may receive.
  struct _KickPassFacts {
    bool self_goalie;                      // we are the goalie (type 18)
    int receiver_wait;                     // the receiver's wait cycles
    _Pos receive_pos;                      // the interception point
    bool receive_pos_in_our_penalty_area;  // that point, margin 0
    _Pos ball_pos;                         // the current ball
    bool receiver_goalie;                  // the receiver is our goalie
    double receiver_x;                     // his current x
    double opp_offside_line;
    bool no_own_restart;  // not our corner kick, goal kick or kick-in
  };

  static bool is_kick_pass_allowed(const _KickPassFacts& facts);
  // No dribble while our kick is under way (now or later) or when we must only pass.
  static bool is_kick_dribble_allowed(bool now_or_later_our_kick, bool must_only_pass) {
    return !now_or_later_our_kick && !must_only_pass;
  }
  // The best candidate so far, and the rules by which a later one replaces it.
  struct _KickChoice {
    double shot_dist = 0.0;         // the best shot's closest-opponent squared distance
    double shot_deviation = 361.0;  // degrees from the goal centre
    double pass_score = CZorvStatics::PITCH_DIST_MAX_WITH_MARK;
    int result = KICK_NONE;
    // A shot with closest-opponent squared distance m and deviation |dev|: taken
    // when m is at least the best so far; above 36 only when also more central.
    // Once a shot is taken no pass or dribble replaces anything any more.
    bool take_shot(double m, double deviation);
    // A pass or dribble with this score: taken when strictly below the best score.
    bool take_pass(double score, int action);
  };
  // ---- end of kick decision search ----

  // ---- Interception estimates (decision/positions/ZorvCalculatePositionsInterception.cpp) ----
  // Runs the record's motion model from its set-up state: dash counts are tested
  // upward from the record's dash cycles while the cycle total stays below max
  // cycles (never beyond the player type's dash table) and the ball stays inside
  // the record's area. True when the player gets within reach of the ball inside
  // the area; the record then holds the meeting point (ball pos), the cycles, the
  // final run (run start, player pos, body dir) and the player's state. On failure
  // the record describes the last tested cycle; with move_on_failure the player
  // is also moved toward the ball then. A null strategy clears every option; a
  // model outside 1..6 returns false and changes nothing.
  bool calc_position_to_keep_ball(_KeepBall* kb, _KeepBallStrategy* strategy, bool move_on_failure);
  bool calc_position_to_keep_ball_with_DSIT(_KeepBall* kb, _KeepBallStrategy* strategy, bool move_on_failure);
  bool calc_position_to_keep_ball_with_DIT(_KeepBall* kb, _KeepBallStrategy* strategy, bool move_on_failure);
  bool calc_position_to_keep_ball_with_DT(_KeepBall* kb, _KeepBallStrategy* strategy, bool move_on_failure);
  bool calc_position_to_keep_ball_with_DI(_KeepBall* kb, _KeepBallStrategy* strategy, bool move_on_failure);
  bool calc_position_to_keep_ball_with_D(_KeepBall* kb, _KeepBallStrategy* strategy, bool move_on_failure);
  bool calc_position_to_keep_ball_with_DSI(_KeepBall* kb, _KeepBallStrategy* strategy, bool move_on_failure);
  // Appends to strategy->path the positions, one per cycle, of the record's player
  // dribbling from its finished interception toward target. False when the run
  // cannot be simulated (the path is then unchanged).
  bool calc_player_positions(_KeepBall* kb, _KeepBallStrategy* strategy, _Pos target);
  // n, unless a and b are 3 m apart or more and c lies behind a as seen toward b (0).
  int calc_max_opp_cycles(_Pos a, _Pos b, _Pos c, int n);
  // ---- end of interception estimates ----

  // ---- Optimised keeping and blocking (decision/positions/ZorvCalculatePositionsKeeping.cpp) ----
  // Replaces the player's own finished interception kb by a later meeting with a
  // ball rolling toward the opponent goal, still safe from the opponents. True only
  // when kb was replaced; kb is untouched otherwise.
  bool calc_optimized_keeping(_KeepBall* kb);
  // Moves the point at which the player blocks a dribbling opponent (kb's ball) up
  // to 3 cycles along its way where the approach is safest. True only when kb was
  // replaced; kb is untouched otherwise.
  bool calc_optimized_blocking(_KeepBall* kb);
  // ---- end of optimised keeping and blocking ----

  // ---- Off-ball positions (decision/positions/ZorvCalculatePositionsOffBall.cpp) ----
  // Where to clear the ball: straight out over the nearer touch line, or over
  // our goal line beside the penalty area. Always true.
  bool calc_clearable_pos(_Pos* out);
  // The free position near base (the formation position) that offers a pass:
  // radii and directions are candidate lists ending with NO_LIMIT_VALUE.
  _Pos calc_demarcate_pos(_Pos base, const double* radii, const double* directions,
                          const _DenarcateStrategy* strategy);
  // The spot on the circle about our next position that is hidden from the
  // opponents; out stays (UNKNOWN_VALUE, UNKNOWN_VALUE) with true when nobody is near.
  bool calc_optimal_free_pos(_Pos* out, double opp_margin, double own_margin);
  // A goalie position on the bisector of our goal, 5 m out, never behind x -51.5.
  // Only DoCatchBallOld, which the decision does not call, uses it; its tests keep
  // it working.
  _Pos calc_goalie_position(_Pos ball);
  // The opponent to press (kept across cycles in the pressing record).
  bool calc_position_to_pressing(_Pos* out, _PressingStyle style);
  // The opponent to wait for on the line x = line_x: out_y where his way to our
  // goal crosses it, out_index his index.
  bool calc_position_to_pressing(double line_x, double* out_y, int* out_index);
  // The passing lane to block (kept across cycles in the pass-blocking record).
  bool calc_position_to_block_passes(_Pos* out, int unused);

  // The longest run of free one-degree cells (cell k is the direction k - 180)
  // about a circle, scanned from just after the first blocked cell; ties keep
  // the first run. False when every cell is blocked or none is. start and length
  // are cell numbers.
  static bool longest_free_run(const bool blocked[360], int* start, int* length);
  // ---- end of off-ball positions ----

  // ---- Angle to watch (decision/positions/ZorvCalculatePositionsWatch.cpp) ----
  // The absolute direction (degrees) on which to centre the view so that it
  // covers the largest weight of objects after this cycle's commands; UNKNOWN_VALUE
  // when none can be chosen.
  double calc_angle_to_watch(const _CommandsArray* commands, double view_angle,
                             const _ObjectsImportance* weights);
  // One object for the watch window: its direction and weight.
  struct _WatchCell {
    double angle;  // cell number 0..359 (the direction angle - 180)
    double weight;
  };
  // The best window of view_angle degrees over cells (increasing angle, count
  // entries): its centre as an absolute direction, not yet clamped; UNKNOWN_VALUE when
  // count is 0.
  double best_watch_window(const _WatchCell* cells, int count, double view_angle) const;
  // ---- end of angle to watch ----

  // ---- Offside lines (decision/positions/ZorvCalculatePositionsOffside.cpp) ----
  // In our side's coordinates, from the newest world model; a player or the
  // ball counts unless it is lost and was last seen more than 10 cycles ago.
  // side names the half that the side whose line is computed defends: Play
  // passes 1 for the opponents' line and 0 for ours.
  // The second-last opponent (or the ball beyond it), never behind the halfway
  // line; 52.5 during our kick-in, goal kick or corner kick.
  double calc_opp_offside_line(_Side side);
  // The index (0..10) of the opponent who is the second last toward the
  // opponents' goal among those the line counts, -1 when fewer than two count.
  static int opp_offside_line_holder(const _WorldModel* wm);
  // The mirror over our players; -52.5 during their kick-in, goal kick or
  // corner kick.
  double calc_our_offside_line(_Side side);
  // The nearest x of a teammate (or the ball) strictly above line, or line
  // itself when two teammates stand on it; never beyond the halfway line.
  double calc_our_next_offside_line(double line);
  // ---- end of offside lines ----

 private:
  [[maybe_unused]] CZorvClassPointers* m_pClassPointers;
};
