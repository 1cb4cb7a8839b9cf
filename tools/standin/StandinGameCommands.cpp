// The stand-in's game: the commands of players and online coaches, checked and
// executed as the real server does.
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "tools/standin/StandinCommand.h"
#include "tools/standin/StandinGame.h"
#include "tools/standin/StandinText.h"

namespace standin {

namespace {

// These kinds share the single body command a cycle that TakePlayerCommand hands out, and
// PlayerCommand routes them to PlayerBodyCommand. A kind added here also needs its case there,
// since the default case does nothing.
bool IsBodyCommand(ECommand k) {
  return k == ECommand::Dash || k == ECommand::Turn || k == ECommand::Kick || k == ECommand::Catch ||
         k == ECommand::Move || k == ECommand::Tackle;
}

// Modes in which a kick or a tackle moves the ball: play_on, the set plays, and the
// shoot-out's kick once it may be taken.
bool KickAllowed(EPlayMode m) {
  // In the shoot-out's setup a kick moves the ball too, and is a foul.
  return ModeKind(m) == EModeKind::Running || m == EPlayMode::PenaltySetupL ||
         m == EPlayMode::PenaltySetupR || m == EPlayMode::PenaltyReadyL || m == EPlayMode::PenaltyReadyR ||
         m == EPlayMode::PenaltyTakenL || m == EPlayMode::PenaltyTakenR;
}

// The head of an XPM tile: exactly four integers between blanks. Each is
// range-checked before it becomes an int.
bool ReadXpmHead(const std::string& head, int values[4]) {
  // strtol needs a terminated string, which is why the head comes as a std::string and not as a
  // view into the tile.
  const char* p = head.c_str();
  for (int i = 0; i < 4; ++i) {
    char* end = nullptr;
    // strtol sets errno on overflow but does not clear it on success, so a stale ERANGE would
    // reject a good number.
    errno = 0;
    const long v = std::strtol(p, &end, 10);
    // end == p means no digits were found: the head "8 8 2" fails here at i = 3.
    if (end == p || errno == ERANGE || v < -1000000 || v > 1000000) {
      return false;
    }
    values[i] = static_cast<int>(v);
    p = end;
  }
  // Trailing blanks are fine, anything else is not: "8 8 2 1 5" stops at the 5 and the head is
  // refused.
  while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\f' || *p == '\v') {
    ++p;
  }
  return *p == '\0';
}

}  // namespace

// Turns a team word into side 0 (left) or 1 (right), or -1 when nothing matches. The fixed words
// are tried before the names, so a team called "our" or "l" cannot be reached by its name.
// own_side must be 0 or 1.
int CStandinGame::SideNamed(std::string_view word, int own_side) const {
  if (word == "our" || word == "opp") {
    return word == "our" ? own_side : 1 - own_side;
  }
  if (word == "l" || word == "r") {
    return word == "l" ? 0 : 1;
  }
  for (int s = 0; s < 2; ++s) {
    // A side without a name is skipped, else an empty word would match it.
    if (word == team_names_[s] && !team_names_[s].empty()) {
      return s;
    }
  }
  return -1;
}

// Runs the commands of one datagram in order. A malformed command or one whose handler returns
// false drops the rest, but what ran before it stays in effect.
void CStandinGame::PlayerCommands(int id, std::string_view text) {
  std::string_view rest = text;
  // A datagram that does not even start as a command is dropped without an answer.
  std::size_t first = rest.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos || rest[first] != '(') {
    return;
  }
  for (;;) {
    SCommand cmd;
    // ParseCommand moves rest past what it read, so the difference in length is the command's own
    // text: 30 characters before and 18 after give the first 12. On a failure answering_ gets all
    // that is left.
    const std::string_view before = rest;
    EParse r = ParseCommand(rest, false, &cmd);
    answering_ = r == EParse::Ok ? before.substr(0, before.size() - rest.size()) : rest;
    if (r == EParse::End) {
      return;
    }
    if (r != EParse::Ok) {
      Send(id, "(error illegal_command_form)");
      return;
    }
    // A refused body command is skipped alone. In a datagram with dash, turn and say, the dash
    // runs, the turn is dropped without an answer and the say still runs.
    if (!TakePlayerCommand(id, cmd.kind)) {
      continue;
    }
    if (!PlayerCommand(id, cmd)) {
      return;
    }
  }
}

