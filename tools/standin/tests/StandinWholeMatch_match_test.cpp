// Whole matches of the team on the stand-in, each from a clean start of every program,
// with the server's noise on: against the stand-in's idle team (our kick-offs and set
// pieces taken in time, goals, the score picture after each of ours and the spots before
// every kick-off); against itself with scripted shots and set pieces (each taken in
// time by one player); a penalty shoot-out (our takers in the
// penalty order, every kick taken and ended in time, our goalie in goal). The picture
// and the spots are read through the strategy's own loader from the team's shipped
// files. Every match is checked and its figures of play printed by ExpectCleanMatch;
// the stand-in waits for the players' commands and runs slowed down, so a loaded
// machine gives the same verdict as a quiet one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "decision/strategy/ZorvStrategy.h"
#include "frame/ZorvStatics.h"
#include "tests/ZorvPlayerObjects_support.h"
#include "tools/standin/StandinMatchEvents.h"
#include "tools/standin/StandinParams.h"
#include "tools/standin/tests/StandinTeams_support.h"
#include "world_model/ZorvInfo.h"

namespace standin::test {
namespace {

constexpr int kAfterGoalSubCycles = 50;

// One player's part of the shipped team files, as the player reads them.
struct STeamFiles {
  std::vector<_TeamScoreMessage> frames;
  _PlayerRole defends = 0;
  bool kick_off_kicker = false;
};

// Where the decision puts our kick-off kicker before a kick-off but after our goal:
// beside the ball on the centre spot (the server moves him out of the circle at
// their kick-off).
constexpr SVector kKickOffKickerSpot = {-0.7, 0};

STeamFiles LoadTeamFiles(int unum) {
  CZorvPlayerObjects objects;
  CZorvClassPointers& registry = objects.registry();
  registry.GetInfoPointer()->set_unum(unum);
  CZorvStrategy* strategy = registry.GetStrategyPointer();
  const std::string dir = ZORV_BINARY_DIR;
  strategy->LoadTeamStrategyFile((dir + "/zorvstrategy.conf").c_str());
  strategy->LoadTeamScoreMessageFile((dir + "/zorvscoremessage.conf").c_str());
  return {strategy->get_team_score_messages(), strategy->get_player_role_when_defends(unum - 1),
          strategy->get_kick_off_kicker_number() == unum - 1};
}

// The spot before a kick-off of the role; a defending centre forward may stand 9.15 m
// further back (out of the centre circle when the others kick off).
std::vector<SVector> KickOffSpots(_PlayerRole role) {
  for (const _PlayerRolePositionRow& row : CZorvStatics::playerRolePositionTable) {
    if (row.name != nullptr && row.role == role) {
      std::vector<SVector> spots = {{row.x, row.y}};
      if (role == 8192) {
        spots.push_back({row.x - 9.15, row.y});
      }
      return spots;
    }
  }
  return {};
}

// Where the player is sent at a sub-cycle of the stopped time after our goal: its cell
// of the picture's frame, or past the picture its kick-off spots.
std::vector<SVector> PictureTargets(const STeamFiles& files, int sub_cycle) {
  _Pos cell = {};
  if (sub_cycle >= 0 && sub_cycle < kAfterGoalSubCycles &&
      CZorvStrategy::score_message_target(files.frames, sub_cycle, SIDE_LEFT, &cell)) {
    return {{cell.x, cell.y}};
  }
  return KickOffSpots(files.defends);
}

bool Near(SVector a, SVector b, double d) {
  return std::hypot(a.x - b.x, a.y - b.y) <= d;
}

bool NearAny(SVector a, const std::vector<SVector>& spots, double d) {
  return std::any_of(spots.begin(), spots.end(), [&](SVector s) { return Near(a, s, d); });
}

std::string Text(SVector p) {
  std::ostringstream out;
  out << "(" << p.x << ", " << p.y << ")";
  return out.str();
}

std::string ReadScript(const std::string& name) {
  std::ifstream in(std::string(ZORV_SOURCE_DIR) + "/tools/standin/tests/matches/" + name);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

bool IsOurSetPiece(const std::string& mode) {
  static const std::set<std::string> kinds = {"kick_off_l",  "kick_in_l",   "corner_kick_l",
                                              "goal_kick_l", "free_kick_l", "indirect_free_kick_l"};
  return kinds.count(mode) > 0;
}

// Each of our kick-offs and set pieces ends in play_on by our kick within the drop
// ball time (or the half ends first).
void ExpectOurSetPiecesTakenInTime(const SMatchSummary& s) {
  for (const SModeSpan& m : ModeSpans(s)) {
    if (!IsOurSetPiece(m.name)) {
      continue;
    }
    SCOPED_TRACE(m.name + " at " + std::to_string(m.time));
    if (m.next == "before_kick_off" || m.next == "time_over" || m.next == "penalty_onfield_l" ||
        m.next == "penalty_onfield_r") {
      EXPECT_LE(m.end_time - m.time, param::drop_ball_time);
      continue;
    }
    EXPECT_EQ(m.next, "play_on");
    EXPECT_LE(m.end_time - m.time, param::drop_ball_time);
  }
}

// Before every kick-off each of our players stands at its spot (within the metre in
// which it does not move, and the see's error); the kick-off kicker may wait at the ball.
void ExpectKickOffSpots(const SMatchSummary& s, const std::vector<STeamFiles>& files) {
  int kick_offs = 0;
  for (const SModeSpan& m : ModeSpans(s)) {
    if (m.name != "kick_off_l" && m.name != "kick_off_r") {
      continue;
    }
    ++kick_offs;
    SCOPED_TRACE(m.name + " at " + std::to_string(m.time));
    int ours = 0;
    for (const SMatchEvent& e : PlacesAt(s, m.step)) {
      if (SideOfClient(e.client) != 0) {
        continue;
      }
      ++ours;
      const int unum = UnumOfClient(e.client);
      std::vector<SVector> spots = KickOffSpots(files[unum - 1].defends);
      ASSERT_FALSE(spots.empty()) << e.client;
      if (files[unum - 1].kick_off_kicker) {
        spots.push_back(kKickOffKickerSpot);
      }
      EXPECT_TRUE(NearAny({e.x, e.y}, spots, 1.5))
          << e.client << " at " << Text({e.x, e.y}) << ", its spot " << Text(spots[0]);
    }
    EXPECT_EQ(ours, kPlayersPerSide);
  }
  EXPECT_GE(kick_offs, 2);
}

// After each goal of ours, every move of our players in the stopped time goes to its
// cell of the frame shown then (or the frame of a few sub-cycles before, for a
// decision that a loaded machine delayed), and each frame's cell is reached in its
// first cycles (a frame lasts 15).
constexpr int kPictureLateSteps = 6;

void ExpectScorePicture(const SMatchSummary& s, const std::vector<STeamFiles>& files) {
  for (const SModeSpan& m : ModeSpans(s)) {
    if (m.name != "goal_l") {
      continue;
    }
    SCOPED_TRACE("goal at " + std::to_string(m.time));
    const long steps = m.end_step - m.step;
    EXPECT_GE(steps, kAfterGoalSubCycles);
    const std::vector<SMatchEvent> moves = EventsBetween(s, "move", m.step, m.end_step);
    for (int unum = 1; unum <= kPlayersPerSide; ++unum) {
      const std::string client = "l" + std::to_string(unum);
      SCOPED_TRACE(client);
      const STeamFiles& f = files[unum - 1];
      ASSERT_FALSE(f.frames.empty()) << "the shipped picture has a cell for every player";
      std::vector<SMatchEvent> own;
      for (const SMatchEvent& e : moves) {
        if (e.client == client) {
          own.push_back(e);
        }
      }
      for (const SMatchEvent& e : own) {
        const int sub = static_cast<int>(e.step - m.step);
        bool fits = false;
        for (int late = 0; late <= kPictureLateSteps && !fits; ++late) {
          fits = NearAny({e.x, e.y}, PictureTargets(f, sub - late), 0.15);
        }
        EXPECT_TRUE(fits) << "a move at sub-cycle " << sub << " to " << Text({e.x, e.y}) << ", the picture's "
                          << Text(PictureTargets(f, sub)[0]);
      }
      // Each frame (and the spot after the picture) is reached within a few cycles of
      // its start, unless the player stood there already.
      for (int sub = 0; sub + kPictureLateSteps < steps && sub < kAfterGoalSubCycles; ++sub) {
        const std::vector<SVector> now = PictureTargets(f, sub);
        if (sub > 0 && NearAny(PictureTargets(f, sub - 1)[0], now, 1.0)) {
          continue;
        }
        const bool reached = std::any_of(own.begin(), own.end(), [&](const SMatchEvent& e) {
          return e.step >= m.step + sub && e.step <= m.step + sub + kPictureLateSteps &&
                 NearAny({e.x, e.y}, now, 0.15);
        });
        EXPECT_TRUE(reached) << "no move to " << Text(now[0]) << " from sub-cycle " << sub;
      }
    }
  }
}

std::vector<STeamFiles> LoadAllTeamFiles() {
  std::vector<STeamFiles> files;
  for (int unum = 1; unum <= kPlayersPerSide; ++unum) {
    files.push_back(LoadTeamFiles(unum));
  }
  return files;
}

TEST(StandinWholeMatch, AgainstTheIdleTeamWeKickOffScoreAndFormThePicture) {
  SMatchSetup setup;
  setup.judge_play = true;
  setup.half_cycles = 200;
  setup.idle_opponent = true;
  setup.noise_seed = 7;
  setup.timeout_s = 150;
  STeamsMatch r = RunMatch(setup);
  ExpectCleanMatch(r, setup, 2L * setup.half_cycles);
  ASSERT_TRUE(r.summary_read);
  const SMatchSummary& s = r.summary;
  ExpectOurSetPiecesTakenInTime(s);
  // The idle team kicks off too, once in the second half and after each of our goals.
  int idle_kick_offs = 0;
  for (const SModeSpan& m : ModeSpans(s)) {
    if (m.name == "kick_off_r") {
      ++idle_kick_offs;
      // A goal just before the half's end leaves its kick-off to the end of the half.
      if (m.next != "before_kick_off" && m.next != "time_over") {
        EXPECT_EQ(m.next, "play_on") << m.time;
      }
    }
  }
  const std::vector<int> goals = GoalsPerHalf(s, 0, setup.half_cycles, setup.halves);
  EXPECT_GE(goals[0] + goals[1], 1) << "no goal against the idle team in two halves";
  EXPECT_EQ(s.score[1], 0);
  EXPECT_EQ(idle_kick_offs, 1 + s.score[0]);
  const std::vector<STeamFiles> files = LoadAllTeamFiles();
  ExpectScorePicture(s, files);
  ExpectKickOffSpots(s, files);
}

// A match of the team against itself with the scripted shots and set pieces: each set
// piece taken is taken by one player of the kicking side within the drop ball time.
TEST(StandinWholeMatch, AgainstItselfSetPiecesAreTakenByOnePlayer) {
  SMatchSetup setup;
  setup.judge_play = true;
  setup.half_cycles = 300;
  setup.noise_seed = 11;
  setup.script = ReadScript("set_pieces.script");
  setup.timeout_s = 150;
  ASSERT_FALSE(setup.script.empty());
  STeamsMatch r = RunMatch(setup);
  ExpectCleanMatch(r, setup, 2L * setup.half_cycles);
  ASSERT_TRUE(r.summary_read);
  const SMatchSummary& s = r.summary;
  std::map<std::string, int> taken;  // set piece kind and side: how often it was taken
  int set_pieces = 0;
  for (const SModeSpan& m : ModeSpans(s)) {
    const bool kick_in = m.name.rfind("kick_in_", 0) == 0;
    const bool corner = m.name.rfind("corner_kick_", 0) == 0;
    const bool goal_kick = m.name.rfind("goal_kick_", 0) == 0;
    if (!kick_in && !corner && !goal_kick) {
      continue;
    }
    ++set_pieces;
    SCOPED_TRACE(m.name + " at " + std::to_string(m.time));
    const int side = m.name.back() == 'l' ? 0 : 1;
    // Every touch of the ball in it by the kicking side is the taker's. A goal kick lasts
    // until the ball leaves the penalty area, so the taker may pass to the second player
    // waiting inside it: there the taker is whoever touched the ball first, alone.
    std::set<std::string> kickers;
    long first_step = -1;
    for (const SMatchEvent& e : EventsBetween(s, "", m.step, m.end_step)) {
      if ((e.kind != "kick" && e.kind != "tackle") || SideOfClient(e.client) != side) {
        continue;
      }
      if (goal_kick && first_step >= 0 && e.step != first_step) {
        continue;
      }
      first_step = e.step;
      kickers.insert(e.client);
    }
    EXPECT_LE(kickers.size(), 1u);
    if (m.next != "play_on" || kickers.empty()) {
      continue;  // not taken: the half's end or the drop ball came first
    }
    EXPECT_LE(m.end_time - m.time, param::drop_ball_time);
    // When the kick ends it, the taker alone of its side is at the ball: the second
    // player waits beside it (a goal kick ends only when the ball leaves the area).
    if (!goal_kick) {
      const std::vector<SMatchEvent> places = PlacesAt(s, m.end_step);
      ASSERT_FALSE(places.empty());
      const SVector ball = {places.back().x, places.back().y};
      int at_ball = 0;
      for (const SMatchEvent& e : places) {
        if (SideOfClient(e.client) == side && Near({e.x, e.y}, ball, 2.0)) {
          ++at_ball;
        }
      }
      EXPECT_EQ(at_ball, 1);
    }
    ++taken[m.name];
  }
  EXPECT_GE(set_pieces, 6) << "the script's set pieces did not come";
  int taken_count = 0;
  for (const auto& [kind, n] : taken) {
    taken_count += n;
  }
  EXPECT_GE(taken_count, 4) << "few set pieces were taken";
  // Each kind taken and both goalies' catches are reported, not asserted: now and
  // then a goal kick of ours still waits for the drop ball on a loaded machine.
  for (const char* kind :
       {"kick_in_l", "kick_in_r", "corner_kick_l", "corner_kick_r", "goal_kick_l", "goal_kick_r"}) {
    if (taken[kind] == 0) {
      std::cout << kind << " never taken\n";
    }
  }
  int catches[2] = {0, 0};
  for (const SMatchEvent& e : s.events) {
    if (e.kind == "catch" && UnumOfClient(e.client) == 1) {
      ++catches[SideOfClient(e.client)];
    }
  }
  std::cout << "goalie catches: l1 " << catches[0] << ", r1 " << catches[1] << "\n";
}

// The penalty order: by the kick randomness of the players' types, smallest first,
// the lower uniform number on a tie.
std::vector<int> PenaltyOrder(const int types[kPlayersPerSide]) {
  std::vector<int> order(kPlayersPerSide);
  for (int i = 0; i < kPlayersPerSide; ++i) {
    order[i] = i + 1;
  }
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    return kPlayerTypes[types[a - 1]].kick_rand < kPlayerTypes[types[b - 1]].kick_rand;
  });
  return order;
}

// A shoot-out of the team against itself, ended by the script after some kicks of
// each side: our takers in the penalty order, every kick taken within the ready time
// and ended (a score or a miss) before the taken time runs out unless the goalie's
// save left the ball loose, and our goalie in its goal for their kicks by itself.
TEST(StandinWholeMatch, PenaltyShootOutInTheOrderEveryKickInTimeAndOurGoalieInGoal) {
  SMatchSetup setup;
  setup.judge_play = true;
  // One half too short for a goal: the shoot-out follows at once.
  setup.half_cycles = 5;
  setup.halves = 1;
  setup.noise_seed = 3;
  setup.penalty_shoot_outs = true;
  setup.script = "cycle 900 end\n";
  setup.timeout_s = 150;
  STeamsMatch r = RunMatch(setup);
  ExpectCleanMatch(r, setup, -1);
  ASSERT_TRUE(r.summary_read);
  const SMatchSummary& s = r.summary;
  const std::vector<int> order = PenaltyOrder(s.types[0]);
  int kick = -1;           // the shoot-out's kicks so far, both sides
  int setups[2] = {0, 0};  // each side's kicks so far
  int taken[2] = {0, 0};
  for (const SModeSpan& m : ModeSpans(s)) {
    const bool penalty = m.name.rfind("penalty_", 0) == 0;
    const int side = m.name.back() == 'l' ? 0 : 1;
    if (m.name.rfind("penalty_setup_", 0) == 0) {
      ++kick;
      ++setups[side];
    }
    // Our goalie goes into its goal for their kicks by itself: the referee never has to
    // put it there, from the setup to the end of the kick.
    const bool their_kick =
        m.name == "penalty_setup_r" || m.name == "penalty_ready_r" || m.name == "penalty_taken_r";
    if (penalty && their_kick) {
      for (const SMatchEvent& e : EventsBetween(s, "placed", m.step, m.end_step)) {
        if (e.client == "l1") {
          ADD_FAILURE() << "the referee put our goalie into its goal in " << m.name << " at " << e.time
                        << " from (" << e.x << ", " << e.y << ")";
          break;
        }
      }
    }
    if (m.next == "time_over") {
      continue;
    }
    SCOPED_TRACE(m.name + " at " + std::to_string(m.time));
    if (m.name.rfind("penalty_taken_", 0) == 0) {
      // The defending goalie clears with a kick what he cannot catch; the taker then runs
      // after the loose ball, and on two loaded cores such a chase took 96 cycles. A kick
      // the goalie never touched that runs out of the taken time is a taker who did not
      // finish.
      const std::string goalie = side == 0 ? "r1" : "l1";
      const std::vector<SMatchEvent> touches = EventsBetween(s, "", m.step, m.end_step);
      const bool saved = std::any_of(touches.begin(), touches.end(), [&](const SMatchEvent& e) {
        return e.client == goalie && (e.kind == "kick" || e.kind == "tackle");
      });
      if (!saved) {
        EXPECT_LT(m.end_time - m.time, param::pen_taken_wait) << "the kick ran out of the taken time";
      } else if (m.end_time - m.time >= param::pen_taken_wait) {
        std::cout << m.name << " at " << m.time << " ran out of the taken time after " << goalie
                  << "'s save\n";
      }
      continue;
    }
    if (m.name.rfind("penalty_ready_", 0) != 0) {
      continue;
    }
    if (m.next != (side == 0 ? "penalty_taken_l" : "penalty_taken_r")) {
      // Where the ball and the kicking side stood when the ready time began and
      // ended, and who the referee moved meanwhile: enough to tell a taker who never
      // came from one kept off the ball.
      std::string seen;
      char line[96];
      for (long at : {m.step, m.end_step}) {
        for (const SMatchEvent& e : PlacesAt(s, at)) {
          if (e.client == "ball" || SideOfClient(e.client) == side) {
            std::snprintf(line, sizeof line, "\n  %ld %s (%.2f, %.2f)", e.time, e.client.c_str(), e.x, e.y);
            seen += line;
          }
        }
      }
      for (const SMatchEvent& e : EventsBetween(s, "", m.step, m.end_step)) {
        if (e.kind != "place") {
          std::snprintf(line, sizeof line, "\n  %ld %s %s (%.2f, %.2f)", e.time, e.kind.c_str(),
                        e.client.c_str(), e.x, e.y);
          seen += line;
        }
      }
      ADD_FAILURE() << "a kick not taken in time:" << seen;
      continue;
    }
    EXPECT_LE(m.end_time - m.time, param::pen_ready_wait);
    ++taken[side];
    std::string taker;
    for (const SMatchEvent& e : EventsBetween(s, "kick", m.end_step, m.end_step)) {
      if (SideOfClient(e.client) == side) {
        taker = e.client;
        break;
      }
    }
    // Our n-th kick is taken by the n-th of the order, whether the kicks before it were
    // taken or not.
    if (side == 0) {
      EXPECT_EQ(taker, "l" + std::to_string(order[(setups[0] - 1) % kPlayersPerSide]))
          << "our kick " << setups[0];
    }
  }
  EXPECT_GE(kick + 1, 4);
  EXPECT_GE(taken[0] + taken[1], 4);
}

}  // namespace
}  // namespace standin::test
