// The per-cycle update on a real match seen by uniform number 9, compared with
// the server's own record of the match, and on a match with fullstate.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "world_model/tests/ZorvWorldModelReplay_support.h"

namespace {

struct TruthPlayer {
  int side;  // 0 ours (left), 1 theirs
  int unum;
  double x, y;
};

struct TruthStep {
  double ball_x, ball_y;
  std::vector<TruthPlayer> players;
};

// Per time, one step per sense_body of that time.
std::map<int, std::vector<TruthStep>> load_truth() {
  std::map<int, std::vector<TruthStep>> truth;
  std::ifstream in(std::string(ZORV_RECORDED_DIR) + "/match_truth.tsv");
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') {
      continue;
    }
    std::vector<std::string> f;
    std::stringstream ss(line);
    std::string cell;
    while (std::getline(ss, cell, '\t')) {
      f.push_back(cell);
    }
    if (f.size() < 5) {
      continue;
    }
    TruthStep step{std::stod(f[1]), std::stod(f[2]), {}};
    for (size_t i = 5; i + 8 < f.size(); i += 9) {
      step.players.push_back(
          {f[i] == "l" ? 0 : 1, std::stoi(f[i + 1]), std::stod(f[i + 3]), std::stod(f[i + 4])});
    }
    truth[std::stoi(f[0])].push_back(step);
  }
  return truth;
}

double percentile(std::vector<double> v, double p) {
  if (v.empty()) {
    return 0.0;
  }
  std::sort(v.begin(), v.end());
  return v[static_cast<size_t>(p * static_cast<double>(v.size() - 1))];
}

struct BallFigure {
  const char* name;
  int age;  // cycles since the ball was last seen
  double median_bound;
  double p95_bound;
  std::vector<double> errors;
};

TEST(WorldModelReplay, RecordedMatchAgainstTheServersRecord) {
  ReplayRig rig;
  const auto truth = load_truth();
  BallFigure figures[] = {
      {"seen now", 0, 0.6, 3.5, {}},
      {"seen 1 cycle ago", 1, 1.0, 3.0, {}},
      {"seen 3 cycles ago", 3, 1.5, 30.0, {}},
      {"seen 10 or more cycles ago", 10, 10.0, 40.0, {}},
  };
  int identified = 0;
  int identified_right = 0;
  int numbered = 0;
  int numbered_right = 0;
  int models = 0;
  rig.replay(recorded_file("match_player.tsv"), [&](int sub) {
    const _WorldModel* wm = rig.world->get_world_model();
    models++;
    auto it = truth.find(wm->time);
    if (it == truth.end() || sub >= static_cast<int>(it->second.size())) {
      return;
    }
    const TruthStep& step = it->second[sub];
    if (wm->ball_pos.time != UNKNOWN_TIME && wm->ball_view_cone.time != UNKNOWN_TIME) {
      int age = wm->time - wm->ball_view_cone.time;
      double error = std::hypot(wm->ball_pos.value.x - step.ball_x, wm->ball_pos.value.y - step.ball_y);
      for (BallFigure& f : figures) {
        if (f.age == age || (f.age == 10 && age >= 10)) {
          f.errors.push_back(error);
        }
      }
    }
    // A player placed from this see is right when the truth player nearest to
    // the placed position has the side and number it was given.
    for (int side = 0; side < 2; side++) {
      for (int i = 0; i < 11; i++) {
        const _PlayerModel& p = side == 0 ? wm->tmates[i] : wm->opps[i];
        if (p.visibility.time != wm->time || (side == 0 && i == 8) || p.view_cone.time != wm->time) {
          continue;
        }
        const TruthPlayer* nearest = nullptr;
        double best = 1e9;
        for (const TruthPlayer& t : step.players) {
          double d = std::hypot(t.x - p.pos.value.x, t.y - p.pos.value.y);
          if (d < best) {
            best = d;
            nearest = &t;
          }
        }
        bool right = nearest != nullptr && nearest->side == side && nearest->unum == i + 1;
        if (p.visibility.value == VISIBILITY_NUMBER_INFERRED ||
            p.visibility.value == VISIBILITY_TEAM_INFERRED) {
          identified++;
          identified_right += right ? 1 : 0;
        } else if (p.visibility.value == VISIBILITY_PLAYER_SEEN) {
          numbered++;
          numbered_right += right ? 1 : 0;
        }
      }
    }
  });
  EXPECT_GT(models, 1000);
  for (const BallFigure& f : figures) {
    std::printf("ball %s: %zu cycles, error median %.3f m, 95th percentile %.3f m\n", f.name, f.errors.size(),
                percentile(f.errors, 0.5), percentile(f.errors, 0.95));
    if (f.age < 10) {
      EXPECT_GT(f.errors.size(), 10u) << f.name;
    }
    EXPECT_LE(percentile(f.errors, 0.5), f.median_bound) << f.name;
    EXPECT_LE(percentile(f.errors, 0.95), f.p95_bound) << f.name;
  }
  double share = identified > 0 ? static_cast<double>(identified_right) / identified : 0.0;
  double numbered_share = numbered > 0 ? static_cast<double>(numbered_right) / numbered : 0.0;
  std::printf(
      "identified players: %d, right side and number %.3f; players seen with number: %d, right %.3f\n",
      identified, share, numbered, numbered_share);
  EXPECT_GT(identified, 100);
  EXPECT_GE(share, 0.5);
  EXPECT_GE(numbered_share, 0.9);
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
