// The stand-in's game: the cycle clock, the referee, the script and the replay.
#include <algorithm>
#include <cmath>
#include <limits>

#include "tools/standin/StandinGame.h"
#include "tools/standin/StandinText.h"

namespace standin {

namespace {

constexpr double kPollMs = 10.0;
constexpr double kVisualMs = param::send_step / 4.0;  // 37.5 ms
constexpr int kAfterGoalSteps = 50;

// Visual ticks between two sees: 2, 4, 8 for narrow, normal, wide; halved for low quality.
int SeeTicks(const SClient& c) {
  return (2 << c.view_width) >> (c.view_quality == 0 ? 1 : 0);
}

// Steps between two sees in synch_see mode: 1, 2, 3 for narrow, normal, wide.
int SynchSeeSteps(const SClient& c) {
  return c.view_width + 1;
}

}  // namespace

double CStandinGame::NextDeadline() const {
  double next = (poll_index_ + 1) * kPollMs;
  if (replay_client_ >= 0 && replay_next_ < options_.replay.size()) {
    next = std::min(next, replay_start_ms_ + options_.replay[replay_next_].ms);
  }
  return next;
}

void CStandinGame::Advance(double now_ms) {
  for (int guard = 0; guard < 1000000 && !finished_; ++guard) {
    double poll = (poll_index_ + 1) * kPollMs;
    double replay = std::numeric_limits<double>::infinity();
    if (replay_client_ >= 0 && replay_next_ < options_.replay.size()) {
      replay = replay_start_ms_ + options_.replay[replay_next_].ms;
    }
    double due = std::min(poll, replay);
    if (due > now_ms) {
      break;
    }
    now_ms_ = now_ms;
    if (replay <= poll) {
      SendReplay(replay_client_, options_.replay[replay_next_].text);
      ++replay_next_;
      if (replay_next_ == options_.replay.size() && options_.exit_after_replay_ms >= 0) {
        // Finish once the last line has had time to be read.
        options_.script.push_back({});
        SScriptEvent& e = options_.script.back();
        e.action = EScriptAction::Exit;
        e.at = steps_ + static_cast<long>(std::ceil(options_.exit_after_replay_ms / param::simulator_step));
      }
    } else {
      Poll(++poll_index_);
    }
  }
  now_ms_ = now_ms;
}

void CStandinGame::SendReplay(int id, const std::string& text) {
  if (id < 0 || !clients_[id].connected || silent_) {
    return;
  }
  Record(ClientName(id), "send", text);
  SOutgoing o;
  o.client = id;
  o.text = text;
  outbox_.push_back(std::move(o));
}

void CStandinGame::Poll(long index) {
  if (index % (param::simulator_step / static_cast<long>(kPollMs)) == 0) {
    Step();
  }
  double t = index * kPollMs;
  while (t >= next_visual_ms_) {
    VisualTick();
    next_visual_ms_ += kVisualMs;
  }
}

bool CStandinGame::ClockRuns() const {
  return mode_ != EPlayMode::BeforeKickOff && mode_ != EPlayMode::TimeOver &&
         mode_ != EPlayMode::AfterGoalL && mode_ != EPlayMode::AfterGoalR;
}

void CStandinGame::Step() {
  ++steps_;
  for (SClient& c : clients_) {
    c.body_used = false;
    c.neck_used = false;
  }
  ReleaseCoachSays();
  if (ClockRuns()) {
    ++time_;
  }
  if (mode_ == EPlayMode::PlayOn) {
    ++play_on_cycles_;
  }
  ++mode_steps_;
  for (int slot = 0; slot < kPlayerSlots; ++slot) {
    SClient& c = clients_[slot];
    SFieldPlayer& p = field_.player(slot);
    if (c.arm_movable > 0)
      --c.arm_movable;
    if (c.arm_expires > 0)
      --c.arm_expires;
    if (p.tackle_expires > 0)
      --p.tackle_expires;
    if (p.catch_ban > 0)
      --p.catch_ban;
  }
  field_.Step(mode_ != EPlayMode::BeforeKickOff, mode_ == EPlayMode::TimeOver);
  if (mode_ != EPlayMode::TimeOver) {
    field_.ResolveCollisions(mode_ == EPlayMode::PlayOn);
  }
  Referee();
  KeepPositions();
  field_.UpdateStamina();
  RunScript();
  for (int slot = 0; slot < kPlayerSlots; ++slot) {
    if (clients_[slot].connected) {
      Send(slot, SenseBodyText(slot));
    }
  }
  DeliverSays();
  for (int slot = 0; slot < kPlayerSlots; ++slot) {
    const SClient& c = clients_[slot];
    if (c.connected && c.synch_see && steps_ % SynchSeeSteps(c) == 0) {
      Send(slot, SeeText(slot));
    }
  }
  for (int side = 0; side < 2; ++side) {
    if (clients_[kCoachIdBase + side].connected && clients_[kCoachIdBase + side].eye) {
      Send(kCoachIdBase + side, SeeGlobalText(false));
    }
  }
  CheckTimeouts();
  if (mode_ == EPlayMode::TimeOver && ++over_steps_ > options_.game_over_wait) {
    finished_ = true;
  }
}

void CStandinGame::VisualTick() {
  for (int slot = 0; slot < kPlayerSlots; ++slot) {
    SClient& c = clients_[slot];
    if (!c.connected || c.synch_see) {
      continue;
    }
    if (++c.visual_ticks >= SeeTicks(c)) {
      c.visual_ticks = 0;
      Send(slot, SeeText(slot));
    }
  }
}

void CStandinGame::CheckTimeouts() {
  if (options_.client_timeout_ms <= 0) {
    return;
  }
  for (int id = 0; id < kClientSlots; ++id) {
    SClient& c = clients_[id];
    if (c.connected && now_ms_ - c.last_recv_ms > options_.client_timeout_ms) {
      Disconnect(id);
      Record(ClientName(id), "note", "dropped: silent for longer than the client timeout");
    }
  }
}

void CStandinGame::RefereeSay(std::string_view text) {
  SendToAll("(hear " + std::to_string(time_) + " referee " + std::string(text) + ")");
}

void CStandinGame::ChangePlayMode(EPlayMode mode) {
  mode_ = mode;
  mode_steps_ = 0;
  if (mode == EPlayMode::PlayOn) {
    play_on_cycles_ = 0;
  }
  if (mode != EPlayMode::AfterGoalL && mode != EPlayMode::AfterGoalR) {
    RefereeSay(PlayModeName(mode));
  }
}

void CStandinGame::KickOff() {
  if (mode_ != EPlayMode::BeforeKickOff) {
    return;
  }
  for (int slot = 0; slot < kPlayerSlots; ++slot) {
    if (clients_[slot].used) {
      field_.RestoreStamina(slot);
    }
  }
  field_.PlaceBall(0, 0);
  if (!kicked_off_once_) {
    AssignTypesAtKickOff();
    kicked_off_once_ = true;
  }
  last_touch_side_ = -1;
  ChangePlayMode(half_ % 2 == 1 ? EPlayMode::KickOffL : EPlayMode::KickOffR);
}

void CStandinGame::AssignTypesAtKickOff() {
  for (int side = 0; side < 2; ++side) {
    int used[kPlayerTypeCount] = {};
    for (int u = 0; u < kPlayersPerSide; ++u) {
      int slot = side * kPlayersPerSide + u;
      if (clients_[slot].used && type_changed_[slot]) {
        used[field_.player(slot).type]++;
      }
    }
    // The goalie first, then the others in unum order.
    int order[kPlayersPerSide];
    int n = 0;
    for (int u = 0; u < kPlayersPerSide; ++u) {
      if (clients_[side * kPlayersPerSide + u].goalie)
        order[n++] = side * kPlayersPerSide + u;
    }
    for (int u = 0; u < kPlayersPerSide; ++u) {
      if (!clients_[side * kPlayersPerSide + u].goalie)
        order[n++] = side * kPlayersPerSide + u;
    }
    for (int i = 0; i < n; ++i) {
      int slot = order[i];
      if (!clients_[slot].used || type_changed_[slot]) {
        continue;
      }
      int type = 0;
      while (type < kPlayerTypeCount - 1 && used[type] >= param::pt_max)
        ++type;
      used[type]++;
      if (field_.player(slot).type != type) {
        field_.SetType(slot, type);
        field_.RestoreStamina(slot);
        AnnounceTypeChange(slot, type);
      }
    }
    for (int t = 0; t < kPlayerTypeCount; ++t) {
      if (used[t] > 0)
        type_used_[side][t] = true;
    }
  }
}

void CStandinGame::ResetForKickOff(int kicking_side) {
  field_.PlaceBall(0, 0);
  for (int slot = 0; slot < kPlayerSlots; ++slot) {
    SFieldPlayer& p = field_.player(slot);
    if (!p.on_field)
      continue;
    // Back into the own half, out of the centre circle for the side that does not kick.
    if (p.side == 0 && p.pos.x > 0)
      p.pos.x = -p.pos.x;
    if (p.side == 1 && p.pos.x < 0)
      p.pos.x = -p.pos.x;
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

void CStandinGame::PlayerKicked(int slot) {
  last_touch_side_ = slot / kPlayersPerSide;
  // A goal kick ends when the ball leaves the penalty area (see BallRules).
  bool goalKick = mode_ == EPlayMode::GoalKickL || mode_ == EPlayMode::GoalKickR;
  if ((IsSetPlay(mode_) && !goalKick) || mode_ == EPlayMode::DropBall) {
    ChangePlayMode(EPlayMode::PlayOn);
  }
}

void CStandinGame::Referee() {
  switch (mode_) {
    case EPlayMode::TimeOver:
      return;
    case EPlayMode::BeforeKickOff: {
      if (!options_.auto_kick_off)
        return;
      if (kicked_off_once_) {
        // The next half: kick_off_wait steps after the half time.
        if (mode_steps_ >= options_.kick_off_wait)
          KickOff();
        return;
      }
      // The first kick-off: kick_off_wait steps once all 22 players are in, or
      // connect_wait steps after the first one came.
      int present = 0;
      for (int slot = 0; slot < kPlayerSlots; ++slot)
        present += clients_[slot].connected;
      if (present == 0) {
        first_present_step_ = -1;
        all_present_step_ = -1;
        return;
      }
      if (first_present_step_ < 0)
        first_present_step_ = steps_;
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
  if (time_ >= static_cast<long>(half_) * options_.half_cycles) {
    if (half_ >= options_.halves) {
      RefereeSay("time_up");
      ChangePlayMode(EPlayMode::TimeOver);
      return;
    }
    RefereeSay("half_time");
    ++half_;
    time_ = static_cast<long>(half_ - 1) * options_.half_cycles;
    ChangePlayMode(EPlayMode::BeforeKickOff);
    field_.PlaceBall(0, 0);
    for (int slot = 0; slot < kPlayerSlots; ++slot) {
      SFieldPlayer& p = field_.player(slot);
      if (p.side == 0 && p.pos.x > 0)
        p.pos.x = -p.pos.x;
      if (p.side == 1 && p.pos.x < 0)
        p.pos.x = -p.pos.x;
      p.vel = {};
    }
    return;
  }
  BallRules();
}

void CStandinGame::BallRules() {
  SBall& b = field_.ball();
  const double x = b.pos.x;
  const double y = b.pos.y;
  const double margin = param::ball_size;
  if (std::fabs(x) > 52.5 + margin && std::fabs(y) < param::goal_width / 2) {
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
    if (!inArea)
      ChangePlayMode(EPlayMode::PlayOn);
    return;
  }
  if (IsSetPlay(mode_) && (b.vel.x != 0 || b.vel.y != 0)) {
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
  if (mode_ != EPlayMode::BeforeKickOff && kicker < 0)
    return;
  const SVector ball = field_.ball().pos;
  for (int slot = 0; slot < kPlayerSlots; ++slot) {
    SFieldPlayer& p = field_.player(slot);
    if (!p.on_field)
      continue;
    double own = p.side == 0 ? -1 : 1;  // the sign of x in the own half
    if (mode_ == EPlayMode::BeforeKickOff) {
      if (p.pos.x * own < 0)
        p.pos.x = -p.pos.x;
      continue;
    }
    if (kickOff && p.pos.x * own < 0)
      p.pos.x = 0.3 * own;
    if (p.side == kicker)
      continue;
    double r = 9.15 + kPlayerTypes[p.type].player_size;
    double dx = p.pos.x - ball.x;
    double dy = p.pos.y - ball.y;
    double d = std::hypot(dx, dy);
    if (d >= r)
      continue;
    if (d < 1e-6) {
      dx = own;
      dy = 0;
      d = 1;
    }
    p.pos = {ball.x + dx * r / d, ball.y + dy * r / d};
  }
}

void CStandinGame::ReleaseCoachSays() {
  while (!coach_says_.empty()) {
    const SCoachSay& s = coach_says_.front();
    if (mode_ == EPlayMode::PlayOn && time_ - s.received_cycle < param::clang_mess_delay) {
      break;
    }
    for (int u = 0; u < kPlayersPerSide; ++u) {
      int slot = s.side * kPlayersPerSide + u;
      const SClient& c = clients_[slot];
      if (!c.connected)
        continue;
      bool supported = c.clang_max > 0 && c.clang_min <= 8 && c.clang_max >= 7;
      std::string t = "(hear " + std::to_string(time_) +
                      (s.side == 0 ? " online_coach_left " : " online_coach_right ") +
                      (supported ? s.clang : std::string("(unsupported_clang)")) + ")";
      Send(slot, t);
    }
    coach_says_.pop_front();
  }
}

void CStandinGame::DeliverSays() {
  if (says_.empty()) {
    return;
  }
  for (int listener = 0; listener < kPlayerSlots; ++listener) {
    const SClient& c = clients_[listener];
    if (!c.connected)
      continue;
    const SFieldPlayer& me = field_.player(listener);
    bool heard[2] = {false, false};  // one message per team per cycle
    for (const SSay& s : says_) {
      const SFieldPlayer& sp = field_.player(s.speaker);
      std::string t = "(hear " + std::to_string(time_) + " ";
      if (s.speaker == listener) {
        t += "self \"" + s.text + "\")";
        Send(listener, t);
        continue;
      }
      if (!clients_[s.speaker].connected)
        continue;
      int own = sp.side == me.side ? 0 : 1;
      if (!c.ear_on[own] || heard[own])
        continue;
      double dx = sp.pos.x - me.pos.x;
      double dy = sp.pos.y - me.pos.y;
      if (std::hypot(dx, dy) > param::audio_cut_dist)
        continue;
      heard[own] = true;
      AppendInt(t, static_cast<long>(std::trunc(
                       NormalizeDeg(std::atan2(dy, dx) * 180.0 / 3.14159265358979323846 - me.body))));
      if (own == 0) {
        t += " our " + std::to_string(sp.unum) + " \"" + s.text + "\")";
      } else {
        t += " opp \"" + s.text + "\")";
      }
      Send(listener, t);
    }
  }
  says_.clear();
}

void CStandinGame::RunScript() {
  for (SScriptEvent& e : options_.script) {
    if (e.done || (e.by_cycle ? time_ < e.at : steps_ < e.at)) {
      continue;
    }
    e.done = true;
    switch (e.action) {
      case EScriptAction::Send: {
        for (int id = 0; id < kClientSlots; ++id) {
          bool hit = e.target == "all" || (e.target == "players" && id < kCoachIdBase) ||
                     (e.target == "team_l" && id < kPlayersPerSide) ||
                     (e.target == "team_r" && id >= kPlayersPerSide && id < kCoachIdBase) ||
                     e.target == ClientName(id);
          if (hit)
            Send(id, e.text);
        }
        break;
      }
      case EScriptAction::Referee: {
        EPlayMode m;
        if (FindPlayMode(e.text, &m) && m != EPlayMode::AfterGoalL && m != EPlayMode::AfterGoalR) {
          if ((m == EPlayMode::KickOffL || m == EPlayMode::KickOffR) && mode_ == EPlayMode::BeforeKickOff) {
            KickOff();
            if (m != mode_)
              ChangePlayMode(m);
          } else {
            if (m == EPlayMode::KickOffL || m == EPlayMode::KickOffR)
              field_.PlaceBall(0, 0);
            ChangePlayMode(m);
          }
        } else {
          RefereeSay(e.text);
        }
        break;
      }
      case EScriptAction::Silent:
        silent_ = true;
        break;
      case EScriptAction::End:
        if (mode_ != EPlayMode::TimeOver) {
          RefereeSay("time_up");
          ChangePlayMode(EPlayMode::TimeOver);
        }
        break;
      case EScriptAction::Exit:
        finished_ = true;
        break;
    }
  }
}

}  // namespace standin
