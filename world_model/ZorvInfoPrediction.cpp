// Motion, kick and tackle prediction of the agent store: the server's one-cycle physics without noise.
#include "world_model/ZorvInfo.h"

#include <algorithm>
#include <cmath>

#include "decision/conditions/ZorvConditions.h"
#include "frame/ZorvClassPointers.h"
#include "frame/ZorvStatics.h"
#include "frame/ZorvUtility.h"
#include "server/ZorvParameters.h"
#include "world_model/ZorvCache.h"
#include "world_model/ZorvKeepBall.h"
#include "world_model/ZorvWorldModel.h"

namespace {

// Sentinel for cycle counts. to_cycles saturates at it and the planning functions return it when a
// distance cannot be covered, so test for it before doing arithmetic with a count.
constexpr int UNREACHABLE = NO_LIMIT_VALUE;

_Pos plus(_Pos a, _Pos b) {
  return {a.x + b.x, a.y + b.y};
}

// Apply this before std::clamp: comparisons with NaN are false, so a clamp alone would let NaN
// through into the predicted position.
double finite_or_zero(double v) {
  return std::isfinite(v) ? v : 0.0;
}

// asin in degrees of a ratio clamped into -1..1 (0 / 0 counts as 1: on the spot).
double asin_deg(double ratio) {
  if (std::isnan(ratio)) {
    return 90.0;
  }
  // The clamp lets callers pass ratios beyond 1, such as a radius of 3 at distance 2, and get 90
  // degrees instead of NaN.
  return std::asin(std::clamp(ratio, -1.0, 1.0)) * RAD_TO_DEG;
}

// The records of the array that the server would read: at most its ten.
int command_count(const _CommandsArray* commands) {
  // A null array counts as empty, so the predictions below fall back to free motion.
  if (commands == nullptr) {
    return 0;
  }
  return clamped_count(commands->count, COMMANDS_ARRAY_SIZE);
}

// An integer result of a real-valued count: NO_LIMIT_VALUE when it is not finite or too large.
int to_cycles(double n) {
  // Casting an out-of-range double to int is undefined, hence the checks before the cast. Negative
  // infinity also gives the positive sentinel, because the finiteness test comes first.
  if (!std::isfinite(n) || n >= UNREACHABLE) {
    return UNREACHABLE;
  }
  return n <= -UNREACHABLE ? -UNREACHABLE : static_cast<int>(n);
}

// The sum of a geometric series 1 + q + ... + q^(n-1) = (1 - q^n) / (1 - q), also for q = 1.
double series(double q, int n) {
  // Near q = 1 the closed form divides by almost zero, while the sum itself tends to n. Otherwise
  // q = 0.5 and n = 3 give 0.875 / 0.5 = 1.75, which is 1 + 0.5 + 0.25.
  if (std::fabs(1.0 - q) < CZorvUtility::EPSILON) {
    return static_cast<double>(n);
  }
  return (1.0 - std::pow(q, n)) / (1.0 - q);
}

bool present(int32_t time) {
  return time != UNKNOWN_TIME;
}

}  // namespace

double CZorvInfo::get_max_turn_dir(double speed, _PlayerType t) const {
  const CZorvParameters* params = m_pClassPointers->GetParametersPointer();
  return CZorvUtility::turn_limit(params->get_max_moment(), params->get_h_inertia_moment(t), speed);
}

double CZorvInfo::get_min_turn_dir(double speed, _PlayerType t) const {
  const CZorvParameters* params = m_pClassPointers->GetParametersPointer();
  return CZorvUtility::turn_limit(params->get_min_moment(), params->get_h_inertia_moment(t), speed);
}

// Stamina that can be spent while staying one unit above the recovery threshold. It goes negative
// below that: with a ratio of 0.3 and a maximum of 4000, stamina 1500 gives 299 and 1000 gives
// -201. Callers have to clamp it.
double CZorvInfo::get_safe_stamina(double stamina) const {
  const CZorvParameters* params = m_pClassPointers->GetParametersPointer();
  return stamina - params->get_recover_dec_thr() * params->get_stamina_max() - 1.0;
}

// Largest velocity gain of one dash that respects the safe stamina. Callers pass 1.0 or -1.0 as
// sign, and the result carries that sign.
double CZorvInfo::get_speed_dash_max(_PlayerType t, double stamina, double sign) const {
  const CZorvParameters* params = m_pClassPointers->GetParametersPointer();
  // A backward dash costs its power, like a forward one, and pushes
  // DASH_BACK_RATE of it.
  double push = CZorvStatics::dash_power_push(sign);
  // Below the safe stamina the strongest safe dash is no dash: the power never
  // turns negative, which would reverse the dash.
  double power = std::clamp(finite_or_zero(get_safe_stamina(stamina)), 0.0, params->get_max_power());
  return sign * push * params->get_h_effort_max(t) * params->get_h_dash_power_rate(t) * power;
}

