// The coach's records of the global view and its ring of world models.
#pragma once

#include <mutex>

#include "coach/ZorvSensorInfo.h"
#include "frame/ZorvTypes.h"

class CZorvClassPointers;

// A value of the coach's world model with the server time it was seen at;
// -32768: never known.
template <class T>
struct _TimedValue {
  int time;
  T value;
};

// The pointing state: the global view gives only the direction; the two ints and
// the double are -32768 whenever a pointing direction is stored.
struct _GlobalPointing {
  int arm_movable;
  int arm_expires;
  double target;
  double point_dir;  // degrees, our frame
};

// One player as the global view shows it, in our frame (our goal at x = -52.5).
struct _GlobalPlayerModel {
  _TimedValue<_PlayerType> type;
  _TimedValue<_Pos> pos;
  _TimedValue<_Pos> vel;
  _TimedValue<double> body_dir;  // degrees, our frame
  _TimedValue<double> neck_dir;  // degrees, relative to the body, as seen
  _TimedValue<int> tackle;       // a tackle seen at time t: time t, value -32768
  _TimedValue<_GlobalPointing> pointing;
};

inline constexpr int WORLD_MODEL_RING_SIZE = 10;

// One cycle of the global view.
struct _WorldModel {
  int time;
  int cycle;  // sub-cycle of stopped time
  _PlayModeInfo play_mode;
  _ScoreInfo score;
  _TimedValue<_Pos> ball_pos;
  _TimedValue<_Pos> ball_vel;
  _GlobalPlayerModel ours[11];       // index: uniform number - 1
  _GlobalPlayerModel opponents[11];  // index: uniform number - 1
};

// The coach's ring of the last ten world models with a see_global. The receive
// thread writes it; the cycle thread reads the two newest slots through
// get_newest_world_models, which copies them under the ring's lock, so a Play
// never sees a slot half written.
class CZorvWorldModel {
 public:
  explicit CZorvWorldModel(CZorvClassPointers* pClassPointers);
  virtual ~CZorvWorldModel();

  void init_world_model();

  // Receive thread: advances the ring and merges the stored see_global when one
  // arrived this cycle.
  void make_world_model();

  // Merges a see_global into current, starting from what previous knew.
  void make_world_model_with_see_global_info(const _WorldModel* previous, _WorldModel* current,
                                             const _SeeGlobalInfo* see);

  // Receive thread: the type of one of our players (0) or of an opponent (1),
  // index 0..10, in the newest slot.
  void set_player_type(int team, int index, _PlayerType type, int time);

  // The slot at the ring index and slot i modulo 10. Receive thread only, or
  // when no other thread runs.
  _WorldModel* get_world_model() { return &m_Ring[m_nRingIndex]; }
  _WorldModel* get_world_model(int i);
  int get_ring_index() const { return m_nRingIndex; }
  int get_total_cycles() const { return m_nTotalCycles; }

  // Cycle thread: copies of the newest slot and the one before it.
  void get_newest_world_models(_WorldModel* previous, _WorldModel* current);

 private:
  CZorvClassPointers* m_pClassPointers;
  int m_nTotalCycles;
  int m_nRingIndex;
  _WorldModel m_Ring[WORLD_MODEL_RING_SIZE];
  std::mutex m_RingLock;
};
