// The say and hear messages between teammates, and the objects' weights for looking and saying.
#pragma once

#include <cstdint>

#include "frame/ZorvTypes.h"

class CZorvClassPointers;
struct _HearInfo;

// The weight of each object for looking or saying: the decision resets and
// raises them every cycle.
struct _ObjectsImportance {
  double ball;
  double tmates[11];  // index uniform number - 1, own slot included
  double opps[11];    // opponent index 0..10
};

// One item of a message: the cycle it describes, who told it and the value.
struct _MessageEntry {
  int time;  // UNKNOWN_VALUE until said or heard
  int cycle;
  int teller;  // uniform number of the teammate who said it
  _Pos value;  // position or velocity
};

// A role-shift request or acceptance.
struct _MessageShiftRoles {
  int time;  // UNKNOWN_VALUE until said or heard
  int cycle;
  int teller;
  int kind;  // SHIFT_KIND_: said 1 request, 2 acceptance; heard 4 request, 8 acceptance
  int partner;
};

// The kinds of a role-shift entry, as said by this player and as heard.
constexpr int SHIFT_KIND_SAID_REQUEST = 1;
constexpr int SHIFT_KIND_SAID_ACCEPTANCE = 2;
constexpr int SHIFT_KIND_HEARD_REQUEST = 4;
constexpr int SHIFT_KIND_HEARD_ACCEPTANCE = 8;

// Message-model parts bits.
constexpr uint8_t MESSAGE_OBJECTS_PART = 1;
constexpr uint8_t MESSAGE_SHIFT_ROLES_PART = 2;

// What this player said, or last heard from a teammate. Only the parts and
// entries a message carries are rewritten; readers judge an entry by its time.
struct _MessageModel {
  int time;  // the record's time when said, the hear's time when heard
  int cycle;
  uint8_t parts;  // MESSAGE_ bits
  int objects_time;
  int objects_cycle;
  _MessageEntry ball_pos;
  _MessageEntry ball_vel;
  _MessageEntry tmates[11];
  _MessageEntry opps[11];
  _MessageShiftRoles shift_roles;
  // The ball-changed bit: the teller sent a catch, a kick of a ball within his
  // reach or a tackle in the cycle the entry describes (its value unused). It is
  // his claim, not a touch the server confirmed: the hear merge weighs it.
  _MessageEntry ball_changed;
};

// The say/hear messages between teammates: at most 60 bits in 10 characters of
// the say alphabet (CZorvSayBits packs them).
//
// Layout, bits in the order written, each field least significant bit first:
//   shift roles (optional): kind 1 (2 bits), partner index (4), 0 request or 1
//     acceptance (1);
//   objects (optional): kind 0 (2 bits), then items of a 5-bit code and its
//     payload: 0 ball position (14), 16 ball position and velocity (25),
//     1..11 teammate code - 1 (14), 17..27 opponent code - 17 (14);
//   last bit, when it fits: 1 when this cycle's commands catch, tackle, or kick
//     a ball the own model has within the kickable area.
// A position is X 79 + Y with X = round(x + 57.5) in 0..115 and Y = round(y +
// 39) in 0..78 (x, y clamped into the field and its margin); the ball's
// position and velocity is (E + 1) position + (M + 1) vx' + vy', with M =
// trunc(20 ball_speed_max), E = (M + 2) M and v' = round((v + max) 10).
//
// make_say_model runs on the decision thread; make_hear_model on the receive
// thread, which also merges the hear model into the world model.
class CZorvMessage {
 public:
  static constexpr int SAY_BITS = 60;
  static constexpr int SAY_CHARACTERS = 10;

  explicit CZorvMessage(CZorvClassPointers* pClassPointers);
  virtual ~CZorvMessage();

  void init_message();
  void init_say_model();
  void init_say_message();
  void init_hear_model();

  // Builds this cycle's say model and message from the current world-model
  // record; true when there is something to say (get_say_message()).
  bool make_say_model(_CommandsArray* cmds, _ObjectsImportance* weights);
  // Whether this cycle's commands change the ball as the own model has it, the
  // ball-changed bit of the say: a catch, a tackle, or a kick of a ball within
  // the kickable area (a kick of a ball out of reach touches nothing).
  bool is_ball_changed_by_commands(const _CommandsArray* cmds) const;
  // Writes n bits (0..60) as the say message, 6 bits a character.
  void make_say_message(bool* bits, int n);
  // The value of c in the say alphabet; 74 when c is not in it.
  static int get_say_character_value(char c);
  // Decodes a teammate's message into the hear model; true when some part was
  // read. A text that is empty, longer than 10 characters, holds a character
  // outside the alphabet, or comes from a sender without a uniform number
  // 1..11 is refused and leaves the model unchanged.
  bool make_hear_model(_HearInfo* hear);

  _MessageModel* get_say_model() { return &m_SayModel; }
  _MessageModel* get_hear_model() { return &m_HearModel; }
  char* get_say_message() { return m_strSayMessage; }

  // The codes of a position, and of the ball's position and velocity (false
  // when it does not fit the 25-bit field, for a ball behind the far goal
  // line); and their inverses. ball_speed_max as the server gives it.
  static unsigned encode_pos(_Pos pos);
  static _Pos decode_pos(unsigned value);
  static bool encode_ball(_Pos pos, _Pos vel, double ball_speed_max, unsigned* value);
  static void decode_ball(unsigned value, double ball_speed_max, _Pos* pos, _Pos* vel);

 private:
  CZorvClassPointers* m_pClassPointers;
  _MessageModel m_HearModel;
  _MessageModel m_SayModel;
  char m_strSayMessage[SAY_CHARACTERS + 1];
};
