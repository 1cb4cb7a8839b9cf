// Self-localisation on every see that uniform number 9 received in a real
// match, compared with the server's own record of the true positions.
//
// The bound. The server reports a landmark at true distance x as
// Q(exp(Q(ln x, q)), 0.1) with q = quantize_step_l (0.01), and every direction
// rounded to a whole degree. A reported distance d therefore comes from a true
// distance within delta(d) = d (e^(q/2) - 1) + 0.05 of it, and a reported
// direction from one within 0.5 degrees.
// - With a line: the head direction comes from the line's direction alone, so
//   its error is at most 0.5 degrees. The coordinate the line fixes is off by
//   at most delta(d) + d 0.5 deg (d the distance to the line along the view
//   ray); a coordinate taken from a flag or goal at distance d by at most
//   delta(d) + d 1.0 deg (its own direction and the head's). The position error
//   is at most the hypotenuse of the two coordinate bounds.
// - From two landmarks without a line: the two distance circles cross at an
//   angle theta, the difference of the two seen directions, so the position is
//   off by at most (delta(d1) + delta(d2)) / |sin theta| (to first order), and
//   the head direction by 0.5 degrees plus that error seen from the farther
//   landmark, along whose line it is read.
// Each see is checked against its own bound; the median and 95th percentile
// of the errors are reported with those of the bounds.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <limits>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "frame/ZorvClassPointers.h"
#include "frame/ZorvUtility.h"
#include "server/ZorvParameters.h"
#include "server/ZorvScanInfo.h"
#include "server/ZorvScoreInfo.h"
#include "tests/ZorvPlayerObjects_support.h"
#include "tests/ZorvRecorded_support.h"
#include "world_model/ZorvInfo.h"
#include "world_model/ZorvPositions.h"
#include "world_model/ZorvWorldModel.h"
#include "world_model/tests/ZorvWorldModelRig_support.h"

namespace {

struct Truth {
  double x, y, head;  // server frame, head = body + neck
};

// The true state of uniform number 9 of the left side, per time, one entry per
// step of that time (several while the clock stands still).
std::map<int, std::vector<Truth>> load_truth() {
  std::map<int, std::vector<Truth>> truth;
  for (const auto& [time, steps] : load_match_truth()) {
    for (const TruthStep& step : steps) {
      for (const TruthPlayer& p : step.players) {
        if (p.side == 0 && p.unum == 9) {
          truth[time].push_back({p.x, p.y, std::remainder(p.body + p.neck, 360.0)});
        }
      }
    }
  }
  return truth;
}

double angle_diff(double a, double b) {
  return std::fabs(std::remainder(a - b, 360.0));
}

// The uncertainty of a reported landmark distance.
double delta(double d, double q) {
  return d * (std::exp(q / 2.0) - 1.0) + 0.05;
}

bool is_landmark(const _SeeObject& o) {
  if (o.dist == -32768.0 || (o.kind != SEE_FLAG && o.kind != SEE_GOAL)) {
    return false;
  }
  if (o.close != 0) {
    return true;  // placed from the estimate
  }
  return (o.kind == SEE_FLAG && o.id >= 0 && o.id < 53) || (o.kind == SEE_GOAL && (o.id == 0 || o.id == 1));
}

struct Bound {
  double pos;
  double head;
};

// The objects that fix the coordinates, in the order localisation weighs them:
// the least uncertain distance first, the first of equals, a line keeping its
// coordinate against equal flags.
Bound bound_with_line(const _SeeInfo& see, const CZorvPositions& positions, double q) {
  int nearest = -1;
  for (int i = 0; i < see.count; i++) {
    const _SeeObject& o = see.objects[i];
    if (o.kind == SEE_LINE && o.dist != -32768.0 && (nearest < 0 || o.dist < see.objects[nearest].dist)) {
      nearest = i;
    }
  }
  const _SeeObject& line = see.objects[nearest];
  const bool line_fixes_x = line.id == 0 || line.id == 3;
  double err[2] = {32767.0, 32767.0};
  double bound[2] = {0.0, 0.0};
  const int fixed = line_fixes_x ? 0 : 1;
  err[fixed] = positions.get_max_error(line.dist, q, 0.7);
  bound[fixed] = delta(line.dist, q) + line.dist * 0.5 * DEG_TO_RAD;
  for (int i = 0; i < see.count; i++) {
    const _SeeObject& o = see.objects[i];
    if (!is_landmark(o)) {
      continue;
    }
    const double e = positions.get_max_error(o.dist, q, 0.7);
    for (int c = 0; c < 2; c++) {
      if (e < err[c]) {
        err[c] = e;
        bound[c] = delta(o.dist, q) + o.dist * 1.0 * DEG_TO_RAD;
      }
    }
    if (err[0] < 0.05 && err[1] < 0.05) {
      break;
    }
  }
  return {std::hypot(bound[0], bound[1]), 0.5};
}

Bound bound_with_flags(const _SeeInfo& see, const CZorvPositions& positions, double q) {
  int first = -1;
  int second = -1;
  double e1 = 32767.0;
  double e2 = 32767.0;
  for (int i = 0; i < see.count; i++) {
    const _SeeObject& o = see.objects[i];
    if (!is_landmark(o) || o.close != 0 || o.dist <= 0.0) {
      continue;
    }
    const double e = positions.get_max_error(o.dist, q, 0.7);
    if (e < e1) {
      second = first;
      e2 = e1;
      first = i;
      e1 = e;
    } else if (e < e2) {
      second = i;
      e2 = e;
    }
    if (e1 < 0.05 && e2 < 0.05) {
      break;
    }
  }
  const _SeeObject& a = see.objects[first];
  const _SeeObject& b = see.objects[second];
  // Two flags in one direction bound nothing.
  const double sine = std::fabs(std::sin((b.dir - a.dir) * DEG_TO_RAD));
  const double pos =
      sine > 0.0 ? (delta(a.dist, q) + delta(b.dist, q)) / sine : std::numeric_limits<double>::infinity();
  return {pos, 0.5 + pos / std::max(a.dist, b.dist) / DEG_TO_RAD};
}

struct Sample {
  double pos_error, head_error;
  Bound bound;
};

struct RecordedFixture : ::testing::Test {
  CZorvPlayerObjects objects;
  CZorvClassPointers& registry = objects.registry();
  CZorvParameters& params = *registry.GetParametersPointer();
  CZorvUtility& utility = *registry.GetUtilityPointer();
  CZorvInfo& info = *registry.GetInfoPointer();
  CZorvScoreInfo& score = *registry.GetScoreInfoPointer();
  CZorvScanInfo& scan = *registry.GetScanInfoPointer();
  CZorvPositions& positions = *registry.GetPositionsPointer();
  CZorvWorldModel* world = registry.GetWorldModelPointer();
  std::unique_ptr<_SensorInfo> sensor = std::make_unique<_SensorInfo>();
  std::map<int, std::vector<Truth>> truth = load_truth();
  std::vector<std::string> messages = recorded_messages("match_player.tsv");

