#include "decision/positions/ZorvCalculatePositions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "decision/skills/tests/ZorvSkillsRig_support.h"
#include "decision/strategy/ZorvStrategy.h"
#include "frame/ZorvStatics.h"
#include "frame/ZorvUtility.h"
#include "server/ZorvParameters.h"
#include "world_model/ZorvCache.h"
#include "world_model/ZorvInfo.h"

namespace {

constexpr double END = 32767.0;

_Pos at(_Pos from, double dir, double dist) {
  return {from.x + dist * std::cos(dir * M_PI / 180.0), from.y + dist * std::sin(dir * M_PI / 180.0)};
}

struct FreeCase {
  const char* what;
  std::vector<double> opp_dirs;  // directions of the opponents from us
  std::vector<double> opp_dists;
  bool result;
  bool unchanged;       // out stays (-32768, -32768)
  double expected_dir;  // of out from us, when neither
};

// Our circle has the radius kickable area - 0.15 (0.935 for the default type);
// an opponent's circle his kickable area (1.085 here).
TEST(ZorvCalculatePositionsOffBall, OptimalFreePosTable) {
  const FreeCase cases[] = {
      {"nobody near", {}, {}, true, true, 0.0},
      {"nobody near enough", {30.0}, {5.0}, true, true, 0.0},
      {"one opponent: away from him", {0.0}, {1.5}, true, false, 180.0},
      {"one opponent behind, just above -180", {-179.5}, {1.5}, true, false, 0.5},
      {"two opponents about ±180 and 90: the free arc between",
       {179.5, -179.5},
       {1.5, 1.5},
       true,
       false,
       0.0},
      {"two opposite opponents: the free side", {0.0, 180.0}, {1.5, 1.5}, true, false, -90.0},
      {"a covering opponent", {10.0}, {0.1}, false, true, 0.0},
      // Circles that just touch: the angle of their crossing is 0, not NaN.
      {"a touching opponent", {90.0}, {1.85}, true, false, -90.0},
  };
  for (const FreeCase& c : cases) {
    SCOPED_TRACE(c.what);
    SkillsRig rig;
    CZorvClassPointers* p = rig.registry();
    const _Pos me = {10.0, 5.0};
    rig.set_self(me, {0.0, 0.0}, 0.0);
    rig.set_ball({12.0, 5.0});
    for (size_t i = 0; i < c.opp_dirs.size(); i++) {
      rig.set_opp(static_cast<int>(i), at(me, c.opp_dirs[i], c.opp_dists[i]));
    }
    rig.order_players();
    _Pos out = {1.0, 1.0};
    const bool result = p->GetCalculatePositionsPointer()->calc_optimal_free_pos(&out, 0.0, 0.0);
    EXPECT_EQ(result, c.result);
    if (c.unchanged) {
      EXPECT_EQ(out.x, -32768.0);
      EXPECT_EQ(out.y, -32768.0);
      continue;
    }
    const double r = p->GetParametersPointer()->get_h_kickable_area(0) - 0.15;
    EXPECT_NEAR(CZorvUtility::pp_dist(me, out), r, 1e-9);
    const double dir = p->GetUtilityPointer()->pp_dir(me, out);
    EXPECT_NEAR(p->GetUtilityPointer()->sub_dir(dir, c.expected_dir), 0.0, 1.0) << dir;
  }
}

TEST(ZorvCalculatePositionsOffBall, LongestFreeRun) {
  bool blocked[360] = {};
  int start = -1;
  int length = -1;
  EXPECT_FALSE(CZorvCalculatePositions::longest_free_run(blocked, &start, &length));
  for (bool& b : blocked) {
    b = true;
  }
  EXPECT_FALSE(CZorvCalculatePositions::longest_free_run(blocked, &start, &length));
  for (int k = 0; k < 360; k++) {
    blocked[k] = !(k >= 340 || k < 20) && !(k >= 100 && k < 130);
  }
  // The run across cell 0 is one run (340..19).
  ASSERT_TRUE(CZorvCalculatePositions::longest_free_run(blocked, &start, &length));
  EXPECT_EQ(start, 340);
  EXPECT_EQ(length, 40);
  // Equal runs: the first one after the first blocked cell (20) wins.
  for (int k = 0; k < 360; k++) {
    blocked[k] = !(k >= 350 || k < 20) && !(k >= 100 && k < 130);
  }
  ASSERT_TRUE(CZorvCalculatePositions::longest_free_run(blocked, &start, &length));
  EXPECT_EQ(start, 100);
  EXPECT_EQ(length, 30);
}

TEST(ZorvCalculatePositionsOffBall, DemarcationTable) {
  struct Case {
    const char* what;
    double offside_line;
    uint8_t flags;
    std::vector<_Pos> opps;
    bool base_expected;
  };
  const Case cases[] = {
      // The base is free on both sides: returned at once although (2, 0) is nearer the ball.
      {"early return of a free base", 40.0, 0x01, {}, true},
      // Everything beyond the offside line: the base, though rejected itself.
      {"all rejected", -10.0, 0x01, {}, true},
      {"an opponent in the base's lane", 40.0, 0x08, {{5.0, 0.3}}, false},
  };
  const double radii[] = {0.0, 2.0, 5.0, END};
  const double dirs[] = {0.0, 90.0, -90.0, END};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SkillsRig rig;
    CZorvClassPointers* p = rig.registry();
    rig.set_self({-20.0, 20.0}, {0.0, 0.0}, 0.0);
    rig.set_ball({10.0, 0.0});
    for (size_t i = 0; i < c.opps.size(); i++) {
      rig.set_opp(static_cast<int>(i), c.opps[i]);
    }
    rig.order_players();
    p->GetCachePointer()->set_opp_offside_line(c.offside_line);
    const _DenarcateStrategy strategy = {c.flags};
    const _Pos out =
        p->GetCalculatePositionsPointer()->calc_demarcate_pos({0.0, 0.0}, radii, dirs, &strategy);
    if (c.base_expected) {
      EXPECT_EQ(out.x, 0.0);
      EXPECT_EQ(out.y, 0.0);
    } else {
      EXPECT_FALSE(out.x == 0.0 && out.y == 0.0);
      EXPECT_NEAR(CZorvUtility::pp_dist(out, {0.0, 0.0}), 5.0, 1e-9);
    }
  }
}

