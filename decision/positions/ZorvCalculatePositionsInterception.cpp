// Interception estimates: the six motion models, the dribble path and the opponent cycle bound.

#include "decision/positions/ZorvCalculatePositions.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "decision/conditions/ZorvConditions.h"
#include "decision/strategy/ZorvStrategy.h"
#include "frame/ZorvClassPointers.h"
#include "frame/ZorvStatics.h"
#include "frame/ZorvUtility.h"
#include "server/ZorvParameters.h"
#include "world_model/ZorvInfo.h"

namespace {

// The smallest angle a stamina-and-turn estimate accepts without turning.
constexpr double MIN_TURN_TOLERANCE = 5.0;
// Tolerance of the heading against the ball's direction of motion when the ball
// is already within the control radius.
constexpr double BALL_MOTION_TOLERANCE = 30.0;

_Pos plus(_Pos a, _Pos b) {
  return {a.x + b.x, a.y + b.y};
}

bool in_region(_Pos p, const _Region& r) {
  return CZorvConditions::is_pos_in_region(p, r, 0.0);
}

// What one estimate reads about its surroundings.
struct _Context {
  const CZorvParameters* params;
  const CZorvUtility* utility;
  const CZorvInfo* info;
  const CZorvStrategy* tables;
  uint8_t flags;
  _KeepBallStrategy* strategy;
  double ball_decay;
  int path_size;
};

_Context make_context(CZorvClassPointers* registry, _KeepBallStrategy* strategy, bool own_decay_read) {
  _Context c;
  c.params = registry->GetParametersPointer();
  c.utility = registry->GetUtilityPointer();
  c.info = registry->GetInfoPointer();
  c.tables = registry->GetStrategyPointer();
  c.strategy = strategy;
  c.flags = strategy != nullptr ? strategy->flags : 0;
  c.ball_decay = own_decay_read && (c.flags & KEEP_BALL_OWN_BALL_DECAY) != 0 ? strategy->ball_decay
                                                                             : c.params->get_ball_decay();
  c.path_size = strategy != nullptr ? static_cast<int>(strategy->path.size()) : 0;
  return c;
}

// The type's full-power dash distances from rest: entry n after n dashes.
const std::vector<double>& dash_table(const _Context& c, _PlayerType type, bool backward) {
  return backward ? c.tables->GetBackwardDashesDistanceArray(type)
                  : c.tables->GetForwardDashesDistanceArray(type);
}

bool follows_path(const _Context& c) {
  return (c.flags & KEEP_BALL_FOLLOW_PATH) != 0;
}

bool path_has(const _Context& c, int index) {
  return index >= 0 && index < c.path_size;
}

// Whether dash cycle n of a dribble is a kick cycle (no dash). A period that is
// not positive has no kick cycles.
bool is_dribble_kick_cycle(const _Context& c, int n) {
  if ((c.flags & KEEP_BALL_DRIBBLE) == 0) {
    return false;
  }
  long period = static_cast<long>(c.strategy->cycles_between_kicks) + 1;
  return period > 0 && n % period == 0;
}

// The ball by its velocity, or onto path entry `index`.
void move_ball(const _Context& c, _KeepBall* kb, int index) {
  if (follows_path(c)) {
    kb->ball_pos = c.strategy->path[index];
    return;
  }
  kb->ball_pos = plus(kb->ball_pos, kb->ball_vel);
  kb->ball_vel = CZorvUtility::scaled(kb->ball_vel, c.ball_decay);
}

void drift_player(const _Context& c, _KeepBall* kb) {
  kb->player_pos = plus(kb->player_pos, kb->player_vel);
  kb->player_vel = CZorvUtility::scaled(kb->player_vel, c.params->get_h_player_decay(kb->player_type));
}

double square_dist(const _KeepBall* kb) {
  return CZorvUtility::pp_square_dist(kb->player_pos, kb->ball_pos);
}

// asin(radius / d) in degrees for d beyond the radius.
double seen_angle(double radius, double d2) {
  double d = std::sqrt(d2);
  if (d <= 0.0) {
    return 90.0;
  }
  return std::asin(std::clamp(radius / d, -1.0, 1.0)) * RAD_TO_DEG;
}

// The angle from the body to the ball.
double delta_to_ball(const _Context& c, const _KeepBall* kb) {
  return c.utility->sub_dir(c.utility->pp_dir(kb->player_pos, kb->ball_pos), kb->body_dir);
}

double limited(double delta, double earned) {
  return std::clamp(delta, -earned, earned);
}

void finish_run(const _Context& c, _KeepBall* kb, double dir, double distance) {
  kb->body_dir = c.utility->normalize_dir(dir);
  kb->run_start = kb->player_pos;
  kb->player_pos = plus(kb->player_pos, CZorvUtility::polar(distance, kb->body_dir));
}

enum _TurnKind { TURN_NONE, TURN_ONCE, TURN_EARNED };

// D, DI, DT and DIT: dash distances from the type's table.
bool table_model(CZorvClassPointers* registry, _KeepBall* kb, _KeepBallStrategy* strategy,
                 bool move_on_failure, bool inertia, _TurnKind turns) {
  _Context c = make_context(registry, strategy, true);
  const std::vector<double>& table = dash_table(c, kb->player_type, (c.flags & KEEP_BALL_BACKWARD) != 0);
  const int table_size = static_cast<int>(table.size());
  const int max_cycles = std::min(kb->max_cycles, table_size);
  int n = kb->dash_cycles;
  int t = kb->turn_cycles;
  // A first test outside the table or the window is no estimate.
  if (n < 0 || n >= table_size || t < 0 || n + t >= max_cycles) {
    return false;
  }
  if (follows_path(c)) {
    if (!path_has(c, kb->path_start)) {
      return false;
    }
    kb->ball_pos = c.strategy->path[kb->path_start];
  }
  const double r = kb->reach;
  const double radius = kb->radius;
  const double tol = kb->turn_tolerance;
  double earned = 0.0;
  double speed = CZorvUtility::speed_value(kb->player_vel);
  bool success = false;
  while (true) {
    double d2 = square_dist(kb);
    double run = table[n] + r;
    if (d2 <= run * run) {
      // Reached: the models that turn may still need cycles for it, taken from
      // the dashes (never below no dash at all).
      bool reached = true;
      while (reached && turns != TURN_NONE && n >= 1 && d2 > radius * radius) {
        double delta = std::fabs(delta_to_ball(c, kb));
        if (turns == TURN_ONCE) {
          if (t != 0 || delta <= seen_angle(radius, d2) + tol) {
            break;
          }
        } else if (delta <= earned + seen_angle(radius, d2) + tol) {
          break;
        }
        t += 1;
        n -= 1;
        if (turns == TURN_EARNED) {
          earned += c.info->get_max_turn_dir(speed, kb->player_type);
          speed *= c.params->get_h_player_decay(kb->player_type);
        }
        run = table[n] + r;
        reached = d2 <= run * run;
        if (turns == TURN_ONCE) {
          break;
        }
      }
      if (reached) {
        success = true;
        break;
      }
    }
    n += 1;
    int total = turns == TURN_NONE ? n : n + t;
    int path_index = t + n + kb->path_start - kb->path_offset;
    if (total >= max_cycles || n >= table_size || !in_region(kb->ball_pos, kb->area) ||
        (follows_path(c) && !path_has(c, path_index))) {
      n -= 1;
      break;
    }
    move_ball(c, kb, path_index);
    if (inertia) {
      drift_player(c, kb);
    }
  }
  kb->dash_cycles = n;
  kb->turn_cycles = t;
  if (!success) {
    if (!move_on_failure) {
      return false;
    }
    double d2 = square_dist(kb);
    if (turns == TURN_ONCE) {
      if (t == 0 && n >= 1 && d2 > radius * radius &&
          std::fabs(delta_to_ball(c, kb)) > seen_angle(radius, d2) + tol) {
        t += 1;
        n -= 1;
      }
    } else if (turns == TURN_EARNED) {
      while (n >= 1 && d2 > radius * radius &&
             std::fabs(delta_to_ball(c, kb)) > earned + seen_angle(radius, d2) + tol) {
        t += 1;
        n -= 1;
        earned += c.info->get_max_turn_dir(speed, kb->player_type);
        speed *= c.params->get_h_player_decay(kb->player_type);
      }
    }
    kb->dash_cycles = n;
    kb->turn_cycles = t;
  }
  double dir = kb->body_dir;
  if (turns == TURN_NONE || (turns == TURN_ONCE && t != 0)) {
    dir = c.utility->pp_dir(kb->player_pos, kb->ball_pos);
  } else if (turns == TURN_EARNED) {
    dir = c.utility->add_dir(kb->body_dir, limited(delta_to_ball(c, kb), earned));
  }
  finish_run(c, kb, dir, table[n]);
  return success && in_region(kb->ball_pos, kb->area);
}

// The push of one stamina-model cycle in forward-power units: the power that
// keeps stamina above the threshold (negative below it) times the direction's
// push f, 1 forward and DASH_BACK_RATE backward. The stamina cost is push / f:
// a backward dash costs its power, like a forward one. Keeping the push lets
// the speed cap trim it with the forward rate.
double stamina_push(const _Context& c, double stamina, double f) {
  return std::min(stamina - CZorvStatics::SECURE_STAMINA_THRESHOLD, c.params->get_max_power()) * f;
}

double push_factor(const _Context& c) {
  return (c.flags & KEEP_BALL_BACKWARD) != 0 ? CZorvStatics::DASH_BACK_RATE : 1.0;
}

}  // namespace