// Counts the command, then decides whether it may run. The tally comes first so that refused body
// commands still show up in body_sent, while body_executed counts those let through.
bool CStandinGame::TakePlayerCommand(int id, ECommand kind) {
  SClient& c = clients_[id];
  const bool body = IsBodyCommand(kind);
  TallyCommand(id, static_cast<int>(kind), body);
  if (!body) {
    return true;
  }
  // One body command a cycle; none while a tackle freezes the player, none after the match.
  if (c.body_used || field_.player(id).tackle_expires > 0 || mode_ == EPlayMode::TimeOver) {
    return false;
  }
  // The cycle's body command is spent here, before it is carried out: a kick that then misses or
  // comes in the wrong mode is not given back. Step clears the flag.
  c.body_used = true;
  c.tally.body_executed++;
  return true;
}

// Carries out one command that TakePlayerCommand has let through. The result tells PlayerCommands
// whether to go on with the datagram; it is false after a bye, since the client is then
// disconnected.
bool CStandinGame::PlayerCommand(int id, const SCommand& cmd) {
  SClient& c = clients_[id];
  int side = id / kPlayersPerSide;
  if (IsBodyCommand(cmd.kind)) {
    PlayerBodyCommand(id, cmd);
    return true;
  }
  switch (cmd.kind) {
    case ECommand::TurnNeck:
      // The neck has its own allowance next to the body's, so a turn and a turn_neck fit in one
      // cycle. A second turn_neck is dropped without an answer.
      if (!c.neck_used) {
        c.neck_used = true;
        c.turn_neck++;
        field_.TurnNeck(id, cmd.a);
      }
      return true;
    case ECommand::Say:
      PlayerSay(id, cmd.text);
      return true;
    case ECommand::ChangeView:
      c.view_width = cmd.width;
      // A negative quality leaves the present one alone. In synch_see mode the quality stays at
      // the 1 set when the mode was switched on; only the width can change.
      if (cmd.quality >= 0 && !c.synch_see) {
        c.view_quality = cmd.quality;
      }
      c.change_view++;
      return true;
    case ECommand::PointTo:
    case ECommand::PointToOff:
      PlayerPointTo(id, cmd);
      return true;
    case ECommand::AttentionTo:
    case ECommand::AttentionToOff:
      PlayerAttentionTo(id, cmd);
      return true;
    case ECommand::Ear:
      return PlayerEar(id, cmd);
    case ECommand::Clang:
      PlayerClang(id, cmd);
      return true;
    case ECommand::SenseBody:
      Send(id, SenseBodyText(id));
      return true;
    case ECommand::Score:
      // The asker's own score comes first: at 2 to 1 for the left side, a left player reads "2 1"
      // and a right player "1 2".
      Send(id, "(score " + std::to_string(time_) + " " + std::to_string(score_[side]) + " " +
                   std::to_string(score_[1 - side]) + ")");
      return true;
    case ECommand::Bye:
      Disconnect(id);
      return false;
    case ECommand::Done:
      return true;
    case ECommand::SynchSee:
      // From here on VisualTick passes this client over and Step sends its sees, one every
      // view_width + 1 steps.
      c.synch_see = true;
      c.view_quality = 1;
      Send(id, "(ok synch_see)");
      return true;
    case ECommand::GaussianSee:
      Send(id, "(ok gaussian_see)");
      return true;
    case ECommand::Compression:
      Send(id, "(ok compression " + std::to_string(cmd.i1) + ")");
      return true;
    default:
      // An init or reconnect on the player's own port.
      Send(id, "(error illegal_command_form)");
      return false;
  }
}