TEST(ZorvCalculatePositionsOffBall, ClearableAndGoaliePositions) {
  struct Clear {
    _Pos self;
    bool penalty;
    _Pos expected;
  };
  const Clear clears[] = {
      {{0.0, 20.0}, false, {0.0, 34.0}},       {{-45.0, 5.0}, false, {-52.5, 20.16}},
      {{-45.0, 30.0}, false, {-45.0, 34.0}},   {{0.0, -20.0}, false, {0.0, -34.0}},
      {{-50.0, -25.0}, false, {-52.5, -25.0}}, {{0.0, 20.0}, true, {-52.5, 20.16}},
  };
  for (const Clear& c : clears) {
    SkillsRig rig;
    CZorvClassPointers* p = rig.registry();
    rig.set_self(c.self, {0.0, 0.0}, 0.0);
    p->GetInfoPointer()->set_penalty_play_mode(c.penalty);
    _Pos out = {};
    EXPECT_TRUE(p->GetCalculatePositionsPointer()->calc_clearable_pos(&out));
    EXPECT_EQ(out.x, c.expected.x) << c.self.x << "," << c.self.y;
    EXPECT_EQ(out.y, c.expected.y) << c.self.x << "," << c.self.y;
  }
  SkillsRig rig;
  CZorvClassPointers* p = rig.registry();
  for (double x = -45.0; x <= 52.0; x += 13.0) {
    for (double y = -33.0; y <= 33.0; y += 11.0) {
      const _Pos g = p->GetCalculatePositionsPointer()->calc_goalie_position({x, y});
      EXPECT_GE(g.x, -51.5);
      // Between the ball and our goal: toward the ball from the goal line.
      EXPECT_LT(CZorvUtility::pp_dist(g, {x, y}), CZorvUtility::pp_dist({-52.5, 0.0}, {x, y}) + 1e-9);
    }
  }
}

