// The recorded attacks: the truth and attacks files read, and the rig's rules played
// in-process on a small truth (the puppets and the ball placed from it, the ball
// released at the shot or on our touch, each way an attack ends).
#include "tools/standin/StandinAttacks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tools/standin/tests/StandinTest_support.h"

namespace standin::test {
namespace {

struct SFixturePlayer {
  const char* side;
  int unum;
  SVector pos;
  SVector vel;
  double body;
};

// A truth line of the ball and the given players.
std::string TruthLine(long time, SVector ball, SVector ball_vel, const std::vector<SFixturePlayer>& players) {
  std::ostringstream out;
  out << time << '\t' << ball.x << '\t' << ball.y << '\t' << ball_vel.x << '\t' << ball_vel.y;
  for (const SFixturePlayer& p : players) {
    out << '\t' << p.side << '\t' << p.unum << "\t0\t" << p.pos.x << '\t' << p.pos.y << '\t' << p.vel.x
        << '\t' << p.vel.y << '\t' << p.body << "\t0";
  }
  return out.str() + "\n";
}

// The small truth: a set play at 9, then play_on from 10; the other team's 9 dribbles
// along y = 0 toward our goal and shoots at 13 (the ball at (-45, 0), 2.5 m a cycle
// straight at the goal); the recorded goal at 15. Our goalie and our 2 stand where the
// case puts them. After the shot the truth's ball goes elsewhere, which the released
// ball must not follow.
struct SFixture {
  SVector goalie = {-50, 10};
  SVector two = {-30, 0};
};

constexpr SVector kShotBall = {-45, 0};
constexpr SVector kShotVel = {-2.5, 0};

std::string FixtureTruth(const SFixture& f) {
  auto players = [&](SVector nine) {
    return std::vector<SFixturePlayer>{
        {"l", 1, f.goalie, {0, 0}, 0}, {"l", 2, f.two, {0, 0}, 180}, {"r", 9, nine, {-0.5, 0}, 180}};
  };
  std::string t = "# time ball then players\n# playmode 9 kick_in_l\n";
  t += TruthLine(9, {-39, 0}, {0, 0}, players({-38, 0.6}));
  t += "# playmode 10 play_on\n";
  t += TruthLine(10, {-40, 0}, {-0.5, 0}, players({-39.4, 0.6}));
  t += TruthLine(11, {-40.5, 0}, {-0.5, 0}, players({-39.9, 0.6}));
  t += TruthLine(12, {-41, 0}, {-0.5, 0}, players({-40.4, 0.6}));
  t += TruthLine(13, kShotBall, kShotVel, players({-41.5, 0.6}));
  t += TruthLine(14, {-40, 20}, {0, 0}, players({-42, 0.6}));
  t += "# playmode 15 goal_r\n";
  t += TruthLine(15, {-40, 20}, {0, 0}, players({-50, -20}));
  return t;
}

std::shared_ptr<const SAttacks> FixtureAttacks(const SFixture& f) {
  std::vector<STruthRow> rows;
  std::string error;
  auto a = std::make_shared<SAttacks>();
  EXPECT_TRUE(ParseTruth(FixtureTruth(f), &rows, &error)) << error;
  EXPECT_TRUE(PlanAttacks(rows, {13}, a.get(), &error)) << error;
  return a;
}

bool Near(SVector a, SVector b, double d = 1e-6) {
  return std::hypot(a.x - b.x, a.y - b.y) <= d;
}

TEST(StandinAttacks, TruthAndAttacksAreReadAndBadTextsRefused) {
  std::vector<STruthRow> rows;
  std::string error;
  ASSERT_TRUE(ParseTruth(FixtureTruth({}), &rows, &error)) << error;
  ASSERT_EQ(rows.size(), 7u);
  EXPECT_FALSE(rows[0].play_on);
  EXPECT_TRUE(rows[1].play_on);
  EXPECT_FALSE(rows[6].play_on);
  EXPECT_TRUE(Near(rows[4].ball, kShotBall));
  EXPECT_TRUE(Near(rows[4].ball_vel, kShotVel));
  const STruthPlayer& nine = rows[4].players[kPlayersPerSide + 8];
  EXPECT_TRUE(nine.present);
  EXPECT_TRUE(Near(nine.pos, {-41.5, 0.6}));
  EXPECT_DOUBLE_EQ(nine.body, 180);
  EXPECT_FALSE(rows[4].players[kPlayersPerSide].present);

  // The attack starts at the play_on after the set play, not 30 cycles before.
  SAttacks a;
  ASSERT_TRUE(PlanAttacks(rows, {13}, &a, &error)) << error;
  ASSERT_EQ(a.plans.size(), 1u);
  EXPECT_EQ(a.plans[0].start, 10);
  EXPECT_EQ(a.plans[0].shot, 13);

  const std::string good = TruthLine(1, {0, 0}, {0, 0}, {{"l", 1, {0, 0}, {0, 0}, 0}});
  struct SCase {
    const char* name;
    std::string text;
  };
  const SCase bad[] = {
      {"a field short", good.substr(0, good.rfind('\t')) + "\n"},
      {"not a number", "1\t0\t0\tx\t0\n"},
      {"NaN", "1\t0\tnan\t0\t0\n"},
      {"far off the field", "1\t0\t1e9\t0\t0\n"},
      {"unum 12", TruthLine(1, {0, 0}, {0, 0}, {{"l", 12, {0, 0}, {0, 0}, 0}})},
      {"a side neither l nor r", TruthLine(1, {0, 0}, {0, 0}, {{"x", 1, {0, 0}, {0, 0}, 0}})},
      {"a player twice",
       TruthLine(1, {0, 0}, {0, 0}, {{"l", 1, {0, 0}, {0, 0}, 0}, {"l", 1, {0, 0}, {0, 0}, 0}})},
      {"time out of order", TruthLine(5, {0, 0}, {0, 0}, {}) + TruthLine(4, {0, 0}, {0, 0}, {})},
  };
  for (const SCase& c : bad) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(ParseTruth(c.text, &rows, &error));
    EXPECT_FALSE(error.empty());
  }

