// Interception set-up from the world model and the searches for the players who reach the ball first.

#include "world_model/ZorvInfo.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "decision/positions/ZorvCalculatePositions.h"
#include "decision/strategy/ZorvStrategy.h"
#include "frame/ZorvClassPointers.h"
#include "frame/ZorvStatics.h"
#include "frame/ZorvUtility.h"
#include "server/ZorvParameters.h"
#include "world_model/ZorvCache.h"
#include "world_model/ZorvWorldModel.h"

namespace {

_Pos plus(_Pos a, _Pos b) {
  return {a.x + b.x, a.y + b.y};
}

_Pos scaled(_Pos a, double k) {
  return {a.x * k, a.y * k};
}

// Turns and dashes together give the arrival time, and the searches below rank candidates by this
// sum.
int total_cycles(const _KeepBall& kb) {
  return kb.dash_cycles + kb.turn_cycles;
}

// The valid entries of a cache order: count limited to 0..11, indices to 0..10.
std::vector<int> checked_order(const int* index, int count) {
  std::vector<int> order;
  int n = std::clamp(count, 0, 11);
  for (int i = 0; i < n; i++) {
    // A bad index is dropped rather than clamped, so the result may be shorter than the count. The
    // rest keep their order, which matters because the first-player searches settle ties in favour
    // of the earlier entry.
    if (index[i] >= 0 && index[i] <= 10) {
      order.push_back(index[i]);
    }
  }
  return order;
}

}  // namespace

// Picks the richest model that the player's data supports and hands the work to the matching
// method below. Known stamina decides first, then fresh body angle and fresh velocity together,
// then either one alone, then neither.
bool CZorvInfo::set_keep_ball_parameters(_KeepBall* kb, _WhichTeam team, int index, int body_age, int vel_age,
                                         bool ball_from_model, bool set_player, int ball_cycles,
                                         int player_cycles, int dash_cycles) {
  if (kb == nullptr) {
    return false;
  }
  // Team and index are stored before they are checked, so a rejected call still leaves them
  // changed in kb.
  kb->team = team;
  kb->index = index;
  if ((team != TEAM_OUR && team != TEAM_OPP) || index < 0 || index > 10) {
    return false;
  }
  const _WorldModel* wm = m_pClassPointers->GetWorldModelPointer()->get_world_model();
  const _PlayerModel& p = team == TEAM_OUR ? wm->tmates[index] : wm->opps[index];
  _PlayerType type = p.type.value;
  // A type outside the known range becomes PLAYER_TYPE_UNKNOWN, because the type is later used to
  // look up per-type parameters and tables.
  kb->player_type = type >= 0 && type <= PLAYER_TYPE_UNKNOWN ? type : PLAYER_TYPE_UNKNOWN;
  const int now = wm->time;
  // The age limit is inclusive: with now at 100 and body_age at 10, a stamp of 90 is fresh and 89
  // is not. A limit of 0 accepts only values stamped in the current cycle or later.
  bool body_fresh = is_known_time(p.body_angle.time) && p.body_angle.time >= now - body_age;
  bool speed_fresh = is_known_time(p.vel.time) && p.vel.time >= now - vel_age;
  // With known stamina the two age limits no longer matter: set_up then takes any known body angle
  // and velocity, however old.
  if (is_known_time(p.stamina.time)) {
    return set_keep_ball_parameters_with_DSIT(kb, ball_from_model, set_player, ball_cycles, player_cycles,
                                              dash_cycles);
  }
  if (body_fresh && speed_fresh) {
    return set_keep_ball_parameters_with_DIT(kb, ball_from_model, set_player, ball_cycles, player_cycles,
                                             dash_cycles);
  }
  // This model has no velocity, so there is nothing to drift with and player_cycles is not passed
  // on.
  if (body_fresh) {
    return set_keep_ball_parameters_with_DT(kb, ball_from_model, set_player, ball_cycles, dash_cycles);
  }
  if (speed_fresh) {
    return set_keep_ball_parameters_with_DI(kb, ball_from_model, set_player, ball_cycles, player_cycles,
                                            dash_cycles);
  }
  return set_keep_ball_parameters_with_D(kb, ball_from_model, set_player, ball_cycles, dash_cycles);
}