// Gain along the body that brings the total speed to the given value. The velocity is split into a
// along the body and l across it, and a dash changes only a. With a = 1, l = 3 and speed 5 the
// gain is sqrt(25 - 9) - 1 = 3, leaving components 4 and 3.
double CZorvInfo::get_speed_dash_to_obtain_speed_value(_Pos vel, double body, double speed) const {
  double c = std::cos(body * DEG_TO_RAD);
  double s = std::sin(body * DEG_TO_RAD);
  double a = vel.x * c + vel.y * s;
  double l = vel.y * c - vel.x * s;
  if (std::fabs(speed) > std::fabs(l)) {
    double sign = speed > 0.0 ? 1.0 : (speed < 0.0 ? -1.0 : 0.0);
    return sign * std::sqrt(speed * speed - l * l) - a;
  }
  // The sideways part alone already reaches the wanted speed, so the closest a dash can get is to
  // cancel the part along the body.
  return -a;
}

double CZorvInfo::get_dash_power_max() const {
  const CZorvParameters* params = m_pClassPointers->GetParametersPointer();
  _PlayerType t = get_player_type();
  double rate = params->get_h_effort_max(t) * params->get_h_dash_power_rate(t);
  // The negated comparison also catches NaN, and it keeps the division below away from zero.
  if (!(rate > 0.0)) {
    return 0.0;
  }
  // The stamina limit and the player's speed maximum both apply, so the smaller gain wins. It can
  // be negative when the player already moves faster than the maximum.
  double gain = std::min(
      get_speed_dash_max(t, get_stamina(), 1.0),
      get_speed_dash_to_obtain_speed_value(get_speed(), get_body_angle(), params->get_h_player_speed_max(t)));
  return finite_or_zero(gain / rate);
}

// Picks a dash gain that leaves the ball between a collision distance c and an outer distance k of
// the player. It starts from a wanted step, moves it to the nearer bound if the ball would end
// outside that ring, then fits it between lo and hi.
double CZorvInfo::get_speed_dash_to_keep_ball_safe(const _KeepBall* kb, bool absolute, double keep,
                                                   double offset, bool absolute_collision,
                                                   double collision) const {
  if (kb == nullptr) {
    return 0.0;
  }
  const CZorvParameters* params = m_pClassPointers->GetParametersPointer();
  _PlayerType own = get_player_type();
  double s_max = params->get_h_speed_dash_max(kb->player_type);
  // Turning the ball around run_start by minus the body direction makes the body the x axis: dx0
  // is the distance ahead and dy the sideways distance, which no dash changes.
  _Pos rel = CZorvUtility::rotate(kb->run_start, kb->ball_pos, -kb->body_dir);
  double dx0 = rel.x - kb->run_start.x;
  double dy = rel.y - kb->run_start.y;
  // hi >= 0 >= lo: the dash gains of get_speed_dash_max never change sign.
  double hi = std::min(s_max, get_speed_dash_max(own, get_stamina(), 1.0));
  double lo = std::max(get_speed_dash_max(own, get_stamina(), -1.0), -s_max);
  // Outer distance allowed for the ball: keep itself when absolute, otherwise keep is a margin
  // inside the radius, so radius 1.0 and keep 0.1 give 0.9.
  double k = absolute ? keep : kb->radius - keep;
  // Even the full forward dash leaves the ball too far ahead, so take all of it: dx0 = 2, k = 0.9
  // and hi = 0.6 give 1.5 < 2.
  if (dx0 >= 0.0 && k + hi < dx0) {
    return hi;
  }
  // Mirror case for a ball too far behind; lo is not positive, so lo - k is the farthest point the
  // backward dash can still serve.
  if (dx0 < 0.0 && dx0 < lo - k) {
    return lo;
  }
  // With more than one dash cycle, a ball already within k along the body needs no dash now.
  if (kb->dash_cycles > 1 && std::fabs(dx0) <= k) {
    return 0.0;
  }
  // The sideways distance alone exceeds k, so no step brings the ball inside; dash fully towards
  // its side. Past this point root(k) is a real chord.
  if (std::fabs(dy) > k) {
    return dx0 >= 0.0 ? hi : lo;
  }
  // An absolute offset is the step itself; otherwise it is the distance at which the ball should
  // lie ahead afterwards, so dx0 = 0.8 and offset 0.5 give a step of 0.3.
  double t = absolute ? offset : dx0 - offset;
  double c = absolute_collision ? collision : params->get_collision_area() + collision;
  // The ball's ahead distance and its distance after a step of `step` along the body.
  auto ahead = [&](double step) { return dx0 - step; };
  auto dist = [&](double step) { return std::hypot(ahead(step), dy); };
  // Distance along the body at which the ball lies exactly r away. The max covers a ball passing
  // wider than r, where the root would be of a negative number.
  auto root = [&](double r) { return std::sqrt(std::max(r * r - dy * dy, 0.0)); };
  double dx = ahead(t);
  double d = dist(t);
  // Shift the step so that the ball ends on the violated circle, on the side where it already is.
  // With dy = 0, dx0 = 0.5, t = 0.2 and c = 0.4 the ball would be 0.3 ahead; t becomes 0.1 and the
  // ball ends 0.4 ahead.
  if (d < c) {
    t += dx >= 0.0 ? dx - root(c) : root(c) + dx;
  } else if (k < d) {
    t += dx >= 0.0 ? dx - root(k) : root(k) + dx;
  }
  // Cutting the step to hi can put the ball back inside the collision distance. The step is then
  // shortened to dx0 - root(c), which leaves the ball just ahead of the player, unless that would
  // need more than the backward limit.
  if (t > 0.0 && t > hi) {
    t = hi;
    if (dist(hi) < c) {
      t = hi + ahead(hi) - root(c);
      if (t < lo) {
        t = hi;
      }
    }
  } else if (t < 0.0 && t < lo) {
    // Mirror of the forward case: the step becomes dx0 + root(c), leaving the ball just behind,
    // and stays at lo if that exceeds hi.
    t = lo;
    if (dist(lo) < c) {
      t = lo + root(c) + ahead(lo);
      if (t > hi) {
        t = lo;
      }
    }
  }
  return finite_or_zero(t);
}

