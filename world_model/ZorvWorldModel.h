// The ring of per-cycle world models and the operations that fill it.
#pragma once

#include <cstdint>
#include <mutex>

#include "world_model/ZorvWorldModelRecords.h"

#include "server/ZorvSensorRecords.h"
#include "world_model/ZorvMessage.h"

class CZorvClassPointers;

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
  // What set the ball's velocity last, and in which record.
  _BallVelOrigin get_ball_vel_origin() const { return m_BallVelOrigin; }

  // Body-direction trackers of team 0 (ours) or 1 (opponents), index 0..10;
  // null for any other team or index.
  _BodyTracker* get_body_tracker(int team, int index);
  _BodyTrackerMode* get_body_tracker_mode(int team, int index);

  // Moves the model forward by one cycle: carries prev into cur, applies the
  // own commands of the previous cycle that the sense_body counters confirm,
  // lets ball, players and trackers coast, counts the timers down and runs the
  // stamina model. cur's time, cycle, play mode and score are set by the caller.
  void make_world_model_with_cycle_step(_WorldModel* prev, _WorldModel* cur, _SenseBodyInfo* sense_body);

  // ---- Per-cycle update and sensor merges ----
  // At the close of a cycle, while the decision is idle: steps the ring over
  // every cycle counted since the last call, then merges the cycle's hear,
  // sense_body, see and fullstate. Returns at once when no cycle was counted.
  void make_world_model();
  // At a sense_body's arrival, before it is stored: keeps the hear and see that
  // came after the last cycle's model was built. They are merged by the next
  // make_world_model into the record of their own cycle (so nothing is written
  // while the decision may read, nor into a record of another cycle).
  void make_world_model_with_over_time_info();
  // A teammate's message into wm (entries fresh for the previous cycle only).
  void make_world_model_with_hear_info(_WorldModel* wm, _HearInfo* hear);
  void make_world_model_with_fullstate_info(_WorldModel* wm, _FullStateInfo* fullstate);
  // The player's own bodily state and the server's command counts into cur.
  void make_world_model_with_sensebody_info(_WorldModel* cur, _SenseBodyInfo* sense_body);
  // A see into cur: localisation, ball, players (identified when needed), lost
  // objects and collision rebounds; prev is the record of the cycle before.
  void make_world_model_with_see_info(_WorldModel* prev, _WorldModel* cur, _SenseBodyInfo* sense_body,
                                      _SeeInfo* see);
  // The entry a player seen without number (or side) belongs to: true with
  // out_team 0/1 and out_unum 1..11 when one was chosen. The taken flags
  // (index number - 1) are only read.
  bool identify_player(_Pos pos, _WhichTeam team, _WorldModel* wm, _Range* ours, _Range* opps,
                       bool* taken_ours, bool* taken_opps, _WhichTeam* out_team, int* out_unum);
  // A player of the see without number: his team (TEAM_UNDECIDED where not given), where
  // he was seen and the numbers the parser left him on each side.
  struct _SeenPlayer {
    _WhichTeam team;
    _Pos pos;
    _Range ours;
    _Range opps;
  };
  // The sides and numbers of the n players of a see seen without number, in
  // the order of the see: the server lists the left side's players, then the
  // right side's, each in increasing number, so the choice keeps that order,
  // each within the side given and its ranges and not taken, at the least
  // total distance from the entries' positions. out_team TEAM_OUR or TEAM_OPP
  // and out_unum 1..11 for each, or TEAM_UNDECIDED and UNKNOWN_VALUE for a player left out.
  void identify_players_in_order(const _SeenPlayer* seen, int n, const _WorldModel* wm,
                                 const bool* taken_ours, const bool* taken_opps, _WhichTeam* out_team,
                                 int* out_unum);
  // Formation estimates, set-play corrections (world_model/ZorvWorldModelStrategy.cpp)
  // and the coach's types. They change values only, never the times of pairs
  // (the estimate also sets last_update_time).
  // Teammates unseen for two cycles move toward their attacking formation spot,
  // no faster than they could have run, while we attack in play_on.
  void make_world_model_with_strategy_file(_WorldModel* wm);
  // The ball where the play mode's rules place it, stopped when nobody may kick
  // it or an opponent holds it; ball and players pushed out of the own body, and
  // lost ones to the edge of what can be seen.
  void make_correction_of_movable_objects_world_model(_WorldModel* wm);
  void make_world_model_with_coach_hear_info(_WorldModel* wm);
  // A player's new type from the server's notice, on the receive thread: our
  // number unum (ours true) or the opponents'; time is the notice's. Kept and
  // written by the next make_world_model (which runs only while the decision is
  // idle), so the decision never reads a record that is being changed.
  void set_player_type_change(bool ours, int unum, _PlayerType type, int32_t time);
  // ---- end of per-cycle update ----

  // ---- World-model log support (world_model/ZorvWorldModelLog.cpp) ----
  // A copy of the current record for a thread that is not ordered with the
  // receive thread by the decision's event (the world-model log writer): taken
  // under the lock that make_world_model holds while it writes the ring, so it is
  // never a record half written.
  void copy_world_model(_WorldModel* out) const;
  // ---- end of world-model log support ----

 private:
  // State shared by the steps of one see merge.
  struct _SeeMerge {
    int t;
    _WorldModel* prev;
    _WorldModel* cur;
    _Pos self_pos;
    _Pos self_vel;
    double head;  // the head direction every seen object is placed with
    bool displacement_known;
    _Pos displacement;  // own position minus the cycle step's prediction
    bool taken_ours[11];
    bool taken_opps[11];
  };
  // What a see is judged by that belongs to its own cycle: the play mode then in
  // force (the ball-out correction) and the view width the see was taken with
  // (the objects that should have been seen).
  struct _SeeCycle {
    _PlayMode play_mode;
    _ViewWidth view_width;
  };
  void merge_see(_WorldModel* prev, _WorldModel* cur, _SenseBodyInfo* sense_body, _SeeInfo* see,
                 const _SeeCycle& cycle);
  // The steps of merge_see after the localisation, in their order.
  // Self at the localised position and head direction (degrees, global).
  void merge_seen_self(_SeeMerge& merge, const _SenseBodyInfo* sense_body, _Pos pos, double head_dir,
                       _ViewWidth view_width);
  // The ball and the players seen with side and number; true when the ball was seen.
  bool merge_seen_ball_and_numbered_players(_SeeMerge& merge, const _SeeInfo* see, int count);
  // The players seen with a side and without a number, then those without a
  // side, each as identified.
  void merge_identified_players(_SeeMerge& merge, const _SeeInfo* see, int count);
  // What should have been seen with that view width and was not is lost.
  void mark_unseen_lost(const _SeeMerge& merge, bool ball_seen, _ViewWidth view_width);
  // The rebound of the collisions with objects felt (close) in the see of time t.
  void rebound_felt_collisions(_WorldModel* cur, const _SenseBodyInfo* sense_body, int t, _Pos self_pos);
  // Whether p lies in the view cone of that width (5 degrees inside its edge) or
  // within visible_distance less SECURE_MARGIN_DIST of self in wm.
  bool should_have_been_seen(const _WorldModel* wm, _Pos p, _ViewWidth width) const;
  void merge_seen_ball(_SeeMerge& merge, const _SeeObject& o);
  void merge_seen_player(_SeeMerge& merge, const _SeeObject& o, _WhichTeam team, int number,
                         _Visibility visibility);
  void set_ball_speed_info(_Pos vel);
  // The decoded hear model into wm, fresh for (last_time, last_cycle).
  void merge_hear_model(_WorldModel* wm, const _MessageModel* model, int last_time, int last_cycle);
  // The late information kept for the next make_world_model.
  void merge_over_time_information();
  bool m_bOverTimeSee = false;
  _SeeInfo m_OverTimeSee;
  _SenseBodyInfo m_OverTimeSeeSenseBody;
  // The play mode announced last and the see's view width, when the late see was kept.
  _PlayModeInfo m_OverTimeSeePlayMode = {};
  _ViewWidth m_OverTimeSeeViewWidth = VIEW_WIDTH_NORMAL;
  bool m_bOverTimeHear = false;
  int m_iOverTimeHearTime = 0;
  int m_iOverTimeHearCycle = 0;
  _MessageModel m_OverTimeHearModel = {};  // the over-time hear as decoded at its cycle's end
  // What set the ball's velocity last, in which record. The correction that
  // stops a ball held by an opponent leaves a velocity that this record's see
  // or fullstate gave alone.
  _BallVelOrigin m_BallVelOrigin = {BALL_VEL_UNSET, UNKNOWN_TIME, UNKNOWN_TIME};
  // A see of the ball: its time, the play mode then, where it put the ball and
  // the seen distance and direction (global, degrees) it came from.
  struct _BallSighting {
    int32_t time;
    _PlayMode play_mode;
    _Pos pos;
    double dist;
    double dir;
  };
  // The most cycles between two sightings that make a velocity, and what the
  // own localisation may add to the move between them (metres).
  static constexpr int MAX_SIGHTINGS_CYCLES = 10;
  static constexpr double SIGHTINGS_SELF_ERROR = 0.2;
  // The ball's sightings of the last MAX_SIGHTINGS_CYCLES in one play mode,
  // oldest first, and the time since which the model's velocity claims the ball
  // moved freely (the velocity's origin, or the first sighting its estimate
  // spans).
  _BallSighting m_BallSightings[MAX_SIGHTINGS_CYCLES + 1] = {};
  int m_iBallSightings = 0;
  int32_t m_iBallVelSince = UNKNOWN_TIME;
  void add_ball_sighting(const _BallSighting& now);
  // A far ball seen without its changes: the velocity that a sighting since the
  // model's velocity began and this one imply with the ball's decay, where the
  // model's velocity would not have carried the ball from the one to the other
  // within the two sightings' rounding; an estimate of this kind is renewed
  // from its first sighting. False where the model's velocity stays.
  bool velocity_from_sightings(const _BallSighting& now, _Pos model_vel, _Pos* vel);
  // What set the ball's velocity now; the ball moved freely since `since` (the
  // first sighting a sightings' estimate spans), or since now.
  void set_ball_vel_origin(const _WorldModel* wm, _BallVelSource source);
  void set_ball_vel_origin(const _WorldModel* wm, _BallVelSource source, int32_t since);
  bool ball_vel_observed_in(const _WorldModel* wm) const;
  // Whether the correction placed the ball in an opponent's kickable area, in
  // the last record it judged and in the one judged before that.
  struct _BallReach {
    int32_t time;
    int32_t cycle;
    bool at_opponent;
  };
  _BallReach m_BallReachNow = {UNKNOWN_TIME, UNKNOWN_TIME, false};
  _BallReach m_BallReachBefore = {UNKNOWN_TIME, UNKNOWN_TIME, false};
  // Type changes noticed since the last model, by team (0 ours) and number - 1;
  // time UNKNOWN_TIME where none is kept.
  _Pair<_PlayerType> m_PendingTypes[2][11];
  void apply_pending_player_types(_WorldModel* cur);
  // ---- end of per-cycle update state ----

  // Steps of the cycle step (world_model/ZorvWorldModelCycleStep.cpp).
  void carry_forward(const _WorldModel* prev, _WorldModel* cur);
  // A datagram of which the server counted nothing in its cycle (time, cycle): it
  // arrived after that cycle ended (the player stalled), so its body command was
  // the first of the next cycle (next_time, next_cycle), the one the server took in
  // place of that cycle's own. time is UNKNOWN_TIME when the last datagram counted.
  struct _LateDatagram {
    int32_t time;
    int32_t cycle;
    int32_t next_time;
    int32_t next_cycle;
  };
  _LateDatagram m_LateDatagram = {UNKNOWN_TIME, UNKNOWN_TIME, UNKNOWN_TIME, UNKNOWN_TIME};
  void apply_main_command(const _WorldModel* prev, _WorldModel* cur, const _SenseBodyInfo* sense_body,
                          int self);
  void apply_other_commands(const _WorldModel* prev, _WorldModel* cur, const _SenseBodyInfo* sense_body,
                            int self);
  void apply_inertia(_WorldModel* cur, int self);
  // A player other than self whose velocity a see of the last few cycles gave
  // as moving runs on instead of coasting: his position advances by the run's
  // step and his velocity stays. False (nothing changed) for a free coast.
  bool runs_on(const _WorldModel* cur, _WhichTeam team, _PlayerModel* player) const;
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
  // Held by the ring's writers on the receive thread and by copy_world_model.
  mutable std::mutex m_RingMutex;
};
