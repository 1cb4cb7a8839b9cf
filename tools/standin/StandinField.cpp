// The field's one-cycle model: commands, movement, collisions and stamina.
#include "tools/standin/StandinField.h"

#include <algorithm>
#include <cmath>

#include "tools/standin/StandinText.h"

namespace standin {

namespace {

double Length(SVector v) {
  return std::hypot(v.x, v.y);
}

// Takes degrees: multiplying by kDeg gives the radians that cos and sin need, and dividing by
// kDeg, as BallDirFromBody does, turns atan2's radians back into degrees.
SVector Polar(double len, double deg) {
  return {len * std::cos(deg * kDeg), len * std::sin(deg * kDeg)};
}

// Scales both components by one factor, so the direction survives: (3, 4) with max 2.5 becomes
// (1.5, 2). The test l > 0 keeps a zero vector out of the division.
void ClipLength(SVector& v, double max) {
  double l = Length(v);
  if (l > max && l > 0) {
    v.x *= max / l;
    v.y *= max / l;
  }
}

// Whether two bodies at `from` and `to` overlap, their centres closer than `min`; then
// *d is the distance between the centres and *u the unit vector from `from` to `to`
// (+x when the centres coincide).
bool Overlap(SVector from, SVector to, double min, double* d, SVector* u) {
  double dx = to.x - from.x;
  double dy = to.y - from.y;
  *d = std::hypot(dx, dy);
  // Bodies that just touch do not overlap, so a pair set exactly min apart counts as separated. On
  // false only *d is written and *u keeps what it held.
  if (*d >= min) {
    return false;
  }
  *u = {*d > 1e-9 ? dx / *d : 1.0, *d > 1e-9 ? dy / *d : 0.0};
  return true;
}

// Direction of the ball seen from the player, relative to its body, in degrees.
double BallDirFromBody(const SFieldPlayer& p, const SBall& b) {
  double dir = std::atan2(b.pos.y - p.pos.y, b.pos.x - p.pos.x) / kDeg;
  return NormalizeDeg(dir - p.body);
}

}  // namespace

CStandinField::CStandinField() {
  // Slots 0 to 10 are the left side and 11 to 21 the right, so slot 13 is side 1, unum 3. The game
  // computes its player ids the same way.
  for (int i = 0; i < kPlayerSlots; ++i) {
    players_[i].side = i / kPlayersPerSide;
    players_[i].unum = i % kPlayersPerSide + 1;
  }
}

void CStandinField::Enter(int slot, int side, int unum, bool goalie) {
  SFieldPlayer& p = players_[slot];
  // The whole record is reset, type and stamina capacity included. Whatever must survive has to be
  // read before and set again after, as the game's reconnect does with the type.
  p = SFieldPlayer();
  p.on_field = true;
  p.side = side;
  p.unum = unum;
  p.goalie = goalie;
  p.pos = {side == 0 ? -3.0 * unum : 3.0 * unum, -37.0};
  // The type goes first because RestoreStamina takes the effort from the type's table row.
  SetType(slot, 0);
  RestoreStamina(slot);
}

// The type stays in the record, where a later reconnect reads it before Enter resets it.
void CStandinField::Leave(int slot) {
  SFieldPlayer& p = players_[slot];
  p.on_field = false;
  p.vel = {};
  p.accel = {};
  p.pos = {p.side == 0 ? -3.0 * p.unum : 3.0 * p.unum, -37.0};
}

// A number outside the table is ignored and the old type stays, since the type is used unchecked
// as an index into kPlayerTypes. The effort is not adapted to the new type; RestoreStamina does
// that.
void CStandinField::SetType(int slot, int type) {
  if (type < 0 || type >= kPlayerTypeCount) {
    return;
  }
  players_[slot].type = type;
}

// The stamina capacity is not refilled here.
void CStandinField::RestoreStamina(int slot) {
  SFieldPlayer& p = players_[slot];
  p.stamina = param::stamina_max;
  p.recovery = 1;
  p.effort = kPlayerTypes[p.type].effort_max;
}

// The push is added to the acceleration, which Step clips and turns into velocity. It uses the
// body angle at the time of the command, so a turn still pending for the same step does not bend
// it.
void CStandinField::Dash(int slot, double power, double dir) {
  SFieldPlayer& p = players_[slot];
  const SPlayerType& t = kPlayerTypes[p.type];
  power = std::clamp(power, 0.0, 100.0);
  dir = std::round(std::clamp(dir, -180.0, 180.0));
  // The type's extra stamina can be spent once the stored stamina runs short: with 20 stored and
  // 50 extra, a dash of 100 is cut to 70 and the stored value stops at 0.
  double available = p.stamina + t.extra_stamina;
  if (power > available) {
    power = std::max(0.0, available);
  }
  p.stamina = std::max(0.0, p.stamina - power);
  double a = std::fabs(dir);
  // The rate falls linearly from 1 straight ahead to 0.4 sideways, then rises to 0.7 straight
  // back; at 45 degrees it is 0.7 and at 135 it is 0.55. Both branches give 0.4 at 90, so there is
  // no jump.
  double rdir = a <= 90 ? 0.4 + 0.6 * (1 - a / 90) : 0.7 - 0.3 * (1 - (a - 90) / 90);
  double accel = p.effort * power * rdir * t.dash_power_rate;
  SVector add = Polar(accel, p.body + dir);
  p.accel.x += add.x;
  p.accel.y += add.y;
}

double CStandinField::Turn(int slot, double moment) {
  SFieldPlayer& p = players_[slot];
  moment = std::clamp(moment, -180.0, 180.0);
  double noise = random_.on() ? random_.Uniform(-param::player_rand, param::player_rand) : 0.0;
  // The faster the player moves, the less it turns: with an inertia moment of 5 and a speed of
  // 0.2, a moment of 60 turns the body by 60 / (1 + 1) = 30 degrees.
  const double angle = moment / (1 + kPlayerTypes[p.type].inertia_moment * Length(p.vel));
  // Assigned, not added: a second turn before the step replaces the first.
  p.pending_turn = (1 + noise) * angle;
  return angle;
}

SVector CStandinField::Noise(double max) {
  // No number is drawn when max is zero, so an object at rest does not advance the seeded
  // sequence. The negated test also turns a NaN away.
  if (!random_.on() || !(max > 0)) {
    return {};
  }
  double len = random_.Uniform(0, max);
  return Polar(len, random_.Uniform(-180, 180));
}

void CStandinField::TurnNeck(int slot, double moment) {
  SFieldPlayer& p = players_[slot];
  // The moment is clamped before the sum and the sum again after: a neck at 60 with a moment of
  // 200 gives 60 + 180, which ends at 90.
  p.neck = std::clamp(p.neck + std::clamp(moment, -180.0, 180.0), -90.0, 90.0);
}

double CStandinField::KickableDistance(int slot) const {
  const SFieldPlayer& p = players_[slot];
  const SPlayerType& t = kPlayerTypes[p.type];
  return t.player_size + param::ball_size + t.kickable_margin;
}

bool CStandinField::Kick(int slot, double power, double dir) {
  SFieldPlayer& p = players_[slot];
  const SPlayerType& t = kPlayerTypes[p.type];
  double dist = std::hypot(ball_.pos.x - p.pos.x, ball_.pos.y - p.pos.y);
  if (dist > KickableDistance(slot)) {
    return false;
  }
  // In radians, because the formulas below divide it by kPi: 0 with the ball straight ahead, kPi
  // with it straight behind.
  double dirDiff = std::fabs(BallDirFromBody(p, ball_)) * kDeg;
  double distBall = dist - t.player_size - param::ball_size;
  // Full effect needs the ball touching the body straight ahead. Straight behind and at the edge
  // of the margin the factor is 1 - 0.25 - 0.25 = 0.5. A negative power reverses the push.
  double eff = std::clamp(power, -100.0, 100.0) * param::kick_power_rate *
               (1 - 0.25 * dirDiff / kPi - 0.25 * distBall / t.kickable_margin);
  SVector push = Polar(eff, p.body + std::clamp(dir, -180.0, 180.0));
  // The kick's noise grows with the power, the ball's awkward place and its speed.
  double pos_rate = 0.5 + 0.25 * (dirDiff / kPi + distBall / t.kickable_margin);
  double speed_rate = 0.5 + 0.5 * Length(ball_.vel) / (param::ball_speed_max * param::ball_decay);
  SVector noise =
      Noise(t.kick_rand * std::fabs(std::clamp(power, -100.0, 100.0)) / 100.0 * (pos_rate + speed_rate));
  ball_.accel.x += push.x + noise.x;
  ball_.accel.y += push.y + noise.y;
  return true;
}

bool CStandinField::Tackle(int slot, double angle) {
  SFieldPlayer& p = players_[slot];
  double rel = BallDirFromBody(p, ball_) * kDeg;
  double dist = std::hypot(ball_.pos.x - p.pos.x, ball_.pos.y - p.pos.y);
  double x = dist * std::cos(rel);
  double y = dist * std::sin(rel);
  // A ball beside or behind the player fails before any draw is made, so the random sequence does
  // not advance.
  if (x <= 0) {
    return false;
  }
  // Without noise, a tackle succeeds when its success probability is at least one half.
  if (!random_.Chance(TackleProbability(x, y))) {
    return false;
  }
  angle = std::clamp(angle, -180.0, 180.0);
  // The power falls with the tackle's angle, from 100 at 0 to nothing at 180 degrees, and again
  // with the ball's direction: a ball at 60 degrees off the body leaves 1 - 0.5 / 3, about 0.83.
  double eff =
      100 * (1 - std::fabs(angle) / 180.0) * param::kick_power_rate * (1 - 0.5 * std::fabs(rel) / kPi);
  SVector push = Polar(eff, p.body + angle);
  // The kick's noise at the tackle's share of the power, tackle_rand_factor times over.
  const SPlayerType& t = kPlayerTypes[p.type];
  double distBall = std::max(0.0, dist - t.player_size - param::ball_size);
  double pos_rate = 0.5 + 0.25 * (std::fabs(rel) / kPi + distBall / t.kickable_margin);
  double speed_rate = 0.5 + 0.5 * Length(ball_.vel) / (param::ball_speed_max * param::ball_decay);
  SVector noise = Noise(param::tackle_rand_factor * t.kick_rand * (1 - std::fabs(angle) / 180.0) *
                        (pos_rate + speed_rate));
  ball_.accel.x += push.x + noise.x;
  ball_.accel.y += push.y + noise.y;
  return true;
}

double CStandinField::TackleProbability(double x, double y) {
  if (x <= 0) {
    return 0;
  }
  // The sixth powers keep the probability near 1 until close to the edge: straight ahead at half
  // of tackle_dist it is 1 - 1/64, about 0.98, and at the full distance it is 0.
  double fail = std::pow(x / param::tackle_dist, 6) + std::pow(std::fabs(y) / param::tackle_width, 6);
  return fail >= 1 ? 0 : 1 - fail;
}

// The catch area's length is stretched by the type's hidden catchable_area_l_stretch,
// which a version-12 client is never told; the stand-in takes type 0's stretch of 1 for
// every type, so the area is 1.2 m long and inside it the probability is
// catch_probability. The band between the shortest and the longest area, where the
// probability falls linearly, is then empty.
double CStandinField::CatchProbability(double x) {
  constexpr double stretch = 1.0;
  const double l_max = param::catchable_area_l * stretch;
  const double l_min = param::catchable_area_l * (2 - stretch);
  if (x < 0 || x > l_max) {
    return 0;
  }
  // With a stretch of 1 both lengths are equal, so each x that gets this far returns here and the
  // division below by l_max - l_min, then zero, is not reached.
  if (x <= l_min) {
    return param::catch_probability;
  }
  return param::catch_probability * (1 - (x - l_min) / (l_max - l_min));
}

ECatch CStandinField::Catch(int slot, double dir) {
  SFieldPlayer& p = players_[slot];
  dir = std::clamp(dir, -90.0, 90.0);
  double frame = (p.body + dir) * kDeg;
  double dx = ball_.pos.x - p.pos.x;
  double dy = ball_.pos.y - p.pos.y;
  // Rotates the offset by -frame, so x runs along the catch direction and y across it: with the
  // frame at 90 degrees, a ball at (0, 1) from the player gets x = 1, y = 0.
  double x = dx * std::cos(-frame) - dy * std::sin(-frame);
  double y = dx * std::sin(-frame) + dy * std::cos(-frame);
  if (std::fabs(y) > param::catchable_area_w / 2 || CatchProbability(x) <= 0) {
    return ECatch::OutOfReach;
  }
  if (!random_.Chance(CatchProbability(x))) {
    // Punched: the ball's velocity along the catch direction is reversed.
    double c = std::cos(frame);
    double sn = std::sin(frame);
    // Subtracting twice the part along the catch direction mirrors the velocity and keeps the part
    // across it: for direction 0, (-2, 0.5) becomes (2, 0.5).
    double along = ball_.vel.x * c + ball_.vel.y * sn;
    ball_.vel.x -= 2 * along * c;
    ball_.vel.y -= 2 * along * sn;
    return ECatch::Failed;
  }
  // On success the goalie moves, not the ball: it is put on the line it already had to the ball,
  // just touching it and facing it, and both stop.
  double toBall = std::atan2(dy, dx) / kDeg;
  double keep = kPlayerTypes[p.type].player_size + param::ball_size;
  SVector back = Polar(keep, toBall);
  p.pos = {ball_.pos.x - back.x, ball_.pos.y - back.y};
  p.body = NormalizeDeg(toBall);
  p.vel = {};
  ball_.vel = {};
  ball_.accel = {};
  return ECatch::Caught;
}

void CStandinField::Move(int slot, double x, double y) {
  players_[slot].pos = {x, y};
}

void CStandinField::PlaceBall(double x, double y) {
  ball_.pos = {x, y};
  ball_.vel = {};
  ball_.accel = {};
}

// Applies what the commands since the last step have stored in accel and pending_turn, and clears
// both in each mode so that nothing carries over. ResolveCollisions has to come after it, because
// the collision flags are cleared here.
void CStandinField::Step(bool move_objects, bool frozen) {
  if (frozen) {
    for (SFieldPlayer& p : players_) {
      p.accel = {};
      p.pending_turn = 0;
    }
    ball_.accel = {};
    return;
  }
  for (SFieldPlayer& p : players_) {
    p.body = NormalizeDeg(p.body + p.pending_turn);
    p.pending_turn = 0;
    p.collided_ball = false;
    p.collided_player = false;
  }
  if (!move_objects) {
    for (SFieldPlayer& p : players_) {
      p.vel = {};
      p.accel = {};
    }
    ball_.vel = {};
    ball_.accel = {};
    return;
  }
  for (SFieldPlayer& p : players_) {
    if (!p.on_field) {
      continue;
    }
    const SPlayerType& t = kPlayerTypes[p.type];
    if (p.accel.x != 0 || p.accel.y != 0) {
      ClipLength(p.accel, param::player_accel_max);
      p.vel.x += p.accel.x;
      p.vel.y += p.accel.y;
      ClipLength(p.vel, t.player_speed_max);
    }
    // The noise comes after the speed limit, so the final speed may exceed the type's maximum a
    // little.
    SVector noise = Noise(param::player_rand * Length(p.vel));
    p.vel.x += noise.x;
    p.vel.y += noise.y;
    // The position moves by the full velocity and only then does the decay apply: at speed 1 with
    // a decay of 0.4 the player covers 1 m and keeps 0.4 for the next step.
    p.pos.x += p.vel.x;
    p.pos.y += p.vel.y;
    p.vel.x *= t.player_decay;
    p.vel.y *= t.player_decay;
    p.accel = {};
  }
  if (ball_.accel.x != 0 || ball_.accel.y != 0) {
    ClipLength(ball_.accel, param::ball_accel_max);
    ball_.vel.x += ball_.accel.x;
    ball_.vel.y += ball_.accel.y;
    ClipLength(ball_.vel, param::ball_speed_max);
  }
  // The ball draws after all the players; changing this order would change the outcome of a given
  // seed.
  SVector noise = Noise(param::ball_rand * Length(ball_.vel));
  ball_.vel.x += noise.x;
  ball_.vel.y += noise.y;
  ball_.pos.x += ball_.vel.x;
  ball_.pos.y += ball_.vel.y;
  ball_.vel.x *= param::ball_decay;
  ball_.vel.y *= param::ball_decay;
  ball_.accel = {};
}

// Separating one pair can push a body into another, so passes repeat until one finds no overlap,
// ten at most. A body hit twice has its velocity multiplied twice, by 0.01 in total.
void CStandinField::ResolveCollisions(bool play_on) {
  for (int pass = 0; pass < 10; ++pass) {
    bool any = false;
    for (SFieldPlayer& p : players_) {
      if (!p.on_field) {
        continue;
      }
      double min = kPlayerTypes[p.type].player_size + param::ball_size;
      double d = 0;
      SVector u;
      if (!Overlap(p.pos, ball_.pos, min, &d, &u)) {
        continue;
      }
      any = true;
      if (play_on) {
        // Both move, each by half of the overlap.
        double half = (min - d) / 2;
        ball_.pos.x += u.x * half;
        ball_.pos.y += u.y * half;
        p.pos.x -= u.x * half;
        p.pos.y -= u.y * half;
        ball_.vel.x *= -0.1;
        ball_.vel.y *= -0.1;
      } else {
        // The ball keeps its place and velocity, and the player is set exactly min away from it on
        // its own side.
        p.pos = {ball_.pos.x - u.x * min, ball_.pos.y - u.y * min};
      }
      p.vel.x *= -0.1;
      p.vel.y *= -0.1;
      p.collided_ball = true;
    }
    for (int i = 0; i < kPlayerSlots; ++i) {
      SFieldPlayer& a = players_[i];
      if (!a.on_field) {
        continue;
      }
      for (int j = i + 1; j < kPlayerSlots; ++j) {
        SFieldPlayer& b = players_[j];
        if (!b.on_field) {
          continue;
        }
        double min = kPlayerTypes[a.type].player_size + kPlayerTypes[b.type].player_size;
        double d = 0;
        SVector u;
        if (!Overlap(a.pos, b.pos, min, &d, &u)) {
          continue;
        }
        any = true;
        // Each goes half of min from the midpoint, whatever the depth of the overlap. With equal
        // centres u is +x, so the lower slot goes to the left.
        SVector mid = {(a.pos.x + b.pos.x) / 2, (a.pos.y + b.pos.y) / 2};
        a.pos = {mid.x - u.x * min / 2, mid.y - u.y * min / 2};
        b.pos = {mid.x + u.x * min / 2, mid.y + u.y * min / 2};
        a.vel = {a.vel.x * -0.1, a.vel.y * -0.1};
        b.vel = {b.vel.x * -0.1, b.vel.y * -0.1};
        a.collided_player = b.collided_player = true;
      }
    }
    if (!any) {
      break;
    }
  }
}

// Low stamina costs recovery and effort before this step's gain is added. Effort climbs back once
// stamina is high, but recovery does not rise here; RestoreStamina resets it.
void CStandinField::UpdateStamina() {
  for (SFieldPlayer& p : players_) {
    if (!p.on_field) {
      continue;
    }
    const SPlayerType& t = kPlayerTypes[p.type];
    if (p.stamina <= param::recover_dec_thr * param::stamina_max) {
      p.recovery = std::max(param::recover_min, p.recovery - param::recover_dec);
      p.effort = std::max(t.effort_min, p.effort - param::effort_dec);
    }
    if (p.stamina >= param::effort_inc_thr * param::stamina_max) {
      p.effort = std::min(t.effort_max, p.effort + param::effort_inc);
    }
    // The gain is the least of the recovery rate, the room below the maximum and the capacity
    // left: with a rate of 40, room for 10 and a capacity of 100 it is 10. Once the capacity is
    // used up, stamina no longer grows.
    double inc = std::min({p.recovery * t.stamina_inc_max, param::stamina_max - p.stamina, p.capacity});
    if (inc > 0) {
      p.stamina += inc;
      p.capacity -= inc;
    }
  }
}

}  // namespace standin