// The pressing and pass-blocking records keep their opponent across cycles and
// turn inactive once he is lost.
TEST(ZorvCalculatePositionsOffBall, PressingAndBlockingRecordsPersist) {
  SkillsRig rig(3);  // a left back
  CZorvClassPointers* p = rig.registry();
  CZorvCalculatePositions* calc = p->GetCalculatePositionsPointer();
  CZorvStrategy* strategy = p->GetStrategyPointer();
  p->GetCachePointer()->set_our_offside_line(-45.0);
  p->GetCachePointer()->set_our_next_offside_line(-45.0);
  rig.set_ball({-20.0, -5.0});
  const _Pos home = strategy->GetTmatePositionWhenDefends({-20.0, -5.0}, 2);
  rig.set_self(home, {0.0, 0.0}, 0.0);
  rig.set_opp(4, {home.x + 4.0, home.y + 1.0});
  rig.order_players();
  _Pos out = {};
  ASSERT_TRUE(calc->calc_position_to_pressing(&out, PRESSING_STYLE_TO_BALL));
  EXPECT_TRUE(strategy->GetPressingStrategy()->active);
  EXPECT_EQ(strategy->GetPressingStrategy()->target, 4);
  // Beside the opponent, toward the ball, at his kickable area.
  EXPECT_NEAR(CZorvUtility::pp_dist(out, {home.x + 4.0, home.y + 1.0}),
              p->GetParametersPointer()->get_h_kickable_area(0), 1e-9);
  // A nearer opponent does not take his place while he stays counted.
  rig.set_opp(1, {home.x + 3.5, home.y});
  rig.order_players();
  ASSERT_TRUE(calc->calc_position_to_pressing(&out, PRESSING_STYLE_TO_BALL));
  EXPECT_EQ(strategy->GetPressingStrategy()->target, 4);
  // Lost for more than 10 cycles: the record turns inactive.
  rig.lose_opp(4, 11);
  rig.wm()->opps[4].visibility.time = rig.time() - 11;
  EXPECT_FALSE(calc->calc_position_to_pressing(&out, PRESSING_STYLE_TO_BALL));
  EXPECT_FALSE(strategy->GetPressingStrategy()->active);
  EXPECT_EQ(strategy->GetPressingStrategy()->target, -32768);
  // A kept index that is no opponent's starts the search afresh.
  *strategy->GetPressingStrategy() = {true, 42};
  EXPECT_TRUE(calc->calc_position_to_pressing(&out, PRESSING_STYLE_TO_BALL));
  EXPECT_EQ(strategy->GetPressingStrategy()->target, 1);

  // A defender blocks the lanes of opponents behind his formation position.
  rig.set_opp(4, {home.x - 3.0, home.y + 1.0});
  rig.order_players();
  ASSERT_TRUE(calc->calc_position_to_block_passes(&out, 1));
  const int blocked = strategy->GetBlockingPassesStrategy()->target;
  EXPECT_TRUE(strategy->GetBlockingPassesStrategy()->active);
  ASSERT_GE(blocked, 0);
  EXPECT_TRUE(calc->calc_position_to_block_passes(&out, 1));
  EXPECT_EQ(strategy->GetBlockingPassesStrategy()->target, blocked);
  rig.lose_opp(blocked, 11);
  rig.wm()->opps[blocked].visibility.time = rig.time() - 11;
  EXPECT_FALSE(calc->calc_position_to_block_passes(&out, 1));
  EXPECT_FALSE(strategy->GetBlockingPassesStrategy()->active);
  EXPECT_EQ(strategy->GetBlockingPassesStrategy()->target, -32768);
}

