// What the figures of one replayed cycle share: the bounds from the server's
// parameters, the record's step beside the cycle's facts, and the figures kept in
// files of their own.
#pragma once

#include <cmath>
#include <string>
#include <vector>

#include "tools/truth/TruthMeasure.h"

namespace truth {

// The bounds, each from the server's parameters (the facts of the protocol):
//  - a see's distance of a moving object is quantised in its logarithm by
//    quantize_step (0.1): a relative error of at most exp(q / 2) - 1, and the
//    rounding to 0.1 m (0.05); a flag's by quantize_step_l (0.01);
//  - a direction is rounded to the degree: 0.5 degree, d x 0.0087 m across;
//  - a move adds noise of length up to player_rand (0.1) or ball_rand (0.05)
//    times the speed, each cycle;
//  - a kick adds noise of length up to kick_rand(type) x power / 100 x (the
//    position factor + the ball's speed factor), each at most 1.
struct SBounds {
  double q_moving = 0.1, q_flag = 0.01, player_rand = 0.1, ball_rand = 0.05;
  // The own position right after a see: the nearest flags lie within some 20 m.
  double self_at_see() const { return 20.0 * (std::exp(q_flag / 2.0) - 1.0) + 0.05 + 20.0 * 0.0087; }
  // An object seen at distance d, the own position's error added.
  double seen_at(double d) const {
    return d * (std::exp(q_moving / 2.0) - 1.0) + 0.05 + d * 0.0087 + self_at_see();
  }
};

// The ball is in a player's reach: his kickable area, or the goalie's catch area.
inline bool InReach(const STruthStep& s, const STruthPlayer& p, const STruthParams& params) {
  return std::hypot(p.x - s.ball_x, p.y - s.ball_y) <= params.kickable_area(p.type);
}

// What the figures of a cycle read beside its facts: the record's step, the player
// in it and the step after, the commands the server got, and the bounds.
struct SCycleRecord {
  const STruth& truth;
  const SMeasureOptions& o;
  const SBounds& b;
  char side, their;
  const STruthStep& s;
  const STruthStep* next;  // null at the record's end
  const STruthPlayer& me;
  const std::vector<std::string>& recorded;
  // The record's, in our frame.
  SXY true_self, true_ball, true_ball_vel;
  double true_body, ball_dist;
  std::string line_base;  // each sample's line opens with it: time, mode, the record's and the model's
};

// d. Who goes for the ball: the estimates against who reached it first
// (TruthMeasureInterception.cpp).
void MeasureInterception(const SCycleFacts& f, const SCycleRecord& r, SMatchFigures* out);

}  // namespace truth
