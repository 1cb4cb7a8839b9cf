// The stand-in's game: recorded attacks. For each attack the ball and the other team
// (the idle team, as puppets) follow a match's truth up to the shot while our players,
// placed where they stood then, play live; the ball is released at the shot, or at once
// when one of ours touches it, and then moves by the field's physics.
#include <algorithm>
#include <cmath>

#include "tools/standin/StandinGame.h"

namespace standin {

namespace {

// Our goalie's slot: the left player that announced itself as the goalie, else unum 1.
int OurGoalie(const SClient* clients) {
  for (int slot = 0; slot < kPlayersPerSide; ++slot) {
    if (clients[slot].goalie) {
      return slot;
    }
  }
  return 0;
}

double Distance(SVector a, SVector b) {
  return std::hypot(a.x - b.x, a.y - b.y);
}

}  // namespace

void CStandinGame::PlaceRow(const STruthRow& row, bool ours, bool moving) {
  const int first = ours ? 0 : kPlayersPerSide;
  for (int slot = first; slot < first + kPlayersPerSide; ++slot) {
    const STruthPlayer& t = row.players[slot];
    SFieldPlayer& p = field_.player(slot);
    if (!t.present || !p.on_field) {
      continue;
    }
    p.pos = t.pos;
    p.vel = moving ? t.vel : SVector{};
    p.accel = {};
    p.body = t.body;
    p.neck = t.neck;
  }
}

void CStandinGame::BeginAttack(int index) {
  const SAttackPlan& plan = options_.attacks->plans[static_cast<std::size_t>(index)];
  const STruthRow& row = *options_.attacks->Row(plan.start);
  attack_.index = index;
  attack_.setup = true;
  attack_.setup_left = kAttackSetupSteps;
  attack_.cursor = plan.start;
  attack_.released = false;
  attack_.result = SAttackResult();
  attack_.result.index = index;
  attack_.result.start = plan.start;
  attack_.result.shot = plan.shot;
  attack_.result.line = -1;
  attack_.result.closest = 1e9;
  for (int slot = 0; slot < kPlayerSlots; ++slot) {
    SFieldPlayer& p = field_.player(slot);
    if (!p.on_field) {
      continue;
    }
    if (slot >= kPlayersPerSide && row.players[slot].present && p.type != row.players[slot].type) {
      field_.SetType(slot, row.players[slot].type);
    }
    if (slot < kPlayersPerSide) {
      // The truth has no stamina: each attack starts our players fresh.
      field_.RestoreStamina(slot);
      p.catch_ban = 0;
      p.tackle_expires = 0;
      clients_[slot].goalie_moves = 0;
    }
  }
  PlaceRow(row, true, false);
  PlaceRow(row, false, false);
  field_.PlaceBall(row.ball.x, row.ball.y);
  ChangePlayMode(EPlayMode::PlayOn);
  std::fill(std::begin(offside_candidate_), std::end(offside_candidate_), false);
  // The other team has the ball: a ball out after the shot is our goal kick.
  std::fill(std::begin(touches_), std::end(touches_), -1);
  last_kicker_ = -1;
  last_touch_side_ = 1;
}

void CStandinGame::AttackReplay() {
  if (!options_.attacks || attack_.index < 0 || attack_.done) {
    return;
  }
  const SAttacks& a = *options_.attacks;
  const SAttackPlan& plan = a.plans[static_cast<std::size_t>(attack_.index)];
  if (attack_.setup) {
    // Everything held at the first row; on the last step the players and the ball get
    // their recorded velocities, and the attack's first row stands.
    const STruthRow& row = *a.Row(plan.start);
    const bool last = --attack_.setup_left <= 0;
    PlaceRow(row, true, last);
    PlaceRow(row, false, last);
    field_.PlaceBall(row.ball.x, row.ball.y);
    std::fill(std::begin(touches_), std::end(touches_), -1);
    last_kicker_ = -1;
    last_touch_side_ = 1;
    if (last) {
      field_.ball().vel = row.ball_vel;
      attack_.setup = false;
      attack_.result.step = steps_;
      NotePlaces();
    }
    return;
  }
  ++attack_.cursor;
  // The puppets follow the truth while its play goes on, then stand where it ended.
  const STruthRow* row = a.Row(attack_.cursor);
  if (row != nullptr && row->play_on) {
    PlaceRow(*row, false, true);
  } else {
    for (int slot = kPlayersPerSide; slot < kPlayerSlots; ++slot) {
      field_.player(slot).vel = {};
    }
  }
  if (!attack_.released) {
    // With attacks_goalie_only our field players' touches leave the ball on its path.
    const int goalie = OurGoalie(clients_);
    auto releases = [&](int slot) { return !options_.attacks_goalie_only || slot == goalie; };
    int toucher = last_touch_side_ == 0 && last_kicker_ >= 0 && releases(last_kicker_) ? last_kicker_ : -1;
    for (int slot = 0; slot < kPlayersPerSide && toucher < 0; ++slot) {
      if (field_.player(slot).on_field && field_.player(slot).collided_ball && releases(slot)) {
        toucher = slot;
      }
    }
    if (toucher < 0 && last_touch_side_ == 0) {
      std::fill(std::begin(touches_), std::end(touches_), -1);
      last_kicker_ = -1;
      last_touch_side_ = 1;
    }
    if (toucher < 0 && row != nullptr) {
      // Until the shot every cycle has its row (the attacks were planned so).
      field_.ball().pos = row->ball;
      field_.ball().vel = row->ball_vel;
      field_.ball().accel = {};
    }
    if (toucher >= 0 || attack_.cursor >= plan.shot) {
      attack_.released = true;
      attack_.result.released = attack_.cursor;
      attack_.result.released_by = toucher >= 0 ? ClientName(toucher) : std::string("shot");
      attack_.result.ball = field_.ball().pos;
      attack_.result.ball_vel = field_.ball().vel;
    }
  }
  const SFieldPlayer& goalie = field_.player(OurGoalie(clients_));
  if (attack_.cursor == plan.shot) {
    const STruthRow& shot = *a.Row(plan.shot);
    attack_.result.goalie = goalie.pos;
    attack_.result.line = DistanceFromBallLine(shot.ball, shot.ball_vel, goalie.pos);
  }
  if (attack_.released) {
    attack_.result.closest = std::min(attack_.result.closest, Distance(goalie.pos, field_.ball().pos));
  }
}

void CStandinGame::AttackReferee() {
  if (!options_.attacks || attack_.done || options_.attacks->plans.empty()) {
    return;
  }
  if (attack_.index < 0) {
    if (mode_ != EPlayMode::BeforeKickOff) {
      BeginAttack(0);  // the kick-off: everyone is in
    }
    return;
  }
  if (attack_.setup) {
    if (mode_ != EPlayMode::PlayOn) {
      ChangePlayMode(EPlayMode::PlayOn);
    }
    return;
  }
  std::string how;
  switch (mode_) {
    case EPlayMode::PlayOn:
      if (attack_.released && attack_.cursor - attack_.result.released >= kAttackAfterCycles) {
        how = "time";
      }
      break;
    case EPlayMode::AfterGoalR:
      how = "goal";
      break;
    case EPlayMode::FreeKickL:
      how = ball_holder_ >= 0 ? std::string("caught") : std::string(PlayModeName(mode_));
      break;
    case EPlayMode::KickInL:
    case EPlayMode::KickInR:
    case EPlayMode::CornerKickL:
    case EPlayMode::CornerKickR:
    case EPlayMode::GoalKickL:
    case EPlayMode::GoalKickR:
      how = "out";
      break;
    default:
      how = PlayModeName(mode_);
      break;
  }
  if (!how.empty()) {
    EndAttack(how);
  }
}

void CStandinGame::EndAttack(const std::string& how) {
  SAttackResult& r = attack_.result;
  r.end = attack_.cursor;
  r.how = how;
  if (r.line < 0) {
    // Over before its shot's cycle: the goalie where he stood at the end.
    r.goalie = field_.player(OurGoalie(clients_)).pos;
  }
  if (r.closest > 1e8) {
    r.closest = Distance(r.goalie, field_.ball().pos);
  }
  attack_results_.push_back(r);
  if (static_cast<std::size_t>(attack_.index) + 1 < options_.attacks->plans.size()) {
    BeginAttack(attack_.index + 1);
    return;
  }
  attack_.done = true;
  RefereeSay("time_up");
  ChangePlayMode(EPlayMode::TimeOver);
}

}  // namespace standin