namespace {

// What a model knows of the player.
struct _ModelKnowledge {
  int model;
  // The three flags gate what set_up reads from the world model. A false body or velocity flag
  // gives a zero value, while a false stamina flag leaves kb's stamina as it was.
  bool body;
  bool velocity;
  bool stamina;
};

constexpr _ModelKnowledge MODEL_DSIT = {KEEP_BALL_MODEL_DSIT, true, true, true};
constexpr _ModelKnowledge MODEL_DIT = {KEEP_BALL_MODEL_DIT, true, true, false};
constexpr _ModelKnowledge MODEL_DT = {KEEP_BALL_MODEL_DT, true, false, false};
constexpr _ModelKnowledge MODEL_DI = {KEEP_BALL_MODEL_DI, false, true, false};
constexpr _ModelKnowledge MODEL_D = {KEEP_BALL_MODEL_D, false, false, false};
// set_keep_ball_parameters does not select this model; it is reached only through its own method.
constexpr _ModelKnowledge MODEL_DSI = {KEEP_BALL_MODEL_DSI, false, true, true};

// The set-up shared by the six models.
bool set_up(CZorvClassPointers* registry, _KeepBall* kb, const _ModelKnowledge& knows, bool ball_from_model,
            bool set_player, int ball_cycles, int player_cycles, int dash_cycles) {
  const CZorvParameters* params = registry->GetParametersPointer();
  const CZorvUtility* utility = registry->GetUtilityPointer();
  const _WorldModel* wm = registry->GetWorldModelPointer()->get_world_model();
  kb->model = knows.model;
  // When the ball is not taken from the model, kb's own ball_pos and ball_vel are the starting
  // point, so the caller must fill them first.
  if (ball_from_model) {
    kb->ball_pos = is_known_time(wm->ball_pos.time) ? wm->ball_pos.value : CZorvStatics::ZERO_POS;
    kb->ball_vel = is_known_time(wm->ball_vel.time) ? wm->ball_vel.value : CZorvStatics::ZERO_SPEED;
  }
  // The ball moves by its current velocity before that velocity decays. With a speed of 2 and a
  // decay of 0.9, two cycles move it 2 + 1.8 = 3.8 and leave a speed of 1.62.
  for (int i = 0; i < ball_cycles; i++) {
    kb->ball_pos = plus(kb->ball_pos, kb->ball_vel);
    kb->ball_vel = scaled(kb->ball_vel, params->get_ball_decay());
  }
  if (set_player) {
    // Checked again because the per-model methods can be called directly with a kb filled
    // elsewhere. By this point the ball has already been set and advanced, so a false return
    // leaves kb partly written.
    if ((kb->team != TEAM_OUR && kb->team != TEAM_OPP) || kb->index < 0 || kb->index > 10) {
      return false;
    }
    const _PlayerModel& p = kb->team == TEAM_OUR ? wm->tmates[kb->index] : wm->opps[kb->index];
    // The type comes from kb and not from the player model, so a direct caller of a per-model
    // method must have set player_type beforehand.
    const _PlayerType type = kb->player_type;
    // This is the starting radius for both teams; only the DSIT case for our own goalie, just
    // below, revises it.
    kb->radius =
        type == PLAYER_TYPE_GOALIE ? params->get_catchable_area() : params->get_h_kickable_area(type);
    if (knows.model == KEEP_BALL_MODEL_DSIT && kb->team == TEAM_OUR && type == PLAYER_TYPE_GOALIE) {
      // Our goalie may catch only in our penalty area, outside our goal kick,
      // and not a ball we played last.
      const CZorvCache* cache = registry->GetCachePointer();
      bool may_catch = !cache->get_our_goal_kick() && cache->get_ball_and_our_goalie_in_our_penalty_area() &&
                       registry->GetStrategyPointer()->GetLastKicker()->team != TEAM_OUR;
      kb->radius = may_catch ? params->get_catchable_area() : params->get_h_kickable_area(PLAYER_TYPE_GOALIE);
    }
    // An unknown position becomes ZERO_POS and the set-up still succeeds, so callers that need a
    // real position must check its time themselves.
    kb->player_pos = is_known_time(p.pos.time) ? p.pos.value : CZorvStatics::ZERO_POS;
    kb->body_dir =
        knows.body && is_known_time(p.body_angle.time) ? p.body_angle.value : CZorvStatics::ZERO_DIR;
    kb->player_vel = knows.velocity && is_known_time(p.vel.time) ? p.vel.value : CZorvStatics::ZERO_SPEED;
    // Unknown stamina counts as full.
    if (knows.stamina) {
      kb->stamina = is_known_time(p.stamina.time) ? p.stamina.value : params->get_stamina_max();
    }
    // The player drifts without dashing, in the same order as the ball: move first, then decay.
    // Models without velocity skip this, whatever player_cycles says.
    if (knows.velocity) {
      for (int i = 0; i < player_cycles; i++) {
        kb->player_pos = plus(kb->player_pos, kb->player_vel);
        kb->player_vel = scaled(kb->player_vel, params->get_h_player_decay(type));
        if (knows.stamina) {
          kb->stamina += params->get_h_stamina_inc_max(type);
        }
      }
      // The loop adds recovery without any bound, so the sum is normalised once at the end. With
      // no drift cycles the stamina stays as read.
      if (knows.stamina && player_cycles >= 1) {
        kb->stamina = utility->normalized_stamina(kb->stamina);
      }
    }
  }
  // Turns start at zero, while dash_cycles starts at the caller's value. A non-zero start counts
  // as time already spent and so is part of total_cycles.
  kb->turn_cycles = 0;
  kb->dash_cycles = dash_cycles;
  return true;
}

}  // namespace

