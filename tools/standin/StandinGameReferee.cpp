// The stand-in's game: the referee. Play modes and their announcements, kick-offs,
// the ball's rules (goals, out of bounds, set plays, the stuck ball), offside, the
// goalie's catch and the back pass, the faults, the ends of halves and of the match.
#include <algorithm>
#include <cmath>

#include "tools/standin/StandinGame.h"
#include "tools/standin/StandinText.h"

namespace standin {

namespace {

constexpr int kAfterGoalSteps = 50;
constexpr int kFaultSteps = 30;      // frozen steps after an offside, a back pass or a fault
constexpr int kFaultClearSteps = 5;  // the last steps of those, the offending team kept away
constexpr long kStuckSteps = 100;    // steps of play_on with the ball in one small area
constexpr std::size_t kMaxModes = 100000;
constexpr std::size_t kMaxEvents = 1000000;
constexpr long kIdleKickOffSteps = 5;       // steps of the idle team's kick-off before its kick
constexpr double kIdleKickOffSpeed = 0.8;   // m per cycle back toward its own goal: about 13 m
constexpr double kIdleGoalKickSpeed = 1.2;  // m per cycle: about 20 m, out of the penalty area

// A free kick's place: a little inside the pitch and out of either goal area.
SVector FreeKickPlace(SVector m) {
  m.x = std::clamp(m.x, -51.5, 51.5);
  m.y = std::clamp(m.y, -33.0, 33.0);
  const double goal_area_x = 52.5 - param::goal_area_length;
  if (std::fabs(m.x) > goal_area_x && std::fabs(m.y) <= param::goal_area_width / 2) {
    m.x = m.x > 0 ? goal_area_x : -goal_area_x;
  }
  return m;
}

}  // namespace

bool InPenaltyArea(int side, SVector b) {
  double x = side == 0 ? b.x : -b.x;
  return x <= -52.5 + param::penalty_area_length && x >= -52.5 - param::ball_size &&
         std::fabs(b.y) <= param::penalty_area_width / 2;
}

void CStandinGame::RefereeSay(std::string_view text) {
  SendToAll("(hear " + std::to_string(time_) + " referee " + std::string(text) + ")");
}

void CStandinGame::ChangeMode(EPlayMode mode) {
  if (mode_ == EPlayMode::PlayOn && mode != EPlayMode::PlayOn) {
    std::fill(std::begin(offside_candidate_), std::end(offside_candidate_), false);
  }
  if (!places_noted_) {
    NotePlaces();
  }
  places_noted_ = false;
  mode_ = mode;
  mode_steps_ = 0;
  if (mode == EPlayMode::PlayOn) {
    play_on_cycles_ = 0;
  }
  set_play_kicker_ = -1;
  indirect_taker_ = -1;
  ball_holder_ = -1;
  stuck_steps_ = 0;
  stuck_anchor_ = field_.ball().pos;
  if (modes_.size() < kMaxModes) {
    modes_.push_back({time_, std::string(PlayModeName(mode)), steps_});
  }
}

void CStandinGame::ChangePlayMode(EPlayMode mode) {
  ChangeMode(mode);
  if (mode != EPlayMode::AfterGoalL && mode != EPlayMode::AfterGoalR) {
    RefereeSay(PlayModeName(mode));
  }
}

void CStandinGame::SetState(const SRecordedState& st) {
  time_ = st.time;
  score_[0] = st.score[0];
  score_[1] = st.score[1];
  kicked_off_once_ = true;
  half_ = static_cast<int>(std::min<long>(std::max<long>(st.time, 0) / options_.half_cycles + 1, 1000));
  ChangeMode(st.mode);
  mode_steps_ = st.mode_steps;
  last_touch_side_ = -1;
  last_kicker_ = -1;
  std::fill(std::begin(touches_), std::end(touches_), -1);
  for (std::size_t i = std::min<std::size_t>(st.touches.size(), 4); i-- > 0;) {
    if (st.touches[i] >= 0 && st.touches[i] < kPlayerSlots) {
      NoteTouch(st.touches[i]);
    }
  }
  // The recorded touches are in order, not in one step.
  last_kicker_ = touches_[0];
  last_touch_side_ = touches_[0] >= 0 ? touches_[0] / kPlayersPerSide : -1;
  touch_step_ = -1;
  set_play_kicker_ = -1;
  if (st.ball_holder >= 0 && st.ball_holder < kPlayerSlots) {
    ball_holder_ = st.ball_holder;
  }
  stuck_anchor_ = st.stuck_anchor;
  stuck_steps_ = st.stuck_steps;
  if (st.penalty) {
    penalty_ = SPenalty();
    penalty_.on = true;
    penalty_.goal = st.penalty_goal == 1 ? 1 : 0;
    penalty_.kicker = st.penalty_kicker == 1 ? 1 : 0;
    for (int side = 0; side < 2; ++side) {
      penalty_.taken[side] = std::max(0, st.penalty_taken[side]);
      penalty_.scored[side] = std::max(0, st.penalty_scored[side]);
    }
    if (st.penalty_taker >= 0 && st.penalty_taker < kPlayerSlots) {
      penalty_.taker = st.penalty_taker;
      penalty_.kicked_in_round[st.penalty_taker] = true;
    }
  }
  int offender = OffenderSide(st.mode);
  if (offender >= 0) {
    bool indirect = st.mode == ModeOfSide(EPlayMode::BackPassL, offender) ||
                    st.mode == ModeOfSide(EPlayMode::CatchFaultL, offender);
    fault_next_ = ModeOfSide(indirect ? EPlayMode::IndirectFreeKickL : EPlayMode::FreeKickL, 1 - offender);
    fault_mark_ = field_.ball().pos;
  }
}

bool CStandinGame::OffsideMark(int slot, SVector* mark) const {
  if (slot < 0 || slot >= kPlayerSlots || !offside_candidate_[slot]) {
    return false;
  }
  *mark = offside_mark_[slot];
  return true;
}

void CStandinGame::NoteEvent(std::string_view kind, int slot, SVector at) {
  if (events_.size() >= kMaxEvents) {
    return;
  }
  SMatchEvent e;
  e.time = time_;
  e.step = steps_;
  e.kind = std::string(kind);
  e.client = slot < 0 ? std::string("ball") : ClientName(slot);
  e.x = at.x;
  e.y = at.y;
  events_.push_back(std::move(e));
}

void CStandinGame::NotePlaces() {
  for (int slot = 0; slot < kPlayerSlots; ++slot) {
    if (field_.player(slot).on_field) {
      NoteEvent("place", slot, field_.player(slot).pos);
    }
  }
  NoteEvent("place", -1, field_.ball().pos);
}

// The idle team never commands, so its kick-off would last to the end and its other set
// plays to the drop ball: kIdleKickOffSteps steps into each, its player nearest to the
// ball plays it. At the kick-off a field player beside the ball plays it a few metres
// back into its own half; at a kick-in, corner kick, free kick or goal kick a player
// (the goalie too) behind the ball plays it toward the centre spot, a goal kick out of
// the penalty area.
void CStandinGame::IdleKickOff() {
  if (options_.idle_team.empty() || SetPlaySide(mode_) != 1 || mode_steps_ != kIdleKickOffSteps) {
    return;
  }
  const bool kick_off = mode_ == EPlayMode::KickOffR;
  const SVector ball = field_.ball().pos;
  int kicker = -1;
  double best = 1e18;
  for (int slot = kPlayersPerSide; slot < kPlayerSlots; ++slot) {
    const SFieldPlayer& p = field_.player(slot);
    if (!clients_[slot].idle || !p.on_field || (kick_off && clients_[slot].goalie)) {
      continue;
    }
    const double d = std::hypot(p.pos.x - ball.x, p.pos.y - ball.y);
    if (d < best) {
      best = d;
      kicker = slot;
    }
  }
  if (kicker < 0) {
    return;
  }
  SFieldPlayer& p = field_.player(kicker);
  const double touching = kPlayerTypes[p.type].player_size + param::ball_size + 0.1;
  p.vel = {};
  if (kick_off) {
    // Beside the ball, off the line it is played along.
    p.pos = {ball.x + 0.1, ball.y - touching};
    p.body = 90;
    field_.ball().vel = {kIdleKickOffSpeed, 0};
  } else {
    const double to_centre = std::hypot(ball.x, ball.y);
    const SVector u = to_centre > 1e-9 ? SVector{-ball.x / to_centre, -ball.y / to_centre} : SVector{-1, 0};
    const double speed = mode_ == EPlayMode::GoalKickR ? kIdleGoalKickSpeed : kIdleKickOffSpeed;
    p.pos = {ball.x - touching * u.x, ball.y - touching * u.y};
    p.body = std::atan2(u.y, u.x) / kDeg;
    field_.ball().vel = {speed * u.x, speed * u.y};
  }
  NoteEvent("idle_kick", kicker);
  PlayerKicked(kicker);
}

void CStandinGame::ResetForKickOff(int kicking_side) {
  // Where the players stood at the end of the stopped time, before the referee's help.
  NotePlaces();
  places_noted_ = true;
  field_.PlaceBall(0, 0);
  for (int slot = 0; slot < kPlayerSlots; ++slot) {
    SFieldPlayer& p = field_.player(slot);
    if (!p.on_field) {
      continue;
    }
    // Back into the own half, out of the centre circle for the side that does not kick.
    if (p.side == 0 && p.pos.x > 0) {
      p.pos.x = -p.pos.x;
    }
    if (p.side == 1 && p.pos.x < 0) {
      p.pos.x = -p.pos.x;
    }
    if (p.side != kicking_side) {
      double d = std::hypot(p.pos.x, p.pos.y);
      double r = 9.15 + kPlayerTypes[p.type].player_size;
      if (d < r) {
        if (d < 1e-6) {
          p.pos = {p.side == 0 ? -r : r, 0};
        } else {
          p.pos = {p.pos.x * r / d, p.pos.y * r / d};
        }
      }
    }
    p.vel = {};
  }
  last_touch_side_ = -1;
  ChangePlayMode(kicking_side == 0 ? EPlayMode::KickOffL : EPlayMode::KickOffR);
}

void CStandinGame::NoteTouch(int slot) {
  if (slot != indirect_taker_) {
    indirect_taker_ = -1;
  }
  // Several players touching the ball in one step: the server counts any one of them,
  // at random, as the last (not the one whose command came last); without noise the
  // last one stays.
  int last = slot;
  if (touch_step_ != steps_) {
    touch_step_ = steps_;
    touch_step_count_ = 1;
  } else if (slot != last_kicker_) {
    ++touch_step_count_;
    CStandinRandom& random = field_.random();
    if (random.on() && random.Pick(touch_step_count_) != 0) {
      last = last_kicker_;
    }
  }
  last_touch_side_ = last / kPlayersPerSide;
  last_kicker_ = last;
  if (touches_[0] != slot) {
    for (int i = 3; i > 0; --i) {
      touches_[i] = touches_[i - 1];
    }
    touches_[0] = slot;
  }
  if (set_play_kicker_ != slot) {
    set_play_kicker_ = -1;
  }
}

void CStandinGame::PlayerKickCommand(int slot, bool kicked) {
  if (mode_ == EPlayMode::PlayOn && offside_candidate_[slot]) {
    const SFieldPlayer& p = field_.player(slot);
    const SVector b = field_.ball().pos;
    if (std::hypot(b.x - p.pos.x, b.y - p.pos.y) <= param::offside_active_area_size) {
      CallOffside(slot);
      return;
    }
  }
  if (kicked) {
    PlayerKicked(slot);
  }
}

void CStandinGame::PlayerKicked(int slot) {
  const int side = slot / kPlayersPerSide;
  // The taker of a free kick, kick-in, corner kick or indirect free kick touching the
  // ball again before anyone else did.
  if (mode_ == EPlayMode::PlayOn && set_play_kicker_ == slot) {
    CallFault(EPlayMode::FreeKickFaultL, side, field_.ball().pos);
    return;
  }
  NoteTouch(slot);
  MarkOffside(slot);
  // A goal kick ends when the ball leaves the penalty area (see BallRules).
  bool goal_kick = mode_ == EPlayMode::GoalKickL || mode_ == EPlayMode::GoalKickR;
  bool kick_off = mode_ == EPlayMode::KickOffL || mode_ == EPlayMode::KickOffR;
  if ((IsSetPlay(mode_) && !goal_kick) || mode_ == EPlayMode::DropBall) {
    // Only the set play's own side has a taker who may not play the ball twice.
    bool taker = IsSetPlay(mode_) && !kick_off && ball_holder_ != slot && SetPlaySide(mode_) == side;
    bool indirect = taker && (mode_ == EPlayMode::IndirectFreeKickL || mode_ == EPlayMode::IndirectFreeKickR);
    ChangePlayMode(EPlayMode::PlayOn);
    if (taker) {
      set_play_kicker_ = slot;
    }
    indirect_taker_ = indirect ? slot : -1;
  }
}

// The offside line of a kick: the second-last opponent or the ball, whichever is
// nearer the opponents' goal, and never in the kicker's own half. Teammates beyond it
// are marked with the line's x and their own y.
void CStandinGame::MarkOffside(int kicker) {
  std::fill(std::begin(offside_candidate_), std::end(offside_candidate_), false);
  if (kick_step_ == steps_ && kick_step_kicker_ != kicker) {
    return;  // a second kicker in the same cycle: nobody is marked
  }
  kick_step_ = steps_;
  kick_step_kicker_ = kicker;
  if (mode_ == EPlayMode::GoalKickL || mode_ == EPlayMode::GoalKickR || mode_ == EPlayMode::KickInL ||
      mode_ == EPlayMode::KickInR || mode_ == EPlayMode::CornerKickL || mode_ == EPlayMode::CornerKickR) {
    return;
  }
  const int side = kicker / kPlayersPerSide;
  const double dir = side == 0 ? 1 : -1;  // the direction of attack
  double last = -1e9;
  double second = -1e9;
  for (int slot = 0; slot < kPlayerSlots; ++slot) {
    const SFieldPlayer& p = field_.player(slot);
    if (!p.on_field || slot / kPlayersPerSide == side) {
      continue;
    }
    double x = p.pos.x * dir;
    if (x > last) {
      second = last;
      last = x;
    } else if (x > second) {
      second = x;
    }
  }
  if (second < -1e8) {
    return;  // fewer than two opponents: nobody is offside
  }
  double line = std::max({second, field_.ball().pos.x * dir, 0.0});
  for (int slot = side * kPlayersPerSide; slot < (side + 1) * kPlayersPerSide; ++slot) {
    const SFieldPlayer& p = field_.player(slot);
    if (slot == kicker || !p.on_field || p.pos.x * dir <= line) {
      continue;
    }
    offside_candidate_[slot] = true;
    offside_mark_[slot] = {line * dir, p.pos.y};
  }
}

void CStandinGame::CallOffside(int slot) {
  CallFault(EPlayMode::OffsideL, slot / kPlayersPerSide, offside_mark_[slot]);
}

// An offence of `side`: the mode (offside, back pass, catch fault or free kick fault)
// for 30 frozen steps, then the other side's free kick at the mark (an indirect one
// after a back pass or a catch fault).
void CStandinGame::CallFault(EPlayMode left_mode, int side, SVector mark) {
  bool indirect = left_mode == EPlayMode::BackPassL || left_mode == EPlayMode::CatchFaultL;
  fault_next_ = ModeOfSide(indirect ? EPlayMode::IndirectFreeKickL : EPlayMode::FreeKickL, 1 - side);
  fault_mark_ = FreeKickPlace(mark);
  field_.PlaceBall(fault_mark_.x, fault_mark_.y);
  ChangePlayMode(ModeOfSide(left_mode, side));
}

void CStandinGame::EndFault() {
  int offender = OffenderSide(mode_);
  if (offender < 0) {
    return;
  }
  if (mode_steps_ >= kFaultSteps) {
    field_.PlaceBall(fault_mark_.x, fault_mark_.y);
    ChangePlayMode(fault_next_);
    return;
  }
  if (mode_steps_ >= kFaultSteps - kFaultClearSteps) {
    KeepAway(offender, param::offside_kick_margin);
  }
}

// Players of `side` closer than radius to the ball are put on the circle round it.
void CStandinGame::KeepAway(int side, double radius) {
  const SVector ball = field_.ball().pos;
  for (int slot = side * kPlayersPerSide; slot < (side + 1) * kPlayersPerSide; ++slot) {
    SFieldPlayer& p = field_.player(slot);
    if (!p.on_field) {
      continue;
    }
    double r = radius + kPlayerTypes[p.type].player_size;
    double dx = p.pos.x - ball.x;
    double dy = p.pos.y - ball.y;
    double d = std::hypot(dx, dy);
    if (d >= r) {
      continue;
    }
    if (d < 1e-6) {
      dx = side == 0 ? -1 : 1;
      dy = 0;
      d = 1;
    }
    p.pos = {ball.x + dx * r / d, ball.y + dy * r / d};
  }
}

bool CStandinGame::CatchAllowed(int slot) const {
  if (mode_ == EPlayMode::PlayOn) {
    return true;
  }
  // In the shoot-out, the defending goalie once the kick is taken.
  int side = slot / kPlayersPerSide;
  return (mode_ == EPlayMode::PenaltyTakenL && side == 1) || (mode_ == EPlayMode::PenaltyTakenR && side == 0);
}

void CStandinGame::GoalieCatch(int slot, double dir) {
  SClient& c = clients_[slot];
  SFieldPlayer& fp = field_.player(slot);
  if (!c.goalie || !CatchAllowed(slot) || fp.catch_ban > 0) {
    c.tally.ignored++;
    return;  // ignored and not counted
  }
  fp.catch_ban = param::catch_ban_cycle;
  ECatch r = field_.Catch(slot, dir);
  if (r == ECatch::OutOfReach) {
    return;
  }
  c.catch_count++;
  if (r == ECatch::Failed) {
    NoteTouch(slot);
    return;
  }
  NoteEvent("catch", slot);
  if (ModeKind(mode_) == EModeKind::Penalty) {
    PenaltyCatch(slot);
    return;
  }
  GoalieCaught(slot);
}

// A teammate's kick caught by the goalie: the last touch before the goalie's own
// (its dribble included) was a teammate's.
bool CStandinGame::IsBackPass(int goalie_slot) const {
  for (int t : touches_) {
    if (t == goalie_slot) {
      continue;
    }
    return t >= 0 && t / kPlayersPerSide == goalie_slot / kPlayersPerSide;
  }
  return false;
}

void CStandinGame::GoalieCaught(int slot) {
  const int side = slot / kPlayersPerSide;
  const SVector ball = field_.ball().pos;
  const bool in_area = InPenaltyArea(side, ball);
  const bool back_pass = IsBackPass(slot);
  NoteTouch(slot);
  RefereeSay(side == 0 ? "goalie_catch_ball_l" : "goalie_catch_ball_r");
  if (!in_area) {
    CallFault(EPlayMode::CatchFaultL, side, ball);
    return;
  }
  if (back_pass) {
    CallFault(EPlayMode::BackPassL, side, ball);
    return;
  }
  ChangePlayMode(ModeOfSide(EPlayMode::FreeKickL, side));
  ball_holder_ = slot;
  clients_[slot].goalie_moves = 0;
}

// The ball a goalie holds sits in front of its body.
void CStandinGame::HeldBall() {
  if (ball_holder_ < 0) {
    return;
  }
  const SFieldPlayer& g = field_.player(ball_holder_);
  if (!g.on_field || mode_ != ModeOfSide(EPlayMode::FreeKickL, ball_holder_ / kPlayersPerSide)) {
    ball_holder_ = -1;
    return;
  }
  double d = kPlayerTypes[g.type].player_size + param::ball_size;
  double a = g.body * kDeg;
  field_.PlaceBall(g.pos.x + d * std::cos(a), g.pos.y + d * std::sin(a));
}

// In play_on, a ball that stays within ball_stuck_area of one place for 100 steps is
// dropped where it is.
void CStandinGame::StuckBall() {
  if (mode_ != EPlayMode::PlayOn) {
    return;
  }
  const SVector b = field_.ball().pos;
  if (std::hypot(b.x - stuck_anchor_.x, b.y - stuck_anchor_.y) > param::ball_stuck_area) {
    stuck_anchor_ = b;
    stuck_steps_ = 0;
    return;
  }
  if (++stuck_steps_ >= kStuckSteps) {
    ChangePlayMode(EPlayMode::DropBall);
    ChangePlayMode(EPlayMode::PlayOn);
  }
}

void CStandinGame::Referee() {
  switch (mode_) {
    case EPlayMode::TimeOver:
      return;
    case EPlayMode::BeforeKickOff: {
      if (!options_.auto_kick_off) {
        return;
      }
      if (kicked_off_once_) {
        // The next half: kick_off_wait steps after the half time.
        if (mode_steps_ >= options_.kick_off_wait) {
          KickOff();
        }
        return;
      }
      // The first kick-off: kick_off_wait steps once all 22 players are in, or
      // connect_wait steps after the first one came.
      int present = 0;
      for (int slot = 0; slot < kPlayerSlots; ++slot) {
        present += clients_[slot].connected;
      }
      if (present == 0) {
        first_present_step_ = -1;
        all_present_step_ = -1;
        return;
      }
      if (first_present_step_ < 0) {
        first_present_step_ = steps_;
      }
      if (present < kPlayerSlots) {
        all_present_step_ = -1;
      } else if (all_present_step_ < 0) {
        all_present_step_ = steps_;
      }
      if ((all_present_step_ >= 0 && steps_ - all_present_step_ >= options_.kick_off_wait) ||
          steps_ - first_present_step_ >= options_.connect_wait) {
        KickOff();
      }
      return;
    }
    case EPlayMode::AfterGoalL:
    case EPlayMode::AfterGoalR:
      if (mode_steps_ >= kAfterGoalSteps) {
        ResetForKickOff(mode_ == EPlayMode::AfterGoalL ? 1 : 0);
      }
      return;
    default:
      break;
  }
  if (ModeKind(mode_) == EModeKind::Penalty) {
    PenaltyStep();
    return;
  }
  if (OffenderSide(mode_) >= 0) {
    return;  // frozen until EndFault
  }
  IdleKickOff();
  if (time_ >= static_cast<long>(half_) * options_.half_cycles) {
    EndOfTime();
    return;
  }
  BallRules();
  StuckBall();
}

// The end of a half: half time, extra time when the score is level and extra halves are
// set, then the shoot-out when it is set, or the end of the match.
void CStandinGame::EndOfTime() {
  const bool level = score_[0] == score_[1];
  const int normal = options_.halves;
  if (half_ < normal) {
    StartHalf();
    return;
  }
  // Extra time begins when the score is level after normal time and, once begun, is
  // played to its end.
  if (half_ < normal + options_.extra_halves && (half_ > normal || level)) {
    StartHalf();
    return;
  }
  if (level && options_.penalty_shoot_outs) {
    StartShootOut();
    return;
  }
  RefereeSay("time_up");
  ChangePlayMode(EPlayMode::TimeOver);
}

void CStandinGame::StartHalf() {
  RefereeSay("half_time");
  ++half_;
  time_ = static_cast<long>(half_ - 1) * options_.half_cycles;
  ChangePlayMode(EPlayMode::BeforeKickOff);
  field_.PlaceBall(0, 0);
  for (int slot = 0; slot < kPlayerSlots; ++slot) {
    SFieldPlayer& p = field_.player(slot);
    if (p.side == 0 && p.pos.x > 0) {
      p.pos.x = -p.pos.x;
    }
    if (p.side == 1 && p.pos.x < 0) {
      p.pos.x = -p.pos.x;
    }
    p.vel = {};
    if (half_ == options_.halves + 1) {
      p.capacity = param::stamina_capacity;  // restored once, at the start of extra time
    }
  }
}

void CStandinGame::BallRules() {
  SBall& b = field_.ball();
  const double x = b.pos.x;
  const double y = b.pos.y;
  const double margin = param::ball_size;
  // Between the posts where it crossed the goal line, not where it ended the step.
  double cross_y = y;
  const SVector from = ball_before_step_;
  if (std::fabs(from.x) <= 52.5 + margin && std::fabs(x) > 52.5 + margin && x != from.x) {
    double edge = x > 0 ? 52.5 + margin : -52.5 - margin;
    cross_y = from.y + (y - from.y) * (edge - from.x) / (x - from.x);
  }
  // A ball straight from an indirect free kick into the other side's goal, touched by
  // nobody after the taker, is no goal: a goal kick, as any ball over that goal line.
  const bool indirect = indirect_taker_ >= 0 && indirect_taker_ / kPlayersPerSide == (x > 0 ? 0 : 1);
  if (std::fabs(x) > 52.5 + margin && std::fabs(y) < param::goal_width / 2 &&
      std::fabs(cross_y) < param::goal_width / 2 && !indirect) {
    int scorer = x > 0 ? 0 : 1;
    ++score_[scorer];
    RefereeSay(std::string(scorer == 0 ? "goal_l_" : "goal_r_") + std::to_string(score_[scorer]));
    ChangePlayMode(scorer == 0 ? EPlayMode::AfterGoalL : EPlayMode::AfterGoalR);
    b.vel = {};
    return;
  }
  if (mode_ == EPlayMode::AfterGoalL || mode_ == EPlayMode::AfterGoalR) {
    return;
  }
  if (std::fabs(y) > 34 + margin) {
    if (last_touch_side_ < 0) {
      field_.PlaceBall(std::clamp(x, -52.5, 52.5), y > 0 ? 34 : -34);
      ChangePlayMode(EPlayMode::DropBall);
      ChangePlayMode(EPlayMode::PlayOn);
      return;
    }
    field_.PlaceBall(std::clamp(x, -52.5, 52.5), y > 0 ? 34 : -34);
    ChangePlayMode(last_touch_side_ == 0 ? EPlayMode::KickInR : EPlayMode::KickInL);
    return;
  }
  if (std::fabs(x) > 52.5 + margin) {
    // Over the goal line of the right team (x > 0) or of the left team.
    int defender = x > 0 ? 1 : 0;
    double sx = x > 0 ? 1 : -1;
    double sy = y > 0 ? 1 : -1;
    if (last_touch_side_ == defender) {
      field_.PlaceBall(sx * 51.5, sy * 33);
      ChangePlayMode(defender == 1 ? EPlayMode::CornerKickL : EPlayMode::CornerKickR);
    } else {
      field_.PlaceBall(sx * 47, sy * 9.16);
      ChangePlayMode(defender == 0 ? EPlayMode::GoalKickL : EPlayMode::GoalKickR);
    }
    return;
  }
  if (mode_ != EPlayMode::PlayOn && IsSetPlay(mode_) && mode_ != EPlayMode::KickOffL &&
      mode_ != EPlayMode::KickOffR && mode_steps_ >= param::drop_ball_time) {
    ChangePlayMode(EPlayMode::DropBall);
    ChangePlayMode(EPlayMode::PlayOn);
    return;
  }
  if (mode_ == EPlayMode::GoalKickL || mode_ == EPlayMode::GoalKickR) {
    double side = mode_ == EPlayMode::GoalKickL ? -1 : 1;
    bool inArea = x * side > 36 && std::fabs(y) < 20.16;
    if (!inArea) {
      ChangePlayMode(EPlayMode::PlayOn);
    }
    return;
  }
  if (IsSetPlay(mode_) && ball_holder_ < 0 && (b.vel.x != 0 || b.vel.y != 0)) {
    // The ball moved by other means than a kick of the set play.
    ChangePlayMode(EPlayMode::PlayOn);
  }
}

// Where players may stand: in their own half before the kick-off and at a kick-off,
// the other side out of the centre circle at a kick-off and 9.15 m from the ball at the
// other set plays. Without noise, a player is mirrored into its own half, not put at
// a random point.
void CStandinGame::KeepPositions() {
  int kicker = SetPlaySide(mode_);
  bool kickOff = mode_ == EPlayMode::KickOffL || mode_ == EPlayMode::KickOffR;
  if (mode_ != EPlayMode::BeforeKickOff && kicker < 0) {
    return;
  }
  const SVector ball = field_.ball().pos;
  for (int slot = 0; slot < kPlayerSlots; ++slot) {
    SFieldPlayer& p = field_.player(slot);
    if (!p.on_field) {
      continue;
    }
    double own = p.side == 0 ? -1 : 1;  // the sign of x in the own half
    if (mode_ == EPlayMode::BeforeKickOff) {
      if (p.pos.x * own < 0) {
        p.pos.x = -p.pos.x;
      }
      continue;
    }
    if (kickOff && p.pos.x * own < 0) {
      p.pos.x = 0.3 * own;
    }
    if (p.side == kicker) {
      continue;
    }
    double r = 9.15 + kPlayerTypes[p.type].player_size;
    double dx = p.pos.x - ball.x;
    double dy = p.pos.y - ball.y;
    double d = std::hypot(dx, dy);
    if (d >= r) {
      continue;
    }
    if (d < 1e-6) {
      dx = own;
      dy = 0;
      d = 1;
    }
    p.pos = {ball.x + dx * r / d, ball.y + dy * r / d};
  }
}

}  // namespace standin