  ASSERT_TRUE(ParseTruth(FixtureTruth({}), &rows, &error));
  struct SPlanCase {
    const char* name;
    std::vector<long> shots;
  };
  const SPlanCase unplayable[] = {
      {"a shot the truth lacks", {40}}, {"a shot in a set play", {9}},
      {"a shot outside play_on", {15}}, {"no play_on cycle before the shot", {10}},
      {"shots out of order", {13, 12}},
  };
  for (const SPlanCase& c : unplayable) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(PlanAttacks(rows, c.shots, &a, &error));
  }
}

TEST(StandinAttacks, AttacksFileNamesItsTruthBesideIt) {
  const std::filesystem::path dir =
      std::filesystem::path(::testing::TempDir()) / ("standin_attacks_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir / "rec");
  std::ofstream(dir / "rec" / "truth.tsv") << FixtureTruth({});
  SAttacks a;
  std::string error;
  EXPECT_TRUE(ParseAttacks("# two lines\ntruth rec/truth.tsv\nattack 13\n", dir.string(), "", &a, &error))
      << error;
  EXPECT_EQ(a.plans.size(), 1u);
  // The truth given instead of the file's line.
  EXPECT_TRUE(ParseAttacks("truth nowhere.tsv\nattack 13\n", dir.string(),
                           (dir / "rec" / "truth.tsv").string(), &a, &error))
      << error;
  for (const char* text : {"truth rec/truth.tsv\n", "attack 13\n", "truth rec/truth.tsv\nattack x\n",
                           "truth rec/truth.tsv\nshot 13\n", "truth missing.tsv\nattack 13\n"}) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(ParseAttacks(text, dir.string(), "", &a, &error));
  }
  std::filesystem::remove_all(dir);
}

TEST(StandinAttacks, DistanceFromTheBallsLine) {
  struct SCase {
    SVector p;
    SVector vel;
    double d;
  };
  const SCase cases[] = {
      {{-50, 3}, {-2, 0}, 3},                  // beside the line, ahead of the ball
      {{-50, 0}, {-2, 0}, 0},                  // on it
      {{-44, 0}, {-1, -1}, 2 * std::sqrt(2)},  // a diagonal line
      {{-36, 3}, {-2, 0}, 3},                  // behind the ball: the line goes on
      {{-40, 3}, {0, 0}, 3},                   // no velocity: from the ball
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.p.x) + " " + std::to_string(c.p.y));
    EXPECT_NEAR(DistanceFromBallLine({-40, 0}, c.vel, c.p), c.d, 1e-9);
  }
}

