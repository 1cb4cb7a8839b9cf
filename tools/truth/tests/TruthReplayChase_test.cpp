// Recorded chases of the ball replayed through the player's own code: the command
// the race for the ball chose in the cycles where the recorded player lost time.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/truth/TruthMeasure.h"
#include "tools/truth/TruthRecording.h"
#include "tools/truth/TruthReplay.h"

namespace {

std::string body_of(const std::vector<std::string>& datagrams) {
  std::string body;
  for (const std::string& d : datagrams) {
    const std::string b = truth::BodyCommandOf(d);
    if (!b.empty()) {
      body = b;
    }
  }
  return body;
}

}  // namespace

// Our 10 in a real match against the bundled opponent (the relay's recording up to
// time 326): a pass of theirs rolls 2.4 m a cycle toward the space behind him.
// At 323 he sends (turn 180.0), which his speed cuts to 78 degrees; at 324,
// nearly stopped, he is asked for 100 degrees more the same way. He used to step
// backward at full power, 80 degrees off the ball's line, and at 325 his new
// speed cut the next half turn short again. Now the turn of 324 goes round
// (159 as sent): a turn that carries on the last one is no turn back.
TEST(TruthReplayChase, AHalfTurnCutShortIsCarriedOnNotUndone) {
  std::vector<truth::SRecordedDatagram> d;
  std::string error;
  ASSERT_TRUE(truth::ReadRecording(std::string(TRUTH_FIXTURES) + "/real_l10_chase_to326.tsv", &d, &error))
      << error;
  truth::SRecordedProgram p;
  ASSERT_TRUE(truth::IdentifyProgram(d, &p));
  ASSERT_EQ(p.unum, 10);
  truth::CReplay replay(p, "Zorv", std::string(ZORV_SOURCE_DIR) + "/team/zorvstrategy.conf",
                        std::string(ZORV_SOURCE_DIR) + "/team/zorvscoremessage.conf");
  replay.FollowRecordedCommands();
  std::string at_323, at_324, recorded_324;
  ASSERT_TRUE(replay.Run(
      d,
      [&](const truth::SReplayCycle& c, CZorvClassPointers*) {
        if (!c.decided || c.sub != 0) {
          return;
        }
        if (c.time == 323) {
          at_323 = body_of(c.sent);
        } else if (c.time == 324) {
          at_324 = body_of(c.sent);
          recorded_324 = body_of(c.recorded);
        }
      },
      &error))
      << error;
  // The cycle before, the replay sends what the player sent.
  EXPECT_EQ(at_323, "(turn 180.0)");
  EXPECT_EQ(recorded_324, "(dash 100.0 180)");
  ASSERT_EQ(at_324.rfind("(turn ", 0), 0u) << at_324;
  EXPECT_GT(std::stod(at_324.substr(6)), 90.0) << at_324;
}
