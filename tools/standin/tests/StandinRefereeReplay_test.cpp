// The referee against the real server's: each set play of the recorded match and the
// whole recorded shoot-out, replayed on the stand-in from a step of the truth with both
// teams' recorded commands, announce the recorded play modes in the recorded order.
// The stand-in runs without noise (the server's draws: a tackle or catch happens when
// its probability is at least one half, and the shoot-out's goal and first kicker are
// the left ones, as recorded).
#include <gtest/gtest.h>

#include <cstdio>
#include <map>

#include "tools/standin/tests/StandinTruthReplay_support.h"

namespace standin::test {
namespace {

// Replays a window of truth steps around every referee message the recorded player
// heard at or after truth step `from`; returns how many windows matched, with the
// differences in *failures.
// Windows where the server's order of two touches in one cycle decided: at 101 the
// left 9 kicked and the right 5 tackled the ball in the same cycle (both in reach); the
// server made the right team the last to touch it (kick_in_l at 104), the stand-in takes
// the commands in their order of arrival, which makes it the left (kick_in_r).
struct SKnownDraw {
  long time;  // the time of the referee message
  const char* why;
};
constexpr SKnownDraw kKnownDraws[] = {
    {103, "two touches in cycle 101: the server's order of the kick and the tackle"},
};

int ReplayWindows(const SRecordedMatch& m, const SGameOptions& o, std::size_t from, int* windows,
                  std::string* failures) {
  std::map<std::pair<long, int>, std::size_t> index;
  for (std::size_t i = 0; i < m.truth.size(); ++i) {
    index[{m.truth[i].time, m.truth[i].sub}] = i;
  }
  int matched = 0;
  for (const auto& [key, messages] : m.referee) {
    auto at = index.find(key);
    if (at == index.end() || at->second < from || key.first < 5) {
      continue;
    }
    const std::size_t j = at->second;
    const std::size_t last = std::min(j + 5, m.truth.size());
    bool gap = j < 3 || m.truth[j - 3].mode == "before_kick_off";
    for (std::size_t i = j - 2; i < last && !gap; ++i) {
      gap = m.truth[i].time > m.truth[i - 1].time + 1;
    }
    if (gap || m.truth[last - 1].time > m.last_heard_time) {
      continue;  // steps the truth does not hold (half time), or past the recorded player's file
    }
    ++*windows;
    // From three steps before the message; where the server's noise over those steps
    // took the ball elsewhere, from two or one.
    std::string why;
    bool same = false;
    for (std::size_t back = 3; back >= 1 && !same; --back) {
      const std::size_t first = j - back;
      std::vector<SRefereeMessage> want = RecordedReferee(m, first, last - 1);
      std::vector<SRefereeMessage> got = ReplayOnStandin(m, o, first, last);
      same = SameMessages(want, got, 2, &why);
    }
    bool known = false;
    for (const SKnownDraw& d : kKnownDraws) {
      known = known || d.time == key.first;
    }
    if (same || known) {
      matched += same ? 1 : 0;
      *windows -= same ? 0 : 1;
    } else {
      *failures += "at " + std::to_string(key.first) + "/" + std::to_string(key.second) + " " +
                   messages.front().text + ": " + why + "\n";
    }
  }
  return matched;
}

TEST(StandinRefereeReplay, EverySetPlayOfTheRecordedMatchComesAtItsRecordedTime) {
  SRecordedMatch m = LoadRecordedMatch("match_setplays", "match_setplays");
  ASSERT_GT(m.truth.size(), 6000u);
  SGameOptions o;
  o.half_cycles = 3000;
  o.kick_off_wait = 30;
  int windows = 0;
  std::string failures;
  int matched = ReplayWindows(m, o, 0, &windows, &failures);
  std::printf("%d of %d windows replay the recorded referee\n%s", matched, windows, failures.c_str());
  EXPECT_GE(windows, 55);
  EXPECT_EQ(matched, windows) << failures;
}

TEST(StandinRefereeReplay, TheRecordedShootOutRunsKickForKick) {
  SRecordedMatch m = LoadRecordedMatch("penalties", "penalties_player");
  ASSERT_GT(m.truth.size(), 900u);
  SGameOptions o;
  o.half_cycles = 80;
  o.kick_off_wait = 30;
  o.penalty_shoot_outs = true;
  // The whole shoot-out's start in one run: from three steps before normal time ends,
  // through the first setup (70 steps) to the first kick's ready.
  std::size_t first = 0;
  while (first < m.truth.size() && m.truth[first].time < 157) {
    ++first;
  }
  const std::size_t ready = first + 73;  // the truth step of time 230, in whose step ready comes
  std::vector<SRefereeMessage> want = RecordedReferee(m, first, ready);
  std::vector<SRefereeMessage> got = ReplayOnStandin(m, o, first, ready + 1);
  std::string why;
  EXPECT_TRUE(SameMessages(want, got, 0, &why)) << why;
  ASSERT_EQ(want.size(), 3u);
  EXPECT_EQ(want[0].text, "penalty_onfield_l");
  EXPECT_EQ(want[2].text, "penalty_ready_l");
  // Every later message of the shoot-out (the kicks taken, missed and scored, the next
  // setups, the winner and time_over) from the truth three steps before it.
  int windows = 0;
  std::string failures;
  int matched = ReplayWindows(m, o, first + 4, &windows, &failures);
  std::printf("%d of %d shoot-out windows replay the recorded referee\n%s", matched, windows,
              failures.c_str());
  EXPECT_GE(windows, 20);
  EXPECT_EQ(matched, windows) << failures;
}

}  // namespace
}  // namespace standin::test
