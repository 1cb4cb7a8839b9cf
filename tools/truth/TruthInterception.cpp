// The interception estimates of one decided cycle again, with parts of the model replaced by the record's
// truth.
#include "tools/truth/TruthInterception.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "decision/positions/ZorvCalculatePositions.h"
#include "decision/strategy/ZorvStrategy.h"
#include "frame/ZorvStatics.h"
#include "frame/ZorvUtility.h"
#include "server/ZorvParameters.h"
#include "tools/truth/TruthMeasure.h"
#include "world_model/ZorvCache.h"
#include "world_model/ZorvInfo.h"
#include "world_model/ZorvKeepBall.h"
#include "world_model/ZorvWorldModel.h"

namespace truth {

// Repeats the search for who reaches the ball first on each side, each time with other parts of
// the world model overwritten by the record. EstimateInterceptionVariants saves the model, writes
// true values into it in place, calls Estimate for each variant and puts the saved copy back.
// Estimate runs First for the opponents and then for the teammates, whose backward try depends on
// the opponents' result. The variants share that one live model, so the order of writes and
// restores decides what each of them measures.
const char* VariantName(int variant) {
  // In the order of EInterceptionVariant, which indexes this list; a variant added there needs its
  // name at the same place here.
  static const char* const kNames[kVariantCount] = {"model",
                                                    "true ball",
                                                    "true positions",
                                                    "true players",
                                                    "all true",
                                                    "all true, the record's reach",
                                                    "true self",
                                                    "true teammates' positions",
                                                    "true opponents' positions",
                                                    "true velocities",
                                                    "true bodies",
                                                    "true types"};
  return variant >= 0 && variant < kVariantCount ? kNames[variant] : "?";
}

namespace {

// What stays the same through one estimate. params and step are read when record_reach is set, and
// must be non-null then.
struct SSearch {
  CZorvClassPointers* p;
  bool record_reach = false;
  const STruthParams* params = nullptr;
  const STruthStep* step = nullptr;
  char own_side = 'l';
};

// The record's control radius of the player the record holds at that index.
double RecordRadius(const SSearch& s, _WhichTeam team, int index) {
  const char side = team == TEAM_OUR ? s.own_side : (s.own_side == 'l' ? 'r' : 'l');
  // Indexes run from 0 and shirt numbers from 1. A player the record lacks gets the radius of type
  // 0.
  const STruthPlayer* t = s.step->find(side, index + 1);
  return t != nullptr ? s.params->kickable_area(t->type) : s.params->kickable_area(0);
}

// Fills *kb afresh for one player, dropping what an earlier search left in it. False when the
// model gives no parameters for the player; *kb is not to be used then.
bool SetUp(const SSearch& s, _KeepBall* kb, _WhichTeam team, int index, double tolerance) {
  *kb = _KeepBall();
  kb->area = CZorvStatics::PITCH_AREA_WITH_MARK;
  kb->turn_tolerance = tolerance;
  if (!s.p->GetInfoPointer()->set_keep_ball_parameters(kb, team, index, 10, 10, true, true, 0, 0, 0)) {
    return false;
  }
  // The record's radius replaces the model's with no margin. Otherwise the margin is taken off for
  // our side and added for the opponents, and the opponents' margin depends on whether their types
  // are mostly known.
  if (s.record_reach) {
    kb->radius = RecordRadius(s, team, index);
  } else if (team == TEAM_OUR) {
    kb->radius -= CZorvStatics::SECURE_MARGIN_DIST;
  } else {
    kb->radius += s.p->GetCachePointer()->opp_player_types_mostly_known()
                      ? CZorvStatics::OPP_SECURE_MARGIN_DIST
                      : s.p->GetStrategyPointer()->GetMaxOfKickableAreaDifference(true);
  }
  // Copied after the radius has its final value, so that both agree.
  kb->reach = kb->radius;
  return true;
}

// The decision's search of the first of a side, forward and backward.
void First(const SSearch& s, _WhichTeam team, const std::vector<int>& order, double tolerance,
           int backward_limit, int backward_min, int* who, int* cycles) {
  *who = -1;
  // Remains the result in *cycles, with *who at -1, when nobody is found.
  int best = NO_LIMIT_VALUE;
  CZorvCalculatePositions* calculate = s.p->GetCalculatePositionsPointer();
  const CZorvUtility* utility = s.p->GetUtilityPointer();
  _KeepBallStrategy backward;
  backward.flags = KEEP_BALL_BACKWARD;
  auto total = [](const _KeepBall& kb) { return kb.dash_cycles + kb.turn_cycles; };
  // Sets the player up again, because the forward search has already worked on its own _KeepBall,
  // and turns the body by 180 degrees so that the search starts from running backward.
  auto back_try = [&](int index, int max_cycles, _KeepBall* kb) {
    if (!SetUp(s, kb, team, index, tolerance)) {
      return false;
    }
    kb->max_cycles = max_cycles;
    kb->body_dir = utility->add_dir(kb->body_dir, 180.0);
    return calculate->calc_position_to_keep_ball(kb, &backward, false);
  };
  const _WorldModel* wm = s.p->GetWorldModelPointer()->get_world_model();
  const int self = s.p->GetInfoPointer()->get_unum() - 1;
  for (int index : order) {
    const _PlayerModel& m = team == TEAM_OUR ? wm->tmates[index] : wm->opps[index];
    _KeepBall kb;
    // The decision passes over a player its last see should have shown and did not.
    if ((m.visibility.value == VISIBILITY_LOST && !(team == TEAM_OUR && index == self)) ||
        !SetUp(s, &kb, team, index, tolerance)) {
      continue;
    }
    const int table =
        static_cast<int>(s.p->GetStrategyPointer()->GetForwardDashesDistanceArray(kb.player_type).size());
    // A later player is searched no further than the best so far, nor past the end of the dash
    // table of its type.
    const int max_cycles = std::min(best, table);
    kb.max_cycles = max_cycles;
    _KeepBall back;
    // The strict comparison leaves a tie with the player earlier in the order: after a best of 8,
    // another total of 8 changes nothing. The order passed in therefore matters.
    if (calculate->calc_position_to_keep_ball(&kb, nullptr, false) && total(kb) < best) {
      best = total(kb);
      *who = index;
      // Tries the same player backward if the forward way needs a turn and is not below
      // backward_min. With the opponents at 6 cycles, a forward 5 is left as it is, while a
      // forward 7 is tried backward within the smaller of 7 and the limit.
      if (kb.turn_cycles > 0 && backward_limit != 0 && backward_min <= best &&
          back_try(index, std::min(backward_limit, best), &back) && total(back) < best) {
        best = total(back);
      }
    } else if (backward_limit != 0 && back_try(index, std::min(max_cycles, backward_limit), &back) &&
               total(back) < best) {
      // Reached when the forward search failed or was no better than the best; here backward_min
      // plays no part.
      best = total(back);
      *who = index;
    }
  }
  *cycles = best;
}

SFirstEstimate Estimate(const SSearch& s, const std::vector<int>& tmates, const std::vector<int>& opps) {
  SFirstEstimate e;
  // The opponents go first because their cycles are the teammates' backward_min. Their own
  // backward limit of 0 turns the backward try off.
  First(s, TEAM_OPP, opps, 0.0, 0, 0, &e.opp, &e.opp_cycles);
  const _WorldModel* wm = s.p->GetWorldModelPointer()->get_world_model();
  const int unum = s.p->GetInfoPointer()->get_unum();
  // A number outside 1 to 11 would index outside the array, so the zero position stands in.
  const _Pos own = unum >= 1 && unum <= 11 ? wm->tmates[unum - 1].pos.value : CZorvStatics::ZERO_POS;
  const double d2 = CZorvUtility::pp_square_dist(own, wm->ball_pos.value);
  // The distance is squared: 4 m from the ball gives 16 and no turn tolerance, 5 m gives 25 and a
  // tolerance of 5. Both positions come from the model, so a variant that overwrites them can
  // change the tolerance too.
  First(s, TEAM_OUR, tmates, d2 < 25.0 ? 0.0 : 5.0, CZorvStatics::MAX_BACKWARD_CYCLES, e.opp_cycles, &e.tmate,
        &e.tmate_cycles);
  return e;
}

// Copies the cache's order, holding the count to 0..11 and dropping entries that are no player
// index.
std::vector<int> Order(const int* index, int count) {
  std::vector<int> out;
  for (int i = 0; i < std::clamp(count, 0, 11); i++) {
    if (index[i] >= 0 && index[i] <= 10) {
      out.push_back(index[i]);
    }
  }
  return out;
}

// The players of a side in the record, nearest to the ball first.
std::vector<int> TrueOrder(const STruthStep& step, char side) {
  // Pairs sort by distance and then by index, so equal distances give a fixed order. Both points
  // are in the record's frame, which needs no turning for a distance.
  std::vector<std::pair<double, int>> d;
  for (const STruthPlayer& t : step.players) {
    if (t.side == side && t.unum >= 1 && t.unum <= 11) {
      d.emplace_back(std::hypot(t.x - step.ball_x, t.y - step.ball_y), t.unum - 1);
    }
  }
  std::sort(d.begin(), d.end());
  std::vector<int> out;
  for (const auto& x : d) {
    out.push_back(x.second);
  }
  return out;
}

// Bits that can be combined; kPutWhole is 1 + 2 + 4 + 8.
enum { kPutPosition = 1, kPutVelocity = 2, kPutBody = 4, kPutType = 8, kPutWhole = 15 };

// Overwrites the chosen parts of one model player, turned into our frame and stamped with the
// model's current time, as if just perceived. Parts not chosen keep both value and time.
void PutTruePlayer(_PlayerModel* m, const STruthPlayer& t, char own_side, int now, int what) {
  const SXY pos = OwnFrame(own_side, t.x, t.y);
  if ((what & kPutPosition) != 0) {
    m->pos.value = {pos.x, pos.y};
    m->pos.time = now;
    // Without this, First would still pass over a player the model holds as lost, although its
    // position is now known.
    m->visibility = {now, VISIBILITY_PLAYER_SEEN};
  }
  if ((what & kPutVelocity) != 0) {
    const SXY vel = OwnFrame(own_side, t.vx, t.vy);
    m->vel.value = {vel.x, vel.y};
    m->vel.time = now;
  }
  if ((what & kPutBody) != 0) {
    m->body_angle.value = OwnFrameAngle(own_side, t.body);
    m->body_angle.time = now;
  }
  if ((what & kPutType) != 0) {
    // A goalie gets the goalie's own type value in place of the number the record has.
    m->type.value = t.goalie ? PLAYER_TYPE_GOALIE : t.type;
    m->type.time = now;
  }
}

}  // namespace

SInterceptionVariants EstimateInterceptionVariants(CZorvClassPointers* registry, const STruthStep& step,
                                                   const STruthParams& params, char own_side) {
  SInterceptionVariants out;
  _WorldModel* wm = registry->GetWorldModelPointer()->get_world_model();
  CZorvCache* cache = registry->GetCachePointer();
  // Nothing has been changed yet, so there is nothing to put back; computed stays false.
  if (!step.has_ball) {
    return out;
  }
  // A full copy, since the variants write into the live model that the searches read.
  const _WorldModel saved = *wm;
  const char their = own_side == 'l' ? 'r' : 'l';
  SSearch s;
  s.p = registry;
  s.params = &params;
  s.step = &step;
  s.own_side = own_side;
  // Both model orders are taken before any true value is written, so the variants that use them
  // search the same players in the same order as the model's own estimate.
  const std::vector<int> model_tmates = Order(cache->get_order_of_tmates_near_to_ball()->index,
                                              cache->get_order_of_tmates_near_to_ball()->count);
  const std::vector<int> model_opps =
      Order(cache->get_order_of_opps_near_to_ball()->index, cache->get_order_of_opps_near_to_ball()->count);
  const std::vector<int> true_tmates = TrueOrder(step, own_side);
  const std::vector<int> true_opps = TrueOrder(step, their);
  // Writes the ball alone; whatever the model holds of the players at that moment stays.
  auto true_ball = [&]() {
    const SXY b = OwnFrame(own_side, step.ball_x, step.ball_y);
    const SXY v = OwnFrame(own_side, step.ball_vx, step.ball_vy);
    wm->ball_pos.value = {b.x, b.y};
    wm->ball_pos.time = wm->time;
    wm->ball_vel.value = {v.x, v.y};
    wm->ball_vel.time = wm->time;
  };
  const int unum = registry->GetInfoPointer()->get_unum();
  // which: 1 self, 2 the other teammates, 4 the opponents; held: only the players
  // whose position the model holds.
  auto true_players = [&](int what, int which, bool held) {
    for (const STruthPlayer& t : step.players) {
      if (t.unum < 1 || t.unum > 11) {
        continue;
      }
      const bool ours = t.side == own_side;
      // One bit per group, so a mask of 7 means all three and 4 the opponents alone.
      const int group = ours ? (t.unum == unum ? 1 : 2) : 4;
      _PlayerModel* m = ours ? &wm->tmates[t.unum - 1] : &wm->opps[t.unum - 1];
      if ((which & group) == 0 || (held && m->pos.time == UNKNOWN_TIME)) {
        continue;
      }
      PutTruePlayer(m, t, own_side, wm->time, what);
    }
  };
  // Runs on the untouched model and so has to come before the first write.
  out.estimate[kVariantModel] = Estimate(s, model_tmates, model_opps);
  true_ball();
  out.estimate[kVariantTrueBall] = Estimate(s, model_tmates, model_opps);
  const struct {
    int variant, what, which;
  } parts[] = {{kVariantTrueSelf, kPutWhole, 1},
               {kVariantTrueTmatePositions, kPutPosition, 2},
               {kVariantTrueOppPositions, kPutPosition, 4},
               {kVariantTrueVelocities, kPutVelocity, 7},
               {kVariantTrueBodies, kPutBody, 7},
               {kVariantTrueTypes, kPutType, 7}};
  // Each part starts from the saved model, which also takes away the true ball written above.
  // These variants replace held players only, so they show what a wrong value costs, not what a
  // missing player does.
  for (const auto& part : parts) {
    *wm = saved;
    true_players(part.what, part.which, true);
    out.estimate[part.variant] = Estimate(s, model_tmates, model_opps);
  }
  *wm = saved;
  // Places players the model does not hold as well, so the search order has to come from the
  // record too.
  true_players(kPutPosition, 7, false);
  out.estimate[kVariantTruePositions] = Estimate(s, true_tmates, true_opps);
  *wm = saved;
  true_players(kPutWhole, 7, false);
  out.estimate[kVariantTruePlayers] = Estimate(s, true_tmates, true_opps);
  // Adds the ball to the true players already in place, so there is no restore between the two
  // variants.
  true_ball();
  out.estimate[kVariantAllTrue] = Estimate(s, true_tmates, true_opps);
  // Set for the last estimate, on the same all-true model, so the two results differ by the radius
  // alone.
  s.record_reach = true;
  out.estimate[kVariantAllTrueRecordReach] = Estimate(s, true_tmates, true_opps);
  *wm = saved;
  out.computed = true;
  return out;
}

}  // namespace truth
