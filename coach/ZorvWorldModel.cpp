// The coach's world model: the global view of each cycle and the players' types.
#include "coach/ZorvWorldModel.h"

#include "coach/ZorvClassPointers.h"
#include "coach/ZorvInfo.h"
#include "coach/ZorvPlayMode.h"
#include "frame/ZorvCyclesInfo.h"
#include "frame/ZorvUtility.h"
#include "server/ZorvScoreInfo.h"

namespace {

// An unknown value is not copied, so it cannot wipe out what the destination slot holds.
template <class T>
void carry_over(const _TimedValue<T>& from, _TimedValue<T>* to) {
  if (from.time != UNKNOWN_VALUE) {
    *to = from;
  }
}

// Unlike the other fields, the type and the tackle are copied even when unknown, so a recycled
// slot does not keep those two from its earlier use.
void carry_over_player(const _GlobalPlayerModel& from, _GlobalPlayerModel* to) {
  to->type = from.type;
  carry_over(from.pos, &to->pos);
  carry_over(from.vel, &to->vel);
  carry_over(from.body_dir, &to->body_dir);
  carry_over(from.neck_dir, &to->neck_dir);
  to->tackle = from.tackle;
  carry_over(from.pointing, &to->pointing);
}

void init_player(_GlobalPlayerModel* p) {
  p->type = {UNKNOWN_VALUE, PLAYER_TYPE_UNKNOWN};
  p->pos = {UNKNOWN_VALUE, {UNKNOWN_VALUE, UNKNOWN_VALUE}};
  p->vel = {UNKNOWN_VALUE, {UNKNOWN_VALUE, UNKNOWN_VALUE}};
  p->body_dir = {UNKNOWN_VALUE, UNKNOWN_VALUE};
  p->neck_dir = {UNKNOWN_VALUE, UNKNOWN_VALUE};
  p->tackle = {UNKNOWN_VALUE, UNKNOWN_VALUE};
  p->pointing = {UNKNOWN_VALUE, {UNKNOWN_VALUE, UNKNOWN_VALUE, UNKNOWN_VALUE, UNKNOWN_VALUE}};
}

}  // namespace

CZorvWorldModel::CZorvWorldModel(CZorvClassPointers* pClassPointers) : m_pClassPointers(pClassPointers) {
  init_world_model();
}

CZorvWorldModel::~CZorvWorldModel() = default;

void CZorvWorldModel::init_world_model() {
  std::lock_guard<std::mutex> lock(m_RingLock);
  for (_WorldModel& wm : m_Ring) {
    wm.time = UNKNOWN_VALUE;
    wm.cycle = UNKNOWN_VALUE;
    wm.play_mode = {UNKNOWN_VALUE, 59};
    wm.score = {UNKNOWN_VALUE, 0, UNKNOWN_VALUE, 0};
    wm.ball_pos = {UNKNOWN_VALUE, {UNKNOWN_VALUE, UNKNOWN_VALUE}};
    wm.ball_vel = {UNKNOWN_VALUE, {UNKNOWN_VALUE, UNKNOWN_VALUE}};
    for (int i = 0; i < 11; i++) {
      init_player(&wm.ours[i]);
      init_player(&wm.opponents[i]);
    }
  }
  m_nRingIndex = 0;
  m_nTotalCycles = 0;
}

_WorldModel* CZorvWorldModel::get_world_model(int i) {
  int slot = i % WORLD_MODEL_RING_SIZE;
  // The remainder keeps the sign of i: -1 % 10 is -1, which becomes slot 9.
  if (slot < 0) {
    slot += WORLD_MODEL_RING_SIZE;
  }
  return &m_Ring[slot];
}

// Holds the lock from the index change to the end of the merge. The mutex is not recursive, so
// code called from here must not use init_world_model, set_player_type or get_newest_world_models.
void CZorvWorldModel::make_world_model() {
  CZorvCyclesInfo* cycles = m_pClassPointers->GetCyclesInfoPointer();
  CZorvSensorInfo* sensor = m_pClassPointers->GetSensorInfoPointer();
  std::lock_guard<std::mutex> lock(m_RingLock);
  // Taken before the index moves on: with index 9, previous is slot 9 and current is slot 0.
  const _WorldModel* previous = &m_Ring[m_nRingIndex];
  m_nRingIndex = (m_nRingIndex + 1) % WORLD_MODEL_RING_SIZE;
  _WorldModel* current = &m_Ring[m_nRingIndex];
  current->time = cycles->get_current_time();
  current->cycle = cycles->get_current_cycle();
  current->play_mode = m_pClassPointers->GetPlayModePointer()->get_play_mode_info();
  current->score = m_pClassPointers->GetScoreInfoPointer()->get_score_info();
  if (sensor->is_received_see_global_info_this_cycle()) {
    make_world_model_with_see_global_info(previous, current, sensor->get_see_global_info());
  }
  m_nTotalCycles = cycles->get_total_cycles();
}