// The per-model methods differ only in the knowledge record they pass. Each expects team, index
// and player_type in kb when set_player is true, and the ball in kb when ball_from_model is false.
bool CZorvInfo::set_keep_ball_parameters_with_DSIT(_KeepBall* kb, bool ball_from_model, bool set_player,
                                                   int ball_cycles, int player_cycles, int dash_cycles) {
  return set_up(m_pClassPointers, kb, MODEL_DSIT, ball_from_model, set_player, ball_cycles, player_cycles,
                dash_cycles);
}

bool CZorvInfo::set_keep_ball_parameters_with_DIT(_KeepBall* kb, bool ball_from_model, bool set_player,
                                                  int ball_cycles, int player_cycles, int dash_cycles) {
  return set_up(m_pClassPointers, kb, MODEL_DIT, ball_from_model, set_player, ball_cycles, player_cycles,
                dash_cycles);
}

// Takes no player_cycles and passes 0, since without a velocity the player stays where the model
// puts him.
bool CZorvInfo::set_keep_ball_parameters_with_DT(_KeepBall* kb, bool ball_from_model, bool set_player,
                                                 int ball_cycles, int dash_cycles) {
  return set_up(m_pClassPointers, kb, MODEL_DT, ball_from_model, set_player, ball_cycles, 0, dash_cycles);
}

// The body angle is not known here, so body_dir is set to ZERO_DIR even if the world model holds
// an old value.
bool CZorvInfo::set_keep_ball_parameters_with_DI(_KeepBall* kb, bool ball_from_model, bool set_player,
                                                 int ball_cycles, int player_cycles, int dash_cycles) {
  return set_up(m_pClassPointers, kb, MODEL_DI, ball_from_model, set_player, ball_cycles, player_cycles,
                dash_cycles);
}

bool CZorvInfo::set_keep_ball_parameters_with_D(_KeepBall* kb, bool ball_from_model, bool set_player,
                                                int ball_cycles, int dash_cycles) {
  return set_up(m_pClassPointers, kb, MODEL_D, ball_from_model, set_player, ball_cycles, 0, dash_cycles);
}

bool CZorvInfo::set_keep_ball_parameters_with_DSI(_KeepBall* kb, bool ball_from_model, bool set_player,
                                                  int ball_cycles, int player_cycles, int dash_cycles) {
  return set_up(m_pClassPointers, kb, MODEL_DSI, ball_from_model, set_player, ball_cycles, player_cycles,
                dash_cycles);
}