bool CZorvCalculatePositions::calc_position_to_keep_ball(_KeepBall* kb, _KeepBallStrategy* strategy,
                                                         bool move_on_failure) {
  if (kb == nullptr) {
    return false;
  }
  switch (kb->model) {
    case KEEP_BALL_MODEL_DSIT:
      return calc_position_to_keep_ball_with_DSIT(kb, strategy, move_on_failure);
    case KEEP_BALL_MODEL_DIT:
      return calc_position_to_keep_ball_with_DIT(kb, strategy, move_on_failure);
    case KEEP_BALL_MODEL_DT:
      return calc_position_to_keep_ball_with_DT(kb, strategy, move_on_failure);
    case KEEP_BALL_MODEL_DI:
      return calc_position_to_keep_ball_with_DI(kb, strategy, move_on_failure);
    case KEEP_BALL_MODEL_D:
      return calc_position_to_keep_ball_with_D(kb, strategy, move_on_failure);
    case KEEP_BALL_MODEL_DSI:
      return calc_position_to_keep_ball_with_DSI(kb, strategy, move_on_failure);
    default:
      return false;
  }
}

bool CZorvCalculatePositions::calc_position_to_keep_ball_with_D(_KeepBall* kb, _KeepBallStrategy* strategy,
                                                                bool move_on_failure) {
  return table_model(m_pClassPointers, kb, strategy, move_on_failure, false, TURN_NONE);
}

