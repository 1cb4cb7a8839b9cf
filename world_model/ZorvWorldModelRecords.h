// Records of the player's per-cycle world model.
#pragma once

#include <cstdint>

#include "frame/ZorvTypes.h"

// Records of the player's per-cycle world model.

// A world-model attribute: the server time at which the value was last observed
// or set by a sensor, and the value. A time of UNKNOWN_VALUE means never known; the value
// of such a pair holds nothing and is never read. The one-cycle prediction moves
// values forward without changing their times, so the time tells how old the
// last observation is.
template <class T>
struct _Pair {
  int32_t time;
  T value;
};

constexpr int32_t UNKNOWN_TIME = UNKNOWN_VALUE;
// A value of the model is present when its time is known.
constexpr bool is_known_time(int32_t time) {
  return time != UNKNOWN_TIME;
}

// Values of _ViewCone: how an object appeared in the last see.
constexpr _ViewCone VIEW_CONE_INSIDE = 0;   // named in lower case: inside the view cone
constexpr _ViewCone VIEW_CONE_CLOSE = 1;    // named in upper case: out of the cone, within visible_distance
constexpr _ViewCone VIEW_CONE_NOT_SET = 2;  // initial

// Values of _Visibility.
constexpr _Visibility VISIBILITY_BALL_SEEN = 0;
constexpr _Visibility VISIBILITY_PLAYER_SEEN = 1;
constexpr _Visibility VISIBILITY_NUMBER_INFERRED = 2;
constexpr _Visibility VISIBILITY_TEAM_INFERRED = 3;
constexpr _Visibility VISIBILITY_LOST = 5;  // for the player itself: self-localisation failed

// One player of the world model.
struct _PlayerModel {
  // Time of the last position update from see, hear, fullstate or the formation
  // estimate. Kept for teammates only.
  int32_t last_update_time;
  _Pair<_ViewCone> view_cone;
  _Pair<_Visibility> visibility;
  _Pair<_PlayerType> type;
  _Pair<_Pos> pos;
  _Pair<_Pos> vel;           // metres per cycle
  _Pair<double> body_angle;  // degrees, field frame
  _Pair<double> head_angle;  // degrees, neck relative to the body
  _Pair<_CatchInfo> catch_info;
  _Pair<_TackleInfo> tackle_info;
  _Pair<_ArmInfo> arm_info;
  _Pair<_FocusInfo> focus_info;
  _Pair<_ViewWidth> view_width_with_see;  // self only
  _Pair<_ViewWidth> view_width;           // self only
  _Pair<_ViewQuality> view_quality;       // self only
  _Pair<double> stamina;
  _Pair<double> effort;
  _Pair<double> recovery;
  // Collision bits of the last sense_body: 1 ball, 2 player, 4 post. Self only;
  // rewritten by every sense_body merge, never carried forward.
  _Pair<uint8_t> collision;
};

// One cycle's model of the ball, the eleven teammates (self included, at index
// unum - 1) and the eleven opponents (index unum - 1).
struct _WorldModel {
  int32_t time;   // server time of the cycle
  int32_t cycle;  // sub-cycle while the server clock stands still, 0 when it runs
  _PlayModeInfo play_mode_info;
  _ScoreInfo score_info;
  _Pair<_ViewCone> ball_view_cone;
  _Pair<_Visibility> ball_visibility;
  _Pair<_Pos> ball_pos;  // metres, our goal at x = -52.5
  _Pair<_Pos> ball_vel;  // metres per cycle
  _PlayerModel tmates[11];
  _PlayerModel opps[11];
};

// What last set the ball's velocity value.
enum _BallVelSource : int {
  BALL_VEL_UNSET = 0,
  BALL_VEL_SEEN_CHANGES = 1,       // the see's distance and direction changes
  BALL_VEL_SEEN_DISPLACEMENT = 2,  // a close ball's move since the see before
  BALL_VEL_SEEN_SIGHTINGS = 3,     // two sightings of the ball and its decay
  BALL_VEL_FULLSTATE = 4,
  BALL_VEL_HEARD = 5,
  BALL_VEL_OWN_TOUCH = 6,  // the own kick, tackle or catch the server counted
  BALL_VEL_REBOUND = 7,    // a collision the sense_body felt
  BALL_VEL_STOPPED_AT_OPPONENT = 8,
  BALL_VEL_STOPPED_SET_PIECE = 9,
};

// The source of the ball's velocity and the record (time, sub-cycle) it set it in.
struct _BallVelOrigin {
  _BallVelSource source;
  int32_t time;
  int32_t cycle;
};

// Derives a body direction from movement.
struct _BodyTracker {
  _Pos observer;  // the observing player's own position, dead-reckoned since tracking began
  _Pos pos;       // the tracked player's position when tracking began, moved on by vel each cycle
  _Pos vel;       // the tracked player's velocity, decayed each cycle
};

enum _BodyTrackerMode : int {
  BODY_FROM_MOVEMENT = 0,  // the body direction is being estimated from movement
  BODY_SEEN = 1,           // the body direction was seen
  BODY_NOT_TRACKED = 2,    // initial
};
