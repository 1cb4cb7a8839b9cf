// Geometry, direction wrapping, clamping to the server's limits, angle gaps and restricted runs.
#pragma once

#include "frame/ZorvTypes.h"

class CZorvClassPointers;
struct _KeepBall;

// Geometry, direction wrapping and clamping to the server's limits. Stateless:
// the limits are read from the parameter store at every call, so they follow the
// received parameters; every operation may be called from any thread.
// Directions are degrees, 0 along +x and +90 along +y.
class CZorvUtility {
 public:
  explicit CZorvUtility(CZorvClassPointers* pClassPointers);
  virtual ~CZorvUtility();

  // The tolerance of geometric equality.
  static constexpr double EPSILON = 1e-10;

  // Clamps to the server's limits.
  double normalized_power(double power) const;
  double normalized_dir(double dir) const;  // clamped to [minmoment, maxmoment], not wrapped
  double normalized_ball_speed(double speed) const;
  double normalized_player_speed(double speed) const;
  double normalized_stamina(double stamina) const;
  _Pos normalized_player_speed(_Pos velocity, double factor) const;
  _Pos normalized_ball_speed(_Pos velocity, double factor) const;

  // Clamps to the pitch (x within 52.5, y within 34) and to the pitch with its
  // 5 m margin (57.5, 39).
  static double normalized_pos_x_inside_pitch(double x);
  static double normalized_pos_y_inside_pitch(double y);
  static _Pos normalized_pos_inside_pitch(_Pos pos);
  static double normalized_pos_x_with_mark(double x);
  static double normalized_pos_y_with_mark(double y);
  static _Pos normalized_pos_with_mark(_Pos pos);

  // Wraps into [minmoment, maxmoment] (-180..180 with the defaults; a value equal
  // to a limit stays). A direction that is not finite becomes 0.
  double normalize_dir(double dir) const;
  double add_dir(double a, double b) const { return normalize_dir(a + b); }
  double sub_dir(double a, double b) const { return normalize_dir(a - b); }
  static int normalize_player_number(int number);  // into 1..11: 12 gives 1, 0 gives 11

  // The server's rounding: to the nearest integer, halves to the even neighbour.
  // Works on the whole double range (no conversion to int).
  static double rint(double x);
  static double quantize(double value, double step);  // a step of 0 leaves the value

  // Shortens the longest side until the three lengths form a triangle (each side
  // shorter than the sum of the others by at least EPSILON); always terminates,
  // leaving sides that cannot form one (0, negative, not finite) as far as it got.
  static void normalized_triangle_sides(double* a, double* b, double* c);

  // Limits a neck turn so that head + turn stays within [minneckang, maxneckang];
  // head is the current neck angle relative to the body.
  double normalized_turn_neck_dir(double head, double turn) const;
  // The same with the current neck angle of the agent store.
  double normalized_turn_neck_dir(double turn) const;
  // Limits a body turn (degrees) to what one turn command achieves for a player
  // of that type moving at that speed: the moment limits / (1 + inertia · speed).
  double normalized_turn_body_dir(double dir, double speed, _PlayerType type) const;
  // The largest turn a moment gives at a speed: moment / (1 + inertia_moment * speed).
  static double turn_limit(double moment, double inertia_moment, double speed);

  // Caps a dash so that the player's speed does not exceed its type's maximum,
  // taking back the power that the excess would have cost.
  void normalized_dash_speed_and_dash_power(_PlayerType type, double* speed, double* power) const;
  // The same for the speed after the dash: velocity plus the dash along dir
  // (degrees) is kept at sqrt(SQUARE_PLAYER_SPEED_MAX); only types 1..player_types-1.
  void normalized_dash_speed_and_dash_power(_PlayerType type, _Pos velocity, double dir, double* speed,
                                            double* power) const;

  // Geometry. Positions are _Pos in metres; P ≈ Q when both coordinate
  // differences are below EPSILON. No operation returns NaN for finite input:
  // acos and asin arguments and square-root radicands are clamped, and a zero
  // denominator gives the operation's degenerate result.
  static double pp_dist(_Pos a, _Pos b);
  static double pp_square_dist(_Pos a, _Pos b);
  static double speed_value(_Pos v);
  static double speed_square_value(_Pos v);
  static bool is_same_pos(_Pos a, _Pos b);
  // The point lies in the region grown by margin on every side (shrunk by a
  // negative one); a point on the edge counts as inside.
  static bool is_pos_in_region(_Pos p, _Region region, double margin);
  double speed_dir(_Pos v) const;  // 0 for the zero vector
  double pp_dir(_Pos a, _Pos b) const { return speed_dir({b.x - a.x, b.y - a.y}); }
  static _Pos get_pos_relative_to_pos(_Pos p, double dist, double dir);
  // p turned about c by angle degrees (positive from +x toward +y).
  static _Pos rotate(_Pos c, _Pos p, double angle);
  // The foot of the perpendicular from p on the line through a and b (a when a ≈ b).
  static _Pos get_height(_Pos p, _Pos a, _Pos b);
  static double pl_dist(_Pos p, _Pos a, _Pos b);
  // Where the line from p in direction dir meets the line through a and b; p
  // itself when p lies on that line, UNKNOWN_POSITION when the two run parallel.
  // *dist_out (negative when the crossing lies behind p) is written only otherwise.
  _Pos get_intersection_pos(_Pos p, _Pos a, _Pos b, double dir, double* dist_out) const;
  // The angle opposite side c of a triangle with sides a, b, c, in degrees.
  static double get_angle_from_triangle(double a, double b, double c);
  // The angle at a of the triangle a, b, c.
  static double get_angle_from_triangle(_Pos a, _Pos b, _Pos c);
  // The angle at a between the line ab and a crossing point of the circles
  // (a, r1) and (b, r2), in degrees: asin(2S / (|ab| · r1)), with S the area
  // (Heron) of the triangle of sides |ab|, r1, r2; 0 when they do not cross.
  static double get_intersection_angle(_Pos a, _Pos b, double r1, double r2);
  // Halfway between two directions, the short way.
  double get_bisector_dir(double a, double b) const;
  // The direction from p that halves the angle a-p-b.
  double get_bisector_dir(_Pos p, _Pos a, _Pos b) const;
  // Where that bisector meets the line through a and b.
  _Pos get_bisector_pos(_Pos p, _Pos a, _Pos b) const;
  _Pos get_bisector_info(_Pos p, _Pos a, _Pos b, double* dir_out, double* dist_out) const;
  // The bisector bent toward the perpendicular from p on the line through a and
  // b: by up to 17.5 degrees, most when it is 45 degrees off the perpendicular,
  // not at all when it is at most 10 or at least 80 degrees off.
  double get_special_bisector_dir(_Pos p, _Pos a, _Pos b) const;
  _Pos get_special_bisector_info(_Pos p, _Pos a, _Pos b, double* dir_out, double* dist_out) const;