namespace {

// The searches' view of the registry.
struct _Search {
  CZorvInfo* info;
  const CZorvParameters* params;
  const CZorvUtility* utility;
  CZorvCache* cache;
  CZorvCalculatePositions* calculate;
  const CZorvStrategy* tables;
  const _WorldModel* wm;
};

_Search make_search(CZorvInfo* info, CZorvClassPointers* registry) {
  // The values are matched to the fields of _Search by position, so the two lists must stay in the
  // same order. The pointers are borrowed from the registry, and a new view is built for each
  // public call.
  return {info,
          registry->GetParametersPointer(),
          registry->GetUtilityPointer(),
          registry->GetCachePointer(),
          registry->GetCalculatePositionsPointer(),
          registry->GetStrategyPointer(),
          registry->GetWorldModelPointer()->get_world_model()};
}

std::vector<int> tmates_order(const _Search& s) {
  // The cache's order is copied into a vector, so the searches walk their own list and not the
  // cache's array.
  const _OrderOfTmatesArray* o = s.cache->get_order_of_tmates_near_to_ball();
  return checked_order(o->index, o->count);
}

std::vector<int> opps_order(const _Search& s) {
  const _OrderOfOppsArray* o = s.cache->get_order_of_opps_near_to_ball();
  return checked_order(o->index, o->count);
}

// A player whom the last see should have shown where the model puts him, and did
// not (no message has placed him since): he is not there, so no estimate starts
// him from there. The player himself is never ruled out.
bool ruled_out_by_see(const _Search& s, _WhichTeam team, int index) {
  const _PlayerModel& p = team == TEAM_OUR ? s.wm->tmates[index] : s.wm->opps[index];
  // Uniform numbers start at 1 and indices at 0, so number 7 is index 6.
  const bool self = team == TEAM_OUR && index == s.info->get_unum() - 1;
  return !self && p.visibility.value == VISIBILITY_LOST;
}

// The margin by which the opponents' control radius grows: larger while two or
// more opponents' types are unknown.
double opp_margin(const _Search& s) {
  if (s.cache->opp_player_types_mostly_known()) {
    return CZorvStatics::OPP_SECURE_MARGIN_DIST;
  }
  return s.tables->GetMaxOfKickableAreaDifference(true);
}

// Our players keep a safety margin inside their radius; opponents get one beyond.
void apply_margin(const _Search& s, _KeepBall* kb) {
  // Both changes lean against us: our players must get closer than their true radius, and
  // opponents are credited with a longer one. A tight race therefore counts for the opponent.
  if (kb->team == TEAM_OUR) {
    kb->radius -= CZorvStatics::SECURE_MARGIN_DIST;
  } else {
    kb->radius += opp_margin(s);
  }
  // Copied after the margin so that both limits agree. The blocking set-ups do not use this
  // function, because they need a different reach.
  kb->reach = kb->radius;
}

// The number of forward-dash entries for this type caps max_cycles, so a search asks for no more
// cycles than the table covers.
int table_size(const _Search& s, _PlayerType type) {
  return static_cast<int>(s.tables->GetForwardDashesDistanceArray(type).size());
}

// A candidate of the world-model searches, set up and limited; none where the last see
// ruled him out.
bool set_up_candidate(const _Search& s, _KeepBall* kb, _WhichTeam team, int index, double turn_tolerance,
                      const _Region& area) {
  if (ruled_out_by_see(s, team, index)) {
    return false;
  }
  *kb = _KeepBall();
  // The area and the tolerance are set after kb is reset and before the set-up, which leaves both
  // untouched.
  kb->area = area;
  kb->turn_tolerance = turn_tolerance;
  // Body angle and velocity may be up to 10 cycles old. The ball comes from the world model, and
  // neither ball nor player is advanced.
  return s.info->set_keep_ball_parameters(kb, team, index, 10, 10, true, true, 0, 0, 0);
}

// A backward try of a candidate: set up again, facing away, within max_cycles.
// On success the body direction is turned back to the facing one.
bool backward_try(const _Search& s, _KeepBall* kb, _WhichTeam team, int index, double turn_tolerance,
                  const _Region& area, int max_cycles, _KeepBallStrategy* strategy) {
  if (!set_up_candidate(s, kb, team, index, turn_tolerance, area)) {
    return false;
  }
  // The limit and the margin belong to this attempt alone: the set-up has just reset kb and its
  // radius, so the margin is applied exactly once.
  kb->max_cycles = max_cycles;
  apply_margin(s, kb);
  // The calculation sees the player as if he faced the other way. A failed try returns with the
  // direction still reversed, so callers use kb only on success.
  kb->body_dir = s.utility->add_dir(kb->body_dir, 180.0);
  if (!s.calculate->calc_position_to_keep_ball(kb, strategy, false)) {
    return false;
  }
  kb->body_dir = s.utility->add_dir(kb->body_dir, 180.0);
  return true;
}

// The first of the ordered candidates to reach a given ball.
bool first_to_given_ball(const _Search& s, _KeepBall* out, _WhichTeam team, const std::vector<int>& order,
                         _Pos ball, _Pos ball_vel, int max_cycles, double turn_tolerance, int skip_index,
                         bool skip_goalie) {
  // Written first so that a fruitless search leaves a recognisable index in out; the other fields
  // of out are not reset.
  out->index = KEEP_BALL_NO_PLAYER;
  // Starts as the caller's limit and then drops to the best arrival time so far, so later
  // candidates are searched over fewer cycles.
  int limit = max_cycles;
  bool found = false;
  for (int index : order) {
    const _PlayerModel& p = team == TEAM_OUR ? s.wm->tmates[index] : s.wm->opps[index];
    // A skip_index of -1 excludes nobody, because the order holds only 0 to 10.
    if (index == skip_index || (skip_goalie && p.type.value == PLAYER_TYPE_GOALIE) ||
        ruled_out_by_see(s, team, index)) {
      continue;
    }
    _KeepBall kb;
    kb.area = CZorvStatics::PITCH_AREA_WITH_MARK;
    kb.ball_pos = ball;
    kb.ball_vel = ball_vel;
    kb.turn_tolerance = turn_tolerance;
    // Ball and player are both advanced by one cycle, so the estimate starts from the next cycle.
    // The age limits of 0 let only current body angles and velocities choose the model when
    // stamina is unknown.
    if (!s.info->set_keep_ball_parameters(&kb, team, index, 0, 0, false, true, 1, 1, 0)) {
      continue;
    }
    kb.max_cycles = std::min(limit, table_size(s, kb.player_type));
    apply_margin(s, &kb);
    // The first success may use the whole limit; after that a candidate must be strictly faster.
    // With a limit of 20, arrivals of 20, 20 and 15 make the first player the choice, reject the
    // second and then take the third.
    if (s.calculate->calc_position_to_keep_ball(&kb, nullptr, false) &&
        (!found || total_cycles(kb) < limit)) {
      limit = total_cycles(kb);
      *out = kb;
      found = true;
    }
  }
  return found;
}

// The first of the ordered candidates to reach the world model's ball, forward
// or backward.
bool first_to_ball(const _Search& s, _KeepBall* out, _WhichTeam team, const std::vector<int>& order,
                   double turn_tolerance, int backward_limit, int backward_min) {
  out->index = KEEP_BALL_NO_PLAYER;
  // Serves both as the opening bound and as the sign that nobody has been found, which the return
  // value tests.
  int best = NO_LIMIT_VALUE;
  _KeepBallStrategy backward;
  backward.flags = KEEP_BALL_BACKWARD;
  const _Region area = CZorvStatics::PITCH_AREA_WITH_MARK;
  for (int index : order) {
    _KeepBall kb;
    if (!set_up_candidate(s, &kb, team, index, turn_tolerance, area)) {
      continue;
    }
    const int max_cycles = std::min(best, table_size(s, kb.player_type));
    kb.max_cycles = max_cycles;
    apply_margin(s, &kb);
    bool forward = s.calculate->calc_position_to_keep_ball(&kb, nullptr, false) && total_cycles(kb) < best;
    _KeepBall back;
    if (forward) {
      best = total_cycles(kb);
      *out = kb;
      // Going backward can only pay off here by saving turns, so it is tried when the forward run
      // had some. With a forward total of 10, backward_min 5 and backward_limit 8, the try gets 8
      // cycles, and a total of 7 replaces the forward result.
      if (kb.turn_cycles > 0 && backward_limit != 0 && backward_min <= best &&
          backward_try(s, &back, team, index, turn_tolerance, area, std::min(backward_limit, best),
                       &backward) &&
          total_cycles(back) < best) {
        best = total_cycles(back);
        *out = back;
      }
    } else if (backward_limit != 0 &&
               backward_try(s, &back, team, index, turn_tolerance, area, std::min(max_cycles, backward_limit),
                            &backward) &&
               total_cycles(back) < best) {
      // Reached when running forward failed or did not beat the best so far. backward_min plays no
      // part in this case; the backward run must still be strictly faster than the best.
      best = total_cycles(back);
      *out = back;
    }
  }
  return best != NO_LIMIT_VALUE;
}

}  // namespace

