// Helpers of the stand-in's message tests: the objects of a see, the shape of a
// message, the truth of the recorded match.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "tools/standin/StandinGame.h"

namespace standin::test {

struct SSeenObject {
  std::string name;                 // e.g. "(f c t)", "(p \"Zorv\" 3 goalie)", "(b)"
  std::vector<std::string> values;  // the words after the name, e.g. "6.7", "27", "t"
};

// The objects of "(see T OBJ OBJ ...)" or "(see_global T ...)"; false for another text.
bool SplitSee(const std::string& text, long* time, std::vector<SSeenObject>* out);

// The message with every number replaced by N and every quoted text by Q.
std::string Shape(const std::string& text);

// True when every number of the text prints back the same with the server's format
// (%g for reals; integers without a point).
bool NumbersInServerFormat(const std::string& text, std::string* bad);

// One line of recorded/match_truth.tsv.
struct STruthPlayer {
  int side = 0;
  int unum = 0;
  int type = 0;
  double x = 0, y = 0, vx = 0, vy = 0, body = 0, neck = 0;
};
struct STruth {
  long time = 0;
  double bx = 0, by = 0, bvx = 0, bvy = 0;
  std::vector<STruthPlayer> players;
};
// The steps of the recorded match, by time; a time with several lines (the clock
// stopped) keeps them all.
std::map<long, std::vector<STruth>> LoadTruth();

// Puts the field of a game in the state of a truth line (players' slots by side and unum).
void PlaceTruth(CStandinGame& game, const STruth& truth);

}  // namespace standin::test
