// The interception work record and its motion models.
#pragma once

#include <cstdint>
#include <vector>

#include "frame/ZorvTypes.h"

constexpr int KEEP_BALL_NO_PLAYER = UNKNOWN_VALUE;

// The motion models of an interception estimate (D dash distances, S stamina,
// I own decaying velocity, T turning first).
constexpr int KEEP_BALL_MODEL_DSIT = 1;
constexpr int KEEP_BALL_MODEL_DIT = 2;
constexpr int KEEP_BALL_MODEL_DT = 3;
constexpr int KEEP_BALL_MODEL_DI = 4;
constexpr int KEEP_BALL_MODEL_D = 5;
constexpr int KEEP_BALL_MODEL_DSI = 6;

// One interception estimate: which player meets the ball, where and when. Set up
// from the world model for one player, then computed by the interception search.
// The cycle total of an estimate is dash cycles + turn cycles. Every member starts
// defined: no player, no model, nothing reached.
struct _KeepBall {
  int model = 0;                                  // one of KEEP_BALL_MODEL_*; 0 none
  _Region area = {0.0, 0.0, 0.0, 0.0};            // the search stops when the ball leaves it
  _WhichTeam team = TEAM_UNDECIDED;               // 0 our team, 1 opponents
  int index = KEEP_BALL_NO_PLAYER;                // player index 0..10
  _PlayerType player_type = PLAYER_TYPE_UNKNOWN;  // from the world model
  _Pos run_start = {0.0, 0.0};                    // where the player's final straight run starts
  _Pos player_pos = {0.0, 0.0};                   // advanced as the computation runs
  _Pos player_vel = {0.0, 0.0};                   // metres per cycle
  double body_dir = 0.0;                          // degrees; the direction of the final run afterwards
  double stamina = 0.0;                           // models with stamina
  _Pos ball_pos = {0.0, 0.0};                     // the object to meet; the meeting point afterwards
  _Pos ball_vel = {0.0, 0.0};                     // its velocity (there, afterwards)
  double reach = 0.0;                             // distance within which the player holds the object
  double radius = 0.0;                            // kickable area, or catchable area for a goalie
  double turn_tolerance = 0.0;                    // degrees
  int path_start = 0;                             // first index into a strategy's path
  int kick_decision_count = 0;                    // further kicks of a dribble (kick decision)
  int max_cycles = 0;                             // limit of the cycles searched
  int dash_cycles = 0;                            // on entry the first dash count tested
  int path_offset = 0;                            // the cycle at which the path's first entry applies
  int kick_cycles = 0;                            // 1 when the player first kicks the ball
  int turn_cycles = 0;                            // turn cycles found
  double run_distance = 0.0;                      // stamina-and-turn model: length of the final run
  double run_speed = 0.0;                         // its speed after the last dash
  double turn_angle = 0.0;                        // turn still needed at the start (degrees)
};

// Options of one interception estimate (bits of _KeepBallStrategy::flags).
constexpr uint8_t KEEP_BALL_AT_LEAST_ONE_CYCLE = 0x01;
constexpr uint8_t KEEP_BALL_BACKWARD = 0x02;
constexpr uint8_t KEEP_BALL_DRIBBLE = 0x04;
constexpr uint8_t KEEP_BALL_FOLLOW_PATH = 0x08;
constexpr uint8_t KEEP_BALL_OWN_BALL_DECAY = 0x10;
constexpr uint8_t KEEP_BALL_TO_LAST_CYCLE = 0x20;

// The options of one estimate, owned by the caller. An estimate given no
// strategy behaves as if every flag were clear.
struct _KeepBallStrategy {
  uint8_t flags = 0;
  double ball_decay = 0.0;        // used instead of the server's with KEEP_BALL_OWN_BALL_DECAY
  int cycles_between_kicks = 0;   // dribble: every (k + 1)-th dash cycle kicks instead of dashing
  std::vector<double> distances;  // dribble output: the run distance after each dash cycle
  std::vector<_Pos> path;         // path input: the ball (or target) position per cycle
};