bool CZorvInfo::get_first_tmate_to_keep_ball(_KeepBall* out, _Pos ball, _Pos ball_vel, int max_cycles,
                                             double turn_tolerance, bool with_self, bool with_goalie) {
  if (out == nullptr) {
    return false;
  }
  _Search s = make_search(this, m_pClassPointers);
  // Our own index is skipped unless with_self is set; -1 matches no entry in the order.
  int self = with_self ? -1 : get_unum() - 1;
  return first_to_given_ball(s, out, TEAM_OUR, tmates_order(s), ball, ball_vel, max_cycles, turn_tolerance,
                             self, !with_goalie);
}

bool CZorvInfo::get_first_opp_to_keep_ball(_KeepBall* out, _Pos ball, _Pos ball_vel, int max_cycles,
                                           double turn_tolerance) {
  if (out == nullptr) {
    return false;
  }
  _Search s = make_search(this, m_pClassPointers);
  // No opponent is skipped by index, and their goalie takes part like any other player.
  return first_to_given_ball(s, out, TEAM_OPP, opps_order(s), ball, ball_vel, max_cycles, turn_tolerance, -1,
                             false);
}

bool CZorvInfo::get_first_tmate_to_keep_ball(_KeepBall* out, double turn_tolerance, int backward_limit,
                                             int backward_min) {
  if (out == nullptr) {
    return false;
  }
  _Search s = make_search(this, m_pClassPointers);
  return first_to_ball(s, out, TEAM_OUR, tmates_order(s), turn_tolerance, backward_limit, backward_min);
}