bool CZorvCalculatePositions::calc_position_to_keep_ball_with_DI(_KeepBall* kb, _KeepBallStrategy* strategy,
                                                                 bool move_on_failure) {
  return table_model(m_pClassPointers, kb, strategy, move_on_failure, true, TURN_NONE);
}

bool CZorvCalculatePositions::calc_position_to_keep_ball_with_DT(_KeepBall* kb, _KeepBallStrategy* strategy,
                                                                 bool move_on_failure) {
  return table_model(m_pClassPointers, kb, strategy, move_on_failure, false, TURN_ONCE);
}

bool CZorvCalculatePositions::calc_position_to_keep_ball_with_DIT(_KeepBall* kb, _KeepBallStrategy* strategy,
                                                                  bool move_on_failure) {
  return table_model(m_pClassPointers, kb, strategy, move_on_failure, true, TURN_EARNED);
}

bool CZorvCalculatePositions::calc_position_to_keep_ball_with_DSI(_KeepBall* kb, _KeepBallStrategy* strategy,
                                                                  bool move_on_failure) {
  _Context c = make_context(m_pClassPointers, strategy, false);
  // Only the backward option is read: the ball keeps the server's decay and its
  // own motion.
  c.flags &= KEEP_BALL_BACKWARD;
  const double f = push_factor(c);
  const int table_size =
      static_cast<int>(dash_table(c, kb->player_type, (c.flags & KEEP_BALL_BACKWARD) != 0).size());
  const int max_cycles = std::min(kb->max_cycles, table_size);
  const _PlayerType type = kb->player_type;
  const double rate = c.params->get_h_dash_power_rate(type) * c.params->get_h_effort_max(type);
  int n = kb->dash_cycles;
  const int t = kb->turn_cycles;
  if (n < 0 || t < 0 || n + t >= max_cycles) {
    return false;
  }
  double run = 0.0;
  double s = 0.0;
  double d2 = square_dist(kb);
  bool success = false;
  while (true) {
    if (d2 <= (run + kb->reach) * (run + kb->reach)) {
      success = true;
      break;
    }
    n += 1;
    if (n + t >= max_cycles || !in_region(kb->ball_pos, kb->area)) {
      n -= 1;
      break;
    }
    move_ball(c, kb, 0);
    drift_player(c, kb);
    d2 = square_dist(kb);
    double p = stamina_push(c, kb->stamina, f);
    s += p * rate;
    c.utility->normalized_dash_speed_and_dash_power(type, &s, &p);
    run += s;
    s *= c.params->get_h_player_decay(type);
    kb->stamina = c.utility->normalized_stamina(kb->stamina - p / f + c.params->get_h_stamina_inc_max(type));
  }
  kb->dash_cycles = n;
  if (!success && !move_on_failure) {
    return false;
  }
  finish_run(c, kb, c.utility->pp_dir(kb->player_pos, kb->ball_pos), run);
  return success && in_region(kb->ball_pos, kb->area);
}

