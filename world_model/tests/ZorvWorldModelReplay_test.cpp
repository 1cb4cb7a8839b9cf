// The per-cycle update on a real match seen by uniform number 9, compared with
// the server's own record of the match, and on a match with fullstate.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <iterator>

#include "tests/ZorvMatchScore_support.h"
#include "world_model/tests/ZorvWorldModelReplay_support.h"

namespace {

// The bounds of the ball figures, in the order of MatchScore's figures; a
// figure without bound (NAN) has no sample in that recording.
struct BallBound {
  double median;
  double p95;
};

void expect_ball_figures(const MatchScore& score, const BallBound (&bounds)[4]) {
  for (size_t i = 0; i < std::size(score.figures); i++) {
    const MatchScore::BallFigure& f = score.figures[i];
    if (std::isnan(bounds[i].median)) {
      EXPECT_TRUE(f.errors.empty()) << f.name << ": a sample came, give the figure a bound";
      continue;
    }
    EXPECT_GT(f.errors.size(), 10u) << f.name;
    EXPECT_LE(percentile(f.errors, 0.5), bounds[i].median) << f.name;
    EXPECT_LE(percentile(f.errors, 0.95), bounds[i].p95) << f.name;
  }
}

// Uniform number 9 of that short match never went 10 cycles without seeing the
// ball: that figure is bounded on the strong opponent's match below.
TEST(WorldModelReplay, RecordedMatchAgainstTheServersRecord) {
  ReplayRig rig;
  MatchScore score;
  rig.replay(recorded_file("match_player.tsv"),
             [&](int sub) { score.add(*rig.world->get_world_model(), sub); });
  score.print();
  EXPECT_GT(score.models, 1000);
  expect_ball_figures(score, {{0.6, 3.5}, {1.0, 3.0}, {1.5, 30.0}, {NAN, NAN}});
  EXPECT_GT(score.identified, 100);
  EXPECT_GE(score.identified_share(), 0.5);
  EXPECT_GE(score.numbered_share(), 0.9);
}

// The whole match against the stronger team as our centre back (3) received
// it: the ball often out of his sight for 10 cycles and more.
TEST(WorldModelReplay, StrongOpponentMatchAgainstTheServersRecord) {
  ReplayRig rig(3);
  MatchScore score(load_truth_file("strong_opponent/truth.tsv"), 3);
  rig.replay(recorded_file("strong_opponent/player3.tsv"),
             [&](int sub) { score.add(*rig.world->get_world_model(), sub); });
  score.print();
  EXPECT_GT(score.models, 5000);
  // Measured: medians 0.53, 0.55, 0.55 and 0.81 m, 95th percentiles 1.6, 2.4,
  // 6.2 and 7.6 m over 2631, 1459, 270 and 208 cycles.
  expect_ball_figures(score, {{0.6, 2.5}, {0.8, 3.5}, {1.0, 12.0}, {2.0, 15.0}});
  EXPECT_GT(score.identified, 100);
  EXPECT_GE(score.identified_share(), 0.5);
  EXPECT_GE(score.numbered_share(), 0.9);
}

// Two shots of that match as our goalie received them. At 758 (their shot of
// the goal of 766) our 5 kicked at the ball where his model still held it and
// said so, with the velocity his kick would have given it, y flipped; at 5449
// (the goal of 5457) our 4 did the same beside their tackle. Neither kick
// reached the ball, which the goalie had seen himself in that cycle metres from
// where they told it: his model keeps the ball he saw, and the last touch is
// not ours.
TEST(WorldModelReplay, AKickThatReachedNothingLeavesTheBallTheGoalieSaw) {
  ReplayRig rig(1);
  const auto truth = load_truth_file("strong_opponent/truth.tsv");
  struct Shot {
    int kick;  // the cycle of our kick that reached nothing
    bool checked;
  };
  Shot shots[] = {{758, false}, {5449, false}};
  rig.replay(recorded_file("strong_opponent/goalie.tsv"), [&](int sub) {
    const _WorldModel* wm = rig.world->get_world_model();
    for (Shot& s : shots) {
      if (sub != 0 || wm->time != s.kick + 1) {
        continue;
      }
      SCOPED_TRACE(s.kick);
      s.checked = true;
      const TruthStep& t = truth.at(wm->time).front();
      ASSERT_EQ(wm->ball_vel.time, s.kick);
      EXPECT_LT(std::hypot(wm->ball_vel.value.x - t.ball_vx, wm->ball_vel.value.y - t.ball_vy), 0.3)
          << wm->ball_vel.value.x << " " << wm->ball_vel.value.y;
      EXPECT_LT(std::hypot(wm->ball_pos.value.x - t.ball_x, wm->ball_pos.value.y - t.ball_y), 0.5);
      const _LastKicker* kicker = rig.strategy->GetLastKicker();
      EXPECT_FALSE(kicker->time == s.kick && kicker->team == TEAM_OUR) << "our " << kicker->index + 1;
    }
  });
  for (const Shot& s : shots) {
    EXPECT_TRUE(s.checked) << s.kick;
  }
}

// With fullstate after every sense_body, the model of each cycle holds the
// fullstate's values exactly.
TEST(WorldModelReplay, FullStateMergeGivesTheFullState) {
  ReplayRig rig;
  int checked = 0;
  rig.replay(recorded_file("match_player_fullstate.tsv"), [&](int) {
    if (!rig.sensors->is_received_fullstate_info_this_cycle()) {
      return;
    }
    const _FullStateInfo* fs = rig.sensors->get_fullstate_info();
    const _WorldModel* wm = rig.world->get_world_model();
    for (int i = 0; i < fs->count; i++) {
      const _FullStateObject& o = fs->objects[i];
      if (o.kind == 0) {
        EXPECT_EQ(wm->ball_pos.time, fs->time);
        EXPECT_EQ(wm->ball_pos.value.x, o.x);
        EXPECT_EQ(wm->ball_pos.value.y, o.y);
        EXPECT_EQ(wm->ball_vel.value.x, o.vx);
        EXPECT_EQ(wm->ball_vel.value.y, o.vy);
        continue;
      }
      ASSERT_TRUE(o.side == 0 || o.side == 1);
      const _PlayerModel& p = o.side == 0 ? wm->tmates[o.unum - 1] : wm->opps[o.unum - 1];
      EXPECT_EQ(p.pos.time, fs->time);
      EXPECT_EQ(p.visibility.value, VISIBILITY_PLAYER_SEEN);
      EXPECT_EQ(p.type.value, o.type);
      EXPECT_EQ(p.pos.value.x, o.x);
      EXPECT_EQ(p.pos.value.y, o.y);
      EXPECT_EQ(p.vel.value.x, o.vx);
      EXPECT_EQ(p.vel.value.y, o.vy);
      EXPECT_EQ(p.body_angle.value, o.body);
      EXPECT_EQ(p.head_angle.value, o.neck);
      EXPECT_EQ(p.stamina.value, o.stamina);
    }
    checked++;
  });
  std::printf("fullstate cycles checked: %d\n", checked);
  EXPECT_GT(checked, 100);
}

}  // namespace
