// Whose sighting a see's player object is, and the identification figure that reads
// it: a record holding the sighting of the player it names is right even where
// another player stands nearer to it within the see's rounding.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tools/truth/TruthMeasure.h"
#include "tools/truth/TruthRecording.h"
#include "tools/truth/TruthSightings.h"

namespace {

using truth::SSeenPlayerObject;

TEST(TruthSightings, ASeesPlayerObjectsAreReadInTheirOrder) {
  // A recorded see of our goalie (flags cut), with a close player and a tackle added.
  const std::string see =
      "(see 2594 ((f c t) 58.6 19) ((b) 14.9 0 -0.298 -4.2) ((p \"Zorv\" 4) 14.9 9 -0 0.2 5 -9 74) "
      "((p \"Zorv\") 30 0) ((p \"Zorv\" 1 goalie) 30 9 0 0 1 2) ((p) 54.6 -27) ((p \"base\") 27.1 28 t) "
      "((P) 2.4 -54) ((p \"base\" 11) 16.4 5 0 -0.5 -52 -5) ((l t) 38.9 49))";
  std::vector<SSeenPlayerObject> got;
  ASSERT_TRUE(truth::ReadSeenPlayers(see, "Zorv", &got));
  const SSeenPlayerObject want[] = {{'o', 4, 14.9, 9}, {'o', 0, 30, 0},    {'o', 1, 30, 9},
                                    {0, 0, 54.6, -27}, {'t', 0, 27.1, 28}, {0, 0, 2.4, -54},
                                    {'t', 11, 16.4, 5}};
  ASSERT_EQ(got.size(), std::size(want));
  for (std::size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i].team, want[i].team) << i;
    EXPECT_EQ(got[i].unum, want[i].unum) << i;
    EXPECT_DOUBLE_EQ(got[i].dist, want[i].dist) << i;
    EXPECT_DOUBLE_EQ(got[i].dir, want[i].dir) << i;
  }
  // Low quality: a direction alone.
  ASSERT_TRUE(truth::ReadSeenPlayers("(see 3 ((p \"base\" 2) -21))", "Zorv", &got));
  ASSERT_EQ(got.size(), 1u);
  EXPECT_LT(got[0].dist, 0.0);
  EXPECT_DOUBLE_EQ(got[0].dir, -21);

  const char* refused[] = {
      "(hear 3 0 referee play_on)",      // not a see
      "(see 3 ((p \"base) 10 2))",       // the name's quote not closed
      "(see 3 ((p \"base\" 12) 10 2))",  // no such number
      "(see 3 ((p \"base\" x) 10 2))",   // a number that is none
      "(see 3 ((p) ))",                  // no values
      "(see 3 ((p) 1 2 3 4 5 6 7 8))",   // more values than any object has
      "(see 3 ((p) 10 nan))",            // not finite
      "(see 3 ((p \"base\" 2) 10 2",     // cut short
      "(see 3 ((p base) 10 2))",         // an unquoted name
  };
  for (const char* text : refused) {
    got = {{'o', 1, 1, 1}};
    EXPECT_FALSE(truth::ReadSeenPlayers(text, "Zorv", &got)) << text;
    EXPECT_EQ(got.size(), 1u) << text;
  }
}

truth::STruthPlayer Player(char side, int unum, double x, double y) {
  truth::STruthPlayer p;
  p.side = side;
  p.unum = unum;
  p.x = x;
  p.y = y;
  return p;
}