// A session of our goalie and our 2 (the idle team the puppets) on the small truth;
// after Begin the attack's first row (10) stands.
class CAttackSession {
 public:
  explicit CAttackSession(const SFixture& f, bool goalie_only = false)
      : session_(MakeOptions(f, goalie_only)) {
    goalie_ = session_.InitPlayer("(init Zorv (version 12) (goalie))");
    two_ = session_.InitPlayer("(init Zorv (version 12))");
  }
  static SGameOptions MakeOptions(const SFixture& f, bool goalie_only) {
    SGameOptions o = CSession::Options();
    o.attacks = FixtureAttacks(f);
    o.attacks_goalie_only = goalie_only;
    return o;
  }
  void Begin() {
    session_.game().KickOff();
    Steps(1 + kAttackSetupSteps);
  }
  void Steps(int n) { session_.Run(100.0 * n); }
  CSession& session() { return session_; }
  CStandinGame& game() { return session_.game(); }
  int goalie() const { return goalie_; }
  int two() const { return two_; }
  SVector ball() { return game().field().ball().pos; }
  SVector nine() { return game().field().player(kPlayersPerSide + 8).pos; }

 private:
  CSession session_;
  int goalie_ = -1;
  int two_ = -1;
};

TEST(StandinAttacks, PuppetsAndBallFollowTheTruthUntilTheShotThenTheBallIsFree) {
  CAttackSession s({});
  ASSERT_EQ(s.goalie(), 0);
  ASSERT_EQ(s.two(), 1);
  s.Begin();
  EXPECT_EQ(s.game().play_mode(), EPlayMode::PlayOn);
  // The first row: ours, the puppet and the ball, noted as the attack's places.
  EXPECT_TRUE(Near(s.ball(), {-40, 0}));
  EXPECT_TRUE(Near(s.nine(), {-39.4, 0.6}));
  EXPECT_TRUE(Near(s.game().field().player(0).pos, {-50, 10}));
  EXPECT_TRUE(Near(s.game().field().player(1).pos, {-30, 0}));
  EXPECT_DOUBLE_EQ(s.game().field().player(1).body, 180);
  const SMatchSummary first = s.game().Summary();
  int places = 0;
  for (const SMatchEvent& e : first.events) {
    if (e.kind == "place" && e.step == s.game().steps()) {
      ++places;
      if (e.client == "r9") {
        EXPECT_TRUE(Near({e.x, e.y}, {-39.4, 0.6}, 1e-3));
      }
      if (e.client == "ball") {
        EXPECT_TRUE(Near({e.x, e.y}, {-40, 0}, 1e-3));
      }
    }
  }
  EXPECT_EQ(places, 2 + kPlayersPerSide + 1);  // our two, the eleven puppets, the ball

  s.Steps(1);
  EXPECT_TRUE(Near(s.ball(), {-40.5, 0}));
  EXPECT_TRUE(Near(s.nine(), {-39.9, 0.6}));
  s.Steps(2);  // the shot's row
  EXPECT_TRUE(Near(s.ball(), kShotBall));
  // Released: the field's physics, not the truth's (-40, 20).
  s.Steps(1);
  EXPECT_TRUE(Near(s.ball(), {kShotBall.x + kShotVel.x, 0}));
  EXPECT_TRUE(Near(s.game().field().ball().vel, {kShotVel.x * param::ball_decay, 0}));
  EXPECT_TRUE(Near(s.nine(), {-42, 0.6}));  // the puppets still follow the truth
  s.Steps(1);                               // the truth's play is over: they stand
  EXPECT_TRUE(Near(s.nine(), {-42, 0.6}, 0.6));

  s.Steps(3);
  EXPECT_EQ(s.game().score(1), 1);
  EXPECT_EQ(s.game().play_mode(), EPlayMode::TimeOver);  // the only attack is over
  const SMatchSummary sum = s.game().Summary();
  ASSERT_EQ(sum.attacks.size(), 1u);
  const SAttackResult& r = sum.attacks[0];
  EXPECT_EQ(r.start, 10);
  EXPECT_EQ(r.shot, 13);
  EXPECT_EQ(r.released, 13);
  EXPECT_EQ(r.released_by, "shot");
  EXPECT_EQ(r.how, "goal");
  EXPECT_EQ(r.end, 17);  // -47.5, -49.85, -52.06, then past the line
  EXPECT_TRUE(Near(r.goalie, {-50, 10}));
  EXPECT_NEAR(r.line, 10, 1e-9);
  EXPECT_TRUE(Near(r.ball, kShotBall, 1e-9));
  EXPECT_TRUE(Near(r.ball_vel, kShotVel, 1e-9));

  // The summary's attack line reads back.
  SMatchSummary back;
  ASSERT_TRUE(ParseSummary(SummaryText(sum), &back));
  ASSERT_EQ(back.attacks.size(), 1u);
  EXPECT_EQ(back.attacks[0].how, "goal");
  EXPECT_EQ(back.attacks[0].released_by, "shot");
  EXPECT_EQ(back.attacks[0].step, r.step);
  EXPECT_NEAR(back.attacks[0].line, 10, 1e-3);
  EXPECT_FALSE(ParseSummary("attack 0 start 10 shot 13\n", &back));
}