// The position advances by the undecayed velocity, since decay takes effect only after the move;
// get_next_self_speed_without_dash gives the velocity left for the following cycle.
_Pos CZorvInfo::get_next_self_pos_without_dash() const {
  return plus(get_pos(), get_speed());
}

_Pos CZorvInfo::get_next_self_speed_without_dash() const {
  double decay = m_pClassPointers->GetParametersPointer()->get_h_player_decay(get_player_type());
  _Pos v = get_speed();
  return {v.x * decay, v.y * decay};
}

_Pos CZorvInfo::get_next_ball_pos_without_kick() const {
  return plus(get_ball_pos(), get_ball_speed());
}

_Pos CZorvInfo::get_next_ball_speed_without_kick() const {
  double decay = m_pClassPointers->GetParametersPointer()->get_ball_decay();
  _Pos v = get_ball_speed();
  return {v.x * decay, v.y * decay};
}

namespace {

// The index is zero-based, unlike uniform numbers. A bad index or an unseen position gives
// UNKNOWN_POSITION, while an unknown velocity counts as standing still.
_Pos next_player_position(const _PlayerModel* players, int i) {
  if (i < 0 || i > 10 || !present(players[i].pos.time)) {
    return CZorvStatics::UNKNOWN_POSITION;
  }
  _Pos p = players[i].pos.value;
  return present(players[i].vel.time) ? plus(p, players[i].vel.value) : p;
}

}  // namespace

_Pos CZorvInfo::get_next_tmate_position(int i) const {
  return next_player_position(m_pClassPointers->GetWorldModelPointer()->get_world_model()->tmates, i);
}

_Pos CZorvInfo::get_next_opp_position(int i) const {
  return next_player_position(m_pClassPointers->GetWorldModelPointer()->get_world_model()->opps, i);
}

// Replays the command list in order on the stored state of the own player. Both position and body
// angle must be known, even when no command in the list uses the body.
_Pos CZorvInfo::get_next_self_position(const _CommandsArray* commands) const {
  const _WorldModel* wm = m_pClassPointers->GetWorldModelPointer()->get_world_model();
  int unum = get_unum();
  // Guards the unum - 1 index into the teammates.
  if (unum < 1 || unum > 11) {
    return CZorvStatics::UNKNOWN_POSITION;
  }
  const _PlayerModel& self = wm->tmates[unum - 1];
  if (!present(self.pos.time) || !present(self.body_angle.time)) {
    return CZorvStatics::UNKNOWN_POSITION;
  }
  const CZorvParameters* params = m_pClassPointers->GetParametersPointer();
  const CZorvUtility* utility = m_pClassPointers->GetUtilityPointer();
  _PlayerType t = get_player_type();
  _Pos p = self.pos.value;
  double b = self.body_angle.value;
  _Pos v = present(self.vel.time) ? self.vel.value : _Pos{0.0, 0.0};
  // Tells whether a command has already settled the position. A list with nothing but a turn
  // leaves it false, and the plain inertia step is added at the end.
  bool commanded = false;
  int count = command_count(commands);
  for (int i = 0; i < count; i++) {
    const _Command& c = commands->commands[i];
    if (c.name == COMMAND_DASH) {
      // A negative power is sent as a backward dash: its magnitude, clamped to
      // max_power by the server, pushes DASH_BACK_RATE of it against the body.
      double power = std::clamp(finite_or_zero(c.power), -params->get_max_power(), params->get_max_power());
      // The power keeps its sign, so a backward dash yields a negative length and polar points it
      // against the body.
      double push = CZorvStatics::dash_power_push(power) * power * params->get_h_dash_power_rate(t) *
                    params->get_h_effort_max(t);
      // The speed limit has to be applied before the position is advanced, otherwise a strong dash
      // would overshoot.
      v = utility->normalized_player_speed(plus(v, CZorvUtility::polar(push, b)), 1.0);
      p = plus(p, v);
      commanded = true;
    } else if (c.name == COMMAND_MOVE) {
      // Non-finite coordinates leave the position as it was, but the command still counts, so no
      // inertia step follows.
      if (std::isfinite(c.x) && std::isfinite(c.y)) {
        p = {c.x, c.y};
      }
      commanded = true;
    } else if (c.name == COMMAND_CATCH) {
      // A catch puts the player back at the stored position, dropping what earlier commands in the
      // list added.
      p = self.pos.value;
      commanded = true;
    }
  }
  return commanded ? p : plus(p, v);
}