// Two of their players both fit an object without number 40.4 m ahead; the number
// the see shows after or before it says which one it was.
TEST(TruthSightings, TheSeesOrderSaysWhichOfTwoFittingPlayersWasSeen) {
  truth::STruthStep step;
  step.players = {Player('l', 1, 0, 0), Player('r', 5, 39.9, 0), Player('r', 7, 20.0, 0),
                  Player('r', 9, 40.1, 0.1)};
  const truth::STrueViewer viewer = {'l', 1, {0, 0}, 0.0};
  const struct {
    std::vector<SSeenPlayerObject> seen;
    std::vector<std::vector<int>> numbers;  // of the sources, per object
  } cases[] = {
      {{{'t', 0, 40.4, 0}, {'t', 7, 20.1, 0}}, {{5}, {7}}},
      {{{'t', 7, 20.1, 0}, {'t', 0, 40.4, 0}}, {{7}, {9}}},
      {{{'t', 0, 40.4, 0}}, {{5, 9}}},
      {{{'o', 0, 40.4, 0}}, {{}}},  // none of ours there
      {{{0, 0, 40.4, 1}}, {{}}},    // a degree off: nobody
      {{{0, 0, 20.1, 0}}, {{7}}},
  };
  for (const auto& c : cases) {
    const auto sources = truth::SightingSources(c.seen, step, viewer, 0.1);
    ASSERT_EQ(sources.size(), c.numbers.size());
    for (std::size_t i = 0; i < sources.size(); ++i) {
      std::vector<int> numbers;
      for (const truth::STruthPlayer* t : sources[i]) {
        numbers.push_back(t->unum);
      }
      EXPECT_EQ(numbers, c.numbers[i]) << c.seen.size() << " objects, object " << i;
    }
  }
}

// Our goalie sees their 5 ahead at 40.4 m (truly 39.9 m) and our 3 at 40.4 m one
// degree to the side (0.4 m off the line of sight). The record of their 5 sits
// nearer to our 3 than to him, yet it holds his sighting: right. Named their 6
// (far away), the same record is wrong. For either side of the field.
TEST(TruthSightings, ARecordHoldingTheSightingOfThePlayerItNamesIsRight) {
  const struct {
    char side;
    int named;  // the opponent's number the record of the unnumbered object has
    int wrong, other_nearest;
  } cases[] = {{'l', 5, 0, 1}, {'r', 5, 0, 1}, {'l', 6, 1, 1}, {'r', 6, 1, 1}};
  for (const auto& c : cases) {
    const char their = c.side == 'l' ? 'r' : 'l';
    const double turn = c.side == 'l' ? 1.0 : -1.0;  // our frame to the server's
    truth::STruth t;
    truth::STruthStep s;
    s.time = 100;
    s.mode = "play_on";
    s.players = {Player(c.side, 1, -50 * turn, 0), Player(c.side, 3, -9.6 * turn, 0.4 * turn),
                 Player(their, 5, -10.1 * turn, 0), Player(their, 6, 40 * turn, 30 * turn)};
    s.players[0].goalie = true;
    s.players[0].body = c.side == 'l' ? 0 : 180;
    t.steps.push_back(s);
    t.index();

    truth::SCycleFacts f;
    f.cycle.time = 100;
    f.play_on = true;
    f.self_known = true;
    f.self = {-50, 0};
    f.self_seen = 100;
    auto seen_at = [](double dist, double dir) {
      const double a = dir * M_PI / 180.0;
      return truth::SXY{-50 + dist * std::cos(a), dist * std::sin(a)};
    };
    f.tmates[2] = {true, seen_at(40.4, 1), 100, 1, 0};
    f.opps[c.named - 1] = {true, seen_at(40.4, 0), 100, 2, 0};
    truth::SMeasureOptions o;
    o.own_side = c.side;
    o.unum = 1;
    o.goalie = true;
    o.team = "Zorv";
    const std::string ours = "((p \"Zorv\" 3) 40.4 1 0 0 0 0)";
    const std::string theirs = "((p \"base\") 40.4 0)";
    o.sees[100] = "(see 100 " + (c.side == 'l' ? ours + " " + theirs : theirs + " " + ours) + ")";

    const truth::SMatchFigures m = truth::Measure({f}, t, o);
    int found = 0;
    for (const truth::SFigure& fig : m.figures) {
      if (fig.name.starts_with("a. players seen this cycle whose side or number is wrong")) {
        EXPECT_EQ(fig.samples, 2) << c.side << c.named;
        EXPECT_EQ(fig.outside, c.wrong) << c.side << c.named;
        ++found;
      } else if (fig.name.starts_with("a. players seen this cycle whose nearest true player is another")) {
        EXPECT_EQ(fig.outside, c.other_nearest) << c.side << c.named;
        ++found;
      }
    }
    EXPECT_EQ(found, 2);
  }
}

}  // namespace