namespace {

// The state of one stamina-and-turn estimate (DSIT): what it reads, the record
// it runs, and the turn cycles and run tried so far.
struct _DsitRun {
  struct _Snapshot {
    _Pos ball_pos, ball_vel, player_pos, player_vel;
    double stamina;
  };

  _Context c = {};
  _KeepBall* kb = nullptr;
  bool at_least_one = false;
  bool to_last = false;
  bool dribble = false;
  double f = 0.0;  // the push factor of the stamina
  _PlayerType type = 0;
  int max_cycles = 0;
  double rate = 0.0;  // dash power rate times the type's largest effort
  double decay = 0.0;
  double inc = 0.0;
  double r = 0.0;  // the reach
  double radius = 0.0;
  int n = 0;  // dash cycles
  int t = 0;  // turn cycles
  double run = 0.0;
  double s = 0.0;       // the speed of the run
  double earned = 0.0;  // degrees the turn cycles give
  double speed = 0.0;   // the player's speed for the next turn
  double dash_dir = 0.0;
  _Snapshot snapshot = {};
  int n_start = 0;
  bool forced = false;
  double delta = 0.0;
  bool failed = false;
  double d2 = 0.0;

  // The path entry for the cycle total, or -1 to leave the ball where it is.
  int path_index(int total) const {
    return kb->path_offset < total ? total + kb->path_start - kb->path_offset : -1;
  }
  // The path ends before the entry of that cycle total.
  bool path_ends_before(int total) const {
    return follows_path(c) && path_index(total) >= 0 && !path_has(c, path_index(total));
  }
  bool step_ball(int total);
  void clear_distances() {
    if (dribble) {
      c.strategy->distances.clear();
    }
  }
  double tolerance_for(double dist2, double* out_delta) const {
    double tolerance;
    if (dist2 <= radius * radius) {
      *out_delta = c.utility->sub_dir(c.utility->speed_dir(kb->ball_vel), kb->body_dir);
      tolerance = BALL_MOTION_TOLERANCE;
    } else {
      *out_delta = delta_to_ball(c, kb);
      tolerance = seen_angle(radius, dist2) + kb->turn_tolerance;
    }
    return tolerance <= MIN_TURN_TOLERANCE ? MIN_TURN_TOLERANCE : tolerance;
  }
  _Snapshot take() const { return {kb->ball_pos, kb->ball_vel, kb->player_pos, kb->player_vel, kb->stamina}; }
  void restore(const _Snapshot& snap) {
    kb->ball_pos = snap.ball_pos;
    kb->ball_vel = snap.ball_vel;
    kb->player_pos = snap.player_pos;
    kb->player_vel = snap.player_vel;
    kb->stamina = snap.stamina;
  }