  RecordedFixture() {
    info.set_unum(9);
    info.set_init_side(0);
    info.set_current_side(0);
    info.set_our_team_name("Zorv");
    info.set_our_team_name_with_quotes("Zorv");
    // The match's server parameters (only the landmark step and visible
    // distance matter here; both are the defaults).
  }

  // Every recorded see in order, parsed, with the truth of its step when the
  // server recorded one (not before the first kick-off, not at half time).
  template <class F>
  void for_each_see(F f) {
    std::map<int, int> sense_bodies;
    for (const std::string& m : messages) {
      int t = 0;
      if (std::sscanf(m.c_str(), "(sense_body %d", &t) == 1) {
        sense_bodies[t]++;
        continue;
      }
      if (std::sscanf(m.c_str(), "(see %d", &t) != 1) {
        continue;
      }
      std::vector<char> text(m.begin(), m.end());
      text.push_back('\0');
      ASSERT_TRUE(scan.scan_info(text.data(), sensor.get(), info.get_our_team_name_with_quotes())) << m;
      const Truth* step = nullptr;
      auto it = truth.find(t);
      const int sub = sense_bodies[t] - 1;
      if (it != truth.end() && sub >= 0 && sub < static_cast<int>(it->second.size())) {
        step = &it->second[sub];
      }
      f(m, sensor->see, step);
    }
  }
};

void report(const char* what, const std::vector<Sample>& samples) {
  std::vector<double> pos, head, pos_bound, head_bound;
  for (const Sample& s : samples) {
    pos.push_back(s.pos_error);
    head.push_back(s.head_error);
    pos_bound.push_back(s.bound.pos);
    head_bound.push_back(s.bound.head);
  }
  std::printf(
      "%s: %zu sees; position error median %.3f m, 95th percentile %.3f m (bound %.3f, %.3f); "
      "head error median %.3f deg, 95th percentile %.3f deg (bound %.3f, %.3f)\n",
      what, samples.size(), percentile(pos, 0.5), percentile(pos, 0.95), percentile(pos_bound, 0.5),
      percentile(pos_bound, 0.95), percentile(head, 0.5), percentile(head, 0.95), percentile(head_bound, 0.5),
      percentile(head_bound, 0.95));
  EXPECT_LE(percentile(pos, 0.5), percentile(pos_bound, 0.5));
  EXPECT_LE(percentile(pos, 0.95), percentile(pos_bound, 0.95));
  EXPECT_LE(percentile(head, 0.5), percentile(head_bound, 0.5));
  EXPECT_LE(percentile(head, 0.95), percentile(head_bound, 0.95));
}

}  // namespace

