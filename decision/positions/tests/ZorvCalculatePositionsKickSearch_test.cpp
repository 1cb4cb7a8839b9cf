// The kick decision search: its rules as tables, whole searches on small situations, the time budget and the
// log record.
#include "decision/positions/ZorvCalculatePositions.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "decision/positions/tests/ZorvKickSituation_support.h"
#include "frame/ZorvClassPointers.h"
#include "frame/ZorvLogger.h"
#include "frame/ZorvMain.h"
#include "frame/ZorvSignal.h"
#include "frame/ZorvStatics.h"
#include "frame/ZorvUtility.h"
#include "tests/ZorvPlayerRun_support.h"
#include "world_model/ZorvCache.h"
#include "world_model/ZorvInfo.h"
#include "world_model/ZorvWorldModel.h"

namespace {

using Search = CZorvCalculatePositions;

TEST(KickSearchRules, DirectionCountIsOneWhenTheKickableAreaCoversTheCircle) {
  const double travel = (1 - std::pow(0.94, 15)) / (1 - 0.94);
  // w = 2 asin(1.085 / (3.0 x 10.078)) = 4.1136 degrees: rint(87.515) = 88 directions.
  EXPECT_EQ(Search::kick_direction_count(1.085, 3.0, travel), 88);
  const struct {
    double area, speed, travel;
  } one[] = {
      {1.085, 0.1, 1.0},      // ratio above 1
      {1.085, 1.085, 1.0},    // ratio exactly 1
      {1.085, 0.0, travel},   // no speed: the ratio is infinite
      {1.085, NAN, travel},   // a broken speed
      {0.0, 3.0, travel},     // no area
      {1.085, -3.0, travel},  // a negative speed
  };
  for (const auto& c : one) {
    EXPECT_EQ(Search::kick_direction_count(c.area, c.speed, c.travel), 1) << c.area << " " << c.speed;
  }
  // The fifteen levels of a ball_speed_max of 3.0: 3.0, 2.8, ... 0.2, each with
  // fewer directions the slower it is.
  int previous = 1000;
  for (int level = 0; level < 15; level++) {
    double speed = 3.0 - level * 0.2;
    int n = Search::kick_direction_count(1.085, speed, travel);
    EXPECT_LE(n, previous) << speed;
    EXPECT_GE(n, 1);
    previous = n;
  }
}

TEST(KickSearchRules, HeadStartOfStaleOpponents) {
  const struct {
    int age;
    double dist, visible, speed;
    int expected;
  } cases[] = {
      {0, 60.0, 3.0, 1.2, 0},   // seen now
      {1, 60.0, 3.0, 1.2, 1},   // ceil(1/3) = 1
      {10, 23.0, 3.0, 1.2, 4},  // 20 m beyond sight at 1.2: min(16, 4)
      {40, 23.0, 3.0, 1.2, 4},  // the age is capped at 10
      {10, 4.0, 3.0, 1.2, 0},   // floor(1 / 1.2) = 0
      {6, 2.0, 3.0, 1.2, 0},    // within sight
      {6, 50.0, 3.0, 0.0, 0},   // no speed: no head start
      {-5, 50.0, 3.0, 1.2, 0},  // a time ahead of the model
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Search::kick_opp_head_start(c.age, c.dist, c.visible, c.speed), c.expected)
        << c.age << " " << c.dist;
  }
}