TEST(StandinAttacks, OurTouchReleasesTheBallAndEachEndIsTold) {
  struct SCase {
    const char* name;
    SFixture fixture;
    int steps_before;  // steps after the first row before the command
    int client;        // 0 the goalie, 1 our 2, -1 none
    const char* command;
    long released;
    const char* released_by;
    const char* how;
    long end;
    bool goalie_only = false;
  };
  const SCase cases[] = {
      // Our 2 beside the dribbled ball kicks it softly at the first row: released at
      // once, it rolls until 30 cycles are over.
      {"kick", {{-50, 10}, {-40.5, 0.8}}, 0, 1, "(kick 10 0)", 11, "l2", "time", 41},
      // Our 2 stands where the ball rolls next: the collision releases it.
      {"collision", {{-50, 10}, {-40.5, 0.2}}, 0, -1, "", 11, "l2", "time", 41},
      // Our goalie in the shot's path catches it at the shot's row.
      {"catch", {{-46, 0}, {-30, 0}}, 3, 0, "(catch 0)", 13, "shot", "caught", 14},
      // Our 2 kicks the ball hard over our goal line beside the goal.
      {"out", {{-50, 10}, {-40.5, 0.8}}, 0, 1, "(kick 100 -45)", 11, "l2", "out", 0},
      // Only the goalie's touch counts: our 2's kick and collision leave the ball on its
      // recorded path to the shot, which scores; the goalie's catch still counts.
      {"kick, goalie only", {{-50, 10}, {-40.5, 0.8}}, 0, 1, "(kick 100 -45)", 13, "shot", "goal", 17, true},
      {"collision, goalie only", {{-50, 10}, {-40.5, 0.2}}, 0, -1, "", 13, "shot", "goal", 17, true},
      {"catch, goalie only", {{-46, 0}, {-30, 0}}, 3, 0, "(catch 0)", 13, "shot", "caught", 14, true},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.name);
    CAttackSession s(c.fixture, c.goalie_only);
    s.Begin();
    s.Steps(c.steps_before);
    if (c.client >= 0) {
      s.session().Send(c.client, c.command);
    }
    s.Steps(45);
    const SMatchSummary sum = s.game().Summary();
    ASSERT_EQ(sum.attacks.size(), 1u);
    const SAttackResult& r = sum.attacks[0];
    EXPECT_EQ(r.released, c.released);
    EXPECT_EQ(r.released_by, c.released_by);
    EXPECT_EQ(r.how, c.how);
    if (c.end > 0) {
      EXPECT_EQ(r.end, c.end);
    }
    EXPECT_EQ(s.game().score(1), r.how == "goal" ? 1 : 0);
    EXPECT_EQ(s.game().play_mode(), EPlayMode::TimeOver);
    // Released before the shot, the ball never took the shot's row.
    if (std::string(c.released_by) != "shot") {
      EXPECT_FALSE(Near(r.ball, kShotBall, 0.5));
    }
  }
}

}  // namespace
}  // namespace standin::test