// The ball velocity after one command of the own player, or the velocity
// unchanged; *changed tells whether the command acts on the ball at all.
_Pos CZorvInfo::ball_speed_after_command(const _WorldModel* wm, const _Command& c, _Pos v,
                                         bool* changed) const {
  const CZorvParameters* params = m_pClassPointers->GetParametersPointer();
  const CZorvUtility* utility = m_pClassPointers->GetUtilityPointer();
  int unum = get_unum();
  // Null for a number outside 1..11; neither a kick nor a tackle then has an effect.
  const _PlayerModel* self = unum >= 1 && unum <= 11 ? &wm->tmates[unum - 1] : nullptr;
  bool pos_known = self != nullptr && present(self->pos.time);
  bool body_known = self != nullptr && present(self->body_angle.time);
  *changed = false;
  if (c.name == COMMAND_KICK && pos_known && body_known) {
    *changed = true;
    const double body = self->body_angle.value;
    double rate = 0.0;
    // A kick out of reach keeps the velocity but is already marked as acting, so
    // get_next_ball_position still advances the ball by one free step.
    if (!get_kick_rate(self->pos.value, body, wm->ball_pos.value, get_player_type(), &rate)) {
      return v;
    }
    double power = utility->normalized_power(finite_or_zero(c.power));
    // The kick direction is relative to the body, so it is added to the body angle before the
    // acceleration joins the velocity.
    _Pos a = CZorvUtility::polar(power * rate, utility->add_dir(body, finite_or_zero(c.dir)));
    return utility->normalized_ball_speed(plus(v, a), 1.0);
  }
  // A tackle needs only the body angle. With an unknown position the ball is taken as straight
  // ahead, which means no loss for its angle.
  if (c.name == COMMAND_TACKLE && body_known) {
    *changed = true;
    double body = self->body_angle.value;
    double rel =
        pos_known ? utility->sub_dir(utility->pp_dir(self->pos.value, wm->ball_pos.value), body) : 0.0;
    double angle = std::clamp(finite_or_zero(c.dir), -180.0, 180.0);
    // Power falls linearly from the forward maximum at angle 0 to the backward one at 180: with
    // 100 and 50, an angle of 90 gives 75.
    double power = params->get_max_back_tackle_power() +
                   (params->get_max_tackle_power() - params->get_max_back_tackle_power()) *
                       (1.0 - std::fabs(angle) / 180.0);
    // The ball's own angle costs up to half the effect: a factor of 0.75 with the ball at 90
    // degrees, 0.5 straight behind.
    double e = params->get_tackle_power_rate() * power * (1.0 - 0.5 * std::fabs(rel) / 180.0);
    return utility->normalized_ball_speed(plus(v, CZorvUtility::polar(e, utility->add_dir(body, angle))),
                                          1.0);
  }
  return v;
}

// Ball counterpart of get_next_self_position: each kick or tackle updates the velocity first and
// then moves the ball by it. If no command acts, the ball rolls one free step.
_Pos CZorvInfo::get_next_ball_position(const _CommandsArray* commands) const {
  const _WorldModel* wm = m_pClassPointers->GetWorldModelPointer()->get_world_model();
  if (!present(wm->ball_pos.time)) {
    return CZorvStatics::UNKNOWN_POSITION;
  }
  const CZorvParameters* params = m_pClassPointers->GetParametersPointer();
  int unum = get_unum();
  const _PlayerModel* self = unum >= 1 && unum <= 11 ? &wm->tmates[unum - 1] : nullptr;
  _Pos p = wm->ball_pos.value;
  _Pos v = present(wm->ball_vel.time) ? wm->ball_vel.value : _Pos{0.0, 0.0};
  bool commanded = false;
  int count = command_count(commands);
  for (int i = 0; i < count; i++) {
    const _Command& c = commands->commands[i];
    bool changed = false;
    v = ball_speed_after_command(wm, c, v, &changed);
    if (changed) {
      p = plus(p, v);
      commanded = true;
    } else if (c.name == COMMAND_CATCH && self != nullptr && present(self->pos.time) &&
               present(self->body_angle.time)) {
      // A caught ball is placed in front of the body, touching the player, so the centres are the
      // two sizes apart.
      p = plus(self->pos.value, CZorvUtility::polar(params->get_player_size() + params->get_ball_size(),
                                                    self->body_angle.value));
      commanded = true;
    }
  }
  return commanded ? p : plus(p, v);
}