bool CZorvInfo::get_first_opp_to_keep_ball(_KeepBall* out, double turn_tolerance, int backward_limit,
                                           int backward_min) {
  if (out == nullptr) {
    return false;
  }
  _Search s = make_search(this, m_pClassPointers);
  return first_to_ball(s, out, TEAM_OPP, opps_order(s), turn_tolerance, backward_limit, backward_min);
}

namespace {

// Every ordered teammate that reaches the object the set-up gives it: the common
// part of the keeping and blocking lists.
template <class SetUp>
void collect_tmates(const _Search& s, std::vector<_KeepBall>* out, const std::vector<int>& order,
                    int max_cycles, int backward_limit, int backward_min, _KeepBallStrategy* forward,
                    _KeepBallStrategy* backward, SetUp set_up_one) {
  // Unlike the first-player searches, one teammate's result does not tighten the limit for the
  // next. Each gets at most one entry, and the list follows the given order, not arrival time.
  for (int index : order) {
    _KeepBall kb;
    if (!set_up_one(index, &kb)) {
      continue;
    }
    const int limit = std::min(max_cycles, table_size(s, kb.player_type));
    kb.max_cycles = limit;
    _KeepBall back;
    // Builds the candidate afresh in back, so the forward result in kb stays intact for
    // comparison. The set-up callback has to apply the radius and reach itself, since both runs
    // rely on it.
    auto backward_run = [&](int cycles) {
      if (!set_up_one(index, &back)) {
        return false;
      }
      back.max_cycles = cycles;
      back.body_dir = s.utility->add_dir(back.body_dir, 180.0);
      if (!s.calculate->calc_position_to_keep_ball(&back, backward, false)) {
        return false;
      }
      back.body_dir = s.utility->add_dir(back.body_dir, 180.0);
      return true;
    };
    if (s.calculate->calc_position_to_keep_ball(&kb, forward, false)) {
      out->push_back(kb);
      const int total = total_cycles(kb);
      if (kb.turn_cycles > 0 && backward_limit != 0 && backward_min <= total &&
          backward_run(std::min(backward_limit, total)) && total_cycles(back) < total) {
        // The backward run replaces the entry just added instead of adding a second one for the
        // same player.
        out->back() = back;
      }
    } else if (backward_limit != 0 && backward_run(std::min(limit, backward_limit))) {
      // With no forward result there is no total to compare with, so any successful backward run
      // is accepted and backward_min is ignored.
      out->push_back(back);
    }
  }
}

}  // namespace

