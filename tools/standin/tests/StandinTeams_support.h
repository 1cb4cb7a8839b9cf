// Whole matches of the project's own programs (eleven players and the online coach a
// team) on the stand-in, all as processes: the test of the team as a whole. Two teams
// of the project, or one against the stand-in's idle team; the stand-in's summary read
// back, with what every match must show.
#pragma once

#include <string>
#include <vector>

#include "tools/standin/StandinGame.h"

namespace standin::test {

struct STeamsMatch {
  bool started = false;            // the stand-in told its ports
  int standin_status = -1;         // its exit status (-1: killed after the time-out)
  std::vector<int> statuses;       // each program's exit status, in start order (-1: killed)
  std::vector<std::string> names;  // e.g. "Zorv player1"
  bool summary_read = false;
  SMatchSummary summary;
};

// How a match is played. The left team is "Zorv"; the right one "Zorv2", or the
// stand-in's idle team "Idle".
struct SMatchSetup {
  int half_cycles = 60;
  int halves = 2;
  bool idle_opponent = false;
  long noise_seed = -1;  // the stand-in's noise seed (-1: no noise)
  bool penalty_shoot_outs = false;
  std::string script;  // the stand-in's script, as its file's text (empty: none)
  int timeout_s = 60;  // everything is killed after this long (on the match's slowed-down clock)
  // The server's slow-down: the players take it from server_param, so their own
  // budgets of a cycle (the see wait, the kick search, a decision's commands still in
  // time) are twice as long, and a loaded machine runs them in time. A match that
  // judges no timing (the recorded attacks) runs in real time.
  int slow_down = 2;
  // Whether the match judges play (the whole matches of the plain build): no command of
  // a kind twice in one datagram, per field player at most 2 % of the play_on cycles
  // without a body command (the goalie 5 %), and per player fewer than one turn back
  // per 100 play_on cycles. The short matches run under the sanitizers print the
  // figures only.
  bool judge_play = false;
  std::string standin_args;  // further options of the stand-in (e.g. its recorded attacks)
};

STeamsMatch RunMatch(const SMatchSetup& setup);
// Two halves of half_cycles cycles between teams "Zorv" and "Zorv2", without noise.
STeamsMatch RunTeamsMatch(int half_cycles, int timeout_s);

// What every whole match must show (gtest expectations): every program ended with 0,
// every client of the project's teams connected and commanded, the modes ran from the
// kick-off to time_over (at end_time when it is 0 or more), no refused command, no empty
// datagram, per player at most one change_view a cycle, no stand of 20 play_on cycles
// in kickable reach of a still ball, and at most a few body commands late (with
// setup.judge_play also the play's checks). Prints each player's figures of play.
void ExpectCleanMatch(const STeamsMatch& r, const SMatchSetup& setup, long end_time);
// The same for RunTeamsMatch's match: time_over at 2 x half_cycles.
void ExpectCleanMatch(const STeamsMatch& r, int half_cycles);

}  // namespace standin::test