  // Dash cycles until the ball is within the run plus the reach; failed when
  // the window, the area or the path runs out first.
  void dash_until_in_reach();

  // Whether the turns so far point the run at the ball closely enough.
  bool turn_is_enough();

  // One more turn cycle first: the run restarts after it. A turn that would
  // leave no cycle of the window fails here, in the state just tested. False
  // ends the search: failed, or (at least one cycle) the ball within reach.
  bool add_turn_cycle();

  // The record of the run found: its cycles, the turned body and the run.
  void write_run();

  // Failure with a move: the dash cycles of the window traded for the turns the
  // ball's direction needs, then the run those dashes make from the player's
  // state at the start.
  void move_after_failure();
};

bool _DsitRun::step_ball(int total) {
  if (!follows_path(c)) {
    move_ball(c, kb, 0);
    return true;
  }
  int index = path_index(total);
  if (index < 0) {
    return true;
  }
  if (!path_has(c, index)) {
    return false;
  }
  move_ball(c, kb, index);
  return true;
}

void _DsitRun::dash_until_in_reach() {
  while ((run + r) * (run + r) < d2 || forced) {
    forced = false;
    n += 1;
    if (n + t >= max_cycles || !in_region(kb->ball_pos, kb->area) || path_ends_before(n + t)) {
      n -= 1;
      failed = true;
      return;
    }
    double p = is_dribble_kick_cycle(c, n) ? 0.0 : stamina_push(c, kb->stamina, f);
    s += p * rate;
    c.utility->normalized_dash_speed_and_dash_power(type, kb->player_vel, dash_dir, &s, &p);
    run += s;
    s *= decay;
    step_ball(n + t);
    drift_player(c, kb);
    d2 = square_dist(kb);
    kb->stamina = c.utility->normalized_stamina(kb->stamina - p / f + inc);
    if (dribble) {
      c.strategy->distances.push_back(run);
    }
  }
}

bool _DsitRun::turn_is_enough() {
  if (d2 <= radius * radius && !at_least_one) {
    delta = delta_to_ball(c, kb);
    return true;
  }
  double tolerance = tolerance_for(d2, &delta);
  return std::fabs(delta) <= earned + tolerance;
}

bool _DsitRun::add_turn_cycle() {
  if (n_start + t + 1 >= max_cycles || path_ends_before(n_start + t + 1)) {
    failed = true;
    return false;
  }
  t += 1;
  restore(snapshot);
  n = n_start;
  earned += c.info->get_max_turn_dir(speed, type);
  speed *= decay;
  step_ball(n + t);
  drift_player(c, kb);
  kb->stamina = c.utility->normalized_stamina(kb->stamina + inc);
  dash_dir = c.utility->add_dir(kb->body_dir, limited(delta, earned));
  snapshot = take();
  run = 0.0;
  s = 0.0;
  clear_distances();
  d2 = square_dist(kb);
  return !(at_least_one && d2 <= r * r);
}

void _DsitRun::write_run() {
  kb->dash_cycles = n;
  kb->turn_cycles = t;
  kb->body_dir = c.utility->add_dir(kb->body_dir, limited(delta, earned));
  kb->run_start = kb->player_pos;
  kb->player_pos = plus(kb->player_pos, CZorvUtility::polar(run, kb->body_dir));
  kb->run_distance = run;
  kb->run_speed = s;
  kb->turn_angle = delta;
}

void _DsitRun::move_after_failure() {
  double tolerance = tolerance_for(d2, &delta);
  kb->stamina = snapshot.stamina;
  while (std::fabs(delta) > earned + tolerance && n >= 1) {
    t += 1;
    n -= 1;
    earned += c.info->get_max_turn_dir(speed, type);
    speed *= decay;
    kb->stamina += inc;
  }
  kb->stamina = c.utility->normalized_stamina(kb->stamina);
  dash_dir = c.utility->add_dir(kb->body_dir, limited(delta, earned));
  run = 0.0;
  s = 0.0;
  clear_distances();
  if (decay > 0.0) {
    kb->player_vel = CZorvUtility::scaled(kb->player_vel, 1.0 / std::pow(decay, n));
  }
  for (int i = 0; i < n; i++) {
    double p = is_dribble_kick_cycle(c, i + 1) ? 0.0 : stamina_push(c, kb->stamina, f);
    s += p * rate;
    c.utility->normalized_dash_speed_and_dash_power(type, kb->player_vel, dash_dir, &s, &p);
    run += s;
    s *= decay;
    kb->player_vel = CZorvUtility::scaled(kb->player_vel, decay);
    kb->stamina = c.utility->normalized_stamina(kb->stamina - p / f + inc);
    if (dribble) {
      c.strategy->distances.push_back(run);
    }
  }
  write_run();
}

}  // namespace