bool CZorvInfo::get_tmates_to_keep_ball(std::vector<_KeepBall>* out, double turn_tolerance,
                                        int backward_limit, int backward_min, int max_cycles) {
  if (out == nullptr) {
    return false;
  }
  // Cleared up front so that no entries from an earlier call survive, even when nobody reaches the
  // ball.
  out->clear();
  _Search s = make_search(this, m_pClassPointers);
  _KeepBallStrategy backward;
  backward.flags = KEEP_BALL_BACKWARD;
  auto set_up_one = [&](int index, _KeepBall* kb) {
    if (!set_up_candidate(s, kb, TEAM_OUR, index, turn_tolerance, CZorvStatics::PITCH_AREA_WITH_MARK)) {
      return false;
    }
    apply_margin(s, kb);
    return true;
  };
  collect_tmates(s, out, tmates_order(s), max_cycles, backward_limit, backward_min, nullptr, &backward,
                 set_up_one);
  return !out->empty();
}

// Treats the opponent as a ball that rolls towards our goal at a constant speed, then reuses the
// interception search to find who can meet him on the way.
bool CZorvInfo::get_tmates_to_block_opp(std::vector<_KeepBall>* out, _Pos opp, double turn_tolerance,
                                        int backward_limit, int backward_min, int max_cycles) {
  if (out == nullptr) {
    return false;
  }
  out->clear();
  _Search s = make_search(this, m_pClassPointers);
  const _KeepBall* first_opp = s.cache->get_first_opp_to_keep_ball();
  // The type is that of the cached first opponent to the ball, not one looked up from the given
  // position. If it is unknown, or too few types are known, the largest average step is used
  // instead.
  _PlayerType type = first_opp->index == KEEP_BALL_NO_PLAYER ? PLAYER_TYPE_UNKNOWN : first_opp->player_type;
  double step = s.cache->opp_player_types_mostly_known() && type != PLAYER_TYPE_UNKNOWN
                    ? s.tables->GetDistanceAverageInOneCycle(type)
                    : s.tables->GetMaxOfDistanceAverageInOneCycle(true);
  // Written as a negation so that NaN is rejected along with zero and negative values; the
  // division below needs a positive step.
  if (!(step > 0.0)) {
    return false;
  }
  double dir = 0.0;
  double dist = 0.0;
  _Pos point = s.utility->get_special_bisector_info(opp, CZorvStatics::SELF_GOAL_TOP_POS,
                                                    CZorvStatics::SELF_GOAL_BOTTOM_POS, &dir, &dist);
  // Only whole cycles count: a distance of 10.5 at 0.8 per cycle gives 13.125, so 13.
  const double cycles_to_goal = std::trunc(dist / step);
  const _Pos step_vel = CZorvUtility::polar(step, dir);
  _KeepBallStrategy forward;
  forward.flags = KEEP_BALL_OWN_BALL_DECAY;
  // A decay of 1 keeps the velocity constant, as the opponent does not slow down the way a rolling
  // ball does.
  forward.ball_decay = 1.0;
  _KeepBallStrategy backward;
  backward.flags = KEEP_BALL_OWN_BALL_DECAY | KEEP_BALL_BACKWARD;
  backward.ball_decay = 1.0;

  std::vector<int> order;
  for (int index : tmates_order(s)) {
    const _PlayerModel& p = s.wm->tmates[index];
    // The set-up would replace an unknown position with ZERO_POS, so such a teammate is left out
    // here.
    if (!is_known_time(p.pos.time)) {
      continue;
    }
    _PlayerType t = p.type.value;
    double speed_max = s.params->get_h_player_speed_max(t);
    if (!(speed_max > 0.0)) {
      continue;
    }
    // A rough filter that assumes top speed in a straight line and no turning. At distance 10 with
    // a kickable area of 1 and a top speed of 1 it gives 9 cycles, which passes a limit of 13. A
    // player already within range gets zero or less and passes too.
    double straight =
        std::ceil((CZorvUtility::pp_dist(p.pos.value, point) - s.params->get_h_kickable_area(t)) / speed_max);
    if (straight <= cycles_to_goal) {
      order.push_back(index);
    }
  }
  auto set_up_one = [&](int index, _KeepBall* kb) {
    *kb = _KeepBall();
    kb->area = CZorvStatics::PITCH_AREA;
    kb->turn_tolerance = turn_tolerance;
    // The opponent takes the place of the ball, which is why the set-up is called with
    // ball_from_model false.
    kb->ball_pos = opp;
    kb->ball_vel = step_vel;
    if (!set_keep_ball_parameters(kb, TEAM_OUR, index, 10, 10, false, true, 0, 0, 0)) {
      return false;
    }
    kb->radius -= CZorvStatics::SECURE_MARGIN_DIST;
    // Blocking means getting in the opponent's way, so the reach is two player sizes and not the
    // kicking radius.
    kb->reach = 2.0 * s.params->get_player_size();
    return true;
  };
  collect_tmates(s, out, order, max_cycles, backward_limit, backward_min, &forward, &backward, set_up_one);
  return !out->empty();
}

