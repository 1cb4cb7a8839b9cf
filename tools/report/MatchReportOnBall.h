// The report's figures on the ball for each side of a real match (from its game record
// and text log), and their sums over a series of matches.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tools/realserver/RealServerLog.h"

namespace report {

// One side's figures, all in play_on (MatchReportOnBall.cpp defines each precisely).
struct SOnBallSide {
  long touches = 0;
  long touches_other_next = 0;  // of the touches, those the other side touched next
  long loose_first = 0;         // loose balls the side could reach first
  long loose_won = 0;           // of those, the side touched next
  long in_reach = 0;            // player-cycles with the ball in the player's kickable distance
  long in_reach_idle = 0;       // of those, without a kick or tackle from him
  long big_turns = 0;           // turns of 120 degrees or more within 3 m of the ball
  friend bool operator==(const SOnBallSide&, const SOnBallSide&) = default;
};

struct SOnBall {
  std::string teams[2];  // left, right
  SOnBallSide side[2];   // left, right
};

// The figures of a match: the game record's steps and the text log's turns.
SOnBall OnBallFigures(const realserver::SGameRecord& record, const std::vector<realserver::STextLine>& log);

// The rows as the report prints them, a column per side, with a note on their meaning.
std::string OnBallLines(const SOnBall& on_ball);

// The rows back from a play's output (what OnBallLines printed); false when it holds
// none or not all of them.
bool ReadOnBallLines(std::string_view play_output, SOnBall* out);

// The sums over a series (left is ours in every match), the shares over the summed
// counts; nothing when no match gave them.
std::string SeriesOnBallLines(const std::vector<SOnBall>& matches);

}  // namespace report
