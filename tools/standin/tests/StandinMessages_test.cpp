// The stand-in's sensor messages against the recorded match: the visual sensor of a
// player placed at the recorded positions, and the grammar of sense_body, see, hear and
// see_global.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "tools/standin/StandinLandmarks.h"
#include "tools/standin/tests/StandinMessages_support.h"
#include "tools/standin/tests/StandinTest_support.h"

namespace standin::test {
namespace {

// Both teams of the recorded match, in the recorded order: l1 and r1 are goalies.
void FillTeams(CSession& s) {
  for (int side = 0; side < 2; ++side) {
    for (int u = 1; u <= kPlayersPerSide; ++u) {
      std::string init = std::string("(init ") + (side == 0 ? "Zorv" : "Rival") + " (version 12.10)" +
                         (u == 1 ? " (goalie))" : ")");
      ASSERT_EQ(s.InitPlayer(init), side * kPlayersPerSide + u - 1);
    }
  }
}

struct SRecordedSee {
  long time;
  int width;  // 0 narrow, 1 normal, 2 wide
  std::string text;
};

// The sees of uniform number 9 with the view width of the sense_body before each.
std::vector<SRecordedSee> RecordedSees() {
  std::vector<SRecordedSee> out;
  int width = 1;
  for (const auto& [ms, text] : ReadTsv("match_player.tsv")) {
    if (StartsWith(text, "(sense_body ")) {
      width = text.find("narrow)") != std::string::npos ? 0 : text.find("wide)") != std::string::npos ? 2 : 1;
    } else if (StartsWith(text, "(see ")) {
      out.push_back({std::stol(text.substr(5)), width, text});
    }
  }
  return out;
}

TEST(StandinMessages, VisualSensorAtTheRecordedPositionsReportsTheRecordedFlags) {
  std::map<long, std::vector<STruth>> truth = LoadTruth();
  ASSERT_GT(truth.size(), 1000u);
  CSession s;
  FillTeams(s);
  const int me = 8;  // l9
  s.Send(me, "(synch_see)");
  const char* views[] = {"(change_view narrow)", "(change_view normal)", "(change_view wide)"};
  int compared = 0;
  int lines = 0;
  int missing = 0;
  double worstDist = 0;
  for (const SRecordedSee& r : RecordedSees()) {
    auto it = truth.find(r.time);
    if (it == truth.end() || it->second.size() != 1) {
      continue;  // the clock stopped: which step is unknown
    }
    PlaceTruth(s.game(), it->second[0]);
    s.Send(me, views[r.width]);
    long t = 0;
    std::vector<SSeenObject> rec, mine;
    ASSERT_TRUE(SplitSee(r.text, &t, &rec));
    ASSERT_TRUE(SplitSee(s.game().SeeText(me), &t, &mine));
    const double half = r.width == 0 ? 30 : r.width == 1 ? 60 : 90;
    for (const SSeenObject& o : rec) {
      bool landmark = StartsWith(o.name, "(f ") || StartsWith(o.name, "(g ");
      bool line = StartsWith(o.name, "(l ");
      if (!landmark && !line) {
        continue;
      }
      double dist = std::stod(o.values[0]);
      double dir = std::stod(o.values[1]);
      const SSeenObject* m = nullptr;
      for (const SSeenObject& x : mine) {
        if (x.name == o.name) {
          m = &x;
        }
      }
      if (!m) {
        // Only at the edge of the view cone may the two disagree.
        EXPECT_GE(std::fabs(dir), half - 1.5) << r.time << " " << o.name << " missing";
        ++missing;
        continue;
      }
      // One quantisation step: ln-steps of 0.01 (flags, lines), then rounding to 0.1.
      double step = 0.0101 * dist + 0.1 + 1e-9;
      double mdist = std::stod(m->values[0]);
      EXPECT_LE(std::fabs(mdist - dist), step) << r.time << " " << o.name << " " << mdist << " vs " << dist;
      EXPECT_LE(std::fabs(std::stod(m->values[1]) - dir), 1.0) << r.time << " " << o.name;
      worstDist = std::max(worstDist, std::fabs(mdist - dist) / step);
      ++(line ? lines : compared);
    }
  }
  EXPECT_GT(compared, 5000);
  EXPECT_GT(lines, 100);
  EXPECT_LT(missing, compared / 100);
  RecordProperty("landmarks_compared", compared);
}

std::string FirstRecorded(const std::string& file, const std::string& prefix) {
  for (const auto& [ms, text] : ReadTsv(file)) {
    if (StartsWith(text, prefix)) {
      return text;
    }
  }
  return "";
}

TEST(StandinMessages, SenseBodyAndSeeGlobalHaveTheRecordedGrammar) {
  CSession s;
  FillTeams(s);
  int coach = s.InitCoach("(init Zorv (version 12.10))");
  s.Send(coach, "(eye on)");
  s.Run(100);
  std::vector<std::string> got = s.Take(0);
  std::string body;
  for (const std::string& t : got) {
    if (StartsWith(t, "(sense_body ")) {
      body = t;
    }
  }
  std::string global;
  for (const std::string& t : s.Take(coach)) {
    if (StartsWith(t, "(see_global ")) {
      global = t;
    }
  }
  // A fresh player: the first sense_body of the scripted session.
  std::string recorded = FirstRecorded("scripted_player.tsv", "(sense_body ");
  ASSERT_FALSE(recorded.empty());
  EXPECT_EQ(Shape(body), Shape(recorded));
  std::string bad;
  EXPECT_TRUE(NumbersInServerFormat(body, &bad)) << bad;
  // Pointing and attention fill the arm and focus parts as the recording does.
  s.Send(0, "(pointto 10 20)(attentionto our 3)");
  s.Run(100);
  for (const std::string& t : s.Take(0)) {
    if (StartsWith(t, "(sense_body ")) {
      body = t;
    }
  }
  std::string pointing;
  for (const auto& [ms, text] : ReadTsv("scripted_player.tsv")) {
    if (StartsWith(text, "(sense_body ") && text.find("(focus (target l") != std::string::npos) {
      pointing = text;
    }
  }
  ASSERT_FALSE(pointing.empty());
  EXPECT_EQ(Shape(body), Shape(pointing));
  // see_global with 22 players, as the coach of the recorded match got it.
  std::string recordedGlobal;
  for (const auto& [ms, text] : ReadTsv("match_coach.tsv")) {
    std::size_t players = 0;
    for (std::size_t p = text.find("((p "); p != std::string::npos; p = text.find("((p ", p + 1)) {
      ++players;
    }
    if (StartsWith(text, "(see_global ") && players == 22 && text.find(" t)") == std::string::npos) {
      recordedGlobal = text;
      break;
    }
  }
  ASSERT_FALSE(global.empty());
  EXPECT_EQ(Shape(global), Shape(recordedGlobal));
  EXPECT_TRUE(NumbersInServerFormat(global, &bad)) << bad;
}

// The order a see sends its objects in: landmarks, ball, players (left then right,
// by number), lines l, r, t, b; close objects where their full kind would be.
int OrderKey(const SSeenObject& o) {
  for (std::size_t i = 0; i < kLandmarks.size(); ++i) {
    if (o.name == kLandmarks[i].name) {
      return static_cast<int>(i);
    }
  }
  if (o.name == "(F)" || o.name == "(G)") {
    return -1;  // anywhere among the landmarks
  }
  if (o.name == "(b)" || o.name == "(B)") {
    return 100;
  }
  if (StartsWith(o.name, "(p") || o.name == "(P)") {
    return -2;  // players: checked apart
  }
  const char* lines[] = {"(l l)", "(l r)", "(l t)", "(l b)"};
  for (int i = 0; i < 4; ++i) {
    if (o.name == lines[i]) {
      return 300 + i;
    }
  }
  return -3;
}

// Checks one see against the version-12 grammar; empty when it conforms.
std::string SeeGrammarError(const std::string& text) {
  long t = 0;
  std::vector<SSeenObject> objs;
  if (!SplitSee(text, &t, &objs)) {
    return "not a see";
  }
  int last = -1;
  int phase = 0;  // 0 landmarks, 1 ball, 2 players, 3 lines
  for (const SSeenObject& o : objs) {
    int key = OrderKey(o);
    std::size_t n = o.values.size();
    bool tackling = n > 0 && o.values.back() == "t";
    std::size_t nums = tackling ? n - 1 : n;
    if (key == -3) {
      return "unknown object " + o.name;
    }
    if (key == -2) {
      if (phase > 2) {
        return "player after a line";
      }
      phase = 2;
      bool full = o.name.find('"') != std::string::npos &&
                  o.name.find_first_of("0123456789", o.name.rfind('"')) != std::string::npos;
      if (o.name == "(P)" || o.name == "(p)") {
        if (n != 2) {
          return "bad anonymous player " + o.name;
        }
      } else if (full) {
        if (nums != 6 && nums != 7) {
          return "bad full player " + o.name;
        }
      } else if (nums != 2 && nums != 3) {
        return "bad team player " + o.name;
      }
      continue;
    }
    int ph = key < 100 ? 0 : key == 100 ? 1 : 3;
    if (ph < phase) {
      return "out of order " + o.name;
    }
    phase = ph;
    if (key >= 0) {
      if (key <= last && ph == 0) {
        return "landmark out of order " + o.name;
      }
      if (ph == 0) {
        last = key;
      }
    }
    bool close = o.name == "(F)" || o.name == "(G)" || o.name == "(B)";
    if (ph == 3 ? n != 2 : close ? n != 2 : (n != 2 && n != 4)) {
      return "bad values of " + o.name;
    }
  }
  std::string bad;
  if (!NumbersInServerFormat(text, &bad)) {
    return "number format " + bad;
  }
  return "";
}

TEST(StandinMessages, SeesHaveTheRecordedGrammar) {
  // The checker accepts every recorded see ...
  int recordedSees = 0;
  for (const char* file : {"match_player.tsv", "match_goalie_unum1.tsv", "scripted_player.tsv"}) {
    for (const auto& [ms, text] : ReadTsv(file)) {
      if (!StartsWith(text, "(see ")) {
        continue;
      }
      ASSERT_EQ(SeeGrammarError(text), "") << file << ": " << text;
      ++recordedSees;
    }
  }
  EXPECT_GT(recordedSees, 1000);
  // ... and the stand-in's sees of the recorded match, in every width, with players
  // pointing and tackling and close to each other.
  std::map<long, std::vector<STruth>> truth = LoadTruth();
  CSession s;
  FillTeams(s);
  s.Send(4, "(pointto 5 0)");
  s.Send(5, "(tackle 0)");
  const char* views[] = {"(change_view narrow)", "(change_view normal)", "(change_view wide)"};
  int checked = 0;
  for (const auto& [time, steps] : truth) {
    if (time % 7 != 0) {
      continue;
    }
    PlaceTruth(s.game(), steps[0]);
    s.game().field().player(3).pos = s.game().field().player(8).pos;  // l4 on l9: a close player
    s.game().field().player(3).pos.x += 1;
    for (int id : {0, 8, 11, 19}) {
      s.Send(id, views[time % 3]);
      std::string see = s.game().SeeText(id);
      ASSERT_EQ(SeeGrammarError(see), "") << see;
      ++checked;
    }
  }
  EXPECT_GT(checked, 500);
}

// Low quality sends the objects of the high-quality see, each with its direction only.
TEST(StandinMessages, LowQualitySeeKeepsTheObjectsAndOnlyTheirDirections) {
  std::map<long, std::vector<STruth>> truth = LoadTruth();
  ASSERT_GT(truth.size(), 100u);
  CSession s;
  FillTeams(s);
  s.Send(5, "(tackle 0)");
  int checked = 0;
  for (const auto& [time, steps] : truth) {
    if (time % 50 != 0) {
      continue;
    }
    PlaceTruth(s.game(), steps[0]);
    for (int id : {5, 8, 19}) {
      s.Send(id, "(change_view wide high)");
      std::string highText = s.game().SeeText(id);
      s.Send(id, "(change_view wide low)");
      std::string lowText = s.game().SeeText(id);
      long t = 0;
      std::vector<SSeenObject> high, low;
      ASSERT_TRUE(SplitSee(highText, &t, &high));
      ASSERT_TRUE(SplitSee(lowText, &t, &low));
      ASSERT_EQ(low.size(), high.size()) << lowText;
      for (std::size_t i = 0; i < low.size(); ++i) {
        EXPECT_EQ(low[i].name, high[i].name);
        ASSERT_EQ(low[i].values.size(), 1u) << lowText;
        EXPECT_EQ(low[i].values[0], high[i].values[1]) << low[i].name;
        ++checked;
      }
    }
  }
  EXPECT_GT(checked, 1000);
}

TEST(StandinMessages, HearTextsHaveTheRecordedForms) {
  // The recorded forms: self, teammate, opponent, referee, online coach.
  std::set<std::string> shapes;
  for (const char* file : {"match_player.tsv", "scripted_player.tsv"}) {
    for (const auto& [ms, text] : ReadTsv(file)) {
      if (StartsWith(text, "(hear ")) {
        shapes.insert(Shape(text));
      }
    }
  }
  // The opponents' form is not in the recordings of our side; this is the real server's example.
  shapes.insert(Shape("(hear 0 -165 opp \"abcXYZ019\")"));
  ASSERT_TRUE(shapes.count("(hear N self Q)"));
  ASSERT_TRUE(shapes.count("(hear N referee kick_off_l)"));
  CSession s;
  const auto [a, b, o, coach] = InitCoachedTeams(s);
  s.Send(b, "(clang (ver 7 8))");
  s.Send(a, "(say \"abcXYZ019\")");
  s.Send(coach, "(say (freeform \"(pt --Q----J---)\"))");
  s.game().KickOff();
  s.Run(100);
  std::vector<std::string> heard;
  for (int id : {a, b, o}) {
    for (const std::string& t : s.Take(id)) {
      if (StartsWith(t, "(hear ")) {
        heard.push_back(t);
      }
    }
  }
  ASSERT_FALSE(heard.empty());
  std::set<std::string> mine;
  for (const std::string& t : heard) {
    EXPECT_TRUE(shapes.count(Shape(t))) << t;
    mine.insert(Shape(t));
  }
  // Every form was produced: self, our, opp, the coach's freeform and its unsupported form.
  EXPECT_TRUE(mine.count("(hear N self Q)"));
  EXPECT_TRUE(mine.count("(hear N N our N Q)"));
  EXPECT_TRUE(mine.count("(hear N N opp Q)"));
  EXPECT_TRUE(mine.count("(hear N online_coach_left (freeform Q))"));
  EXPECT_TRUE(mine.count("(hear N online_coach_left (unsupported_clang))"));
}

}  // namespace
}  // namespace standin::test