// Takes no lock itself; make_world_model calls it with the lock held. Earlier knowledge is copied
// first and the objects in the view are written over it, so a known position the view leaves out
// keeps its earlier value and time.
void CZorvWorldModel::make_world_model_with_see_global_info(const _WorldModel* previous, _WorldModel* current,
                                                            const _SeeGlobalInfo* see) {
  if (previous != current) {
    carry_over(previous->ball_pos, &current->ball_pos);
    carry_over(previous->ball_vel, &current->ball_vel);
    for (int i = 0; i < 11; i++) {
      carry_over_player(previous->ours[i], &current->ours[i]);
      carry_over_player(previous->opponents[i], &current->opponents[i]);
    }
  }
  CZorvUtility* utility = m_pClassPointers->GetUtilityPointer();
  // When we start on the right, the pitch is turned by 180 degrees: a position (30, -10) becomes
  // (-30, 10), and velocities change sign likewise.
  const bool right = m_pClassPointers->GetInfoPointer()->get_init_side() == SIDE_RIGHT;
  const double f = right ? -1.0 : 1.0;
  const int t = see->time;
  for (int k = 0; k < see->count && k < SEE_GLOBAL_OBJECTS; k++) {
    const _SeeGlobalObject& o = see->objects[k];
    if (o.kind == SEE_BALL) {
      current->ball_pos = {t, {f * o.pos.x, f * o.pos.y}};
      current->ball_vel = {t, {f * o.vel.x, f * o.vel.y}};
      continue;
    }
    // A player without a known team or with a number outside 1 to 11 is skipped, because unum - 1
    // indexes arrays of 11.
    if (o.kind != SEE_PLAYER || (o.side != TEAM_OUR && o.side != TEAM_OPP) || o.unum < 1 || o.unum > 11) {
      continue;
    }
    _GlobalPlayerModel& p = o.side == TEAM_OUR ? current->ours[o.unum - 1] : current->opponents[o.unum - 1];
    // A view without the type leaves the carried one, which set_player_type may have supplied.
    if (o.type != PLAYER_TYPE_UNKNOWN) {
      p.type = {t, o.type};
    }
    p.pos = {t, {f * o.pos.x, f * o.pos.y}};
    p.vel = {t, {f * o.vel.x, f * o.vel.y}};
    // An absolute direction turns with the pitch; the neck angle below is relative to the body and
    // stays as it is.
    p.body_dir = {t, right ? utility->add_dir(o.body_dir, 180.0) : o.body_dir};
    p.neck_dir = {t, o.neck_dir};
    if (o.point_dir != UNKNOWN_VALUE) {
      double dir = right ? utility->add_dir(o.point_dir, 180.0) : o.point_dir;
      p.pointing = {t, {UNKNOWN_VALUE, UNKNOWN_VALUE, UNKNOWN_VALUE, dir}};
    }
    if (o.tackling) {
      p.tackle = {t, UNKNOWN_VALUE};
    }
  }
}

// An index outside 0 to 10 is ignored, and a team other than 0 means the opponents. The next merge
// carries the type on to its slot, unless the view itself gives one.
void CZorvWorldModel::set_player_type(int team, int index, _PlayerType type, int time) {
  if (index < 0 || index > 10) {
    return;
  }
  std::lock_guard<std::mutex> lock(m_RingLock);
  _WorldModel& wm = m_Ring[m_nRingIndex];
  _GlobalPlayerModel& p = team == 0 ? wm.ours[index] : wm.opponents[index];
  p.type = {time, type};
}

// The slot before the newest is found by adding the ring size before taking 1 off, so index 0
// gives 9 and not -1.
void CZorvWorldModel::get_newest_world_models(_WorldModel* previous, _WorldModel* current) {
  std::lock_guard<std::mutex> lock(m_RingLock);
  *current = m_Ring[m_nRingIndex];
  *previous = m_Ring[(m_nRingIndex + WORLD_MODEL_RING_SIZE - 1) % WORLD_MODEL_RING_SIZE];
}
