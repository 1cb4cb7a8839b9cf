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
constexpr long kScriptPlayOnCycles = 10;              // cycles of play_on before a play_on event
// A player that sent commands in one of this many cycles before is waited for.
constexpr long kAwaitedCycles = 3;

// The polls that run a step: every simulator_step.
bool IsStepPoll(long index) {
  return index % (param::simulator_step / static_cast<long>(kPollMs)) == 0;
}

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
  // A step waiting for commands: a datagram wakes the caller, or the wait runs out.
  if (wait_since_ms_ >= 0) {
    return wait_since_ms_ + options_.command_wait_ms;
  }
  return next * options_.slow_down + held_ms_;
}

bool CStandinGame::StepMayRun(double now_ms) {
  // After time_over no command counts: the players leave as they like.
  if (options_.command_wait_ms <= 0 || mode_ == EPlayMode::TimeOver) {
    return true;
  }
  // The players still to send this cycle's commands: those that sent some in one of the
  // last cycles (so one that stopped commanding is waited for no longer).
  bool waiting = false;
  for (int slot = 0; slot < kPlayerSlots && !waiting; ++slot) {
    const SClient& c = clients_[slot];
    if (c.connected && !c.idle && !c.replay && c.commanded_step < steps_ &&
        c.commanded_step >= steps_ - kAwaitedCycles) {
      waiting = true;
    }
  }
  if (waiting && wait_since_ms_ < 0) {
    wait_since_ms_ = now_ms;
  }
  const bool timed_out = waiting && now_ms - wait_since_ms_ >= options_.command_wait_ms;
  if (waiting && !timed_out) {
    return false;
  }
  if (wait_since_ms_ >= 0) {
    ++waits_.steps;
    waits_.ms += std::lround(now_ms - wait_since_ms_);
    if (timed_out) {
      ++waits_.timeouts;
    }
    wait_since_ms_ = -1;
  }
  return true;
}