TEST(KickSearchRules, PassChecks) {
  // A field player passing forward in open play to a teammate behind the line.
  const Search::_KickPassFacts open = {false, 0, {10.0, 5.0}, false, {0.0, 0.0}, false, 8.0, 20.0, true};
  struct Case {
    const char* name;
    Search::_KickPassFacts facts;
    bool allowed;
  };
  auto with = [&](auto change) {
    Search::_KickPassFacts f = open;
    change(f);
    return f;
  };
  const Case cases[] = {
      {"open play", open, true},
      {"receiver beyond the offside line", with([](auto& f) { f.receiver_x = 20.5; }), false},
      {"receiver on the offside line", with([](auto& f) { f.receiver_x = 20.0; }), true},
      {"beyond the line at our corner kick, goal kick or kick-in", with([](auto& f) {
         f.receiver_x = 20.5;
         f.no_own_restart = false;
       }),
       true},
      {"to our goalie", with([](auto& f) { f.receiver_goalie = true; }), false},
      {"to our goalie at our set play", with([](auto& f) {
         f.receiver_goalie = true;
         f.no_own_restart = false;
       }),
       false},
      {"goalie passing to a waiting receiver in the middle", with([](auto& f) {
         f.self_goalie = true;
         f.receiver_wait = 2;
       }),
       false},
      {"goalie passing with one cycle of wait", with([](auto& f) {
         f.self_goalie = true;
         f.receiver_wait = 1;
       }),
       true},
      {"goalie passing to a waiting receiver on the wing", with([](auto& f) {
         f.self_goalie = true;
         f.receiver_wait = 3;
         f.receive_pos = {10.0, 25.0};
       }),
       true},
      {"back into our penalty area, nearer our goal", with([](auto& f) {
         f.ball_pos = {-38.0, 0.0};
         f.receive_pos = {-45.0, 3.0};
         f.receive_pos_in_our_penalty_area = true;
       }),
       false},
      {"out of our penalty area away from our goal", with([](auto& f) {
         f.ball_pos = {-45.0, 0.0};
         f.receive_pos = {-40.0, 3.0};
         f.receive_pos_in_our_penalty_area = true;
       }),
       true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Search::is_kick_pass_allowed(c.facts), c.allowed) << c.name;
  }
  EXPECT_TRUE(Search::is_kick_dribble_allowed(false, false));
  EXPECT_FALSE(Search::is_kick_dribble_allowed(true, false));
  EXPECT_FALSE(Search::is_kick_dribble_allowed(false, true));
}

// The choice over a sequence of offers: each row is one offer and what the
// choice holds after it.
TEST(KickSearchRules, ChoiceReplacesOnlyAsTheRulesSay) {
  struct Offer {
    bool shot;
    double value;      // m of a shot, the score of a pass
    double deviation;  // shots
    bool taken;
    int result;
  };
  struct Sequence {
    const char* name;
    std::vector<Offer> offers;
  };
  const Sequence sequences[] = {
      {"a pass is replaced only by a strictly better score",
       {{false, 50.0, 0, true, KICK_PASS},
        {false, 50.0, 0, false, KICK_PASS},
        {false, 49.9, 0, true, KICK_DRIBBLE},
        {false, 60.0, 0, false, KICK_DRIBBLE},
        {false, 0.0, 0, true, KICK_PASS},
        {false, 0.0, 0, false, KICK_PASS}}},
      {"nothing beats the starting score",
       {{false, 138.95682782792647, 0, false, KICK_NONE}, {false, 138.9, 0, true, KICK_PASS}}},
      {"once a shot is chosen no pass follows",
       {{false, 30.0, 0, true, KICK_PASS},
        {true, 10.0, 5.0, true, KICK_SHOOT},
        {false, 1.0, 0, false, KICK_SHOOT},
        {false, 0.0, 0, false, KICK_SHOOT}}},
      {"a shot that is not taken still ends the passes",
       {{true, 20.0, 3.0, true, KICK_SHOOT},
        {true, 10.0, 1.0, false, KICK_SHOOT},
        {false, 0.0, 0, false, KICK_SHOOT}}},
      {"close shots: an equal or larger distance wins, whatever the deviation",
       {{true, 20.0, 1.0, true, KICK_SHOOT},
        {true, 20.0, 9.0, true, KICK_SHOOT},
        {true, 19.0, 0.0, false, KICK_SHOOT}}},
      {"free shots: only a more central one wins",
       {{true, 40.0, 5.0, true, KICK_SHOOT},
        {true, 50.0, 6.0, false, KICK_SHOOT},
        {true, 50.0, 5.0, false, KICK_SHOOT},
        {true, 50.0, 4.0, true, KICK_SHOOT},
        {true, 45.0, 1.0, false, KICK_SHOOT}}},
  };
  for (const Sequence& s : sequences) {
    Search::_KickChoice choice;
    int row = 0;
    for (const Offer& o : s.offers) {
      bool taken = o.shot ? choice.take_shot(o.value, o.deviation)
                          : choice.take_pass(o.value, o.result == KICK_DRIBBLE ? KICK_DRIBBLE : KICK_PASS);
      EXPECT_EQ(taken, o.taken) << s.name << ", row " << row;
      EXPECT_EQ(choice.result, o.result) << s.name << ", row " << row;
      row++;
    }
  }
}

