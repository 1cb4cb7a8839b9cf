// The stand-in's game: what each player did in the cycle that ends, for the summary's
// figures of play: cycles of play_on without a body command, turns that undo the last
// one, and a stand in kickable reach of a still ball.
#include "tools/standin/StandinGame.h"

#include <algorithm>
#include <cmath>

namespace standin {

namespace {

constexpr double kMaxMoment = 180;        // the server's maxmoment (minmoment its negative)
constexpr double kBigTurn = 90;           // degrees: a turn this large or larger counts
constexpr double kHalfTurn = 179.999;     // a half turn of the body turns back whatever its sign
constexpr double kStillBallSpeed = 0.05;  // m a cycle: a ball slower than this lies still
constexpr long kStallCycles = 20;         // the run of cycles at a still ball noted as a stall

// The turns of two cycles running, each as its moment and the angle it turned the body.
struct STurn {
  double moment;
  double angle;
};

// Whether the turn `now` undoes the turn `before` of the cycle before: both moments
// large, in opposite directions. A turn of the body by a half turn goes either way; a
// moving player's moment of 180 turns him less (its speed's inertia), and a large turn
// after it the same way goes on turning.
bool TurnsBack(STurn before, STurn now) {
  before.moment = std::clamp(before.moment, -kMaxMoment, kMaxMoment);
  now.moment = std::clamp(now.moment, -kMaxMoment, kMaxMoment);
  if (std::fabs(before.moment) < kBigTurn || std::fabs(now.moment) < kBigTurn) {
    return false;
  }
  return before.moment * now.moment < 0 || std::fabs(before.angle) >= kHalfTurn ||
         std::fabs(now.angle) >= kHalfTurn;
}

}  // namespace

void CStandinGame::WatchCycle() {
  // A cycle of play_on from its beginning to its end (a catch or a call in it ends it).
  const bool play_on = cycle_mode_ == EPlayMode::PlayOn && mode_ == EPlayMode::PlayOn;
  const SBall& ball = field_.ball();
  // Still through the cycle: no kick or tackle of it pushes the ball either.
  const bool still = std::hypot(ball.vel.x + ball.accel.x, ball.vel.y + ball.accel.y) < kStillBallSpeed;
  for (int slot = 0; slot < kPlayerSlots; ++slot) {
    SClient& c = clients_[slot];
    const SFieldPlayer& p = field_.player(slot);
    const STurn turn{c.turn_moment, c.turn_angle};
    const STurn turn_before{c.last_turn_moment, c.last_turn_angle};
    c.last_turn_moment = play_on ? turn.moment : 0;
    c.last_turn_angle = play_on ? turn.angle : 0;
    c.turn_moment = 0;
    c.turn_angle = 0;
    if (!play_on || !c.connected || c.idle || c.replay || !p.on_field) {
      c.still_ball_run = 0;
      continue;
    }
    // A tackle's freeze takes no body command.
    if (c.body_used || p.tackle_expires == 0) {
      c.tally.play_on_cycles++;
      if (!c.body_used) {
        c.tally.no_body_cycles++;
      }
    }
    if (TurnsBack(turn_before, turn)) {
      c.tally.back_turns++;
    }
    const bool in_reach =
        std::hypot(p.pos.x - ball.pos.x, p.pos.y - ball.pos.y) <= field_.KickableDistance(slot);
    c.still_ball_run = still && in_reach ? c.still_ball_run + 1 : 0;
    c.tally.still_ball_max = std::max(c.tally.still_ball_max, c.still_ball_run);
    if (c.still_ball_run == kStallCycles) {
      NoteEvent("stall", slot, p.pos);
    }
  }
}

}  // namespace standin