// An unknown velocity gives unknown values here, whereas get_next_ball_position treats it as a
// ball at rest. No decay step is applied, unlike in get_next_ball_speed_without_kick.
_Pos CZorvInfo::get_next_ball_speed(const _CommandsArray* commands) const {
  const _WorldModel* wm = m_pClassPointers->GetWorldModelPointer()->get_world_model();
  if (!present(wm->ball_vel.time)) {
    return {UNKNOWN_VALUE, UNKNOWN_VALUE};
  }
  _Pos v = wm->ball_vel.value;
  int count = command_count(commands);
  for (int i = 0; i < count; i++) {
    const _Command& c = commands->commands[i];
    bool changed = false;
    v = ball_speed_after_command(wm, c, v, &changed);
    // A catch stops the ball, and later commands in the list start from zero velocity.
    if (!changed && c.name == COMMAND_CATCH) {
      v = {0.0, 0.0};
    }
  }
  return v;
}

// Each cycle covers the current speed and then decays it, which makes the distance a geometric
// series: v = 2 with decay 0.5 covers 2 + 1 + 0.5 = 3.5 in three cycles.
double CZorvInfo::get_distance_made_by_ball_with_speed_in_cycles(double v, int n) const {
  return v * series(m_pClassPointers->GetParametersPointer()->get_ball_decay(), n);
}

double CZorvInfo::get_ball_speed_to_make_distance_in_cycles(double d, int n) const {
  // The series is zero for n = 0, so there is no speed to divide out.
  if (n <= 0) {
    return NO_LIMIT_VALUE;
  }
  return d / series(m_pClassPointers->GetParametersPointer()->get_ball_decay(), n);
}

// From d = v0 * (1 - q^n) / (1 - q) and v_end = v0 * q^n follows q^n = v_end / (v_end + (1 - q) *
// d). With q = 0.5, d = 3 and v_end = 1 that is 0.4, so n = 1.32 is rounded up to 2. Returns -1
// when no count fits.
int CZorvInfo::get_ball_cycles_to_make_distance_with_desired_end_speed(double d, double v_end) const {
  double decay = m_pClassPointers->GetParametersPointer()->get_ball_decay();
  double divisor = v_end + (1.0 - decay) * d;
  if (divisor == 0.0 || !(decay > 0.0) || decay >= 1.0) {
    return -1;
  }
  double r = v_end / divisor;
  if (!(r > 0.0)) {
    return -1;
  }
  // A negative end speed is never reached either.
  int n = to_cycles(std::ceil(std::log(r) / std::log(decay)));
  // A ratio above 1, as from a negative distance, can give a negative count, which is folded into
  // the same -1.
  return n < 0 ? -1 : n;
}

// Undoes n decays from the end speed: for v_end = 1, q = 0.5 and n = 2 the start speed is 4. As n
// was rounded up, the ball then covers 4 + 2 = 6, at least the wanted 3.
double CZorvInfo::get_ball_speed_to_make_distance_with_desired_end_speed(double d, double v_end) const {
  int n = get_ball_cycles_to_make_distance_with_desired_end_speed(d, v_end);
  // Both failure values of the cycle count must be tested, since -1 and UNREACHABLE are distinct.
  if (n < 0 || n == UNREACHABLE) {
    return NO_LIMIT_VALUE;
  }
  double speed = v_end / std::pow(m_pClassPointers->GetParametersPointer()->get_ball_decay(), n);
  return std::isfinite(speed) ? speed : NO_LIMIT_VALUE;
}

int CZorvInfo::get_ball_cycles_to_make_distance_with_speed(double d, double v) const {
  // Tested before the speed, so a still ball already at the target needs 0 cycles rather than
  // being unreachable.
  if (d == 0.0) {
    return 0;
  }
  if (v == 0.0) {
    return UNREACHABLE;
  }
  double decay = m_pClassPointers->GetParametersPointer()->get_ball_decay();
  // The distance formula solved for q^n: with decay 0.5, v = 4 and d = 6 this is 0.25, hence two
  // cycles covering 4 + 2.
  double r = 1.0 - d * (1.0 - decay) / v;
  // A ball that never covers d (r <= 0) is unreachable, like a still one.
  if (!(r > 0.0) || !(decay > 0.0) || decay >= 1.0) {
    return UNREACHABLE;
  }
  int n = to_cycles(std::ceil(std::log(r) / std::log(decay)));
  return n == 0 ? UNREACHABLE : n;
}

// Speed after n cycles of gaining a, moving and decaying, starting from u. With decay 0.5, u = 2,
// a = 1 and n = 2 it goes (2 + 1) * 0.5 = 1.5, then (1.5 + 1) * 0.5 = 1.25.
double CZorvInfo::get_player_speed_after_cycles(_PlayerType t, double a, int n, double u) const {
  double decay = m_pClassPointers->GetParametersPointer()->get_h_player_decay(t);
  return decay * (std::pow(decay, n - 1) * u + a * series(decay, n));
}

double CZorvInfo::get_distance_made_by_player_with_speed_in_cycles(_PlayerType t, double a, int n,
                                                                   double u) const {
  double decay = m_pClassPointers->GetParametersPointer()->get_h_player_decay(t);
  // Without decay the speed grows by a each cycle, so the steps add up to an arithmetic series;
  // the general form would divide by zero.
  if (std::fabs(1.0 - decay) < CZorvUtility::EPSILON) {
    return n * u + n * (n + 1) / 2.0 * a;
  }
  double sn = series(decay, n);
  // Sum of the steps, each taken after the gain and before the decay. Decay 0.5, u = 2, a = 1 and
  // n = 2 give 3 + 2.5 = 5.5.
  return ((1.0 - decay) * sn * u + (n - decay * sn) * a) / (1.0 - decay);
}