// A clock that moves on by a fixed step at every reading, in microseconds.
std::atomic<int64_t> g_now{0};
std::atomic<int64_t> g_step{0};
int64_t stepping_clock() {
  return g_now.fetch_add(g_step);
}

// Whole searches on small situations, with the player's own objects.
class KickSearch : public ::testing::Test {
 protected:
  void SetUp() override {
    prepare_player_without_server();
    p_ = CZorvMain::m_pClassPointers;
    g_now = 1'000'000'000;
    g_step = 0;
    p_->GetSignalPointer()->SetClock(stepping_clock);
  }
  void TearDown() override {
    p_->GetSignalPointer()->SetClock(nullptr);
    CZorvMain::ExitZorvPlayer();
  }
  int search(_KeepBall* out, _KickStrategy* strategy = nullptr) {
    return p_->GetCalculatePositionsPointer()->calc_kickable_pos(out, strategy);
  }
  CZorvCache* cache() { return p_->GetCachePointer(); }
  // A search whose clock moves on by step_us at each reading, against a budget
  // of 90 ms, that ends with its notice and no result; out starts with index
  // 42. At 50 ms one option or level runs.
  _KeepBall search_timed_out(int64_t step_us = 50'000) {
    g_step = step_us;
    p_->GetSignalPointer()->SetClock(stepping_clock);
    _KeepBall out = {};
    out.index = 42;
    testing::internal::CaptureStdout();
    EXPECT_EQ(search(&out), KICK_NONE);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "100 Time is up.. number = 7\n");
    return out;
  }

  CZorvClassPointers* p_ = nullptr;
};

constexpr int SELF_INDEX = 6;

TEST_F(KickSearch, ShootsNearTheGoalAndPassesNoMore) {
  KickSituation s(p_);
  s.self_at({44.0, 2.0}, 0.0);
  s.ball_at({44.6, 2.0});
  s.tmate_at(8, {40.0, 10.0}, 0.0);  // a free teammate behind
  s.opp_at(0, {51.0, -6.0}, 180.0, PLAYER_TYPE_GOALIE);
  s.derive();
  _KeepBall out = {};
  ASSERT_EQ(search(&out), KICK_SHOOT);
  // The shot record: the ball out of the pitch between the posts.
  EXPECT_GT(out.ball_pos.x, 52.5);
  EXPECT_LT(std::fabs(out.ball_pos.y), 7.01);
  // The full-power shot along that line: the goalie, with his catchable area,
  // does not reach it before it crosses the goal line.
  CZorvInfo* info = p_->GetInfoPointer();
  _Pos ball = info->get_ball_pos();
  double a = p_->GetUtilityPointer()->pp_dir(ball, out.ball_pos);
  _Pos kick = {};
  _Pos vel = {};
  ASSERT_TRUE(info->get_ball_speed_to_kick_in_dir(a, info->get_ball_speed(),
                                                  cache()->get_ball_speed_max_from_kick(), &kick, &vel));
  int crossing = 0;
  _Pos b = ball;
  _Pos v = vel;
  while (b.x <= 52.5 && crossing < 100) {
    b = {b.x + v.x, b.y + v.y};
    v = {v.x * 0.94, v.y * 0.94};
    crossing++;
  }
  _KeepBall goalie = {};
  EXPECT_FALSE(info->get_first_opp_to_keep_ball(&goalie, ball, vel, crossing, 0.0)) << goalie.dash_cycles;
}

