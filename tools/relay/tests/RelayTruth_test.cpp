// The relay's fullstate filter, on the real server's fullstates, read back by the
// player's own parser; and the parts' words.
#include "tools/relay/RelayTruth.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "server/tests/ZorvScanInfo_support.h"
#include "tools/relay/RelayRecord.h"

namespace relay {
namespace {

// The recorded player is our 9 on the left.
constexpr char kSide = 'l';
constexpr int kUnum = 9;

std::vector<std::string> RecordedFullStates() {
  std::ifstream in(std::string(ZORV_RECORDED_DIR) + "/match_player_fullstate.tsv");
  std::vector<std::string> found;
  std::string line;
  while (std::getline(in, line)) {
    SRecordLine parsed;
    if (ParseRecordLine(line, &parsed) && parsed.text.starts_with("(fullstate ")) {
      found.push_back(parsed.text);
    }
  }
  return found;
}

// The player's parser on a copy of the text (it cuts its text in place).
bool Parse(ParserRig& rig, const std::string& message, _FullStateInfo* out) {
  std::vector<char> text(message.begin(), message.end());
  text.push_back('\0');
  _SensorInfo info;
  info.kind = -1;
  if (!rig.scan.scan_info(text.data(), &info, rig.info.get_our_team_name_with_quotes()) ||
      info.kind != SENSOR_FULLSTATE) {
    return false;
  }
  *out = info.fullstate;
  return true;
}

// An object as "b", "l9", "r3": what it is, to compare lists of them.
std::string Name(const _FullStateObject& o) {
  if (o.kind == FULLSTATE_OBJECT_BALL) {
    return "b";
  }
  return std::string(o.side == TEAM_OUR ? "l" : "r") + std::to_string(o.unum);
}

std::vector<std::string> Names(const _FullStateInfo& state) {
  std::vector<std::string> names;
  for (int i = 0; i < state.count; ++i) {
    names.push_back(Name(state.objects[i]));
  }
  return names;
}

TEST(RelayTruth, EachPartKeepsItsObjectsWithTheirValuesAndThePlayerTakesTheResult) {
  std::vector<std::string> recorded = RecordedFullStates();
  ASSERT_GT(recorded.size(), 300u);
  // A fullstate in play with both teams: the ball, then l 1..11, then r 1..11.
  std::string full;
  for (const std::string& text : recorded) {
    if (text.starts_with("(fullstate 26 ")) {
      full = text;
    }
  }
  ASSERT_FALSE(full.empty());
  ParserRig rig(0, kUnum);
  _FullStateInfo original;
  ASSERT_TRUE(Parse(rig, full, &original));
  ASSERT_EQ(original.count, 23);

  std::vector<std::string> teammates, opponents;
  for (int n = 1; n <= 11; ++n) {
    if (n != kUnum) {
      teammates.push_back("l" + std::to_string(n));
    }
    opponents.push_back("r" + std::to_string(n));
  }
  std::vector<std::string> everyone = {"b"};
  for (int n = 1; n <= 11; ++n) {
    everyone.push_back("l" + std::to_string(n));
  }
  everyone.insert(everyone.end(), opponents.begin(), opponents.end());
  std::vector<std::string> self_and_teammates;
  for (int n = 1; n <= 11; ++n) {
    self_and_teammates.push_back("l" + std::to_string(n));
  }

  struct Case {
    unsigned parts;
    std::vector<std::string> objects;  // in the order the filter hands them on
  };
  const Case cases[] = {
      // One object alone is given twice: the parser takes two objects at least.
      {kTruthSelf, {"l9", "l9"}},
      {kTruthBall, {"b", "b"}},
      {kTruthSelf | kTruthBall, {"b", "l9"}},
      {kTruthTeammates, teammates},
      {kTruthSelf | kTruthTeammates, self_and_teammates},
      {kTruthOpponents, opponents},
      {kTruthAll, everyone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.parts);
    std::string filtered;
    ASSERT_EQ(FilterFullState(full, kSide, kUnum, c.parts, &filtered), EFullState::kFiltered);
    _FullStateInfo state;
    ASSERT_TRUE(Parse(rig, filtered, &state)) << filtered;
    EXPECT_EQ(Names(state), c.objects);
    // What is not an object comes as the server sent it.
    EXPECT_EQ(state.time, original.time);
    EXPECT_EQ(state.play_mode, original.play_mode);
    EXPECT_EQ(state.view_width, original.view_width);
    EXPECT_EQ(state.counts.dash, original.counts.dash);
    EXPECT_EQ(state.counts.say, original.counts.say);
    // Each object kept has the values the server gave it.
    for (int i = 0; i < state.count; ++i) {
      const _FullStateObject& o = state.objects[i];
      bool found = false;
      for (int j = 0; j < original.count; ++j) {
        const _FullStateObject& t = original.objects[j];
        if (Name(t) == Name(o)) {
          found = true;
          EXPECT_EQ(o.x, t.x);
          EXPECT_EQ(o.vy, t.vy);
          EXPECT_EQ(o.body, t.body);
          EXPECT_EQ(o.stamina, t.stamina);
          EXPECT_EQ(o.type, t.type);
        }
      }
      EXPECT_TRUE(found) << Name(o);
    }
  }
  // All of it is the server's text itself.
  std::string all;
  ASSERT_EQ(FilterFullState(full, kSide, kUnum, kTruthAll, &all), EFullState::kFiltered);
  EXPECT_EQ(all, full);
  // Why one object is given twice: the parser refuses a fullstate of one.
  std::string self;
  ASSERT_EQ(FilterFullState(full, kSide, kUnum, kTruthSelf, &self), EFullState::kFiltered);
  std::size_t second = self.rfind(" ((p l 9 ");
  ASSERT_NE(second, std::string::npos);
  _FullStateInfo state;
  EXPECT_FALSE(Parse(rig, self.substr(0, second) + ")", &state));

  // Every recorded fullstate, filtered by each part, is taken by the player (before
  // the other team connected the opponents' part is empty: dropped).
  for (const std::string& text : recorded) {
    for (unsigned parts : {kTruthSelf, kTruthBall, kTruthTeammates, kTruthOpponents, kTruthAll}) {
      std::string filtered;
      EFullState result = FilterFullState(text, kSide, kUnum, parts, &filtered);
      if (parts == kTruthOpponents && text.find("((p r ") == std::string::npos) {
        EXPECT_EQ(result, EFullState::kDropped) << text;
        continue;
      }
      ASSERT_EQ(result, EFullState::kFiltered) << text;
      EXPECT_TRUE(Parse(rig, filtered, &state)) << filtered;
    }
  }
}

// The text with the NUL the server ends its datagrams with.
std::string WithNul(std::string text) {
  text += '\0';
  return text;
}

TEST(RelayTruth, TheRightSideFiltersByItsLetterAndTheNulStays) {
  const std::string text = WithNul(
      "(fullstate 5 (pmode play_on) ((b) 1 2 0 0) ((p l 3 0) 1 1 0 0 0 0 (stamina 8000 1 1)) "
      "((p r 3 g) 2 2 0 0 0 0 (stamina 8000 1 1)) ((p r 4 1) 3 3 0 0 0 0 (stamina 8000 1 1)))");
  std::string out;
  ASSERT_EQ(FilterFullState(text, 'r', 3, kTruthSelf | kTruthOpponents, &out), EFullState::kFiltered);
  EXPECT_EQ(out, WithNul("(fullstate 5 (pmode play_on) ((p l 3 0) 1 1 0 0 0 0 (stamina 8000 1 1)) "
                         "((p r 3 g) 2 2 0 0 0 0 (stamina 8000 1 1)))"));
  ASSERT_EQ(FilterFullState(text, 'r', 3, kTruthTeammates, &out), EFullState::kFiltered);
  EXPECT_EQ(out.find("((p r 3 g)"), std::string::npos);
  EXPECT_NE(out.find("((p r 4 1)"), std::string::npos);
}

TEST(RelayTruth, OtherDatagramsPassAndBrokenFullStatesAreDropped) {
  const std::string good =
      "(fullstate 5 (pmode play_on) ((b) 1 2 0 0) ((p l 9 0) 1 1 0 0 0 0 (stamina 8000 1 1)))";
  struct Case {
    std::string text;
    char side;
    EFullState result;
  };
  const Case cases[] = {
      {"(sense_body 5 (view_mode high normal))", 'l', EFullState::kOther},
      {"(see 5 ((b) 10 0))", 'l', EFullState::kOther},
      {"(fullstatex 5)", 'l', EFullState::kOther},
      {good, 'l', EFullState::kFiltered},
      {good, 0, EFullState::kDropped},  // the side not known yet
      {good.substr(0, good.size() - 1), 'l', EFullState::kDropped},
      {good.substr(0, 40), 'l', EFullState::kDropped},
      {good + ")", 'l', EFullState::kDropped},
      {good + " x", 'l', EFullState::kDropped},
      {"(fullstate ((b) 1 2 0 0))", 'l', EFullState::kDropped},
      {"(fullstate 5 (pmode play_on) ((p x 9 0) 1 1 0 0 0 0 (stamina 8000 1 1)))", 'l', EFullState::kDropped},
      {"(fullstate 5 (pmode play_on) ((p l 12 0) 1 1 0 0 0 0 (stamina 8000 1 1)))", 'l',
       EFullState::kDropped},
      {"(fullstate 5 (pmode play_on) ((p l) 1 1 0 0 0 0 (stamina 8000 1 1)))", 'l', EFullState::kDropped},
      {"(fullstate 5 (pmode play_on) ((q) 1 2 0 0))", 'l', EFullState::kDropped},
      {"(fullstate 5 (pmode play_on) word)", 'l', EFullState::kDropped},
      // Nothing of the parts in it.
      {"(fullstate 5 (pmode play_on) ((p r 9 0) 1 1 0 0 0 0 (stamina 8000 1 1)))", 'l', EFullState::kDropped},
  };
  for (const Case& c : cases) {
    std::string out = "untouched";
    EXPECT_EQ(FilterFullState(c.text, c.side, kUnum, kTruthSelf | kTruthBall, &out), c.result) << c.text;
    if (c.result != EFullState::kFiltered) {
      EXPECT_EQ(out, "untouched") << c.text;
    }
  }
}

TEST(RelayTruth, PartsAreACommaListOfTheFiveWords) {
  struct Case {
    std::string text;
    bool ok;
    unsigned parts;
    std::string bad;
  };
  const Case cases[] = {
      {"self", true, kTruthSelf, ""},
      {"self,ball", true, kTruthSelf | kTruthBall, ""},
      {"opponents,teammates,self", true, kTruthOpponents | kTruthTeammates | kTruthSelf, ""},
      {"all", true, kTruthAll, ""},
      {"ball,all", true, kTruthAll, ""},
      {"", false, 0, ""},
      {"self,", false, 0, ""},
      {",ball", false, 0, ""},
      {"self,,ball", false, 0, ""},
      {"Self", false, 0, "Self"},
      {"self ball", false, 0, "self ball"},
      {"self,none", false, 0, "none"},
      {"opponent", false, 0, "opponent"},
  };
  for (const Case& c : cases) {
    unsigned parts = 99;
    std::string bad = "?";
    EXPECT_EQ(ReadTruthParts(c.text, &parts, &bad), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(parts, c.parts) << c.text;
    } else {
      EXPECT_EQ(bad, c.bad) << c.text;
    }
  }
}

TEST(RelayTruth, TheSideOfAnAcceptedReply) {
  EXPECT_EQ(ReplySide("(init l 7 before_kick_off)"), 'l');
  EXPECT_EQ(ReplySide(WithNul("(init r 11 before_kick_off)")), 'r');
  EXPECT_EQ(ReplySide("(reconnect r play_on)"), 'r');
  EXPECT_EQ(ReplySide("(init x 7 before_kick_off)"), 0);
  EXPECT_EQ(ReplySide("(init lx 7)"), 0);
  EXPECT_EQ(ReplySide("(error no_more_team)"), 0);
  EXPECT_EQ(ReplySide("(init l"), 0);
}

}  // namespace
}  // namespace relay