// Expects a command already admitted by TakePlayerCommand and does not check the allowance again.
// Dash, turn and tackle are counted whenever they run, kick and move only when they succeed.
void CStandinGame::PlayerBodyCommand(int id, const SCommand& cmd) {
  SClient& c = clients_[id];
  SFieldPlayer& fp = field_.player(id);
  int side = id / kPlayersPerSide;
  switch (cmd.kind) {
    case ECommand::Dash:
      field_.Dash(id, cmd.a, cmd.has_b ? cmd.b : 0.0);
      c.dash++;
      break;
    case ECommand::Turn:
      c.turn_angle = field_.Turn(id, cmd.a);
      c.turn++;
      c.turn_moment = cmd.a;
      break;
    case ECommand::Kick: {
      // A ball a goalie holds after its catch is out of everyone else's reach.
      const bool allowed = KickAllowed(mode_) && (ball_holder_ < 0 || ball_holder_ == id);
      // Only a wrong mode counts as ignored; a kick refused because another player holds the ball
      // does not.
      if (!KickAllowed(mode_)) {
        c.tally.ignored++;
      }
      // The && matters: field_.Kick moves the ball, so it must not be called when the kick is not
      // allowed.
      const bool kicked = allowed && field_.Kick(id, cmd.a, cmd.b);
      if (kicked) {
        c.kick++;
        NoteEvent("kick", id);
      }
      // The shoot-out hears only of kicks that reached the ball. In other modes PlayerKickCommand
      // is told of an allowed kick that failed as well, with the flag to tell them apart.
      if (ModeKind(mode_) == EModeKind::Penalty) {
        if (kicked) {
          PenaltyKick(id);
        }
      } else if (allowed) {
        PlayerKickCommand(id, kicked);
      }
      break;
    }
    case ECommand::Catch:
      GoalieCatch(id, cmd.a);
      break;
    case ECommand::Move: {
      // Each side gives positions as if it played from left to right, so the right side's are
      // turned by half a circle: its move to (-10, 5) becomes (10, -5) on the field.
      double x = side == 0 ? cmd.a : -cmd.a;
      double y = side == 0 ? cmd.b : -cmd.b;
      if (PlayerMove(id, x, y)) {
        c.move++;
        NoteEvent("move", id, fp.pos);
        // cmd.a is still in the player's own view, so one test serves both sides: beyond minus his
        // radius his body reaches the halfway line. The warning does not undo the move.
        if (mode_ == EPlayMode::BeforeKickOff && cmd.a >= -kPlayerTypes[fp.type].player_size) {
          Send(id, "(warning moving_to_opponent_field)");
        }
      } else {
        c.tally.ignored++;
      }
      break;
    }
    case ECommand::Tackle:
      c.tackle_count++;
      // Set before the mode is looked at, so a tackle with the ball out of play freezes the player
      // too. TakePlayerCommand then refuses his body commands until Step has counted this down to
      // zero.
      fp.tackle_expires = param::tackle_cycles;
      if (!KickAllowed(mode_)) {
        c.tally.ignored++;
      }
      if (KickAllowed(mode_) && (ball_holder_ < 0 || ball_holder_ == id)) {
        const bool kicked = field_.Tackle(id, cmd.a);
        if (kicked) {
          NoteEvent("tackle", id);
        }
        if (ModeKind(mode_) == EModeKind::Penalty) {
          if (kicked) {
            PenaltyKick(id);
          }
        } else {
          PlayerKickCommand(id, kicked);
        }
      }
      break;
    default:
      break;
  }
}

void CStandinGame::PlayerSay(int id, std::string_view text) {
  SClient& c = clients_[id];
  int side = id / kPlayersPerSide;
  if (text.size() > static_cast<std::size_t>(param::say_msg_size)) {
    c.tally.ignored++;
    return;  // dropped silently, not counted
  }
  c.say++;
  // Bounded: at most kMaxSaysPerCycle of one player are kept for the next sense_body.
  if (std::count_if(says_.begin(), says_.end(), [id](const SSay& s) { return s.speaker == id; }) <
      kMaxSaysPerCycle) {
    // The text is copied because the view belongs to the datagram, while the message waits until
    // DeliverSays sends it in the next step and empties the list.
    says_.push_back({id, std::string(text)});
  }
  std::string toCoach = "(hear " + std::to_string(time_) + " (p \"" + team_names_[side] + "\" " +
                        std::to_string(id % kPlayersPerSide + 1) + ") \"" + std::string(text) + "\")";
  // Both coaches hear every accepted say at once, without the distance and ear checks of
  // DeliverSays, even when the message was over the cycle's bound and not kept for the players.
  Send(kCoachIdBase, toCoach);
  Send(kCoachIdBase + 1, toCoach);
}

