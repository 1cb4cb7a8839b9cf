// The coach's parsed messages (see_global, hear) and its sensor store.
#pragma once

#include "frame/ZorvTypes.h"

class CZorvClassPointers;

// One object of a see_global message, in the server's coordinates.
struct _SeeGlobalObject {
  _SeeObjectKind kind;  // SEE_BALL, SEE_PLAYER or SEE_GOAL
  bool tackling;        // the player's entry held the mark "t"
  unsigned marks;       // every mark of the player's entry, PLAYER_MARK_ bits
  int side;             // player: 0 ours, 1 opponent, 2 not given; goal: 0 "l", 1 "r", 2 other
  int unum;             // 1..11, -32768 when not given
  _PlayerType type;     // 18 when the name ends with "goalie", else 19
  _Pos pos;
  _Pos vel;          // (-32768, -32768) for a goal
  double body_dir;   // degrees, server frame; -32768 for ball and goal
  double neck_dir;   // degrees, relative to the body; -32768 for ball and goal
  double point_dir;  // degrees, server frame; -32768 when not given
};

inline constexpr int SEE_GLOBAL_OBJECTS = 25;  // ball, 22 players and 2 goals

struct _SeeGlobalInfo {
  int time;
  int count;  // objects stored
  _SeeGlobalObject objects[SEE_GLOBAL_OBJECTS];
};

inline constexpr int HEAR_MESSAGE_SIZE = 132;  // 131 characters and the NUL

// Who spoke, as the coach's GetSender tells it: its own coding, not the player's
// _Sender (there the referee is 5).
inline constexpr int COACH_SENDER_OUR = 0;
inline constexpr int COACH_SENDER_OPP = 1;
inline constexpr int COACH_SENDER_REFEREE = 2;
inline constexpr int COACH_SENDER_OTHER = 3;

// What scan_info made of a message: its kind.
inline constexpr int COACH_SENSOR_SEE_GLOBAL = 0;
inline constexpr int COACH_SENSOR_HEAR = 1;
inline constexpr int COACH_SENSOR_CHANGE_PLAYER_TYPE = 2;

// A hear message as the coach reads it.
struct _HearInfo {
  int time;
  int sender;  // COACH_SENDER_: 0 "our", 1 "opp", 2 "referee", 3 anything else
  int unum;    // always -32768
  char message[HEAR_MESSAGE_SIZE];
};

// What scan_info makes of one message.
struct _SensorInfo {
  int kind;       // COACH_SENSOR_: 0 see_global, 1 hear, 2 change_player_type
  char type[36];  // the message's first word
  _SeeGlobalInfo see_global;
  _HearInfo hear;
};

// The coach's sensor store: the last see_global, written and read on the
// receive thread.
class CZorvSensorInfo {
 public:
  explicit CZorvSensorInfo(CZorvClassPointers* pClassPointers);
  virtual ~CZorvSensorInfo();

  void init_sensor_info();
  void set_see_global_info(const _SeeGlobalInfo& see) { m_SeeGlobalInfo = see; }
  _SeeGlobalInfo* get_see_global_info() { return &m_SeeGlobalInfo; }
  void set_received_see_global_info_this_cycle(bool received) {
    m_bReceivedSeeGlobalInfoThisCycle = received;
  }
  bool is_received_see_global_info_this_cycle() const { return m_bReceivedSeeGlobalInfoThisCycle; }

 private:
  [[maybe_unused]] CZorvClassPointers* m_pClassPointers;
  _SeeGlobalInfo m_SeeGlobalInfo;
  bool m_bReceivedSeeGlobalInfoThisCycle;
};
