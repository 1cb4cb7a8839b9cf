// The stand-in's init versions: the range it speaks, and numbers too large for an int.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/standin/tests/StandinTest_support.h"

namespace standin::test {
namespace {

// An init's version becomes an int only once it is known to lie in [1, 20) for a
// player and [5, 20) for a coach; anything else (9.9e27 among them) is refused.
TEST(StandinInitVersion, VersionsOutsideTheSpokenRangeAreRefusedBeforeTheyBecomeInts) {
  struct SCase {
    const char* version;
    bool player_accepted;
    bool coach_accepted;
  };
  const SCase cases[] = {
      {"12.10", true, true},
      {"1", true, false},
      {"5", true, true},
      {"19.99", true, true},
      {"0.5", false, false},
      {"-3", false, false},
      {"20", false, false},
      {"2147483648", false, false},
      {"9888888888888888888888888889", false, false},
      {"-9888888888888888888888888889", false, false},
  };
  for (const SCase& c : cases) {
    CSession s;
    const std::string init = std::string("(init Zorv (version ") + c.version + "))";
    std::vector<std::string> replies;
    const int player = s.InitPlayer(init, &replies);
    ASSERT_FALSE(replies.empty()) << init;
    EXPECT_EQ(player >= 0, c.player_accepted) << init;
    EXPECT_EQ(StartsWith(replies[0], "(init l 1 "), c.player_accepted) << replies[0];
    if (!c.player_accepted) {
      EXPECT_EQ(replies[0], "(error no_more_player_or_goalie_or_illegal_client_version)");
      s.InitPlayer("(init Zorv (version 12.10))");
    }
    replies.clear();
    s.InitCoach(init, &replies);
    ASSERT_FALSE(replies.empty()) << init;
    EXPECT_EQ(replies[0] == "(init l ok)", c.coach_accepted) << init << " " << replies[0];
    if (!c.coach_accepted) {
      EXPECT_EQ(replies[0], "(error illegal_client_version)");
    }
  }
}

}  // namespace
}  // namespace standin::test