// Raises or lowers the pointing arm. While arm_movable is above zero both are refused; Step counts
// it and arm_expires down.
void CStandinGame::PlayerPointTo(int id, const SCommand& cmd) {
  SClient& c = clients_[id];
  SFieldPlayer& fp = field_.player(id);
  if (c.arm_movable != 0) {
    c.tally.ignored++;
    return;
  }
  if (cmd.kind == ECommand::PointToOff) {
    c.arm_expires = 0;
    c.arm_count++;
    return;
  }
  // The direction is relative to where the player looks: body 30, neck 20 and an argument of 10
  // give 60 degrees on the field. The target is a fixed point and does not follow the player
  // afterwards.
  double dir = (fp.body + fp.neck + cmd.b) * kDeg;
  c.arm_target = {fp.pos.x + cmd.a * std::cos(dir), fp.pos.y + cmd.a * std::sin(dir)};
  c.arm_expires = static_cast<int>(param::point_to_duration);
  c.arm_movable = static_cast<int>(param::point_to_ban);
  c.arm_count++;
}

// Focus moves only to a connected player other than the sender. A bad request leaves the old focus
// in place and counts as ignored.
void CStandinGame::PlayerAttentionTo(int id, const SCommand& cmd) {
  SClient& c = clients_[id];
  if (cmd.kind == ECommand::AttentionToOff) {
    c.focus_side = -1;
    c.focus_unum = 0;
    c.focus_count++;
    return;
  }
  int target = SideNamed(cmd.word, id / kPlayersPerSide);
  if (target >= 0 && cmd.i1 >= 1 && cmd.i1 <= kPlayersPerSide) {
    // Numbers start at 1 and slots at 0: number 3 of the right side is slot kPlayersPerSide + 2.
    int slot = target * kPlayersPerSide + cmd.i1 - 1;
    if (slot != id && clients_[slot].connected) {
      c.focus_side = target;
      c.focus_unum = cmd.i1;
      c.focus_count++;
      return;
    }
  }
  c.tally.ignored++;
}

// Switches hearing of one team, or of both when no team is named. An unknown team returns false
// and so ends the datagram.
bool CStandinGame::PlayerEar(int id, const SCommand& cmd) {
  SClient& c = clients_[id];
  int side = id / kPlayersPerSide;
  int which[2] = {1, 1};  // own team, opponents
  if (!cmd.word.empty()) {
    int s = SideNamed(cmd.word, side);
    if (s < 0) {
      Send(id, "(error no team with name " + std::string(cmd.word) + ")");
      return false;
    }
    // Exactly one entry stays set. The order, own team first, is the one DeliverSays uses to index
    // ear_on.
    which[0] = s == side;
    which[1] = s != side;
  }
  for (int k = 0; k < 2; ++k) {
    if (which[k]) {
      c.ear_on[k] = cmd.on;
    }
  }
  return true;
}

// Stores the range that ReleaseCoachSays checks before it passes on a coach's message: it needs a
// minimum of at most 8 and a maximum of at least 7. A player with 8..8 gets no answer here but
// still receives the messages.
void CStandinGame::PlayerClang(int id, const SCommand& cmd) {
  SClient& c = clients_[id];
  int side = id / kPlayersPerSide;
  c.clang_min = cmd.i1;
  c.clang_max = cmd.i2;
  // The recordings show "(ok clang (ver 7 8))" for the range 7..8 and no answer for
  // 8..8: the answer is given for a range that holds version 7.
  if (cmd.i1 <= 7 && cmd.i2 >= 7) {
    Send(id, "(ok clang (ver " + std::to_string(cmd.i1) + " " + std::to_string(cmd.i2) + "))");
  }
  std::string toCoach = "(clang (ver (p \"" + team_names_[side] + "\" " +
                        std::to_string(id % kPlayersPerSide + 1) + (c.goalie ? " goalie" : "") + ") " +
                        std::to_string(cmd.i1) + " " + std::to_string(cmd.i2) + "))";
  Send(kCoachIdBase + side, toCoach);
}

