#pragma once

#include <cstdint>

#include "world_model/ZorvWorldModelRecords.h"

class CZorvClassPointers;
struct _SenseBodyInfo;

// The ring of ten per-cycle world models and the operations that fill it. The
// records are written on the receive thread and read by the decision thread and
// the world-model log writer; the receive loop's busy check orders the two.
class CZorvWorldModel {
 public:
  static constexpr int RING_SIZE = 10;

  explicit CZorvWorldModel(CZorvClassPointers* pClassPointers);
  virtual ~CZorvWorldModel();

  // All ten records to their initial markers, every tracker to
  // BODY_NOT_TRACKED, the current index and the processed cycles to 0.
  void init_world_model();
  // Record n (0..9) to its initial markers; any other n is ignored.
  void init_world_model(int n);

  // The current record.
  _WorldModel* get_world_model();
  // Record n % 10; a negative n is wrapped into 0..9 as well (-1 gives 9).
  _WorldModel* get_world_model(int n);
  int get_world_model_index() const { return m_iCurrentIndex; }
  int get_processed_cycles() const { return m_iProcessedCycles; }

  // Body-direction trackers of team 0 (ours) or 1 (opponents), index 0..10;
  // null for any other team or index.
  _BodyTracker* get_body_tracker(int team, int index);
  _BodyTrackerMode* get_body_tracker_mode(int team, int index);

  // The receive loop's two entries into the per-cycle update: before a new
  // sense_body is stored, merge the hear and see that came after the last
  // cycle's close; at the close of a cycle, build its model. Placeholders until
  // the update driver is built: they change nothing.
  void make_world_model_with_over_time_info();
  void make_world_model();

  // Moves the model forward by one cycle: carries prev into cur, applies the
  // own commands of the previous cycle that the sense_body counters confirm,
  // lets ball, players and trackers coast, counts the timers down and runs the
  // stamina model. cur's time, cycle, play mode and score are set by the caller.
  void make_world_model_with_cycle_step(_WorldModel* prev, _WorldModel* cur, _SenseBodyInfo* sense_body);

 private:
  // Steps of the cycle step (world_model/ZorvWorldModelCycleStep.cpp).
  void carry_forward(const _WorldModel* prev, _WorldModel* cur);
  void apply_main_command(const _WorldModel* prev, _WorldModel* cur, const _SenseBodyInfo* sense_body,
                          int self);
  void apply_other_commands(const _WorldModel* prev, _WorldModel* cur, const _SenseBodyInfo* sense_body,
                            int self);
  void apply_inertia(_WorldModel* cur, int self);
  void count_down_timers(const _WorldModel* prev, _WorldModel* cur, int self);
  void apply_stamina_model(_WorldModel* cur, int self);

  CZorvClassPointers* m_pClassPointers;
  int32_t m_iProcessedCycles = 0;
  int32_t m_iCurrentIndex = 0;
  _BodyTracker m_TmateTrackers[11] = {};
  _BodyTracker m_OppTrackers[11] = {};
  _BodyTrackerMode m_TmateTrackerModes[11];
  _BodyTrackerMode m_OppTrackerModes[11];
  _WorldModel m_Ring[RING_SIZE];
};
