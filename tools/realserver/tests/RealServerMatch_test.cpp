// Judging a match from the real server's files: pieces of a real match, and the same
// pieces with the faults the judgement must find put in.
#include "tools/realserver/RealServerMatch.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace realserver {
namespace {

const std::string kFixtures = REALSERVER_FIXTURES;

std::string ReadFixture(const std::string& name) {
  std::ifstream in(kFixtures + "/" + name);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Inserts `lines` after the first line that starts with `after`.
std::string InsertAfter(const std::string& text, const std::string& after, const std::string& lines) {
  std::size_t at = text.find("\n" + after);
  EXPECT_NE(at, std::string::npos) << after;
  std::size_t end = text.find('\n', at + 1);
  return text.substr(0, end + 1) + lines + text.substr(end + 1);
}

std::string Replace(std::string text, const std::string& from, const std::string& to) {
  std::size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  return text.replace(at, from.size(), to);
}

SMatchReport Judge(const std::string& rcl, const std::string& rcg) {
  std::vector<STextLine> log;
  SGameRecord record;
  std::string error;
  EXPECT_TRUE(ParseTextLog(rcl, &log, &error)) << error;
  EXPECT_TRUE(ParseGameRecord(rcg, &record, &error)) << error;
  return JudgeMatch(log, record);
}

const SClientTally& Client(const SMatchReport& r, const std::string& label) {
  for (const SClientTally& c : r.clients) {
    if (PlayerLabel(c) == label) {
      return c;
    }
  }
  ADD_FAILURE() << "no client " << label;
  static SClientTally none;
  return none;
}

// The play_on cycles of the pieces: 1-3, 142 (the goal's step ends it), 145 (144 begins
// in kick_off_l, whose kick ends it), 299 and 301; 600 comes after time_up: seven.
constexpr long kPlayOnCycles = 7;

TEST(RealServerMatch, ARealMatchsPiecesAsTheServerSawThem) {
  const SMatchReport r = Judge(ReadFixture("match.rcl"), ReadFixture("match.rcg"));
  EXPECT_EQ(r.teams[0], "Zorv");
  EXPECT_EQ(r.teams[1], "Zorv2");
  EXPECT_EQ(r.score[0], 0);
  EXPECT_EQ(r.score[1], 1);
  EXPECT_EQ(r.recorded_score[1], 1);

  // Left first, each side by uniform number, the coach last.
  std::vector<std::string> order;
  for (const SClientTally& c : r.clients) {
    order.push_back(PlayerLabel(c));
  }
  EXPECT_EQ(order, (std::vector<std::string>{"l3", "l10", "coach_l", "r10"}));

  const SClientTally& l10 = Client(r, "l10");
  EXPECT_EQ(l10.play_on_cycles, kPlayOnCycles);
  EXPECT_EQ(l10.play_on_with_datagram, kPlayOnCycles);
  EXPECT_EQ(l10.body_twice, 0);
  EXPECT_EQ(l10.views_twice, 0);
  EXPECT_EQ(l10.empty, 0);
  const SClientTally& l3 = Client(r, "l3");
  EXPECT_EQ(l3.body_twice, 0);
  EXPECT_EQ(Client(r, "coach_l").play_on_cycles, 0);

  // The goal: r11 kicked at 133; l3's touch at 142 is the other side's.
  ASSERT_EQ(r.goals.size(), 1u);
  EXPECT_EQ(r.goals[0].at, (SMoment{143, 0}));
  EXPECT_EQ(r.goals[0].side, 'r');
  EXPECT_EQ(r.goals[0].number, 1);
  EXPECT_EQ(r.goals[0].scorer, "r11");

  struct Expected {
    SMoment at;
    char side;
    bool half_start;
    const char* taker;
  };
  const Expected expected[] = {
      {{0, 134}, 'l', true, "l10"}, {{143, 51}, 'l', false, "l10"}, {{300, 29}, 'r', true, "r10"}};
  ASSERT_EQ(r.kick_offs.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    const SKickOff& k = r.kick_offs[i];
    EXPECT_EQ(k.at, expected[i].at) << i;
    EXPECT_EQ(k.side, expected[i].side) << i;
    EXPECT_EQ(k.half_start, expected[i].half_start) << i;
    EXPECT_TRUE(k.taken) << i;
    EXPECT_EQ(k.taker, expected[i].taker) << i;
    EXPECT_TRUE(k.outside.empty()) << i << " " << k.outside.front();
    EXPECT_TRUE(k.unknown.empty()) << i << " " << k.unknown.front();
  }
}

TEST(RealServerMatch, FindsTwiceInACycleEmptyDatagramsAndSilentCycles) {
  std::string rcl = ReadFixture("match.rcl");
  // Cycle 2 (play_on): a second body command and two change_view in one datagram, an
  // empty datagram and one the server cannot parse.
  rcl = InsertAfter(rcl, "2,0\tRecv Zorv_10:",
                    "2,0\tRecv Zorv_10: (dash 20)\n"
                    "2,0\tRecv Zorv_10: (change_view narrow high)(change_view wide high)\n"
                    "2,0\tRecv Zorv_3: \n"
                    "2,0\tRecv Zorv_3: garbage\n");
  // r10 says nothing at 3.
  rcl = Replace(rcl, "3,0\tRecv Zorv2_10:", "3,0\tRecv Zorv2_X:");
  rcl = Replace(rcl, "Zorv2_X:", "Zorv2_9:");
  const SMatchReport r = Judge(rcl, ReadFixture("match.rcg"));
  const SClientTally& l10 = Client(r, "l10");
  EXPECT_EQ(l10.body_twice, 1);
  EXPECT_EQ(l10.views_twice, 1);
  const SClientTally& l3 = Client(r, "l3");
  EXPECT_EQ(l3.empty, 1);
  EXPECT_EQ(l3.unreadable, 1);
  const SClientTally& r10 = Client(r, "r10");
  EXPECT_EQ(r10.play_on_cycles, kPlayOnCycles);
  EXPECT_EQ(r10.play_on_with_datagram, kPlayOnCycles - 1);
  EXPECT_NEAR(DatagramShare(r10), 100.0 * 6 / 7, 1e-9);
}

TEST(RealServerMatch, KickOffsNotTakenOrWithAPlayerOutsideHisHalf) {
  const std::string rcl = ReadFixture("match.rcl");
  const std::string rcg = ReadFixture("match.rcg");
  {
    // The second half's kick-off never taken: the time runs out first.
    SMatchReport r = Judge(Replace(rcl, "300,29\t(referee play_on)", "300,29\t(referee time_up)"), rcg);
    ASSERT_EQ(r.kick_offs.size(), 3u);
    EXPECT_FALSE(r.kick_offs[2].taken);
    EXPECT_TRUE(r.kick_offs[2].cut_by_end);
  }
  {
    // A drop ball instead of the kick: neither taken nor cut by the end.
    SMatchReport r = Judge(Replace(rcl, "300,29\t(referee play_on)", "300,29\t(referee drop_ball)"), rcg);
    ASSERT_EQ(r.kick_offs.size(), 3u);
    EXPECT_FALSE(r.kick_offs[2].taken);
    EXPECT_FALSE(r.kick_offs[2].cut_by_end);
  }
  {
    // r10's last move before the second half in the other half (his own frame), and l3
    // in the right half in the game record's last step before the kick-off after the goal.
    std::string moved = InsertAfter(rcl, "300,11\tRecv Zorv2_10:", "300,12\tRecv Zorv2_10: (move 0.5 0.0)\n");
    std::string record = rcg;
    std::size_t last = record.rfind("(show 143 ");
    std::size_t player = record.find("((l 3) 3 0x1 ", last);
    ASSERT_NE(player, std::string::npos);
    std::size_t x = player + std::string("((l 3) 3 0x1 ").size();
    record.replace(x, record.find(' ', x) - x, "5.25");
    SMatchReport r = Judge(moved, record);
    ASSERT_EQ(r.kick_offs.size(), 3u);
    EXPECT_TRUE(r.kick_offs[0].outside.empty());
    EXPECT_EQ(r.kick_offs[1].outside, (std::vector<std::string>{"l3"}));
    EXPECT_EQ(r.kick_offs[2].outside, (std::vector<std::string>{"r10"}));
  }
  {
    // Without l3's moves before the first kick-off his place is not known.
    std::string rcl3 = Replace(rcl, "(attentionto l 1)(move -26.5 -10.0)", "(attentionto l 1)");
    rcl3 = Replace(rcl3, "(attentionto l 2)(move -26.5 -10.0)", "(attentionto l 2)");
    SMatchReport r = Judge(rcl3, rcg);
    ASSERT_FALSE(r.kick_offs.empty());
    EXPECT_EQ(r.kick_offs[0].unknown, (std::vector<std::string>{"l3"}));
  }
  {
    // A player who sends no move before the second half's kick-off stands where the
    // last recorded step left him: r10 at x 1, in his half; moved there to x -5, not.
    const std::string still =
        Replace(rcl, "(attentionto r 7)(move -0.7 0.0)(turn_neck 41.0)", "(attentionto r 7)(turn_neck 41.0)");
    SMatchReport r = Judge(still, rcg);
    ASSERT_EQ(r.kick_offs.size(), 3u);
    EXPECT_TRUE(r.kick_offs[2].unknown.empty());
    EXPECT_TRUE(r.kick_offs[2].outside.empty());
    std::string moved = rcg;
    const std::size_t last = moved.find("(show 145 ");
    ASSERT_NE(last, std::string::npos);
    moved =
        moved.substr(0, last) + Replace(moved.substr(last), "((r 10) 13 0x1 1 20 ", "((r 10) 13 0x1 -5 20 ");
    r = Judge(still, moved);
    ASSERT_EQ(r.kick_offs.size(), 3u);
    EXPECT_EQ(r.kick_offs[2].outside, (std::vector<std::string>{"r10"}));
  }
}

TEST(RealServerMatch, ThePrintedScore) {
  const std::string printout =
      "Game Results:\n\t2026-12-16 10:38:52\n\t'Zorv' vs 'Zorv2'\n\tScore: 0 - 3\n \n\tSTDOutSaver: "
      "...saved\n";
  int l = -1, r = -1;
  ASSERT_TRUE(ReadPrintedScore(printout, &l, &r));
  EXPECT_EQ(l, 0);
  EXPECT_EQ(r, 3);
  EXPECT_FALSE(ReadPrintedScore("Game Over. Exiting...\n\tScore: x - 1\n", &l, &r));
  EXPECT_FALSE(ReadPrintedScore("", &l, &r));
}

}  // namespace
}  // namespace realserver
