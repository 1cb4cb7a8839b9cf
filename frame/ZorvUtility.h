#pragma once

#include "frame/ZorvTypes.h"

class CZorvClassPointers;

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
  double normalized_power(double dPower) const;
  double normalized_dir(double dDir) const;  // clamped to [minmoment, maxmoment], not wrapped
  double normalized_ball_speed(double dSpeed) const;
  double normalized_player_speed(double dSpeed) const;
  double normalized_stamina(double dStamina) const;
  _Pos normalized_player_speed(_Pos velocity, double dFactor) const;
  _Pos normalized_ball_speed(_Pos velocity, double dFactor) const;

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
  double normalize_dir(double dDir) const;
  double add_dir(double a, double b) const { return normalize_dir(a + b); }
  double sub_dir(double a, double b) const { return normalize_dir(a - b); }
  static int normalize_player_number(int iNumber);  // into 1..11: 12 gives 1, 0 gives 11

  // The server's rounding: to the nearest integer, halves to the even neighbour.
  // Works on the whole double range (no conversion to int).
  static double rint(double x);
  static double quantize(double dValue, double dStep);  // a step of 0 leaves the value

  // Shortens the longest side until the three lengths form a triangle (each side
  // shorter than the sum of the others by at least EPSILON); always terminates,
  // leaving sides that cannot form one (0, negative, not finite) as far as it got.
  static void normalized_triangle_sides(double* a, double* b, double* c);

  // Limits a neck turn so that head + turn stays within [minneckang, maxneckang];
  // head is the current neck angle relative to the body.
  double normalized_turn_neck_dir(double dHead, double dTurn) const;

  // Caps a dash so that the player's speed does not exceed its type's maximum,
  // taking back the power that the excess would have cost.
  void normalized_dash_speed_and_dash_power(_PlayerType type, double* pSpeed, double* pPower) const;
  // The same for the speed after the dash: velocity plus the dash along dDir
  // (degrees) is kept at sqrt(SQUARE_PLAYER_SPEED_MAX); only types 1..player_types-1.
  void normalized_dash_speed_and_dash_power(_PlayerType type, _Pos velocity, double dDir, double* pSpeed,
                                            double* pPower) const;

 private:
  CZorvClassPointers* m_pClassPointers;
};