TEST_F(RecordedFixture, LocalisesEverySeeOfTheMatchWithinTheQuantisationBound) {
  const double q = params.get_land_qstep();
  std::vector<Sample> samples;
  int sees = 0;
  _PlayerState state = {-32768.0, -32768.0, 0.0, 0.0, -32768.0};
  for_each_see([&](const std::string& m, const _SeeInfo& see, const Truth* step) {
    sees++;
    _SeeInfo copy = see;
    _Pos errors;
    // The estimate of the previous see places the close landmarks, as the see
    // merge passes it.
    ASSERT_TRUE(positions.estimate_current_pos(&copy, 0, &state, &errors)) << m;
    if (step == nullptr) {
      return;
    }
    Sample s;
    s.pos_error = std::hypot(state.x - step->x, state.y - step->y);
    s.head_error = angle_diff(state.head_dir, step->head);
    s.bound = bound_with_line(see, positions, q);
    EXPECT_LE(s.pos_error, s.bound.pos) << m;
    EXPECT_LE(s.head_error, s.bound.head + 1e-9) << m;
    samples.push_back(s);
  });
  EXPECT_GT(sees, 700);
  ASSERT_GT(samples.size(), 700u);
  report("with lines", samples);
}

// The same sees without their lines: triangulation from two flags or goals.
TEST_F(RecordedFixture, TriangulatesEverySeeWithoutLinesWithinTheQuantisationBound) {
  const double q = params.get_land_qstep();
  std::vector<Sample> samples;
  for_each_see([&](const std::string& m, const _SeeInfo& see, const Truth* step) {
    auto copy = std::make_unique<_SeeInfo>();
    copy->time = see.time;
    copy->count = 0;
    int landmarks = 0;
    for (int i = 0; i < see.count; i++) {
      if (see.objects[i].kind != SEE_LINE) {
        copy->objects[copy->count++] = see.objects[i];
        landmarks += is_landmark(see.objects[i]) && see.objects[i].close == 0 ? 1 : 0;
      }
    }
    // No estimate is passed: close landmarks cannot be placed.
    _PlayerState state = {-32768.0, -32768.0, 0.0, 0.0, -32768.0};
    _Pos errors;
    const bool ok = positions.estimate_current_pos(copy.get(), 0, &state, &errors);
    ASSERT_EQ(ok, landmarks >= 2) << m;
    if (!ok || step == nullptr) {
      return;
    }
    Sample s;
    s.pos_error = std::hypot(state.x - step->x, state.y - step->y);
    s.head_error = angle_diff(state.head_dir, step->head);
    s.bound = bound_with_flags(*copy, positions, q);
    EXPECT_LE(s.pos_error, s.bound.pos) << m;
    EXPECT_LE(s.head_error, s.bound.head) << m;
    samples.push_back(s);
  });
  ASSERT_GT(samples.size(), 700u);
  report("without lines", samples);
}

// Read as the right side's player, the same see texts give the half turn of
// the left side's result: (x, y) becomes (-x, -y) and the head turns by 180.
TEST_F(RecordedFixture, TheRightSideReadsTheMirroredFrame) {
  _PlayerState left = {-32768.0, -32768.0, 0.0, 0.0, -32768.0};
  _PlayerState right = left;
  int compared = 0;
  for_each_see([&](const std::string& m, const _SeeInfo& see, const Truth*) {
    _SeeInfo copy = see;
    _Pos errors;
    ASSERT_TRUE(positions.estimate_current_pos(&copy, 0, &left, &errors)) << m;
    ASSERT_TRUE(positions.estimate_current_pos(&copy, 1, &right, &errors)) << m;
    EXPECT_NEAR(right.x, -left.x, 1e-9) << m;
    EXPECT_NEAR(right.y, -left.y, 1e-9) << m;
    EXPECT_NEAR(angle_diff(right.head_dir, left.head_dir), 180.0, 1e-9) << m;
    EXPECT_GE(right.head_dir, -180.0);
    EXPECT_LE(right.head_dir, 180.0);
    compared++;
  });
  EXPECT_GT(compared, 700);
}