void CStandinGame::Advance(double now_ms) {
  for (int guard = 0; guard < 1000000 && !finished_; ++guard) {
    double poll = (poll_index_ + 1) * kPollMs;
    double replay = std::numeric_limits<double>::infinity();
    if (replay_client_ >= 0 && replay_next_ < options_.replay.size()) {
      replay = replay_start_ms_ + options_.replay[replay_next_].ms;
    }
    double due = std::min(poll, replay);
    if (due > clock_ms(now_ms)) {
      break;
    }
    now_ms_ = now_ms;
    if (options_.command_wait_ms > 0 && poll <= replay && IsStepPoll(poll_index_ + 1)) {
      if (!StepMayRun(now_ms)) {
        break;
      }
      // The step runs now, and its cycle's sees follow it in their own time.
      held_ms_ = now_ms - poll * options_.slow_down;
    }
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
  if (IsStepPoll(index)) {
    Step();
  }
  double t = index * kPollMs;
  while (t >= next_visual_ms_) {
    VisualTick();
    next_visual_ms_ += kVisualMs;
  }
}

bool CStandinGame::ClockRuns() const {
  return ModeKind(mode_) == EModeKind::Running || ModeKind(mode_) == EModeKind::Penalty;
}

void CStandinGame::Step() {
  WatchCycle();
  ++steps_;
  for (SClient& c : clients_) {
    c.body_used = false;
    c.neck_used = false;
    c.kinds_this_cycle = 0;
  }
  ReleaseCoachSays();
  // A fault's frozen time ends before the clock moves: the free kick's first step
  // already counts.
  EndFault();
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
    if (c.arm_movable > 0) {
      --c.arm_movable;
    }
    if (c.arm_expires > 0) {
      --c.arm_expires;
    }
    if (p.tackle_expires > 0) {
      --p.tackle_expires;
    }
    if (p.catch_ban > 0) {
      --p.catch_ban;
    }
  }
  ball_before_step_ = field_.ball().pos;
  field_.Step(mode_ != EPlayMode::BeforeKickOff, mode_ == EPlayMode::TimeOver);
  if (mode_ != EPlayMode::TimeOver) {
    field_.ResolveCollisions(mode_ == EPlayMode::PlayOn);
  }
  AttackReplay();
  HeldBall();
  Referee();
  AttackReferee();
  KeepPositions();
  field_.UpdateStamina();
  RunScript();
  for (int slot = 0; slot < kPlayerSlots; ++slot) {
    if (clients_[slot].connected && !clients_[slot].idle) {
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
  cycle_mode_ = mode_;
}

void CStandinGame::VisualTick() {
  for (int slot = 0; slot < kPlayerSlots; ++slot) {
    SClient& c = clients_[slot];
    if (!c.connected || c.synch_see || c.idle) {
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
  // Players only: a player sends every cycle, an online coach may rightly stay
  // silent for the whole match once its types and its view are set.
  for (int id = 0; id < kCoachIdBase; ++id) {
    SClient& c = clients_[id];
    if (c.connected && !c.idle && now_ms_ - c.last_recv_ms > options_.client_timeout_ms) {
      Disconnect(id);
      Record(ClientName(id), "note", "dropped: silent for longer than the client timeout");
    }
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
      if (clients_[side * kPlayersPerSide + u].goalie) {
        order[n++] = side * kPlayersPerSide + u;
      }
    }
    for (int u = 0; u < kPlayersPerSide; ++u) {
      if (!clients_[side * kPlayersPerSide + u].goalie) {
        order[n++] = side * kPlayersPerSide + u;
      }
    }
    for (int i = 0; i < n; ++i) {
      int slot = order[i];
      if (!clients_[slot].used || type_changed_[slot]) {
        continue;
      }
      int type = 0;
      while (type < kPlayerTypeCount - 1 && used[type] >= param::pt_max) {
        ++type;
      }
      used[type]++;
      if (field_.player(slot).type != type) {
        field_.SetType(slot, type);
        field_.RestoreStamina(slot);
        AnnounceTypeChange(slot, type);
      }
    }
    for (int t = 0; t < kPlayerTypeCount; ++t) {
      if (used[t] > 0) {
        type_used_[side][t] = true;
      }
    }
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
      if (!c.connected) {
        continue;
      }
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
    if (!c.connected) {
      continue;
    }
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
      if (!clients_[s.speaker].connected) {
        continue;
      }
      int own = sp.side == me.side ? 0 : 1;
      if (!c.ear_on[own] || heard[own]) {
        continue;
      }
      double dx = sp.pos.x - me.pos.x;
      double dy = sp.pos.y - me.pos.y;
      if (std::hypot(dx, dy) > param::audio_cut_dist) {
        continue;
      }
      heard[own] = true;
      AppendInt(t, static_cast<long>(std::trunc(NormalizeDeg(std::atan2(dy, dx) / kDeg - me.body))));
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
    if (e.in_play_on) {
      if (mode_ != EPlayMode::PlayOn || play_on_cycles_ < kScriptPlayOnCycles ||
          steps_ - last_play_on_event_step_ < kScriptPlayOnCycles) {
        continue;
      }
      last_play_on_event_step_ = steps_;
    }
    e.done = true;
    switch (e.action) {
      case EScriptAction::Send: {
        for (int id = 0; id < kClientSlots; ++id) {
          bool hit = e.target == "all" || (e.target == "players" && id < kCoachIdBase) ||
                     (e.target == "team_l" && id < kPlayersPerSide) ||
                     (e.target == "team_r" && id >= kPlayersPerSide && id < kCoachIdBase) ||
                     e.target == ClientName(id);
          if (hit) {
            Send(id, e.text);
          }
        }
        break;
      }
      case EScriptAction::Referee: {
        EPlayMode m;
        if (FindPlayMode(e.text, &m) && m != EPlayMode::AfterGoalL && m != EPlayMode::AfterGoalR) {
          if ((m == EPlayMode::KickOffL || m == EPlayMode::KickOffR) && mode_ == EPlayMode::BeforeKickOff) {
            KickOff();
            if (m != mode_) {
              ChangePlayMode(m);
            }
          } else if (OffenderSide(m) >= 0) {
            // A fault: frozen, then the other side's free kick where the ball is.
            int side = OffenderSide(m);
            CallFault(static_cast<EPlayMode>(static_cast<int>(m) - side), side, field_.ball().pos);
          } else {
            if (m == EPlayMode::KickOffL || m == EPlayMode::KickOffR) {
              field_.PlaceBall(0, 0);
            }
            ChangePlayMode(m);
          }
        } else {
          RefereeSay(e.text);
        }
        break;
      }
      case EScriptAction::Ball:
        ScriptBall(e);
        break;
      case EScriptAction::SetPiece: {
        EPlayMode m;
        if (FindPlayMode(e.set_piece, &m)) {
          field_.PlaceBall(e.ball_x, e.ball_y);
          NoteEvent("ball", -1);
          ChangePlayMode(m);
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

// The ball put where a script says, and its shooter where his kick would have left
// him: the ball moved one step since, so he stands its last step (speed / ball_decay)
// plus a close kicking distance behind it, out of his kickable area as after a real
// shot. His touch is the last one, as if he had kicked.
void CStandinGame::ScriptBall(const SScriptEvent& e) {
  field_.PlaceBall(e.ball_x, e.ball_y);
  field_.ball().vel = {e.ball_vx, e.ball_vy};
  for (int slot = 0; slot < kPlayerSlots; ++slot) {
    if (ClientName(slot) != e.shooter) {
      continue;
    }
    SFieldPlayer& p = field_.player(slot);
    if (!p.on_field) {
      break;
    }
    const double speed = std::hypot(e.ball_vx, e.ball_vy);
    const double ux = speed > 0 ? e.ball_vx / speed : (p.side == 0 ? 1 : -1);
    const double uy = speed > 0 ? e.ball_vy / speed : 0;
    const double d = speed / param::ball_decay + kPlayerTypes[p.type].player_size + param::ball_size + 0.1;
    p.pos = {e.ball_x - d * ux, e.ball_y - d * uy};
    p.vel = {};
    p.body = std::atan2(uy, ux) / kDeg;
    NoteTouch(slot);
    NoteEvent("shot", slot);
    break;
  }
  if (e.shooter.empty()) {
    NoteEvent("ball", -1);
  }
}

}  // namespace standin