bool CZorvCalculatePositions::calc_position_to_keep_ball_with_DSIT(_KeepBall* kb, _KeepBallStrategy* strategy,
                                                                   bool move_on_failure) {
  _DsitRun e;
  e.c = make_context(m_pClassPointers, strategy, true);
  e.kb = kb;
  const _Context& c = e.c;
  const bool backward = (c.flags & KEEP_BALL_BACKWARD) != 0;
  e.at_least_one = (c.flags & KEEP_BALL_AT_LEAST_ONE_CYCLE) != 0;
  e.to_last = (c.flags & KEEP_BALL_TO_LAST_CYCLE) != 0;
  e.dribble = (c.flags & KEEP_BALL_DRIBBLE) != 0;
  e.f = push_factor(c);
  e.type = kb->player_type;
  const int table_size = static_cast<int>(dash_table(c, e.type, backward).size());
  e.max_cycles = std::min(kb->max_cycles, table_size);
  e.rate = c.params->get_h_dash_power_rate(e.type) * c.params->get_h_effort_max(e.type);
  e.decay = c.params->get_h_player_decay(e.type);
  e.inc = c.params->get_h_stamina_inc_max(e.type);
  e.r = kb->reach;
  e.radius = kb->radius;
  e.n = kb->dash_cycles;
  e.t = kb->turn_cycles;
  if (e.n < 0 || e.t < 0 || e.n + e.t >= e.max_cycles) {
    return false;
  }
  if (follows_path(c)) {
    if (!path_has(c, kb->path_start)) {
      return false;
    }
    kb->ball_pos = c.strategy->path[kb->path_start];
  }

  e.speed = CZorvUtility::speed_value(kb->player_vel);
  e.dash_dir = kb->body_dir;
  e.snapshot = e.take();
  e.n_start = e.n;
  e.forced = e.at_least_one || e.to_last;
  e.d2 = square_dist(kb);
  while (true) {
    e.dash_until_in_reach();
    if (e.failed) {
      break;
    }
    if (e.to_last && e.max_cycles - e.t - e.n >= 2) {
      e.forced = true;
      continue;
    }
    if (e.turn_is_enough() || !e.add_turn_cycle()) {
      break;
    }
  }

  if (!e.failed) {
    e.write_run();
    return in_region(kb->ball_pos, kb->area);
  }
  // Failure: the record describes the last tested cycle.
  kb->dash_cycles = e.n;
  kb->turn_cycles = e.t;
  if (move_on_failure) {
    e.move_after_failure();
  }
  return false;
}

