// Scoring the recorded match's world models against the server's record of it.
#include "tests/ZorvMatchScore_support.h"

#include <cmath>
#include <cstdio>

#include "frame/ZorvTypes.h"

// Tallies one world model per call against the true step of the same time and sub, and turns the
// tallies into shares and percentiles only when asked. The calls of add may come in any order,
// since each one only raises counters and appends errors; the shares and print read what has
// gathered so far. A model whose time or sub has no true step raises models alone and changes
// nothing else.
void MatchScore::add(const _WorldModel& wm, int sub) {
  models++;
  const auto it = truth.find(wm.time);
  if (it == truth.end() || sub < 0 || sub >= static_cast<int>(it->second.size())) {
    return;
  }
  scored++;
  const TruthStep& step = it->second[static_cast<size_t>(sub)];
  if (wm.ball_pos.time != UNKNOWN_TIME && wm.ball_view_cone.time != UNKNOWN_TIME) {
    // With a model of time 120 and the ball last seen at 117 the age is 3 and the error goes to
    // the figure of age 3. An age of 2 matches no figure and is dropped; an age of 14 goes to the
    // last one.
    const int age = wm.time - wm.ball_view_cone.time;
    const double error = std::hypot(wm.ball_pos.value.x - step.ball_x, wm.ball_pos.value.y - step.ball_y);
    for (BallFigure& f : figures) {
      if (f.age == age || (f.age == 10 && age >= 10)) {
        f.errors.push_back(error);
      }
    }
  }
  for (int side = 0; side < 2; side++) {
    for (int i = 0; i < 11; i++) {
      const _PlayerModel& p = side == 0 ? wm.tmates[i] : wm.opps[i];
      if (p.visibility.time != wm.time || (side == 0 && i == self_index) || p.view_cone.time != wm.time) {
        continue;
      }
      const TruthPlayer* nearest = nullptr;
      double best = 1e9;
      for (const TruthPlayer& t : step.players) {
        const double d = std::hypot(t.x - p.pos.value.x, t.y - p.pos.value.y);
        if (d < best) {
          best = d;
          nearest = &t;
        }
      }
      // The nearest player is sought on both sides and at any distance, so a player placed closer
      // to an opponent counts as wrong. Slot i holds number i + 1. A step without players leaves
      // nearest null, which is wrong too.
      const bool right = nearest != nullptr && nearest->side == side && nearest->unum == i + 1;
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
}

double MatchScore::identified_share() const {
  return identified > 0 ? static_cast<double>(identified_right) / identified : 0.0;
}

double MatchScore::numbered_share() const {
  return numbered > 0 ? static_cast<double>(numbered_right) / numbered : 0.0;
}

void MatchScore::print() const {
  for (const BallFigure& f : figures) {
    std::printf("ball %s: %zu cycles, error median %.3f m, 95th percentile %.3f m\n", f.name, f.errors.size(),
                percentile(f.errors, 0.5), percentile(f.errors, 0.95));
  }
  std::printf(
      "identified players: %d, right side and number %.3f; players seen with number: %d, right %.3f\n",
      identified, identified_share(), numbered, numbered_share());
}