  // ---- Angle gaps (frame/ZorvUtilityAngleGaps.cpp) ----
  // An angle seen from an origin, the opponents inside it and the free gaps
  // between them: where a ball may pass a row of opponents.
  //
  // The angle from origin between the directions to a and b, the short way
  // (at most 180 degrees wide): min_dir is the edge from which the other lies
  // counterclockwise. Clears the opponents and the gaps.
  void get_angle(_Pos origin, _Pos a, _Pos b, _ViewAngleModel* model) const;
  // Collects, in the cache's order of opponents near the ball, every opponent
  // whose direction from the origin lies within wide/2 + extra + asin(reach /
  // distance) of the bisector (reach: the catchable area for a goalie, else his
  // type's kickable area) with the interval dir ± asin(reach / distance); one
  // within his reach of the origin is always taken, without edges. Returns the
  // count (at most OPPS_IN_ANGLE_SIZE).
  int get_opps_in_angle(_ViewAngleModel* model, double extra) const;
  // The same over interception records: each record's player_pos, with its
  // radius as the reach, in the records' order; records without a player index
  // are skipped.
  int get_opps_in_angle(_ViewAngleModel* model, double extra, const _KeepBall* records, int count) const;
  // Positions in model.opps ordered by the given edge of each interval, measured
  // counterclockwise from the angle's first edge, the largest first; an opponent
  // without edges comes last (the centre is never missing). Ties keep the
  // collection order. Returns the count written to order.
  int get_order_of_opps_in_angle(const _ViewAngleModel& model, _PlayerBodySide side, int order[]) const;
  // The same by the absolute angle of that edge from the bisector, the smallest
  // first.
  int get_order_of_opps_in_angle_near_bisector(const _ViewAngleModel& model, _PlayerBodySide side,
                                               int order[]) const;
  // Fills model's gaps: the free stretches from the first edge to the second
  // between the opponents' intervals, each interval grown by margin degrees on
  // both sides, overlapping intervals merged. False, with no gaps, when an
  // opponent stands within his reach of the origin.
  bool get_range_of_angles(_ViewAngleModel* model, double margin) const;
  // Positions in model.gaps, the widest first.
  static int get_order_of_angles_range(const _ViewAngleModel& model, int order[]);
  // Positions in gaps (at most ANGLE_GAPS_SIZE), the widest first, the first of
  // equal ones first.
  static int get_order_of_angles_wide(const _AngleWide gaps[], int count, int order[]);
  // ---- end of angle gaps ----

  // ---- Small vector helpers shared by the world model ----
  // The vector of the given length in direction dir (degrees).
  static _Pos polar(double length, double dir);
  static _Pos scaled(_Pos v, double k) { return {v.x * k, v.y * k}; }
  // ---- end of small vector helpers ----

  // ---- Runs kept out of restricted areas (frame/ZorvUtilityRestricted.cpp) ----
  // Where a player at s runs to reach t without crossing the rectangle r: t
  // itself, or the corner of r grown by m that leads around it, by the edges
  // the straight run would cross (the next corner once the player stands
  // within 1 m of it).
  _Pos get_pos_most_close_to_target_pos_in_given_dir_out_of_restricted_area(_Pos s, _Pos t, _Region r,
                                                                            double m) const;
  // The target to use while the opponents take a set play: out of their
  // penalty area at their goal kick, otherwise outside 9.15 m + m of the ball,
  // by way of the tangent when the ball lies on the way.
  _Pos get_pos_most_close_to_target_pos_in_given_dir_out_of_restricted_area(_Pos s, _Pos ball, _Pos t,
                                                                            bool goal_kick, double m) const;
  // ---- end of runs kept out of restricted areas ----

 private:
  _Pos bisector_info(_Pos p, _Pos a, _Pos b, bool bent, double* dir_out, double* dist_out) const;
  double bent_toward(double bisector, double perpendicular) const;
  bool add_opp_in_angle(_ViewAngleModel* model, double extra, int index, _Pos pos, double reach) const;
  double angle_from_first_edge(const _ViewAngleModel& model, double dir) const;
  int order_of_opps(const _ViewAngleModel& model, _PlayerBodySide side, bool near_bisector,
                    int order[]) const;

  CZorvClassPointers* m_pClassPointers;
};
