// The interception figures: who the estimates put first at the ball, against who
// reached it first in the record, and the same with parts of the model true.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "frame/ZorvTypes.h"
#include "tools/truth/TruthMeasure.h"
#include "tools/truth/TruthMeasureCycle.h"
#include "tools/truth/TruthMeasureLines.h"
#include "world_model/ZorvWorldModelRecords.h"

namespace truth {

namespace {

// The next step (after (time, sub)) in which a player has the ball in his reach
// while nobody had it in the step of the decision: who, and how many steps later.
struct SReach {
  char side = 0;
  int unum = 0;
  // Steps count entries of the record, not cycles: when several entries share one time, each of
  // them adds one.
  int steps = 0;
};
// Walks the record forward from the decision's step and stops at the first step where someone is
// in reach. It returns false and leaves *out as it was when the time is not in the record, when
// play stops, or when 60 steps or the record run out. It does not look at the starting step
// itself, so the caller has to rule out a player already at the ball.
bool NextReach(const STruth& truth, const STruthStep& from, SReach* out) {
  const auto it = truth.by_time.find(from.time);
  if (it == truth.by_time.end()) {
    return false;
  }
  // The sub-step is clamped to the last one recorded for that time: with two entries for the time,
  // a step of 3 takes the second. The index is into the whole record, so the walk crosses from one
  // time to the next.
  std::size_t i =
      it->second[static_cast<std::size_t>(std::min<int>(from.step, static_cast<int>(it->second.size()) - 1))];
  for (int n = 1; n <= 60 && i + static_cast<std::size_t>(n) < truth.steps.size(); ++n) {
    const STruthStep& s = truth.steps[i + static_cast<std::size_t>(n)];
    // A stop of play before anyone gets there ends the race with no winner, even if a player
    // reaches the ball after the restart.
    if (s.mode != "play_on") {
      return false;
    }
    // Several players can come into reach in the same step; the nearest counts as first, and an
    // exact tie stays with the one listed earlier. Reach is tested for each player because the
    // kickable area depends on his type, so the nearest player need not be one in reach.
    const STruthPlayer* best = nullptr;
    double nearest = 1e9;
    for (const STruthPlayer& p : s.players) {
      const double d = std::hypot(p.x - s.ball_x, p.y - s.ball_y);
      if (InReach(s, p, truth.params) && d < nearest) {
        nearest = d;
        best = &p;
      }
    }
    if (best != nullptr) {
      *out = {best->side, best->unum, n};
      return true;
    }
  }
  return false;
}

struct SEstimateVerdict {
  bool side_right = false;
  bool cycles_right = false;  // the same player, within the bound
  // The estimate for the side put first, whether or not that side was right.
  int cycles = 0;
};
// Turns one estimate into a side, a shirt number and a cycle count, and holds them against the
// record's first. Equal cycles go to the own side, and the estimate's player indices start at 0,
// hence the + 1.
SEstimateVerdict Judge(const SFirstEstimate& e, char own_side, const SReach& first) {
  SEstimateVerdict v;
  const bool ours_first = e.tmate_cycles <= e.opp_cycles;
  const char side = ours_first ? own_side : (own_side == 'l' ? 'r' : 'l');
  const int unum = (ours_first ? e.tmate : e.opp) + 1;
  v.cycles = ours_first ? e.tmate_cycles : e.opp_cycles;
  v.side_right = side == first.side;
  // The allowance grows with the run: after 10 steps it is 2 cycles, so 8 to 12 pass; after 4
  // steps it is 1.4, so only 3, 4 and 5 pass. A wrong side or another player fails whatever the
  // count.
  v.cycles_right =
      v.side_right && unum == first.unum && std::fabs(v.cycles - first.steps) <= 1.0 + 0.1 * first.steps;
  return v;
}

// The record's first as the model held him: not at all, or by the cycles since seen
// and how far off.
std::string HeldAs(const SCycleFacts& f, const SCycleRecord& r, const SReach& first) {
  const bool ours = first.side == r.side;
  const int k = first.unum - 1;
  // The index goes straight into the model's arrays of players, so numbers outside 1 to 11 are
  // turned away first.
  if (k < 0 || k > 10) {
    return "?";
  }
  const SModelPlayer& m = ours ? f.tmates[k] : f.opps[k];
  const std::string who = ours ? (first.unum == r.o.unum ? "self" : "a teammate") : "an opponent";
  if (!m.known) {
    return who + " the model does not hold";
  }
  // The record's place is taken at the decision's step and turned into the own frame, so the
  // distance is the model's error when the estimate was made, not the run to the ball.
  const STruthPlayer* t = r.s.find(first.side, first.unum);
  const double off = t != nullptr ? Dist(m.pos, OwnFrame(r.side, t->x, t->y)) : 0.0;
  // A player with no time of a last see gets the age 99 and so falls into the oldest class. Seen
  // at 113 and judged at 120, the age is 7: "seen 3-10 cycles ago".
  const int age = m.seen == UNKNOWN_TIME ? 99 : f.cycle.time - m.seen;
  const char* aged = age <= 2    ? "seen 0-2 cycles ago"
                     : age <= 10 ? "seen 3-10 cycles ago"
                                 : "seen 11+ cycles ago";
  return who + ", " + aged + (off > 2.0 ? ", more than 2 m off" : ", within 2 m");
}

// The estimates again with parts of the model true: the figures per variant, and
// each sample outside its bound by the first part whose truth brings it inside.
void MeasureInterceptionVariants(const SCycleFacts& f, const SCycleRecord& r, const SReach& first,
                                 SMatchFigures* out) {
  // The model's first of the side it puts first, where its last see should have
  // shown him and did not.
  const bool ours_first = f.tmate_cycles <= f.opp_cycles;
  const int k_first = ours_first ? f.first_tmate : f.first_opp;
  // The own player is left out, since he is not an object his own see could show. The number is
  // compared only when the own side is first, because an opponent may wear the same one.
  if (k_first >= 0 && k_first < 11 && !(ours_first && k_first + 1 == r.o.unum) &&
      (ours_first ? f.tmates : f.opps)[k_first].visibility == VISIBILITY_LOST) {
    // Counted whether the estimate proves right or wrong, so this entry overlaps the causes below
    // and is no part of their sum.
    out->interception_by_cause
        ["(any sample) the model's first is one the last see should have shown and did not"]++;
  }
  SEstimateVerdict v[kVariantCount];
  for (int k = 0; k < kVariantCount; ++k) {
    v[k] = Judge(f.interception.estimate[k], r.side, first);
    out->figure(std::string("d. interception, ") + VariantName(k) + ": side first at the ball wrong", "0")
        .add(v[k].side_right ? 0.0 : 1.0, 0.5, r.line_base);
    // The cycles are judged only where the side was right, so this figure has at most as many
    // samples as the side's figure.
    if (v[k].side_right) {
      out->figure(std::string("d. interception, ") + VariantName(k) +
                      ": cycles of the first off or another player",
                  "1 cycle + 10 % of the cycles")
          .add(v[k].cycles_right ? 0.0 : 1.0, 0.5, r.line_base);
    }
  }
  // The first pass explains a wrong side, the second a wrong player or cycle count. The second
  // skips samples whose side was wrong, so a sample gets at most one cause, under "side: " or
  // under "cycles: ".
  for (int figure = 0; figure < 2; ++figure) {
    const bool cycles = figure == 1;
    auto right = [&](int k) { return cycles ? v[k].cycles_right : v[k].side_right; };
    if (right(kVariantModel) || (cycles && !v[kVariantModel].side_right)) {
      continue;
    }
    std::string cause;
    // The order decides the cause: if the true ball alone and the true positions alone would each
    // bring the sample inside, it is booked under the ball.
    if (right(kVariantTrueBall)) {
      cause = "the ball";
    } else if (right(kVariantTruePositions)) {
      cause = "the players' positions; the first: " + HeldAs(f, r, first);
    } else if (right(kVariantTruePlayers)) {
      cause = "the players' velocity, body or type; the first: " + HeldAs(f, r, first);
    } else if (right(kVariantAllTrue)) {
      cause = "the players and the ball together";
    } else {
      // Even the fully true state gave a wrong answer here, so the cause lies in the estimate. The
      // variant with the record's reach only splits this group in two. With the true state giving
      // 9 cycles against 6 steps, the bound is 1.6 and the sample reads "late".
      const SEstimateVerdict& t = v[kVariantAllTrue];
      const bool ours = first.side == r.side;
      const std::string who = ours ? (first.unum == r.o.unum ? "self" : "a teammate") : "an opponent";
      const std::string late = !t.side_right ? "side wrong" : t.cycles > first.steps ? "late" : "early";
      cause = std::string(right(kVariantAllTrueRecordReach) ? "the estimate's margin and radius"
                                                            : "the estimate itself") +
              " (true state); the first " + who + ", " + late;
    }
    const std::string key = std::string(cycles ? "cycles: " : "side: ") + cause;
    out->interception_by_cause[key]++;
    std::vector<std::string>& examples = out->interception_examples[key];
    // The count above goes on without limit; only the example lines stop at 100 for each cause.
    if (examples.size() < 100) {
      std::string line = r.line_base + Format(" | -> %c%d after %d;", first.side, first.unum, first.steps);
      for (int k = 0; k < kVariantCount; ++k) {
        const SFirstEstimate& e = f.interception.estimate[k];
        line += Format(" %s T%d(%d) O%d(%d);", VariantName(k), e.tmate + 1, e.tmate_cycles, e.opp + 1,
                       e.opp_cycles);
      }
      const STruthPlayer* t = r.s.find(first.side, first.unum);
      const int k = first.unum - 1;
      if (t != nullptr && k >= 0 && k < 11) {
        const SModelPlayer& m = first.side == r.side ? f.tmates[k] : f.opps[k];
        const SXY tp = OwnFrame(r.side, t->x, t->y);
        const SXY tv = OwnFrame(r.side, t->vx, t->vy);
        // The record's values come first, after t, then the model's after m. An s of -1 means the
        // model has no time of a last see, where HeldAs works with 99.
        line += Format(" first t(%.1f %.1f v%.2f %.2f b%.0f) m(%.1f %.1f s%d)", tp.x, tp.y, tv.x, tv.y,
                       OwnFrameAngle(r.side, t->body), m.pos.x, m.pos.y,
                       m.seen == UNKNOWN_TIME ? -1 : f.cycle.time - m.seen);
      }
      examples.push_back(line);
    }
  }
}

}  // namespace

void MeasureInterception(const SCycleFacts& f, const SCycleRecord& r, SMatchFigures* out) {
  // This is the condition NextReach relies on: with a player already at the ball there is no race
  // to predict.
  bool anyone_at_ball = false;
  for (const STruthPlayer& t : r.s.players) {
    anyone_at_ball = anyone_at_ball || InReach(r.s, t, r.truth.params);
  }
  // Both the model and the record must say play is on, and at least one side must have a
  // candidate. Other cycles add no sample to any figure here.
  if (f.cycle.decided && f.play_on && r.s.mode == "play_on" && !anyone_at_ball &&
      (f.first_tmate >= 0 || f.first_opp >= 0)) {
    SReach first;
    if (NextReach(r.truth, r.s, &first)) {
      const bool ours_first = f.tmate_cycles <= f.opp_cycles;
      const char pred_side = ours_first ? r.side : r.their;
      const int pred_unum = (ours_first ? f.first_tmate : f.first_opp) + 1;
      const int pred_cycles = ours_first ? f.tmate_cycles : f.opp_cycles;
      const std::string l =
          r.line_base + Format(" | T%d(%d) O%d(%d) -> %c%d after %d", f.first_tmate + 1, f.tmate_cycles,
                               f.first_opp + 1, f.opp_cycles, first.side, first.unum, first.steps);
      out->figure("d. interception: side first at the ball wrong",
                  "0: the first to reach the ball (kickable area) in the record is of the side the "
                  "estimates put "
                  "first")
          .add(pred_side != first.side ? 1.0 : 0.0, 0.5, l);
      const double bound = 1.0 + 0.1 * first.steps;
      // The cycle counts are compared only for the same player, since another man's run says
      // nothing about this one's. The right side with another player goes to a figure of its own,
      // and a wrong side shows only in the figure above.
      if (pred_side == first.side && pred_unum == first.unum) {
        out->figure("d. interception: cycles of the first to the ball, estimate - record",
                    "1 cycle + 10 % of the cycles (player_rand's share of each run)")
            .add(std::fabs(pred_cycles - first.steps), bound, l);
      } else if (pred_side == first.side) {
        out->figure("d. interception: the first of the side is another player", "0").add(1.0, 0.5, l);
      }
      if (f.interception.computed) {
        MeasureInterceptionVariants(f, r, first, out);
      }
    }
  }
}

}  // namespace truth
