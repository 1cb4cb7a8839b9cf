// The world-model ring: its initial records and access to a cycle's model and the body trackers.
#include "world_model/ZorvWorldModel.h"

// Sets up and hands out a ring of per-cycle world models, together with body trackers and the
// bookkeeping of what last set the ball's velocity. Resetting writes the unknown markers into each
// record and puts the current index back to 0. The getters return pointers into the object's own
// arrays, so a caller changes the stored state directly and a later reset overwrites what it
// points to. The ball-velocity origin is tied to a record by time and cycle, which lets a later
// step ask whether that record's velocity was observed.
CZorvWorldModel::CZorvWorldModel(CZorvClassPointers* pClassPointers) : m_pClassPointers(pClassPointers) {
  // The start-up initialises the ring once the parameters are known; until then
  // the records already hold the initial markers, so nothing reads garbage.
  init_world_model();
}

CZorvWorldModel::~CZorvWorldModel() = default;

void CZorvWorldModel::init_world_model() {
  for (int n = 0; n < RING_SIZE; n++) {
    init_world_model(n);
  }
  for (int i = 0; i < 11; i++) {
    m_TmateTrackerModes[i] = BODY_NOT_TRACKED;
    m_OppTrackerModes[i] = BODY_NOT_TRACKED;
    m_TmateTrackers[i] = {};
    m_OppTrackers[i] = {};
  }
  for (auto& team : m_PendingTypes) {
    for (_Pair<_PlayerType>& pending : team) {
      pending = {UNKNOWN_TIME, 0};
    }
  }
  m_iCurrentIndex = 0;
  m_iProcessedCycles = 0;
  m_BallVelOrigin = {BALL_VEL_UNSET, UNKNOWN_TIME, UNKNOWN_TIME};
  // Only the count goes to zero; the entries of m_BallSightings keep their old values.
  m_iBallSightings = 0;
  m_iBallVelSince = UNKNOWN_TIME;
  m_BallReachNow = {UNKNOWN_TIME, UNKNOWN_TIME, false};
  m_BallReachBefore = m_BallReachNow;
}

void CZorvWorldModel::set_ball_vel_origin(const _WorldModel* wm, _BallVelSource source) {
  set_ball_vel_origin(wm, source, wm->time);
}

// since may lie before wm->time, when the velocity was derived from an earlier sighting.
void CZorvWorldModel::set_ball_vel_origin(const _WorldModel* wm, _BallVelSource source, int32_t since) {
  // A stop renewed cycle after cycle holds the ball since the first.
  const bool stop = source == BALL_VEL_STOPPED_AT_OPPONENT || source == BALL_VEL_STOPPED_SET_PIECE;
  // A stop set at time 100 and renewed at 101 keeps 100 as its origin and since. A change from one
  // kind of stop to the other is recorded as new.
  if (stop && m_BallVelOrigin.source == source) {
    return;
  }
  m_BallVelOrigin = {source, wm->time, wm->cycle};
  m_iBallVelSince = since;
}

bool CZorvWorldModel::ball_vel_observed_in(const _WorldModel* wm) const {
  const _BallVelSource s = m_BallVelOrigin.source;
  const bool observed = s == BALL_VEL_SEEN_CHANGES || s == BALL_VEL_SEEN_DISPLACEMENT ||
                        s == BALL_VEL_SEEN_SIGHTINGS || s == BALL_VEL_FULLSTATE;
  // Time and cycle must both match, so an observation made in an earlier record does not count for
  // wm.
  return observed && m_BallVelOrigin.time == wm->time && m_BallVelOrigin.cycle == wm->cycle;
}

namespace {

// Every pair of a player unknown; the values are zeroed so that even a value
// read by mistake is defined.
void init_player_model(_PlayerModel* player) {
  *player = {};
  // The zeroing above leaves each time at 0, which would read as a real time, so the markers must
  // be set after it.
  player->last_update_time = UNKNOWN_TIME;
  player->view_cone = {UNKNOWN_TIME, VIEW_CONE_NOT_SET};
  player->visibility = {UNKNOWN_TIME, VISIBILITY_LOST};
  player->type = {UNKNOWN_TIME, PLAYER_TYPE_UNKNOWN};
  player->pos.time = UNKNOWN_TIME;
  player->vel.time = UNKNOWN_TIME;
  player->body_angle.time = UNKNOWN_TIME;
  player->head_angle.time = UNKNOWN_TIME;
  player->catch_info.time = UNKNOWN_TIME;
  player->tackle_info.time = UNKNOWN_TIME;
  player->arm_info.time = UNKNOWN_TIME;
  player->focus_info.time = UNKNOWN_TIME;
  player->view_width_with_see.time = UNKNOWN_TIME;
  player->view_width.time = UNKNOWN_TIME;
  player->view_quality.time = UNKNOWN_TIME;
  player->stamina.time = UNKNOWN_TIME;
  player->effort.time = UNKNOWN_TIME;
  player->recovery.time = UNKNOWN_TIME;
  player->collision.time = UNKNOWN_TIME;
}

}  // namespace

// Unlike get_world_model(int), an index outside the ring is not wrapped here.
void CZorvWorldModel::init_world_model(int n) {
  if (n < 0 || n >= RING_SIZE) {
    return;
  }
  _WorldModel* wm = &m_Ring[n];
  *wm = {};
  wm->time = UNKNOWN_TIME;
  wm->cycle = UNKNOWN_TIME;
  wm->play_mode_info.time = UNKNOWN_TIME;
  wm->score_info.our_time = UNKNOWN_TIME;
  wm->score_info.opp_time = UNKNOWN_TIME;
  wm->ball_view_cone = {UNKNOWN_TIME, VIEW_CONE_NOT_SET};
  wm->ball_visibility = {UNKNOWN_TIME, VISIBILITY_LOST};
  wm->ball_pos.time = UNKNOWN_TIME;
  wm->ball_vel.time = UNKNOWN_TIME;
  for (int i = 0; i < 11; i++) {
    init_player_model(&wm->tmates[i]);
    init_player_model(&wm->opps[i]);
  }
}

_WorldModel* CZorvWorldModel::get_world_model() {
  return &m_Ring[m_iCurrentIndex];
}

_WorldModel* CZorvWorldModel::get_world_model(int n) {
  // In C++ the remainder takes the sign of n: -13 gives -3, then 7 after the addition, while 13
  // gives 3. Indices ten apart therefore share one record.
  int index = n % RING_SIZE;
  if (index < 0) {
    index += RING_SIZE;
  }
  return &m_Ring[index];
}

// index counts from 0, so it is the player's number minus 1. Callers must check for null.
_BodyTracker* CZorvWorldModel::get_body_tracker(int team, int index) {
  if (index < 0 || index >= 11) {
    return nullptr;
  }
  if (team == 0) {
    return &m_TmateTrackers[index];
  }
  if (team == 1) {
    return &m_OppTrackers[index];
  }
  return nullptr;
}

_BodyTrackerMode* CZorvWorldModel::get_body_tracker_mode(int team, int index) {
  if (index < 0 || index >= 11) {
    return nullptr;
  }
  if (team == 0) {
    return &m_TmateTrackerModes[index];
  }
  if (team == 1) {
    return &m_OppTrackerModes[index];
  }
  return nullptr;
}
