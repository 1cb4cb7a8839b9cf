// Self-localisation from the landmarks of a see.
#pragma once

#include "frame/ZorvTypes.h"

class CZorvClassPointers;
struct _SeeInfo;
struct _SeeObject;

// The player's own state as localisation sees it. On entry the caller's current
// estimate (position (UNKNOWN_VALUE, UNKNOWN_VALUE) and head direction UNKNOWN_VALUE when none); on
// success the result, both in our side's frame (our goal at x = -52.5).
struct _PlayerState {
  double x;  // metres
  double y;
  double vx;  // metres per cycle
  double vy;
  double head_dir;  // degrees, global
};

// Self-localisation from the landmarks of one see: the nearest field line fixes
// the head direction and one coordinate, flags and goals refine both, always
// keeping the estimate from the landmark whose seen distance is least uncertain;
// without a line, triangulation from the two least uncertain flags or goals.
class CZorvPositions {
 public:
  explicit CZorvPositions(CZorvClassPointers* pClassPointers);
  virtual ~CZorvPositions();

  // The largest difference from dist, in steps of 0.1 m and at most range, of a
  // true distance that the server would also report as dist (landmark distances
  // are quantised on a log scale with step qstep, then to 0.1 m).
  double get_max_error(double dist, double qstep, double range) const;

  // True when both coordinates were found; then state holds x, y and head_dir in
  // our side's frame and errors the two error estimates. On failure state and
  // errors are left as they were.
  bool estimate_current_pos(_SeeInfo* see, _Side side, _PlayerState* state, _Pos* errors);
  // The same from flags and goals only (two landmarks and their distances).
  bool estimate_current_pos_with_flags(_SeeInfo* see, _Side side, _PlayerState* state, _Pos* errors);
  // The own velocity from the distance and direction changes of named landmarks.
  bool estimate_current_speed(_SeeInfo* see, _Side side, _PlayerState* state, _Pos* errors);

 private:
  // Resolves a flag or goal of the see to its position in the server's frame.
  // Close (upper-case) landmarks are placed from the estimate (x, y, head) in
  // the server's frame; false when the object is no usable landmark.
  bool resolve_landmark(const _SeeObject& object, double x, double y, double head, _Pos* landmark) const;
  // Turns an estimate between our frame and the server's frame (a half turn
  // for the right side); unknown values stay unknown.
  void mirror_state(_PlayerState* state) const;
  // The caller's estimate, turned into the server's frame.
  _PlayerState in_server_frame(const _PlayerState& state, _Side side) const;
  // Ends a position estimate made in the server's frame: false when a value is
  // unknown; else x, y and head_dir go back to our side's frame into state and
  // the two error estimates into errors.
  bool store_position(const _PlayerState& found, _Side side, _PlayerState* state, _Pos* errors) const;
  bool estimate_with_flags_in_server_frame(_SeeInfo* see, _PlayerState* state);

  CZorvClassPointers* m_pClassPointers;
  double m_dXError = NO_LIMIT_VALUE;
  double m_dYError = NO_LIMIT_VALUE;
  double m_dVxError = NO_LIMIT_VALUE;
  double m_dVyError = NO_LIMIT_VALUE;
};
