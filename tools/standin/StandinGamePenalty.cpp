// The stand-in's game: the penalty shoot-out, with the recorded parameters (five kicks
// each, then up to five more in sudden death; the server places misplaced players).
#include <algorithm>
#include <cmath>

#include "tools/standin/StandinGame.h"

namespace standin {

namespace {

// The goal line's x of the goal used (0 the left goal, 1 the right).
double GoalX(int goal) {
  return goal == 0 ? -52.5 : 52.5;
}

bool IsMode(EPlayMode m, EPlayMode left) {
  return m == left || m == ModeOfSide(left, 1);
}

}  // namespace

void CStandinGame::StartShootOut() {
  penalty_ = SPenalty();
  penalty_.on = true;
  // The server draws the goal and the side to kick first; without noise the left goal
  // and the left side, as in the recorded shoot-out.
  penalty_.goal = field_.random().Pick(2);
  penalty_.kicker = field_.random().Pick(2);
  RefereeSay(penalty_.goal == 0 ? "penalty_onfield_l" : "penalty_onfield_r");
  // The goalie of the side that defends first goes to the goal used.
  for (int u = 0; u < kPlayersPerSide; ++u) {
    int slot = (1 - penalty_.kicker) * kPlayersPerSide + u;
    if (clients_[slot].goalie && field_.player(slot).on_field) {
      field_.Move(slot, GoalX(penalty_.goal) * (42.5 / 52.5), penalty_.goal == 0 ? 10 : -10);
      field_.player(slot).vel = {};
    }
  }
  PenaltySetupKick();
  // The recorded first setup lasts one step less than the later ones: its first step is
  // the step that ended the match's time.
  mode_steps_ = 1;
}

void CStandinGame::PenaltySetupKick() {
  const int k = penalty_.kicker;
  penalty_.taker = -1;
  // Everyone of a side kicks once before anyone kicks a second time.
  bool everyone = true;
  for (int slot = k * kPlayersPerSide; slot < (k + 1) * kPlayersPerSide; ++slot) {
    if (field_.player(slot).on_field && !penalty_.kicked_in_round[slot]) {
      everyone = false;
    }
  }
  if (everyone) {
    std::fill(penalty_.kicked_in_round + k * kPlayersPerSide,
              penalty_.kicked_in_round + (k + 1) * kPlayersPerSide, false);
  }
  const double mark = GoalX(penalty_.goal) + (penalty_.goal == 0 ? param::pen_dist_x : -param::pen_dist_x);
  field_.PlaceBall(mark, 0);
  ChangePlayMode(ModeOfSide(EPlayMode::PenaltySetupL, k));
}

void CStandinGame::PenaltyStep() {
  const int k = penalty_.kicker;
  const SVector b = field_.ball().pos;
  if (IsMode(mode_, EPlayMode::PenaltySetupL)) {
    if (mode_steps_ > param::pen_setup_wait) {
      PenaltyPlace(true);
      ChangePlayMode(ModeOfSide(EPlayMode::PenaltyReadyL, k));
    }
    return;
  }
  if (IsMode(mode_, EPlayMode::PenaltyReadyL)) {
    PenaltyPlace(true);
    if (mode_steps_ > param::pen_ready_wait) {
      PenaltyResult(false, -1);  // no kick in time
    }
    return;
  }
  if (IsMode(mode_, EPlayMode::PenaltyTakenL)) {
    PenaltyPlace(false);
    const double gx = GoalX(penalty_.goal);
    const bool over_line = std::fabs(b.x) > 52.5 + param::ball_size;
    if (over_line && b.x * gx > 0 && std::fabs(b.y) < param::goal_width / 2) {
      PenaltyResult(true, -1);
    } else if (over_line || std::fabs(b.y) > 34 + param::ball_size || mode_steps_ > param::pen_taken_wait) {
      PenaltyResult(false, -1);
    }
    return;
  }
  // After a score or a miss: the other side's kick.
  if (mode_steps_ > param::pen_before_setup_wait) {
    penalty_.kicker = 1 - k;
    PenaltySetupKick();
  }
}

void CStandinGame::PenaltyKick(int slot) {
  const int k = penalty_.kicker;
  const int side = slot / kPlayersPerSide;
  if (IsMode(mode_, EPlayMode::PenaltySetupL)) {
    // A kick during the setup is a foul: a miss for the kicking side, a score for it
    // when a defender kicked.
    PenaltyResult(side != k, side);
    return;
  }
  if (IsMode(mode_, EPlayMode::PenaltyReadyL)) {
    if (side != k) {
      PenaltyResult(true, side);  // a defender kicked first
    } else if (penalty_.kicked_in_round[slot]) {
      PenaltyResult(false, side);  // has had its kick in this round
    } else {
      penalty_.taker = slot;
      penalty_.kicked_in_round[slot] = true;
      ChangePlayMode(ModeOfSide(EPlayMode::PenaltyTakenL, k));
    }
    return;
  }
  if (!IsMode(mode_, EPlayMode::PenaltyTakenL)) {
    return;
  }
  if (side == k && (slot != penalty_.taker || !param::pen_allow_mult_kicks)) {
    PenaltyResult(false, side);
  } else if (side != k && !clients_[slot].goalie) {
    PenaltyResult(true, side);
  }
}

void CStandinGame::PenaltyCatch(int slot) {
  // Caught by the defending goalie: a miss inside the penalty area, a foul outside it.
  if (InPenaltyArea(penalty_.goal, field_.ball().pos)) {
    PenaltyResult(false, -1);
  } else {
    PenaltyResult(true, slot / kPlayersPerSide);
  }
}

void CStandinGame::PenaltyResult(bool score, int foul_side) {
  const int k = penalty_.kicker;
  if (foul_side >= 0) {
    RefereeSay(foul_side == 0 ? "penalty_foul_l" : "penalty_foul_r");
  }
  penalty_.taken[k]++;
  if (score) {
    penalty_.scored[k]++;
  }
  ChangePlayMode(ModeOfSide(score ? EPlayMode::PenaltyScoreL : EPlayMode::PenaltyMissL, k));
  int winner = -1;
  if (PenaltyDecided(&winner)) {
    RefereeSay(winner < 0 ? "penalty_draw" : winner == 0 ? "penalty_winner_l" : "penalty_winner_r");
    ChangePlayMode(EPlayMode::TimeOver);
  }
}

bool CStandinGame::PenaltyDecided(int* winner) const {
  const int* t = penalty_.taken;
  const int* s = penalty_.scored;
  const int nr = param::pen_nr_kicks;
  if (t[0] < nr || t[1] < nr) {
    // One side can no longer be caught with the kicks of the first round left.
    if (s[0] + (nr - t[0]) < s[1]) {
      *winner = 1;
      return true;
    }
    if (s[1] + (nr - t[1]) < s[0]) {
      *winner = 0;
      return true;
    }
    return false;
  }
  if (t[0] != t[1]) {
    return false;  // sudden death: only after a pair of kicks
  }
  if (s[0] != s[1]) {
    *winner = s[0] > s[1] ? 0 : 1;
    return true;
  }
  if (t[0] >= nr + param::pen_max_extra_kicks) {
    *winner = -1;
    return true;
  }
  return false;
}

// The server moves misplaced players (pen_coach_moves_players): field players into the
// centre circle, but the taker; the kicking side's goalie out of the penalty area to
// beside the goal line; the defending goalie, until the kick, back to within
// pen_max_goalie_dist_x of its line and the goal's width.
void CStandinGame::PenaltyPlace(bool before_kick) {
  const int k = penalty_.kicker;
  const SVector ball = field_.ball().pos;
  int taker = penalty_.taker;
  if (before_kick && taker < 0) {
    // The nearest to the ball who has not kicked in this round, field players first.
    double best = 1e9;
    for (int pass = 0; pass < 2 && taker < 0; ++pass) {
      for (int slot = k * kPlayersPerSide; slot < (k + 1) * kPlayersPerSide; ++slot) {
        const SFieldPlayer& p = field_.player(slot);
        if (!p.on_field || penalty_.kicked_in_round[slot] || clients_[slot].goalie != (pass == 1)) {
          continue;
        }
        double d = std::hypot(p.pos.x - ball.x, p.pos.y - ball.y);
        if (d < best) {
          best = d;
          taker = slot;
        }
      }
    }
  }
  for (int slot = 0; slot < kPlayerSlots; ++slot) {
    SFieldPlayer& p = field_.player(slot);
    if (!p.on_field || slot == taker) {
      continue;
    }
    const int side = slot / kPlayersPerSide;
    if (clients_[slot].goalie) {
      if (side == k && InPenaltyArea(penalty_.goal, p.pos)) {
        const SVector from = p.pos;
        p.pos = {penalty_.goal == 0 ? -53.35 : 53.35, penalty_.goal == 0 ? 23.37 : -23.37};
        p.vel = {};
        NoteEvent("placed", slot, from);
      } else if (side != k && before_kick) {
        // Until the kick: at most pen_max_goalie_dist_x off its line, within the goal's width.
        const double gx = GoalX(penalty_.goal);
        const double in = gx < 0 ? 1 : -1;  // towards the pitch
        double off = std::clamp((p.pos.x - gx) * in, 0.0, param::pen_max_goalie_dist_x);
        SVector at = {gx + in * off, std::clamp(p.pos.y, -param::goal_width / 2, param::goal_width / 2)};
        if (at.x != p.pos.x || at.y != p.pos.y) {
          const SVector from = p.pos;
          p.pos = at;
          p.vel = {};
          NoteEvent("placed", slot, from);
        }
      }
      continue;
    }
    const double r = param::center_circle_r - kPlayerTypes[p.type].player_size;
    const double d = std::hypot(p.pos.x, p.pos.y);
    if (d > r) {
      const SVector from = p.pos;
      p.pos = {p.pos.x * r / d, p.pos.y * r / d};
      p.vel = {};
      NoteEvent("placed", slot, from);
    }
  }
}

}  // namespace standin