void CStandinGame::TallyCommand(int id, int kind, bool body) {
  SClient& c = clients_[id];
  if (body) {
    c.tally.body_sent++;
  }
  // A change_view alone does not count as this cycle's commands, so StepMayRun goes on waiting for
  // the player's real ones.
  if (kind != static_cast<int>(ECommand::ChangeView)) {
    c.commanded_step = steps_;
  }
  // Shifting a 64-bit value by 64 or more is undefined, so a kind outside the range is left out of
  // the masks.
  if (kind >= 0 && kind < 64) {
    const std::uint64_t bit = std::uint64_t{1} << kind;
    // Step clears this mask, so the same kind in two separate datagrams of one cycle counts as
    // twice.
    if (c.kinds_this_cycle & bit) {
      c.tally.twice++;
      if (kind == static_cast<int>(ECommand::ChangeView)) {
        c.tally.views_twice++;
      }
    }
    if (c.kinds_this_datagram & bit) {
      c.tally.repeats++;
    }
    c.kinds_this_cycle |= bit;
    c.kinds_this_datagram |= bit;
  }
}

// Takes field coordinates, already turned for the right side. It returns false with the player
// left where he was, and the caller counts that as ignored.
bool CStandinGame::PlayerMove(int slot, double x, double y) {
  SClient& c = clients_[slot];
  bool setup =
      mode_ == EPlayMode::BeforeKickOff || mode_ == EPlayMode::AfterGoalL || mode_ == EPlayMode::AfterGoalR;
  int side = slot / kPlayersPerSide;
  // The goalie holding the ball after its catch, in its own free kick.
  bool goalieFreeKick = c.goalie && ball_holder_ == slot && mode_ == ModeOfSide(EPlayMode::FreeKickL, side);
  // This must come before the clamps: std::clamp hands a NaN back unchanged, and it would become
  // the player's position.
  if (!std::isfinite(x) || !std::isfinite(y)) {
    return false;
  }
  if (setup) {
    // The limits lie outside the lines at 52.5 and 34, so players may stand beside the pitch:
    // (100, -50) becomes (60, -45).
    field_.Move(slot, std::clamp(x, -60.0, 60.0), std::clamp(y, -45.0, 45.0));
    return true;
  }
  if (goalieFreeKick) {
    // Tested before the count goes up, so exactly goalie_max_moves moves succeed, and a refused
    // one is not counted.
    if (c.goalie_moves >= param::goalie_max_moves) {
      Send(slot, "(error too_many_moves)");
      return false;
    }
    c.goalie_moves++;
    // Inside its own penalty area; the ball stays in front of it.
    const double inner = -52.5 + param::penalty_area_length;
    // Mirrored so that one clamp serves both ends, then mirrored back. With an area 16.5 long,
    // inner is -36: a right goalie asking for x = 30 has own_x = -30, which is clamped to -36 and
    // put at x = 36.
    double own_x = side == 0 ? x : -x;
    own_x = std::clamp(own_x, -52.5, inner);
    field_.Move(slot, side == 0 ? own_x : -own_x,
                std::clamp(y, -param::penalty_area_width / 2, param::penalty_area_width / 2));
    // Step calls this as well, but only in the next cycle; until then the ball would lie where the
    // goalie stood before.
    HeldBall();
    return true;
  }
  return false;
}