TEST_F(KickSearch, PassesToTheFreeTeammateAheadUnlessTheRulesForbidHim) {
  struct Case {
    const char* name;
    const char* play_mode;
    _Side side;  // our init side
    double offside_line;
    _PlayerType receiver_type;
    int expected;
  };
  const Case cases[] = {
      {"open play", "play_on", 0, 30.0, 0, KICK_PASS},
      {"receiver offside in open play", "play_on", 0, 5.0, 0, KICK_DRIBBLE},
      {"receiver beyond the line at our kick-in", "kick_in_l", 0, 5.0, 0, KICK_PASS},
      {"receiver beyond the line at our corner kick", "corner_kick_l", 0, 5.0, 0, KICK_PASS},
      {"receiver beyond the line at their kick-in", "kick_in_r", 0, 5.0, 0, KICK_DRIBBLE},
      {"receiver is our goalie", "play_on", 0, 30.0, PLAYER_TYPE_GOALIE, KICK_DRIBBLE},
      {"playing from the right: receiver beyond the line at our kick-in", "kick_in_r", 1, 5.0, 0, KICK_PASS},
      {"playing from the right: receiver beyond the line at their goal kick", "goal_kick_l", 1, 5.0, 0,
       KICK_DRIBBLE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    KickSituation s(p_);
    s.self_at({-10.0, 0.0}, 0.0);
    s.ball_at({-9.4, 0.0});
    s.tmate_at(9, {10.0, 0.0}, 180.0, c.receiver_type);
    s.opp_at(0, {-30.0, 30.0}, 0.0);
    s.play_mode(c.play_mode);
    p_->GetInfoPointer()->set_init_side(c.side);
    s.derive();
    cache()->set_opp_offside_line(c.offside_line);
    _KeepBall out = {};
    out.index = KEEP_BALL_NO_PLAYER;
    int result = search(&out);
    EXPECT_EQ(result, c.expected);
    if (result == KICK_PASS) {
      EXPECT_EQ(out.index, 9);
      EXPECT_EQ(out.team, TEAM_OUR);
    }
    if (result == KICK_DRIBBLE) {
      EXPECT_EQ(out.index, SELF_INDEX);
    }
  }
}

// In a penalty shoot-out only the taker may play the ball: with the no-pass
// option the free teammate ahead, the pass of open play, is never chosen, and
// the taker dribbles on; the action with the ball sets the option there.
TEST_F(KickSearch, NoPassWhenOnlyTheKickerMayPlayTheBall) {
  for (const bool no_pass : {false, true}) {
    SCOPED_TRACE(no_pass);
    KickSituation s(p_);
    s.self_at({-10.0, 0.0}, 0.0);
    s.ball_at({-9.4, 0.0});
    s.tmate_at(9, {10.0, 0.0}, 180.0);
    s.opp_at(0, {-30.0, 30.0}, 0.0);
    s.derive();
    cache()->set_opp_offside_line(30.0);
    _KickStrategy strategy = {static_cast<uint8_t>(no_pass ? KICK_STRATEGY_NO_PASS : 0), 10, 10};
    _KeepBall out = {};
    out.index = KEEP_BALL_NO_PLAYER;
    const int result = search(&out, &strategy);
    EXPECT_EQ(result, no_pass ? KICK_DRIBBLE : KICK_PASS);
    EXPECT_EQ(out.index, no_pass ? SELF_INDEX : 9);
  }
}

TEST_F(KickSearch, NoDribbleWhenOurKickIsUnderWayOrOnlyPassing) {
  KickSituation s(p_);
  s.self_at({0.0, 0.0}, 0.0);
  s.ball_at({0.6, 0.0});
  s.opp_at(0, {-30.0, 30.0}, 0.0);
  s.derive();
  _KeepBall out = {};
  EXPECT_EQ(search(&out), KICK_DRIBBLE);
  EXPECT_EQ(out.index, SELF_INDEX);
  EXPECT_GE(out.kick_cycles, 0);
  cache()->set_now_or_later_our_kick(true);
  _KeepBall untouched = {};
  untouched.index = 42;
  EXPECT_EQ(search(&untouched), KICK_NONE);
  EXPECT_EQ(untouched.index, 42);
}

TEST_F(KickSearch, NoFreshTeammateMeansNoCandidate) {
  // Nobody, ourselves included, was seen within the freshness limit: no shot is
  // judged from a record of another candidate or from none.
  KickSituation s(p_);
  s.self_at({44.0, 2.0}, 0.0);
  s.ball_at({44.6, 2.0});
  s.derive();
  p_->GetWorldModelPointer()->get_world_model()->tmates[SELF_INDEX].visibility.time = KickSituation::NOW - 5;
  _KickStrategy strategy = {KICK_STRATEGY_TMATE_INFO_AGE, 1, 0};
  _KeepBall out = {};
  out.index = 42;
  EXPECT_EQ(search(&out, &strategy), KICK_NONE);
  EXPECT_EQ(out.index, 42);
  // With the default age of 10 the same player counts again.
  EXPECT_EQ(search(&out, nullptr), KICK_SHOOT);
}

TEST_F(KickSearch, TimeBudgetEndsTheSearchWithItsNotice) {
  KickSituation s(p_);
  s.self_at({0.0, 0.0}, 0.0);
  s.ball_at({0.6, 0.0});
  s.derive();
  // 100 ms cycles, 10 ms receive step: 90 ms. Every reading moves the clock on by
  // 91 ms, so the budget is over at the first level.
  _KeepBall out = search_timed_out(91'000);
  EXPECT_EQ(out.index, 42);

  // 50 ms a reading: the no-kick option runs, then the budget is over before
  // the first speed level. The no-kick option's dribble of a ball rolling away
  // stays in out, but the result is none.
  s.ball_at({1.0, 0.0}, {1.6, 0.0});
  s.opp_at(0, {-30.0, 30.0}, 0.0);
  s.derive();
  out = search_timed_out();
  EXPECT_EQ(out.index, SELF_INDEX);
  EXPECT_EQ(out.kick_cycles, 0);
}

TEST_F(KickSearch, AnOpponentAtTheBallSkipsTheNoKickOption) {
  // A ball rolling away at 1.6, and a search of one step: the no-kick option,
  // or the first speed level when that option is skipped.
  KickSituation s(p_);
  s.self_at({0.0, 0.0}, 0.0);
  s.ball_at({1.0, 0.0}, {1.6, 0.0});
  s.opp_at(0, {-30.0, 30.0}, 0.0);
  s.derive();
  const struct {
    const char* what;
    bool opp_at_ball;
    bool no_kick_chosen;  // out holds our own dribble without a kick
  } cases[] = {
      {"nobody at the ball next cycle: the no-kick option runs and chooses", false, true},
      {"an opponent at the ball next cycle: no option without a kick", true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    cache()->set_ball_in_opp_kickable_area_next_cycle(c.opp_at_ball);
    const _KeepBall out = search_timed_out();
    const bool no_kick_chosen = out.index == SELF_INDEX && out.kick_cycles == 0;
    EXPECT_EQ(no_kick_chosen, c.no_kick_chosen) << out.index << " " << out.kick_cycles;
    if (!c.no_kick_chosen) {
      // Whatever out holds came from a kick of the first level.
      EXPECT_TRUE(out.index == 42 || out.kick_cycles == 1) << out.index;
    }
  }
}

TEST(KickDecisionLog, RecordTextAndItsBounds) {
  CZorvKickBallDecision d = {};
  d.ball_speed_value = 2.5;
  d.ball_speed_dir = 12.5;  // to even: 12
  d.kick_ball_decision_flag = 24;
  d.action_type = KICK_PASS;
  d.first_tmate_to_keep_ball = {};
  d.first_tmate_to_keep_ball.index = 4;
  d.first_tmate_to_keep_ball.ball_pos = {10.04, -3.0};
  d.first_tmate_to_keep_ball.player_pos = {9.5, UNKNOWN_VALUE};
  d.first_tmate_to_keep_ball.kick_cycles = 1;
  d.first_tmate_to_keep_ball.dash_cycles = 6;
  d.first_tmate_to_keep_ball.path_start = 2;
  d.opp_to_keep_ball = {};
  d.opp_to_keep_ball.index = UNKNOWN_VALUE;
  d.opp_to_kicked_ball_square_dist = 4.0;
  d.opp_to_tmate_square_dist = UNKNOWN_VALUE;
  d.first_opp_to_keep_ball = {};
  d.target_pos = {52.5, 0.0};
  d.bisector_pos = CZorvStatics::UNKNOWN_POSITION;
  d.ball_to_opp_goal_dist = 30.0;
  std::vector<CZorvKickBallDecision> list = {d};
  const int values[11] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, UNKNOWN_VALUE};
  std::vector<char> buffer(Search::KICK_BALL_DECISION_TEXT_SIZE);
  size_t n =
      Search::make_kick_ball_decision_text(100, UNKNOWN_VALUE, list, values, buffer.data(), buffer.size());
  const std::string expected =
      "(kb 100 U 1 2 3 4 5 6 7 8 9 10 -32768 "
      "2.500 12 24 1 "
      "4 10.0 -3.0 9.5 U 1 0 6 2 0 "
      "U 0.0 0.0 0.0 0.0 0 0 "
      "4.000000 U "
      "U 0.0 0.0 0.0 0.0 0 0 "
      "52.5 0.0 U U 30.000000)\n\n";
  EXPECT_EQ(std::string(buffer.data(), n), expected);
  EXPECT_EQ(std::strlen(buffer.data()), n);

  // A list too long for the buffer is cut after its last whole token; the
  // record still closes and nothing is written past the buffer.
  std::vector<CZorvKickBallDecision> many(5000, d);
  std::vector<char> big(Search::KICK_BALL_DECISION_TEXT_SIZE + 16, '#');
  n = Search::make_kick_ball_decision_text(100, 0, many, values, big.data(),
                                           Search::KICK_BALL_DECISION_TEXT_SIZE);
  ASSERT_LT(n, Search::KICK_BALL_DECISION_TEXT_SIZE);
  EXPECT_EQ(big[n], '\0');
  EXPECT_EQ(std::string(big.data() + n - 3, 3), ")\n\n");
  EXPECT_NE(big[n - 4], ' ');
  EXPECT_EQ(big[Search::KICK_BALL_DECISION_TEXT_SIZE], '#');
  // Small buffers.
  char tiny[8] = "xxxxxxx";
  EXPECT_EQ(Search::make_kick_ball_decision_text(1, 0, list, values, tiny, 4), 0u);
  EXPECT_EQ(tiny[0], '\0');
  EXPECT_EQ(Search::make_kick_ball_decision_text(1, 0, list, values, tiny, sizeof tiny), 7u);
  EXPECT_STREQ(tiny, "(kb )\n\n");
}

// The writer appends the record to the kick-decision log only while the logger
// holds that file open.
TEST_F(KickSearch, LogRecordGoesToTheOpenKickDecisionLogOnly) {
  KickSituation s(p_);
  CZorvInfo* info = p_->GetInfoPointer();
  std::string base = testing::TempDir() + "zorv_kick_log_test";
  info->set_kick_ball_log_file_path(base.c_str());
  std::string path = info->get_kick_ball_log_file_path();
  std::remove(path.c_str());
  std::vector<CZorvKickBallDecision> list(1);
  list[0] = {};
  const int values[11] = {};
  p_->GetCalculatePositionsPointer()->log_kick_ball_decision(&list, values);
  EXPECT_EQ(std::fopen(path.c_str(), "r"), nullptr);

  CZorvLogger* logger = p_->GetLoggerPointer();
  ASSERT_GE(logger->OpenFile(path.c_str(), "w"), 0);
  p_->GetCalculatePositionsPointer()->log_kick_ball_decision(&list, values);
  p_->GetCalculatePositionsPointer()->log_kick_ball_decision(nullptr, values);
  p_->GetCalculatePositionsPointer()->log_kick_ball_decision(&list, values);
  ASSERT_TRUE(logger->CloseFile(path.c_str()));
  FILE* file = std::fopen(path.c_str(), "r");
  ASSERT_NE(file, nullptr);
  char text[4096] = {};
  size_t n = std::fread(text, 1, sizeof text - 1, file);
  std::fclose(file);
  std::remove(path.c_str());
  std::vector<char> one(Search::KICK_BALL_DECISION_TEXT_SIZE);
  size_t length =
      Search::make_kick_ball_decision_text(KickSituation::NOW, 0, list, values, one.data(), one.size());
  std::string record(one.data(), length);
  EXPECT_EQ(std::string(text, n), record + record);
  EXPECT_EQ(record.rfind("(kb 100 0 0 0 0 0 0 0 0 0 0 0 0 0.000 0 0 0 U ", 0), 0u);
}

}  // namespace