// Where an opponent at o, on his way to the point between our posts that
// halves the angle he sees our goal under, reaches x: the bisector point
// divides the goal mouth as the distances to the posts (the angle bisector
// theorem), and the way is held at that point.
double waiting_y(_Pos o, double x) {
  const _Pos top = CZorvStatics::SELF_GOAL_TOP_POS;
  const _Pos bottom = CZorvStatics::SELF_GOAL_BOTTOM_POS;
  const double to_top = CZorvUtility::pp_dist(o, top);
  const double share = to_top / (to_top + CZorvUtility::pp_dist(o, bottom));
  const _Pos goal = {top.x, top.y + share * (bottom.y - top.y)};
  // An opponent on our goal line is already there.
  const double span = o.x - goal.x;
  const double along = span == 0.0 ? 1.0 : std::min(1.0, std::fabs(o.x - x) / span);
  return o.y + along * (goal.y - o.y);
}

// The waiting y on the line x = line_x for the opponent our centre back picks
// (one on his side of our goal, -10 <= y <= -3 with the ball at (-20, -5) in the
// shipped narrow back four):
// where his way toward our goal's bisector point runs |o.x - line_x| further,
// never past that point.
TEST(ZorvCalculatePositionsOffBall, PressingOnALine) {
  SkillsRig rig(3);
  CZorvClassPointers* p = rig.registry();
  CZorvCalculatePositions* calc = p->GetCalculatePositionsPointer();
  rig.set_ball({-20.0, -5.0});
  const _Pos home = p->GetStrategyPointer()->GetTmatePositionWhenDefends({-20.0, -5.0}, 2);
  rig.set_self(home, {0.0, 0.0}, 0.0);
  double y = 0.0;
  int index = -1;
  // From 9.15 m behind the line to 13.725 m ahead of it.
  rig.set_opp(6, {home.x + 13.8, home.y});
  rig.order_players();
  EXPECT_FALSE(calc->calc_position_to_pressing(home.x, &y, &index));
  rig.set_opp(6, {home.x + 13.7, home.y});
  rig.order_players();
  ASSERT_TRUE(calc->calc_position_to_pressing(home.x, &y, &index));
  EXPECT_EQ(index, 6);
  EXPECT_NEAR(y, waiting_y({home.x + 13.7, home.y}, home.x), 1e-9);

  const struct {
    const char* what;
    _Pos opp;
    double line_x;
    bool off_pitch_unclamped;  // where the tangent rule alone would put him
  } cases[] = {
      {"ahead of the line, in the open", {-30.0, -10.0}, -40.0, false},
      {"ahead of the line, off to the side", {-35.0, -10.0}, -45.0, false},
      {"behind the line: further along his way", {-45.0, -5.0}, -40.0, false},
      // 5 m along x on a way that reaches our goal line half a metre further on:
      // the tangent rule alone puts him far off the pitch.
      {"near our goal line, wide: at the bisector point", {-52.0, -10.0}, -47.0, true},
      {"on our goal line between the posts: where he stands", {-52.5, -5.0}, -48.0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    rig.set_opp(6, c.opp);
    rig.order_players();
    y = 0.0;
    index = -1;
    ASSERT_TRUE(calc->calc_position_to_pressing(c.line_x, &y, &index));
    EXPECT_EQ(index, 6);
    EXPECT_NEAR(y, waiting_y(c.opp, c.line_x), 1e-9);
    EXPECT_LE(std::fabs(y), 34.0);
    if (c.off_pitch_unclamped) {
      double theta = 0.0;
      double dist = 0.0;
      p->GetUtilityPointer()->get_bisector_info(c.opp, CZorvStatics::SELF_GOAL_TOP_POS,
                                                CZorvStatics::SELF_GOAL_BOTTOM_POS, &theta, &dist);
      const double tangent_y = c.opp.y + std::tan(-theta * DEG_TO_RAD) * std::fabs(c.opp.x - c.line_x);
      EXPECT_GT(std::fabs(tangent_y), 39.0);
    }
  }
}

}  // namespace