// The same loop as PlayerCommands, but without a limit per cycle and without tallies. An unknown
// command and a malformed one get different errors, and either drops the rest of the datagram.
void CStandinGame::CoachCommands(int id, std::string_view text) {
  std::string_view rest = text;
  for (;;) {
    SCommand cmd;
    const std::string_view before = rest;
    EParse r = ParseCommand(rest, true, &cmd);
    answering_ = r == EParse::Ok ? before.substr(0, before.size() - rest.size()) : rest;
    if (r == EParse::End) {
      return;
    }
    if (r == EParse::Unknown) {
      Send(id, "(error unknown_command)");
      return;
    }
    if (r != EParse::Ok) {
      Send(id, "(error illegal_command_form)");
      return;
    }
    switch (cmd.kind) {
      case ECommand::Eye:
        clients_[id].eye = cmd.on;
        Send(id, cmd.on ? "(ok eye on)" : "(ok eye off)");
        break;
      case ECommand::ChangePlayerType:
        CoachChangePlayerType(id, cmd.i1, cmd.i2);
        break;
      case ECommand::CoachSay:
        // The same text goes in twice; CoachSay uses the first for freeform and the second for the
        // other kinds.
        CoachSay(id, cmd.word, cmd.text, cmd.text);
        break;
      case ECommand::TeamGraphic:
        CoachTeamGraphic(id, cmd.i1, cmd.i2, cmd.text, cmd.quoted);
        break;
      case ECommand::Look:
        Send(id, SeeGlobalText(true));
        break;
      case ECommand::TeamNames: {
        std::string t = "(ok team_names";
        for (int s = 0; s < 2; ++s) {
          if (!team_names_[s].empty()) {
            t += s == 0 ? " (team l " : " (team r ";
            t += team_names_[s];
            t += ')';
          }
        }
        t += ")\n";
        Send(id, t);
        break;
      }
      case ECommand::CheckBall: {
        const SBall& b = field_.ball();
        const char* where = "in_field";
        // The goal is tested first, since a ball in it is also out of the field. With a goal about
        // 14 wide and a small ball, x = -53 and y = 2 give goal_l, while x = -53 and y = 20 fall
        // through to out_of_field.
        if (std::fabs(b.pos.x) > 52.5 + param::ball_size && std::fabs(b.pos.y) < param::goal_width / 2) {
          where = b.pos.x < 0 ? "goal_l" : "goal_r";
        } else if (std::fabs(b.pos.x) > 52.5 + param::ball_size ||
                   std::fabs(b.pos.y) > 34 + param::ball_size) {
          where = "out_of_field";
        }
        Send(id, "(ok check_ball " + std::to_string(time_) + " " + where + ")");
        break;
      }
      case ECommand::Bye:
        Disconnect(id);
        return;
      case ECommand::Compression:
        Send(id, "(ok compression " + std::to_string(cmd.i1) + ")");
        break;
      case ECommand::Done:
      case ECommand::Ear:
        break;
      default:
        Send(id, "(error illegal_command_form)");
        return;
    }
  }
}