// Solves the distance formula above for the constant gain per cycle: d = 5.5, n = 2, u = 2 and
// decay 0.5 lead back to (2.75 - 1.5) / 1.25 = 1.
double CZorvInfo::get_player_speed_to_make_distance_in_cycles(_PlayerType t, double d, int n,
                                                              double u) const {
  if (n == 0) {
    return NO_LIMIT_VALUE;
  }
  double decay = m_pClassPointers->GetParametersPointer()->get_h_player_decay(t);
  double sn = series(decay, n);
  double divisor = n - decay * sn;
  if (std::fabs(divisor) < CZorvUtility::EPSILON || std::fabs(1.0 - decay) < CZorvUtility::EPSILON) {
    return NO_LIMIT_VALUE;
  }
  return ((1.0 - decay) * d - (1.0 - decay) * sn * u) / divisor;
}

// Steps cycle by cycle because n appears both linearly and as a power in the distance formula.
// With d = 5, u = 2, a = 1, decay 0.5 and no tolerance the sums are 3 and 5.5, so the result is 2.
int CZorvInfo::get_player_cycles_to_make_distance_with_speed(_PlayerType t, _Pos from, _Pos to, double u,
                                                             double a, double tolerance) const {
  double decay = m_pClassPointers->GetParametersPointer()->get_h_player_decay(t);
  double d = CZorvUtility::pp_dist(from, to);
  // A NaN distance would fail the loop test at once and read as already arrived.
  if (!std::isfinite(d)) {
    return UNREACHABLE;
  }
  double sum = 0.0;
  double v = u;
  int n = 0;
  while (d > sum + tolerance) {
    double step = v + a;
    // Steps that no longer advance never cover the rest.
    if (!(step > CZorvUtility::EPSILON) || n >= UNREACHABLE - 1) {
      return UNREACHABLE;
    }
    v = step * decay;
    sum += step;
    n += 1;
  }
  return n;
}

// Distance from a standing start when the wanted gain a is limited by stamina in every cycle. Once
// the safe stamina runs low, the dashes shrink to what is left.
double CZorvInfo::get_distance_made_by_player_with_speed_and_stamina_in_cycles(_PlayerType t, double a,
                                                                               double stamina, int n,
                                                                               bool backward) const {
  const CZorvParameters* params = m_pClassPointers->GetParametersPointer();
  const CZorvUtility* utility = m_pClassPointers->GetUtilityPointer();
  double rate = params->get_h_effort_max(t) * params->get_h_dash_power_rate(t);
  if (!(rate > 0.0)) {
    return 0.0;
  }
  // A backward dash pushes DASH_BACK_RATE of its power and costs the power.
  if (backward) {
    rate *= CZorvStatics::DASH_BACK_RATE;
  }
  // Turns the wanted gain into power, so the backward reduction of rate must already be in place.
  double p0 = finite_or_zero(a / rate);
  double decay = params->get_h_player_decay(t);
  double v = 0.0;
  double sum = 0.0;
  for (int i = 0; i < std::min(n, UNREACHABLE); i++) {
    double p = std::clamp(std::min(p0, get_safe_stamina(stamina)), 0.0, params->get_max_power());
    // The power is paid and the recovery added before the next cycle's limit is computed, so late
    // dashes can live on recovered stamina.
    stamina = utility->normalized_stamina(params->get_h_stamina_inc_max(t) + stamina - p);
    double step = v + rate * p;
    v = step * decay;
    sum += step;
  }
  return sum;
}

// This is the largest velocity change one kick can give, not the resulting ball speed; 0 means the
// ball cannot be kicked.
double CZorvInfo::get_ball_speed_max_from_kick(_Pos ball, _Pos player, double body) const {
  double rate = 0.0;
  if (!get_kick_rate(player, body, ball, get_player_type(), &rate)) {
    return 0.0;
  }
  return m_pClassPointers->GetParametersPointer()->get_max_power() * rate;
}

// On false *rate is left untouched, so callers set it beforehand or test the result.
bool CZorvInfo::get_kick_rate(_Pos player, double body, _Pos ball, _PlayerType t, double* rate) const {
  const CZorvParameters* params = m_pClassPointers->GetParametersPointer();
  const CZorvUtility* utility = m_pClassPointers->GetUtilityPointer();
  const double d = CZorvUtility::pp_dist(ball, player);
  const double margin = params->get_h_kickable_margin(t);
  // The negated tests also reject a NaN distance, and a positive margin is needed for the division
  // below.
  if (!(d <= params->get_h_kickable_area(t)) || !(margin > 0.0)) {
    return false;
  }
  // Angle and distance each cost up to a quarter of the rate: a ball at 90 degrees with a gap of
  // half the margin keeps 1 - 0.125 - 0.125 = 0.75.
  const double rel = utility->sub_dir(utility->pp_dir(player, ball), body);
  *rate = params->get_kick_power_rate() *
          (1.0 - 0.25 * std::fabs(rel) / 180.0 -
           0.25 * (d - params->get_player_size() - params->get_ball_size()) / margin);
  return true;
}

