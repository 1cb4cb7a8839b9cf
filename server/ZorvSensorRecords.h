// The records the message parsers make of the server's sensor messages.
#pragma once

#include <cstdint>

#include "frame/ZorvTypes.h"

// What the message parsers make of the server's sensor messages.

// 0 see, 1 hear, 2 sense_body, 3 fullstate, 4 score or change_player_type
// (applied inside the parser; no record content).
using _SensorKind = int;
constexpr _SensorKind SENSOR_SEE = 0;
constexpr _SensorKind SENSOR_HEAR = 1;
constexpr _SensorKind SENSOR_SENSE_BODY = 2;
constexpr _SensorKind SENSOR_FULLSTATE = 3;
constexpr _SensorKind SENSOR_APPLIED = 4;

// Who spoke, as GetSender tells it: 0 our player, 1 opponent player, 2 our online
// coach, 3 the other side's online coach, 4 self, 5 referee, 6 other.
using _Sender = int;
constexpr _Sender SENDER_OUR = 0;
constexpr _Sender SENDER_OPP = 1;
constexpr _Sender SENDER_OUR_COACH = 2;
constexpr _Sender SENDER_OPP_COACH = 3;
constexpr _Sender SENDER_SELF = 4;
constexpr _Sender SENDER_REFEREE = 5;
constexpr _Sender SENDER_OTHER = 6;

// The uniform numbers a seen player may still have.
struct _Range {
  int min;
  int max;
};

constexpr int HEAR_MESSAGE_SIZE = 132;  // at most 131 characters

struct _HearInfo {
  int time;        // UNKNOWN_VALUE until parsed
  double dir;      // degrees, relative to the head; UNKNOWN_VALUE when the message carries none
  _Sender sender;  // 6 until parsed
  int unum;        // the sender's uniform number, UNKNOWN_VALUE when not given
  char message[HEAR_MESSAGE_SIZE];  // the text without its quotes; empty when none
};

constexpr int FOCUS_SIDE_SIZE = 20;  // at most 19 characters

// Collision bits of _SenseBodyInfo::collision.
constexpr uint8_t COLLISION_BALL = 1;
constexpr uint8_t COLLISION_PLAYER = 2;
constexpr uint8_t COLLISION_POST = 4;

struct _SenseBodyInfo {
  int time;
  _ViewQuality view_quality;
  _ViewWidth view_width;
  double stamina;
  double effort;
  double speed_amount;  // metres per cycle
  double speed_dir;     // degrees, relative to the head
  double head_angle;    // degrees, relative to the body
  // The server's counts of executed commands (the focus count in attention_to,
  // the arm count in point_to); counters the server does not report stay 0.
  _CommandsCounter counts;
  int tackle_expires;
  int arm_movable;
  int arm_expires;
  double arm_target[2];              // distance and direction, as sent
  char focus_side[FOCUS_SIDE_SIZE];  // side letter of the focus target, empty for none
  int focus_unum;                    // 0 for none
  uint8_t collision;                 // COLLISION_ bits, 0 none
};

constexpr int FULLSTATE_OBJECTS = 23;

// The kinds of a fullstate object.
constexpr int FULLSTATE_OBJECT_BALL = 0;
constexpr int FULLSTATE_OBJECT_PLAYER = 1;

struct _FullStateObject {
  int kind;          // FULLSTATE_OBJECT_: 0 ball, 1 player
  int side;          // players: 0 our side, 1 opponents, 2 undecided
  int unum;          // players: 1..11
  _PlayerType type;  // players: 18 goalie
  double x, y, vx, vy;
  double body, neck;  // degrees (players)
  double point_dist;  // players; 0 when not pointing
  double point_dir;   // degrees; 0 when not pointing
  double stamina, effort, recovery;
};

struct _FullStateInfo {
  int time;
  _PlayMode play_mode;
  int score_l;
  int score_r;
  int view_quality;  // 2 marks a word outside the vocabulary (the message is refused)
  int view_width;    // 3 marks a word outside the vocabulary (the message is refused)
  _CommandsCounter counts;
  int arm_movable;
  int arm_expires;
  double arm_target[2];
  int count;  // 2..23 when accepted
  _FullStateObject objects[FULLSTATE_OBJECTS];
};

constexpr int SEE_NO_FLAG = 53;  // the id of a flag whose name is not known (or a close flag)

struct _SeeObject {
  _SeeObjectKind kind;
  _Range our;        // the numbers the player may have if it is a teammate
  _Range opp;        // the same if it is an opponent
  int close;         // 1 for the capitalised names (near, out of the view cone)
  uint8_t tackling;  // 1 when a "t" follows the values
  // Player: 0 ours, 1 opponents, 2 not yet known. Goal: 0 l, 1 r, 2 not known.
  // Flag: its row in the flag table, 53 for none. Line: 0 l, 1 t, 2 b, 3 r, 4 not known.
  int id;
  int unum;          // UNKNOWN_VALUE when not seen
  _PlayerType type;  // 19 at first, 18 when seen as "goalie"
  // Metres and degrees relative to the head; UNKNOWN_VALUE when absent.
  double dist, dir, dist_change, dir_change, body_dir, head_dir, point_dir;
};

constexpr int SEE_OBJECTS = 81;

struct _SeeInfo {
  int time;
  int count;
  _SeeObject objects[SEE_OBJECTS];
};

constexpr int SENSOR_TYPE_SIZE = 36;  // the first word of a message, at most 35 characters

// What scan_info fills for one message.
struct _SensorInfo {
  _SensorKind kind;  // left as it was when the first word is none of the six
  char type[SENSOR_TYPE_SIZE];
  union {
    _SeeInfo see;
    _HearInfo hear;
    _SenseBodyInfo sense_body;
    _FullStateInfo fullstate;
  };
};
