#pragma once

#include "frame/ZorvTypes.h"

// One interception estimate: which player meets the ball, where and when. Set up
// from the world model for one player, then computed by the interception search.
// The cycle total of an estimate is dash cycles + turn cycles.
struct _KeepBall {
  int model;        // motion model: 1 DSIT, 2 DIT, 3 DT, 4 DI, 5 D, 6 DSI
  _Region area;     // the search stops when the ball leaves it
  _WhichTeam team;  // 0 our team, 1 opponents
  int index;        // player index 0..10; -32768 when no player was found
  _PlayerType player_type;
  _Pos run_start;  // where the player's final straight run starts
  _Pos player_pos;
  _Pos player_vel;
  double body_dir;  // degrees; the direction of the final run after the search
  double stamina;
  _Pos ball_pos;  // the object to meet; the meeting point after the search
  _Pos ball_vel;
  double reach;           // distance within which the player holds the object
  double radius;          // control radius: kickable area, or catchable area for a goalie
  double turn_tolerance;  // degrees
  int path_start;
  int kick_decision_count;
  int max_cycles;
  int dash_cycles;
  int path_offset;
  int kick_cycles;
  int turn_cycles;
  double run_distance;
  double run_speed;
  double turn_angle;
};

constexpr int KEEP_BALL_NO_PLAYER = -32768;