// Finds the kick of strength accel that sends the ball along dir. Both outputs may be null and are
// filled even on failure.
bool CZorvInfo::get_ball_speed_to_kick_in_dir(double dir, _Pos ball_vel, double accel, _Pos* kick,
                                              _Pos* result) const {
  _Pos k = {0.0, 0.0};
  _Pos r = ball_vel;
  bool ok = false;
  // A ball out of reach gives no acceleration: no kick sends it anywhere.
  if (accel > 0.0 && std::isfinite(accel) && std::isfinite(dir)) {
    const CZorvUtility* utility = m_pClassPointers->GetUtilityPointer();
    double c = std::cos(dir * DEG_TO_RAD);
    double s = std::sin(dir * DEG_TO_RAD);
    double a = ball_vel.x * c + ball_vel.y * s;
    double l = ball_vel.y * c - ball_vel.x * s;
    // The kick is too weak to cancel the sideways velocity, so it goes straight against the ball's
    // motion and the result stays false.
    if (accel < std::fabs(l)) {
      k = CZorvUtility::polar(-accel, utility->speed_dir(ball_vel));
    } else {
      // The angle is chosen so that the sideways part cancels. For dir = 0, ball velocity (1, 3)
      // and accel = 5 it is about -36.9 degrees, the kick is (4, -3) and the ball leaves with (5,
      // 0).
      double u = -asin_deg(l / accel);
      k = CZorvUtility::polar(accel, dir + u);
      // Even with the sideways part gone the ball may still run backwards: an along speed of -6
      // against a push of 4 leaves -2, which is a failure.
      ok = !(-a > accel * std::cos(u * DEG_TO_RAD));
    }
    r = plus(ball_vel, k);
  }
  if (kick != nullptr) {
    *kick = k;
  }
  if (result != nullptr) {
    *result = r;
  }
  return ok;
}

// Works in the tackler's body frame, with separate reaches ahead and behind. Halfway along the
// reach and the width with an exponent of 2 gives 0.25 + 0.25 = 0.5. The sum is not capped, so a
// target out of range can yield more than 1.
double CZorvInfo::get_tackle_fail_probability(_Pos tackler, _Pos target, double body) const {
  const CZorvParameters* params = m_pClassPointers->GetParametersPointer();
  _Pos q = CZorvUtility::rotate(tackler, target, -body);
  double x = q.x - tackler.x;
  double y = q.y - tackler.y;
  double g = x > 0.0 ? params->get_tackle_dist() : params->get_tackle_back_dist();
  double w = params->get_tackle_width();
  if (!(g > 0.0) || !(w > 0.0)) {
    return 1.0;
  }
  double e = params->get_tackle_exponent();
  double p = std::pow(std::fabs(x) / g, e) + std::pow(std::fabs(y) / w, e);
  return std::isfinite(p) ? p : 1.0;
}

// Lowest failure probability over the opponents that may tackle at the target after one cycle of
// moving and dashing; 1.0 when none can.
double CZorvInfo::get_opp_tackle_fail_probability_in_next_cycle(_Pos target) const {
  const CZorvParameters* params = m_pClassPointers->GetParametersPointer();
  const CZorvUtility* utility = m_pClassPointers->GetUtilityPointer();
  const _WorldModel* wm = m_pClassPointers->GetWorldModelPointer()->get_world_model();
  const _OrderOfOppsArray* order = m_pClassPointers->GetCachePointer()->get_order_of_opps_near_to_ball();
  double result = 1.0;
  int count = std::clamp(order->count, 0, 11);
  for (int n = 0; n < count; n++) {
    int i = order->index[n];
    if (i < 0 || i > 10) {
      continue;
    }
    const _PlayerModel& o = wm->opps[i];
    if (o.visibility.value == VISIBILITY_LOST || !present(o.pos.time)) {
      continue;
    }
    _Pos q = present(o.vel.time) ? plus(o.pos.value, o.vel.value) : o.pos.value;
    double s = params->get_h_speed_dash_max(o.type.value);
    // Cheap rejection: even a full dash leaves the target beyond the tackle distance.
    if (CZorvUtility::pp_dist(target, q) > params->get_tackle_dist() + s) {
      continue;
    }
    // An unknown body angle is taken as facing the target, the opponent's best case.
    double h = present(o.body_angle.time) ? o.body_angle.value : utility->pp_dir(q, target);
    _Pos r = CZorvUtility::rotate(q, target, -h);
    double x = r.x - q.x;
    double y = r.y - q.y;
    if (x < 0.0) {
      continue;
    }
    double ca = params->get_collision_area();
    // The opponent is stopped by collision before reaching the target. With a collision distance
    // of 0.5, y = 0.3 and x = 1.0 it advances at most 1.0 - 0.4 = 0.6.
    if (ca > std::fabs(y)) {
      x -= std::sqrt(ca * ca - y * y);
    }
    double step = std::min(s, x);
    result = std::min(result, get_tackle_fail_probability(plus(q, CZorvUtility::polar(step, h)), target, h));
  }
  return result;
}