bool CZorvCalculatePositions::calc_player_positions(_KeepBall* kb, _KeepBallStrategy* strategy, _Pos target) {
  if (kb == nullptr || strategy == nullptr) {
    return false;
  }
  const CZorvParameters* params = m_pClassPointers->GetParametersPointer();
  const CZorvUtility* utility = m_pClassPointers->GetUtilityPointer();
  const _PlayerType type = kb->player_type;
  const double decay = params->get_h_player_decay(type);
  const std::vector<double>& table =
      m_pClassPointers->GetStrategyPointer()->GetForwardDashesDistanceArray(type);
  const int table_size = static_cast<int>(table.size());
  const bool stamina_model = kb->model == KEEP_BALL_MODEL_DSIT;

  _KeepBallStrategy dribble;
  dribble.flags = KEEP_BALL_DRIBBLE;
  dribble.cycles_between_kicks = 3;

  _Pos v = kb->player_vel;
  if (stamina_model) {
    v = plus(v, CZorvUtility::polar(kb->run_speed, kb->body_dir));
  } else if (kb->dash_cycles >= 1 && kb->dash_cycles < table_size) {
    v = plus(
        v, CZorvUtility::polar(decay * (table[kb->dash_cycles] - table[kb->dash_cycles - 1]), kb->body_dir));
  }

  _KeepBall q;
  q.model = kb->model;
  q.team = kb->team;
  q.index = kb->index;
  q.player_type = type;
  q.area = CZorvStatics::PITCH_AREA_WITH_MARK;
  q.player_pos = plus(kb->player_pos, v);
  q.player_vel = CZorvUtility::scaled(v, decay);
  q.stamina = kb->stamina;
  if (stamina_model) {
    q.stamina = utility->normalized_stamina(kb->stamina + params->get_h_stamina_inc_max(type));
  }
  q.body_dir = kb->body_dir;
  q.reach = kb->reach;
  q.radius = kb->radius;
  q.turn_tolerance = kb->turn_tolerance;
  q.ball_pos = target;
  q.ball_vel = CZorvStatics::ZERO_SPEED;
  q.max_cycles = table_size;
  q.dash_cycles = 0;
  q.turn_cycles = 0;
  bool ok = stamina_model ? calc_position_to_keep_ball_with_DSIT(&q, &dribble, false)
                          : calc_position_to_keep_ball_with_DIT(&q, nullptr, false);
  if (!ok) {
    return false;
  }

  std::vector<_Pos> path;
  _Pos pos = kb->player_pos;
  path.push_back(pos);
  for (int i = 0; i < 1 + q.turn_cycles; i++) {
    pos = plus(pos, v);
    v = CZorvUtility::scaled(v, decay);
    path.push_back(pos);
  }
  if (stamina_model) {
    int count = std::min(q.dash_cycles, static_cast<int>(dribble.distances.size()));
    for (int i = 0; i < count; i++) {
      pos = plus(pos, v);
      v = CZorvUtility::scaled(v, decay);
      path.push_back(plus(pos, CZorvUtility::polar(dribble.distances[i], q.body_dir)));
    }
  } else {
    // Three dashes and a kick, over and over; bounded by four times the table.
    if (table_size < 4) {
      return false;
    }
    double extra = 0.0;
    int i = 0;
    double d2 = CZorvUtility::pp_square_dist(pos, target);
    int steps = 0;
    while (d2 > (table[i] + extra + q.reach) * (table[i] + extra + q.reach)) {
      if (++steps > 4 * table_size) {
        return false;
      }
      i += 1;
      if (i % 4 == 0) {
        v = utility->normalized_player_speed(
            plus(v, CZorvUtility::polar(decay * (table[i - 1] - table[i - 2]), q.body_dir)), 1.0);
        extra += table[i - 1];
        i = 0;
      }
      pos = plus(pos, v);
      v = CZorvUtility::scaled(v, decay);
      d2 = CZorvUtility::pp_square_dist(pos, target);
      path.push_back(plus(pos, CZorvUtility::polar(table[i] + extra, q.body_dir)));
    }
  }
  strategy->path.insert(strategy->path.end(), path.begin(), path.end());
  return true;
}

int CZorvCalculatePositions::calc_max_opp_cycles(_Pos a, _Pos b, _Pos c, int n) {
  if (CZorvUtility::pp_square_dist(a, b) < 9.0) {
    return n;
  }
  const CZorvUtility* utility = m_pClassPointers->GetUtilityPointer();
  _Pos rotated = CZorvUtility::rotate(a, c, -utility->pp_dir(a, b));
  return rotated.x < a.x ? 0 : n;
}