// Works from a predicted path instead of a constant step: the opponent first gets the ball, then
// runs towards the goal point, and teammates are tested against the positions on that path.
bool CZorvInfo::get_tmates_to_block_opp(std::vector<_KeepBall>* out, _KeepBall* opp, double turn_tolerance,
                                        int backward_limit, int backward_min, int max_cycles) {
  if (out == nullptr || opp == nullptr) {
    return false;
  }
  out->clear();
  _Search s = make_search(this, m_pClassPointers);
  double dir = 0.0;
  double dist = 0.0;
  _Pos point = s.utility->get_special_bisector_info(opp->player_pos, CZorvStatics::SELF_GOAL_TOP_POS,
                                                    CZorvStatics::SELF_GOAL_BOTTOM_POS, &dir, &dist);
  _KeepBallStrategy forward;
  forward.flags = KEEP_BALL_FOLLOW_PATH;
  // An empty path must end the call here, because the set-up below reads its first point.
  if (!s.calculate->calc_player_positions(opp, &forward, point) || forward.path.empty()) {
    return false;
  }
  // A negative total counts as zero, so the time offset cannot lie in the past.
  const int opp_cycles = std::max(0, total_cycles(*opp));
  const int path_size = static_cast<int>(forward.path.size());
  // No teammate is searched beyond the end of the path. With 6 cycles to the ball, 20 path points
  // and a max_cycles of 30, the limit is 26.
  const int limit = std::min(max_cycles, opp_cycles + path_size);
  _KeepBallStrategy backward;
  backward.flags = KEEP_BALL_FOLLOW_PATH | KEEP_BALL_BACKWARD;
  // Both strategies need the same path, so the backward one takes its own copy.
  backward.path = forward.path;

  std::vector<int> order;
  for (int index : tmates_order(s)) {
    const _PlayerModel& p = s.wm->tmates[index];
    if (!is_known_time(p.pos.time)) {
      continue;
    }
    // The farthest the player could run within the limit at top speed; anyone farther from the
    // goal point is dropped. Comparing squares avoids a square root.
    double reach = s.params->get_h_player_speed_max(p.type.value) * limit;
    if (CZorvUtility::pp_square_dist(p.pos.value, point) <= reach * reach) {
      order.push_back(index);
    }
  }
  auto set_up_one = [&](int index, _KeepBall* kb) {
    *kb = _KeepBall();
    kb->area = CZorvStatics::PITCH_AREA;
    kb->turn_tolerance = turn_tolerance;
    // The object to meet starts at rest on the first path point; its later positions come from the
    // path, not from a velocity.
    kb->ball_pos = forward.path.front();
    kb->ball_vel = CZorvStatics::ZERO_SPEED;
    bool stamina_missing = !is_known_time(s.wm->tmates[index].stamina.time);
    // Drift is requested only when stamina is unknown, and it takes effect only if the chosen
    // model has a velocity. With known stamina the player starts from his present position.
    int player_cycles = stamina_missing ? opp_cycles : 0;
    // The path starts where the opponent meets the ball: the teammate starts
    // dashing then, after drifting that long.
    if (!set_keep_ball_parameters(kb, TEAM_OUR, index, 10, 10, false, true, 0, player_cycles, opp_cycles)) {
      return false;
    }
    kb->path_start = 0;
    // Matches the dash_cycles passed to the set-up, so cycle opp_cycles corresponds to path index
    // 0. Changing one without the other would shift the teammate's timing against the opponent's.
    kb->path_offset = opp_cycles;
    kb->radius -= CZorvStatics::SECURE_MARGIN_DIST;
    kb->reach = 2.0 * s.params->get_player_size();
    return true;
  };
  // Passes the path-bound limit and not max_cycles; the dash table of each player's type can lower
  // it further.
  collect_tmates(s, out, order, limit, backward_limit, backward_min, &forward, &backward, set_up_one);
  return !out->empty();
}