// Degrees by which dir lies inside the cone that a circle of the given radius around the target
// fills, widened by extra; negative means outside. Radius 1 at distance 2 gives 30 degrees, so a
// deviation of 20 leaves 10.
double CZorvInfo::get_secure_dir(_Pos from, _Pos to, double dir, double radius, double extra) const {
  const CZorvUtility* utility = m_pClassPointers->GetUtilityPointer();
  double d = CZorvUtility::pp_dist(from, to);
  if (d <= radius) {
    return 180.0;
  }
  double r = utility->sub_dir(utility->pp_dir(from, to), dir);
  // A negative radius at the target itself reads as the sine's lower end.
  double s = asin_deg(d > 0.0 ? radius / d : -1.0) + extra;
  // The half cone never gets narrower than 5 degrees, however far the target or however negative
  // extra is.
  if (s <= 5.0) {
    s = 5.0;
  }
  return s - std::fabs(r);
}

// Sideways distance of other from the pass line beyond the clearance, at least 0. The position
// along the line is ignored, so a point behind the start counts as well.
double CZorvInfo::get_uncover_dist_from_pass(_Pos from, double pass_dir, _Pos other, double clearance) const {
  _Pos p = CZorvUtility::rotate(from, other, -pass_dir);
  return std::max(std::fabs(p.y - from.y) - clearance, 0.0);
}

double CZorvInfo::get_uncover_angle_from_pass(_Pos from, double pass_dir, _Pos other,
                                              double clearance) const {
  _Pos p = CZorvUtility::rotate(from, other, -pass_dir);
  double lateral = p.y - from.y;
  if (std::fabs(lateral) <= clearance) {
    return 0.0;
  }
  // Moves the point towards the line by the clearance before measuring. After the rotation the
  // pass runs along the x axis, so 4 ahead and 5 aside with clearance 1 gives (4, 4) and 45
  // degrees.
  p.y -= lateral > 0.0 ? clearance : -clearance;
  return std::fabs(m_pClassPointers->GetUtilityPointer()->pp_dir(from, p));
}

// Predicts where the ball will be next cycle. If an opponent can kick it, that player's predicted
// position is used, otherwise the ball's own free step.
_Pos CZorvInfo::get_next_target_pos() const {
  const CZorvParameters* params = m_pClassPointers->GetParametersPointer();
  const CZorvUtility* utility = m_pClassPointers->GetUtilityPointer();
  const _WorldModel* wm = m_pClassPointers->GetWorldModelPointer()->get_world_model();
  if (!present(wm->ball_pos.time)) {
    return CZorvStatics::UNKNOWN_POSITION;
  }
  int now = wm->time;
  int index = UNKNOWN_VALUE;
  _Pos target;
  const CZorvConditions* conditions = m_pClassPointers->GetConditionsPointer();
  // The index is checked again because it addresses the opponents array directly; without
  // conditions the ball's motion is used.
  if (conditions != nullptr && conditions->is_pos_in_opp_kickable_area(wm->ball_pos.value, &index, false) &&
      index >= 0 && index <= 10) {
    const _PlayerModel& o = wm->opps[index];
    // A velocity older than ten cycles counts as zero; the body angle and the ball velocity below
    // have the same age limit.
    _Pos w = present(o.vel.time) && o.vel.time >= now - 10 ? o.vel.value : _Pos{0.0, 0.0};
    _Pos c1 = plus(o.pos.value, w);
    double dir = 0.0;
    double d1 = 0.0;
    utility->get_special_bisector_info(c1, CZorvStatics::SELF_GOAL_BOTTOM_POS,
                                       CZorvStatics::SELF_GOAL_TOP_POS, &dir, &d1);
    target = c1;
    if (present(o.body_angle.time) && o.body_angle.time >= now - 10) {
      // Second candidate: the opponent dashes fully along its body. The speed limit applies to
      // inertia and dash together, so it follows the sum.
      w = plus(w, CZorvUtility::polar(params->get_h_speed_dash_max(o.type.value), o.body_angle.value));
      w = utility->normalized_player_speed(w, 1.0);
      _Pos c2 = plus(o.pos.value, w);
      double d2 = 0.0;
      utility->get_special_bisector_info(c2, CZorvStatics::SELF_GOAL_BOTTOM_POS,
                                         CZorvStatics::SELF_GOAL_TOP_POS, &dir, &d2);
      // The dash candidate wins when its distance from the bisector computation on the own goal
      // posts is no larger than that of coasting, ties included.
      if (d2 <= d1) {
        target = c2;
      }
    }
  } else {
    _Pos v =
        present(wm->ball_vel.time) && wm->ball_vel.time >= now - 10 ? wm->ball_vel.value : _Pos{0.0, 0.0};
    target = plus(wm->ball_pos.value, utility->normalized_ball_speed(v, params->get_ball_decay()));
  }
  return CZorvUtility::normalized_pos_inside_pitch(target);
}