// Handles a coach's type change, and with type -1 the naming of a goalie. The order of the checks
// decides which refusal is sent when several apply, and nothing is changed until all have passed.
void CStandinGame::CoachChangePlayerType(int id, int unum, int type) {
  int side = id - kCoachIdBase;
  bool afterKickOff = kicked_off_once_;
  if (type == -1) {
    // The goalie form.
    if (mode_ == EPlayMode::PlayOn) {
      Send(id, "(warning cannot_change_goalie_while_playon)");
      return;
    }
    if (unum < 1 || unum > kPlayersPerSide || !clients_[side * kPlayersPerSide + unum - 1].used) {
      Send(id, "(warning no_such_player)");
      return;
    }
    for (int u = 0; u < kPlayersPerSide; ++u) {
      if (clients_[side * kPlayersPerSide + u].goalie) {
        Send(id, "(error goalie_already_exists)");
        return;
      }
    }
    // The flag is kept both with the client and with the field player; set them together or the
    // two will disagree.
    clients_[side * kPlayersPerSide + unum - 1].goalie = true;
    field_.player(side * kPlayersPerSide + unum - 1).goalie = true;
    Send(id, "(ok change_player_type " + std::to_string(unum) + " goalie)");
    return;
  }
  if (mode_ == EPlayMode::PlayOn) {
    Send(id, "(warning cannot_sub_while_playon)");
    return;
  }
  if (ModeKind(mode_) == EModeKind::Penalty) {
    Send(id, "(warning cannot_sub_while_penalty_shootouts)");
    return;
  }
  // Changes before the first kick-off are free. Afterwards each one uses up a substitution, even
  // one to the type the player already has.
  if (afterKickOff && subs_[side] >= param::subs_max) {
    Send(id, "(warning no_subs_left)");
    return;
  }
  if (type < 0 || type >= kPlayerTypeCount) {
    Send(id, "(error out_of_range_player_type)");
    return;
  }
  // type_used_ is first filled by AssignTypesAtKickOff, so after the kick-off a type that the side
  // has already fielded cannot come on again.
  if (afterKickOff && type_used_[side][type]) {
    Send(id, "(warning no_left_of_that_type)");
    return;
  }
  if (unum < 1 || unum > kPlayersPerSide || !clients_[side * kPlayersPerSide + unum - 1].used) {
    Send(id, "(warning no_such_player)");
    return;
  }
  int slot = side * kPlayersPerSide + unum - 1;
  int onField = 0;
  for (int u = 0; u < kPlayersPerSide; ++u) {
    int s = side * kPlayersPerSide + u;
    // Before the first kick-off only types the coach has set are counted, because
    // AssignTypesAtKickOff may still replace the others. With pt_max at 1, giving type 3 to number
    // 5 makes the same request for number 7 fail.
    if (s != slot && clients_[s].used && field_.player(s).type == type &&
        (type_changed_[s] || kicked_off_once_)) {
      ++onField;
    }
  }
  if (onField >= param::pt_max && field_.player(slot).type != type) {
    Send(id, "(warning max_of_that_type_on_field)");
    return;
  }
  if (afterKickOff) {
    subs_[side]++;
    type_used_[side][type] = true;
  }
  // Marks the choice as the coach's, so AssignTypesAtKickOff leaves this player alone and counts
  // his type as taken.
  type_changed_[slot] = true;
  field_.SetType(slot, type);
  field_.RestoreStamina(slot);
  AnnounceTypeChange(slot, type);
  Send(id, "(ok change_player_type " + std::to_string(unum) + " " + std::to_string(type) + ")");
}

// The player's own side learns the new type, the other side only which number changed.
void CStandinGame::AnnounceTypeChange(int slot, int type) {
  int side = slot / kPlayersPerSide;
  std::string own =
      "(change_player_type " + std::to_string(slot % kPlayersPerSide + 1) + " " + std::to_string(type) + ")";
  std::string opp = "(change_player_type " + std::to_string(slot % kPlayersPerSide + 1) + ")";
  for (int id = 0; id < kPlayerSlots; ++id) {
    Send(id, id / kPlayersPerSide == side ? own : opp);
  }
  Send(kCoachIdBase + side, own);
  // The other side's coach: for side 0 this is the second coach slot, for side 1 the first.
  Send(kCoachIdBase + 1 - side, opp);
}

// Checks a coach's message and queues it. ReleaseCoachSays sends it to the side's players at a
// later step, in order of arrival; during play_on it first waits clang_mess_delay cycles.
void CStandinGame::CoachSay(int id, std::string_view kind, std::string_view text, std::string_view clang) {
  SClient& c = clients_[id];
  int side = id - kCoachIdBase;
  if (kind.empty()) {
    Send(id, "(error could_not_parse_say)");
    return;
  }
  std::string message;
  if (kind == "freeform") {
    if (text.size() > static_cast<std::size_t>(param::say_coach_msg_size)) {
      Send(id, "(error could_not_parse_say)");
      return;
    }
    for (char ch : text) {
      if (!IsSayCharacter(ch)) {
        Send(id, "(error could_not_parse_say)");
        return;
      }
    }
    if (mode_ == EPlayMode::PlayOn) {
      // During play_on, freeform passes only in short windows: cycles 601 to 619, then 1200 to
      // 1219, 1800 to 1819 and so on. Cycle 600 itself is refused.
      long cyc = play_on_cycles_;
      if (!(cyc > 600 && cyc % 600 < 20)) {
        Send(id, "(error cannot_say_freeform_while_playon)");
        return;
      }
    }
    if (c.freeforms >= param::say_coach_cnt_max) {
      Send(id, "(error said_too_many_freeform_messages)");
      return;
    }
    c.freeforms++;
    message = "(freeform \"" + std::string(text) + "\")";
  } else {
    // For these kinds only the name is checked here; the text goes on to the players as it came.
    if (kind != "info" && kind != "advice" && kind != "define" && kind != "meta" && kind != "del" &&
        kind != "rule") {
      Send(id, "(error could_not_parse_say)");
      return;
    }
    message = std::string(clang);
  }
  // The queue is shared by both coaches and all kinds, so one side's messages can fill it for the
  // other, whatever kind the error names.
  if (coach_says_.size() >= kMaxCoachSays) {
    Send(id, "(error said_too_many_" + std::string(kind) + "_messages)");
    return;
  }
  Send(id, "(ok say)");
  coach_says_.push_back({side, message, time_, play_on_cycles_});
}

// Checks the form of a team graphic and answers; the picture itself is not kept.
void CStandinGame::CoachTeamGraphic(int id, int x, int y, std::string_view tile, bool parsed) {
  if (mode_ != EPlayMode::BeforeKickOff) {
    Send(id, "(warning only_before_kick_off)");
    return;
  }
  // The tile: "W H NCOLORS CPP", NCOLORS colour lines, then H pixel rows of W * CPP
  // characters each, all quoted.
  std::vector<std::string_view> strings;
  std::size_t pos = 0;
  bool ok = parsed;
  while (ok && pos < tile.size()) {
    std::size_t open = tile.find('"', pos);
    if (open == std::string_view::npos) {
      break;
    }
    // Text between the quoted strings is skipped, but an opening quote without its partner makes
    // the whole tile invalid.
    std::size_t close = tile.find('"', open + 1);
    if (close == std::string_view::npos) {
      ok = false;
      break;
    }
    strings.push_back(tile.substr(open + 1, close - open - 1));
    pos = close + 1;
    // Bounds the work on a long datagram. An 8 by 8 tile with all 256 colours has 1 + 256 + 8 =
    // 265 strings and still fits.
    if (strings.size() > 300) {
      ok = false;
    }
  }
  int w = 0, h = 0, colours = 0, cpp = 0;
  if (ok && !strings.empty()) {
    std::string head(strings[0]);
    // Zeroed because the values are read below even when ReadXpmHead gave up before filling them
    // all.
    int values[4] = {};
    if (!ReadXpmHead(head, values)) {
      ok = false;
    }
    w = values[0];
    h = values[1];
    colours = values[2];
    cpp = values[3];
    // With every value positive and small, the sums and products below cannot overflow or turn
    // negative before the casts to size_t.
    if (!ok || w < 1 || h < 1 || colours < 1 || colours > 256 || cpp < 1 || cpp > 2 || w > 256 || h > 256) {
      ok = false;
    }
  } else {
    ok = false;
  }
  // This must come before the row loop, which indexes strings without a check of its own. An 8 by
  // 8 tile with 2 colours needs 11 strings, its pixel rows being 3 to 10.
  if (ok && strings.size() != static_cast<std::size_t>(1 + colours + h)) {
    ok = false;
  }
  if (ok) {
    for (int r = 0; r < h; ++r) {
      if (strings[1 + colours + r].size() != static_cast<std::size_t>(w * cpp)) {
        ok = false;
      }
    }
  }
  if (!ok) {
    Send(id, "(error invalid_xpm_data)");
    return;
  }
  // Looked at only once the tile is known to be well formed, so a proper 16 by 16 tile gets this
  // warning and not the data error.
  if (w != 8 || h != 8) {
    Send(id, "(warning invalid_tile_size)");
    return;
  }
  if (x < 0 || x > 31 || y < 0 || y > 7) {
    Send(id, "(warning invalid_tile_location)");
  }
  Send(id, "(ok team_graphic " + std::to_string(x) + " " + std::to_string(y) + ")");
}

}  // namespace standin
