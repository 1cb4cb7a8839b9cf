// The per-cycle decision's order of steps and its preparation: margins, penalty bookkeeping, roles, cache,
// interception figures, weights, first-call commands and attention.
#include "decision/play/ZorvPlay.h"

#include <cmath>
#include <cstdio>

#include "decision/conditions/ZorvConditions.h"
#include "decision/positions/ZorvCalculatePositions.h"
#include "decision/strategy/ZorvStrategy.h"
#include "frame/ZorvClassPointers.h"
#include "frame/ZorvCyclesInfo.h"
#include "frame/ZorvStatics.h"
#include "frame/ZorvUtility.h"
#include "server/ZorvParameters.h"
#include "world_model/ZorvCache.h"
#include "world_model/ZorvInfo.h"
#include "world_model/ZorvWorldModel.h"

namespace {

// The mode of the side: name + "_l" on side 0, "_r" on side 1, compared by row.
bool is_side_mode(_PlayMode m, _Side side, _PlayMode left, _PlayMode right) {
  return m == (side == SIDE_LEFT ? left : right);
}

// A mode of the penalty shoot-out before its end: the announcement, and each
// kick's setup, ready, taken, miss and score.
bool is_shoot_out_mode(_PlayMode m) {
  // Both bounds are looked up by name at compile time, and the static_assert pins them to 38 and
  // 51. The range test in the return relies on that placing, so a mode table whose order moves
  // either bound stops the build instead of silently changing which modes count.
  constexpr _PlayMode first = CZorvStatics::play_mode_value("penalty_onfield_l");
  constexpr _PlayMode last = CZorvStatics::play_mode_value("penalty_taken_r");
  static_assert(first == 38 && last == 51);
  constexpr _PlayMode kick_l = CZorvStatics::play_mode_value("penalty_kick_l"),
                      kick_r = CZorvStatics::play_mode_value("penalty_kick_r");
  // The range is inclusive at both ends. The two penalty_kick modes are ruled out by value, so
  // they give false even though the bounds alone would not exclude them.
  return m >= first && m <= last && m != kick_l && m != kick_r;
}

// The x gap within which a rotation draw is an attention partner.
constexpr double ATTENTION_X_GAP = 26.25;

}  // namespace

// The value-initialised struct leaves every field not set here at zero, and time and cycle start
// as UNKNOWN_VALUE. Callers fill in what their command needs, such as mode, team or unum, before
// they pass it to append_command.
_Command CZorvPlay::make_command(_CommandName name, int importance) {
  _Command command = {};
  command.time = UNKNOWN_VALUE;
  command.cycle = UNKNOWN_VALUE;
  command.name = name;
  command.importance = importance;
  return command;
}

// The steps feed one another, so their order matters. The margin from the first is read by the
// interception step, the order of teammates near the ball set with the cache is read by the
// attention step, and the weights step empties the command list that the attention step then
// appends to. Cycle counts are copied into the note only after the interception step has filled
// them.
void CZorvPlay::Play() {
  _PlayCycle cycle;
  m_PlayNote = _PlayNote();
  prepare_margins_and_penalties(&cycle);
  prepare_roles_and_cache();
  prepare_interception(&cycle);
  m_PlayNote.tmate_cycles = cycle.tmate_cycles;
  m_PlayNote.opp_cycles = cycle.opp_cycles;
  prepare_weights_and_first_commands();
  prepare_attention();
  // A nonzero tackle figure skips just the choice of an action. The preparation above has already
  // run and appended its commands, and looking, saying and the timing margin still follow, so a
  // frozen player keeps its world view and its messages going.
  const _TackleInfo tackle = m_pClassPointers->GetInfoPointer()->get_tackle_info();
  if (tackle == 0) {
    decide_by_play_mode(cycle);
  } else {
    m_PlayNote.choice = PLAY_CHOICE_FROZEN_BY_TACKLE;
  }
  look();
  say_and_point();
  set_timing_margin();
}

// Works purely on its arguments: it advances the given state and returns flags, leaving the change
// of side to the caller. The taker is a callback, asked solely for a goalie in our phase once
// penalties_count is at least 1. Sides are judged by init_side, so a goalie's change of current
// side does not swap whose kick a mode means.
CZorvPlay::_PenaltyStep CZorvPlay::penalty_step(_PlayState* state, _Side init_side, _PlayMode m, bool goalie,
                                                int own_index, const std::function<int(int)>& taker) {
  const _Side their = init_side == SIDE_LEFT ? SIDE_RIGHT : SIDE_LEFT;
  auto ours_is = [&](_PlayMode left, _PlayMode right) { return is_side_mode(m, init_side, left, right); };
  auto theirs_is = [&](_PlayMode left, _PlayMode right) { return is_side_mode(m, their, left, right); };
  constexpr _PlayMode miss_l = CZorvStatics::play_mode_value("penalty_miss_l"),
                      miss_r = CZorvStatics::play_mode_value("penalty_miss_r");
  constexpr _PlayMode score_l = CZorvStatics::play_mode_value("penalty_score_l"),
                      score_r = CZorvStatics::play_mode_value("penalty_score_r");
  constexpr _PlayMode setup_l = CZorvStatics::play_mode_value("penalty_setup_l"),
                      setup_r = CZorvStatics::play_mode_value("penalty_setup_r");
  constexpr _PlayMode ready_l = CZorvStatics::play_mode_value("penalty_ready_l"),
                      ready_r = CZorvStatics::play_mode_value("penalty_ready_r");
  constexpr _PlayMode taken_l = CZorvStatics::play_mode_value("penalty_taken_l"),
                      taken_r = CZorvStatics::play_mode_value("penalty_taken_r");
  _PenaltyStep step = {false, false, false};
  // Kept before the phase is touched, because the counter below must react to the change into our
  // phase and not to the phase itself. Read later, it would equal the new value and no kick would
  // be counted.
  const int previous = state->penaltyAction;
  const bool their_kick =
      theirs_is(setup_l, setup_r) || theirs_is(ready_l, ready_r) || theirs_is(taken_l, taken_r);
  const bool our_kick = ours_is(setup_l, setup_r) || ours_is(ready_l, ready_r) || ours_is(taken_l, taken_r);
  // Our miss or score already hands the phase to the other side, without waiting for their setup.
  // The in-progress flag is narrower: it covers setup, ready and taken, so between two kicks the
  // phase is known while both flags are false.
  if (ours_is(miss_l, miss_r) || ours_is(score_l, score_r) || their_kick) {
    state->penaltyAction = PENALTY_ACTION_THEIRS;
  }
  step.their_kick_in_progress = their_kick;
  if (theirs_is(miss_l, miss_r) || theirs_is(score_l, score_r) || our_kick) {
    state->penaltyAction = PENALTY_ACTION_OURS;
  }
  step.our_kick_in_progress = our_kick;
  // Counts on entry to our phase. From 0, our setup makes it 1, and our ready and taken leave it
  // at 1; our score moves the phase to theirs, and their miss then makes it 2. During our nth kick
  // the taker's entry is therefore n - 1.
  if (state->penaltyAction == PENALTY_ACTION_OURS && previous != PENALTY_ACTION_OURS) {
    state->penalties_count++;
  }
  // bIsGoaliePenaltyTaker remembers that the side was flipped. It lets the flip happen once on
  // becoming the taker and once more when our phase ends; without it flip_side would be raised on
  // every cycle of the kick and the side would swing back and forth.
  if (goalie) {
    if (state->penaltyAction == PENALTY_ACTION_OURS) {
      // In our phase penalties_count is at least 1: the taker's entry exists.
      if (state->penalties_count >= 1 && taker(state->penalties_count - 1) == own_index &&
          !state->bIsGoaliePenaltyTaker) {
        state->bIsGoaliePenaltyTaker = true;
        step.flip_side = true;
      }
    } else if (state->bIsGoaliePenaltyTaker) {
      state->bIsGoaliePenaltyTaker = false;
      step.flip_side = true;
    }
  }
  return step;
}

// Uses the same penalties_count - 1 entry as penalty_step, so both name the same player. The
// result is a zero-based index, with -1 outside our phase or before our first kick.
int CZorvPlay::current_penalty_taker() const {
  if (m_PlayState.penaltyAction != PENALTY_ACTION_OURS || m_PlayState.penalties_count < 1) {
    return -1;
  }
  return m_pClassPointers->GetStrategyPointer()->GetPenaltyTaker(m_PlayState.penalties_count - 1);
}

void CZorvPlay::prepare_margins_and_penalties(_PlayCycle* cycle) {
  CZorvClassPointers* p = m_pClassPointers;
  CZorvInfo* info = p->GetInfoPointer();
  CZorvCache* cache = p->GetCachePointer();
  CZorvStrategy* strategy = p->GetStrategyPointer();
  const CZorvParameters* params = p->GetParametersPointer();
  const _WorldModel* wm = p->GetWorldModelPointer()->get_world_model();

  // Step 1: the opponents' margin and the sustainable speed.
  cycle->opp_margin = cache->opp_player_types_mostly_known() ? CZorvStatics::OPP_SECURE_MARGIN_DIST
                                                             : strategy->GetMaxOfKickableAreaDifference(true);
  const _PlayerType type = info->get_player_type();
  // The server's dash model spends stamina equal to the dash power, so a power of one cycle's
  // recovery can be repeated without draining the player. With a recovery of 45, a power rate of
  // 0.006 and an effort of 1.0 this gives 0.27, or 0.216 after the reduction below.
  double speed = params->get_h_stamina_inc_max(type) * params->get_h_dash_power_rate(type) *
                 params->get_h_effort_max(type);
  // The small tolerance keeps rounding in the stamina figure from making a fully rested player
  // look tired and lose a fifth of the value.
  if (info->get_stamina() < params->get_stamina_max() - 1e-10) {
    speed *= 0.8;
  }
  cycle->sustainable_speed = speed;

  // Step 2: the penalty shoot-out. Its order of takers is set here, from this
  // cycle's model: at each cycle of the announcement, and at the first shoot-out
  // cycle this thread sees when it saw none (the setup follows the announcement
  // within the same server step). Either comes before our first kick asks for its
  // taker below.
  const _PlayMode mode = wm->play_mode_info.play_mode;
  if (mode == CZorvStatics::play_mode_value("penalty_onfield_l") ||
      mode == CZorvStatics::play_mode_value("penalty_onfield_r") ||
      (is_shoot_out_mode(mode) && !m_PlayState.penalty_order_set)) {
    strategy->SetOrderOfPenaltyTakers();
    m_PlayState.penalty_order_set = true;
  }
  // Uniform numbers start at 1, while the order of takers is compared by zero-based index.
  const int own_index = info->get_unum() - 1;
  const _PenaltyStep step =
      penalty_step(&m_PlayState, info->get_init_side(), mode, type == PLAYER_TYPE_GOALIE, own_index,
                   [strategy](int n) { return strategy->GetPenaltyTaker(n); });
  cycle->their_kick_in_progress = step.their_kick_in_progress;
  cycle->our_kick_in_progress = step.our_kick_in_progress;
  if (step.flip_side) {
    info->set_current_side(info->get_current_side() == SIDE_LEFT ? SIDE_RIGHT : SIDE_LEFT);
  }
  // Written on every cycle, not just on a flip, so the cache agrees with the play state whatever
  // penalty_step decided.
  cache->set_goalie_penalty_taker(m_PlayState.bIsGoaliePenaltyTaker);
}

void CZorvPlay::prepare_roles_and_cache() {
  CZorvClassPointers* p = m_pClassPointers;
  CZorvInfo* info = p->GetInfoPointer();
  CZorvCache* cache = p->GetCachePointer();
  CZorvStrategy* strategy = p->GetStrategyPointer();
  CZorvConditions* conditions = p->GetConditionsPointer();
  CZorvCalculatePositions* calculate = p->GetCalculatePositionsPointer();
  const CZorvCyclesInfo* cycles = p->GetCyclesInfoPointer();
  const _WorldModel* wm = p->GetWorldModelPointer()->get_world_model();
  const int unum = info->get_unum();

  // Step 3: role shifts, the last touch, the roles outside play_on.
  strategy->WasRolesShifted();
  _LastKicker* last = strategy->GetLastKicker();
  // An opponent is credited with the ball merely for having it in kickable reach, so our own touch
  // in the previous cycle takes precedence. Otherwise the entry is overwritten in place with the
  // current cycle and that opponent's index; with nobody in reach it stays as it was.
  const bool ours_last_cycle = last->time == cycles->get_last_time() &&
                               last->cycle == cycles->get_last_cycle() && last->team == TEAM_OUR;
  if (!ours_last_cycle) {
    int index = UNKNOWN_VALUE;
    if (conditions->is_pos_in_opp_kickable_area(wm->ball_pos.value, &index, true)) {
      int time = 0;
      int cycle = 0;
      cycles->get_current_time_and_cycle(time, cycle);
      *last = {time, cycle, TEAM_OPP, index};
    }
  }
  if (wm->play_mode_info.play_mode != PLAY_MODE_PLAY_ON) {
    *strategy->GetShiftRolesStrategy() = {0, UNKNOWN_VALUE};
    // Outside play_on the roles go back to their initial assignment and are copied into the info
    // object, which the interception step reads. During play_on this block is skipped, so shifted
    // roles persist from cycle to cycle.
    strategy->InitPlayersRoles();
    info->set_player_role_when_defends(strategy->get_player_role_when_defends(unum - 1));
    info->set_player_role_when_attacks(strategy->get_player_role_when_attacks(unum - 1));
  }

  // Step 4: the cache.
  cache->set_action_do_keep_ball(false);
  cache->set_order_of_tmates_near_to_ball();
  cache->set_order_of_opps_near_to_ball();
  cache->set_opp_fault(conditions->is_opp_fault());
  cache->set_our_fault(conditions->is_our_fault());
  cache->set_opp_kick(conditions->is_opp_kick());
  cache->set_our_kick(conditions->is_our_kick());
  cache->set_opp_indirect_free_kick(conditions->is_opp_indirect_free_kick());
  cache->set_our_indirect_free_kick(conditions->is_our_indirect_free_kick());
  // An executed goal kick is taken out here and in the goal kick entries below, but not from the
  // plain opp_kick and our_kick values above. The two kinds of entry can therefore differ once a
  // goal kick has been executed.
  cache->set_now_or_later_opp_kick(conditions->is_or_will_be_opp_kick() &&
                                   !conditions->is_opp_goal_kick_executed());
  cache->set_now_or_later_our_kick(conditions->is_or_will_be_our_kick() &&
                                   !conditions->is_our_goal_kick_executed());
  cache->set_our_kick_in(conditions->is_our_kick_in());
  cache->set_opp_kick_in(conditions->is_opp_kick_in());
  cache->set_our_goal_kick(conditions->is_our_goal_kick() && !conditions->is_our_goal_kick_executed());
  cache->set_opp_goal_kick(conditions->is_opp_goal_kick() && !conditions->is_opp_goal_kick_executed());
  cache->set_our_corner_kick(conditions->is_our_corner_kick());
  cache->set_opp_corner_kick(conditions->is_opp_corner_kick());
  cache->set_ball_in_our_penalty_area(conditions->is_ball_in_our_penalty_area());
  cache->set_ball_and_our_goalie_in_our_penalty_area(
      conditions->is_ball_and_our_goalie_in_our_penalty_area());
  // Each line by the half its side defends, in our frame: theirs the right one.
  cache->set_opp_offside_line(calculate->calc_opp_offside_line(SIDE_RIGHT));
  cache->set_our_offside_line(calculate->calc_our_offside_line(SIDE_LEFT));
  // Takes our offside line back out of the cache, so it must come after the line that stores it;
  // earlier it would work from the last cycle's value.
  cache->set_our_next_offside_line(calculate->calc_our_next_offside_line(cache->get_our_offside_line()));
  cache->set_count_of_unknown_opp_player_types(info->get_count_of_unknown_opp_player_types());
}

void CZorvPlay::prepare_interception(_PlayCycle* cycle) {
  CZorvClassPointers* p = m_pClassPointers;
  CZorvInfo* info = p->GetInfoPointer();
  CZorvCache* cache = p->GetCachePointer();
  CZorvStrategy* strategy = p->GetStrategyPointer();
  CZorvConditions* conditions = p->GetConditionsPointer();
  const CZorvUtility* utility = p->GetUtilityPointer();
  const _WorldModel* wm = p->GetWorldModelPointer()->get_world_model();
  const int unum = info->get_unum();
  // Null when the number is outside 1 to 11, which keeps the array index valid; the own position
  // then falls back to ZERO_POS.
  const _PlayerModel* self = unum >= 1 && unum <= 11 ? &wm->tmates[unum - 1] : nullptr;
  const _Pos own = self != nullptr ? self->pos.value : CZorvStatics::ZERO_POS;
  const _Pos ball = wm->ball_pos.value;

  // Step 5: interception figures and the action states.
  const double dx = ball.x - own.x;
  const double dy = ball.y - own.y;
  // Compares squared distances, so 25.0 stands for 5 metres. Offsets of 3 and 3.9 sum to 24.21 and
  // give 0.0, while 3 and 4 sum to exactly 25 and already give 5.0.
  cycle->turn_tolerance = dx * dx + dy * dy < 25.0 ? 0.0 : 5.0;
  cache->get_first_tmate_to_keep_ball()->index = UNKNOWN_VALUE;
  cache->get_first_opp_to_keep_ball()->index = UNKNOWN_VALUE;
  cache->get_tmates_to_keep_ball()->clear();
  cache->get_tmates_to_block_opp()->clear();
  // The opponents come first because their cycle count is an argument of both teammate queries
  // that follow.
  info->get_first_opp_to_keep_ball(cache->get_first_opp_to_keep_ball(), 0.0, 0, 0);
  cycle->opp_cycles = cache->get_first_opp_to_keep_ball_cycles();
  info->get_first_tmate_to_keep_ball(cache->get_first_tmate_to_keep_ball(), cycle->turn_tolerance,
                                     CZorvStatics::MAX_BACKWARD_CYCLES, cycle->opp_cycles);
  cycle->tmate_cycles = cache->get_first_tmate_to_keep_ball_cycles();
  cache->set_offside_trap(conditions->is_offside_trap());

  // Any role that is neither defender nor midfielder falls through to 3.
  auto line_of = [](_PlayerRole role) {
    return CZorvConditions::is_defender(role) ? 1 : (CZorvConditions::is_midfielder(role) ? 2 : 3);
  };
  // Both previous states are read before the new ones are stored below. Each picks the role its
  // own new state is computed with, 0 meaning the attacking role, so the choice of role follows
  // the state one cycle late.
  const _ActionState previous = cache->get_action_state();
  const _ActionState previous_stable = cache->get_stable_action_state();
  const _PlayerRole role =
      previous == 0 ? info->get_player_role_when_attacks() : info->get_player_role_when_defends();
  const _ActionState state = info->get_action_state(line_of(role));
  const _PlayerRole stable_role =
      previous_stable == 0 ? info->get_player_role_when_attacks() : info->get_player_role_when_defends();
  // Defenders get a negative figure: -1 with the ball at x above 0, and -100 otherwise, including
  // x of exactly 0. Since they are handled first, line_of can yield just 2 or 3 here.
  const int stable_margin =
      CZorvConditions::is_defender(stable_role) ? (ball.x > 0.0 ? -1 : -100) : line_of(stable_role);
  // A result of 0 is enough to drop the pressing and pass-blocking plans below. Otherwise they go
  // when the opponents need at least two cycles more than we do: 6 against 4 clears them, 5
  // against 4 keeps them.
  const _ActionState stable = info->get_stable_action_state(stable_margin);
  cache->set_action_state(state);
  cache->set_stable_action_state(stable);
  // O - T in 64 bits: both may be NO_LIMIT_VALUE or the UNKNOWN_VALUE marker.
  if (stable == 0 || static_cast<long long>(cycle->opp_cycles) - cycle->tmate_cycles > 1) {
    *strategy->GetPressingStrategy() = {false, UNKNOWN_VALUE};
    *strategy->GetBlockingPassesStrategy() = {false, UNKNOWN_VALUE};
  }
  info->get_tmates_to_keep_ball(cache->get_tmates_to_keep_ball(), cycle->turn_tolerance,
                                CZorvStatics::MAX_BACKWARD_CYCLES, cycle->opp_cycles, NO_LIMIT_VALUE);
  const _Pos target = info->get_next_target_pos();
  info->get_tmates_to_block_opp(cache->get_tmates_to_block_opp(), target, 5.0, 0, 0, NO_LIMIT_VALUE);

  cache->set_next_ball_pos_without_kick(info->get_next_ball_pos_without_kick());
  cache->set_next_self_pos_without_dash(info->get_next_self_pos_without_dash());
  cache->set_next_ball_speed_without_kick(info->get_next_ball_speed_without_kick());
  cache->set_next_self_speed_without_dash(info->get_next_self_speed_without_dash());
  cache->set_ball_speed_max_from_kick(
      info->get_ball_speed_max_from_kick(info->get_ball_pos(), info->get_pos(), info->get_body_angle()));
  cache->set_dash_power_max(info->get_dash_power_max());

  cache->set_ball_in_opp_kickable_area_next_cycle(
      conditions->is_ball_in_opp_kickable_area_next_cycle(cycle->opp_margin));
  // The tests on our own areas use this fixed margin, unlike the opponents' test above, whose
  // margin depends on how many of their types are known.
  const double margin = CZorvStatics::SECURE_MARGIN_DIST;
  cache->set_ball_in_self_collision_area_next_cycle(
      conditions->is_ball_in_self_collision_area_next_cycle(margin));
  cache->set_ball_in_self_collision_area_without_dash_next_cycle(
      conditions->is_ball_in_self_collision_area_without_dash_next_cycle(margin));
  cache->set_ball_in_self_kickable_area_next_cycle(
      conditions->is_ball_in_self_kickable_area_next_cycle(margin));
  cache->set_ball_in_self_kickable_area_without_dash_next_cycle(
      conditions->is_ball_in_self_kickable_area_without_dash_next_cycle(margin));
  cache->set_ball_in_pressing_region(CZorvConditions::is_pos_in_region(
      utility->normalized_pos_inside_pitch(ball), strategy->GetBallPressingRegion(unum - 1), 0.0));
}

void CZorvPlay::prepare_weights_and_first_commands() {
  CZorvInfo* info = m_pClassPointers->GetInfoPointer();
  // Step 6: weights, the view angle and the commands sent once.
  m_WatchWeights.ball = 1.0;
  m_SayWeights.ball = 1.0;
  // Rewritten in full every cycle, so adjustments made by a decision do not leak into the next.
  // Teammates start at a hundredth of the say weight of the ball and the opponents.
  for (int k = 0; k < 11; k++) {
    m_WatchWeights.tmates[k] = 1.0;
    m_WatchWeights.opps[k] = 1.0;
    m_SayWeights.tmates[k] = 0.01;
    m_SayWeights.opps[k] = 1.0;
  }
  // Empties the list for this cycle. Anything appended before this point would be lost, so it has
  // to precede the commands below and the attention step.
  m_Commands.count = 0;
  // Select, send, then read. SendViewWidthForNextCycle may replace the selected width with the one
  // the server will really have, so the angle must be taken afterwards. The angle is set 10
  // degrees under the full one: 120 would give 110.
  info->select_view_width_for_next_cycle();
  SendViewWidthForNextCycle();
  SetViewAngle(info->get_view_angle(info->get_view_width()) - 10.0);
  // The flag is raised when the command is appended, not when the server answers. The answer
  // arrives separately in HandleMessage, which switches the signal to synchronous sees; until then
  // the receive loop goes on choosing widths by see timing.
  if (!m_PlayState.bSynchSeeEnabled) {
    append_command(make_command(COMMAND_SYNCH_SEE, 2));
    m_PlayState.bSynchSeeEnabled = true;
  }
  if (!m_PlayState.bOppHearMessagesDisabled) {
    _Command ear = make_command(COMMAND_EAR, 1);
    snprintf(ear.mode, sizeof(ear.mode), "%s", "off");
    snprintf(ear.team, sizeof(ear.team), "%s", "opp");
    append_command(ear);
    m_PlayState.bOppHearMessagesDisabled = true;
  }
  if (!m_PlayState.bCLangEnabled) {
    append_command(make_command(COMMAND_CLANG, 1));
    m_PlayState.bCLangEnabled = true;
  }
}

// The counter belongs to the caller and survives between cycles, so each call resumes where the
// last draw stopped. Rejected draws advance it too.
int CZorvPlay::attention_rotation(const _AttentionFacts& facts, int* counter) {
  auto draw = [counter]() {
    const int unum = CZorvUtility::normalize_player_number(*counter % 11);
    ++*counter;
    return unum;
  };
  auto acceptable = [&facts](int unum) {
    const int k = unum - 1;
    return unum != facts.own_unum && facts.known[k] && facts.within_audio[k] && facts.within_x[k];
  };
  int unum = 0;
  // With our own position unknown the caller leaves the distance facts false, and the filter would
  // reject everyone. A plain draw is used instead. One redraw is enough to get past our own
  // number, since successive counter values differ modulo 11.
  if (!facts.own_pos_known) {
    unum = draw();
    if (unum == facts.own_unum) {
      unum = draw();
    }
    return unum;
  }
  // Eleven draws try every number once. From a counter of 4 they use 4 to 14, and if none is
  // acceptable the fallback draws 15, again remainder 4, without the filter. The counter ends at
  // 16 or more, so the next cycle starts from a different player and the rotation still moves on.
  for (int n = 0; n < 11; n++) {
    unum = draw();
    if (acceptable(unum)) {
      return unum;
    }
  }
  unum = draw();
  if (unum == facts.own_unum) {
    unum = draw();
  }
  return unum;
}

void CZorvPlay::prepare_attention() {
  CZorvClassPointers* p = m_pClassPointers;
  CZorvInfo* info = p->GetInfoPointer();
  CZorvCache* cache = p->GetCachePointer();
  CZorvStrategy* strategy = p->GetStrategyPointer();
  const CZorvParameters* params = p->GetParametersPointer();
  const _WorldModel* wm = p->GetWorldModelPointer()->get_world_model();
  const int unum = info->get_unum();
  const _PlayerModel* self = unum >= 1 && unum <= 11 ? &wm->tmates[unum - 1] : nullptr;
  const double audio = params->get_audio_cut_dist();
  const _Pos ball = wm->ball_pos.value;

  // Step 7: the attention partner.
  int partner = 0;
  const _OrderOfTmatesArray* order = cache->get_order_of_tmates_near_to_ball();
  if (self != nullptr && wm->ball_pos.time != UNKNOWN_VALUE && order->count > 0 && order->index[0] >= 0 &&
      order->index[0] < 11) {
    // Just the first entry of the order is considered. If that is ourselves, or a teammate over 5
    // metres from the ball or out of hearing, the second nearest is not tried and the rotation
    // decides.
    const int k = order->index[0];
    const _PlayerModel& mate = wm->tmates[k];
    if (k != unum - 1 && mate.pos.time != UNKNOWN_VALUE &&
        CZorvUtility::pp_dist(mate.pos.value, ball) <= 5.0 &&
        CZorvUtility::pp_dist(mate.pos.value, self->pos.value) <= audio) {
      partner = k + 1;
    }
  }
  if (partner == 0) {
    _AttentionFacts facts = {};
    facts.own_unum = unum;
    facts.own_pos_known = self != nullptr && self->pos.time != UNKNOWN_VALUE;
    // The position flag in the loop condition also guards the pointer: it is false when self is
    // null, so the body cannot dereference it.
    for (int k = 0; k < 11 && facts.own_pos_known; k++) {
      const _PlayerModel& mate = wm->tmates[k];
      facts.known[k] = mate.pos.time != UNKNOWN_VALUE;
      // Computed even for a teammate whose position is unknown; the figure is then meaningless,
      // but the rotation also demands the known flag.
      facts.within_audio[k] = CZorvUtility::pp_dist(mate.pos.value, self->pos.value) <= audio;
      const double gap = mate.pos.value.x - self->pos.value.x;
      facts.within_x[k] = gap >= -ATTENTION_X_GAP && gap <= ATTENTION_X_GAP;
    }
    partner = attention_rotation(facts, &m_PlayState.attentionto_index);
  }
  _ShiftRolesStrategy* shift = strategy->GetShiftRolesStrategy();
  if ((shift->flags & SHIFT_ROLES_ATTEND_PARTNER) != 0) {
    // The request is cleared before its partner is checked, so it is used up even when the partner
    // is invalid, and the other flag bits survive. A valid partner overrides both the teammate
    // near the ball and the rotation.
    shift->flags = static_cast<uint8_t>(shift->flags & ~SHIFT_ROLES_ATTEND_PARTNER);
    // Only a partner of 0..10 other than ourselves is worth attending to.
    if (shift->partner >= 0 && shift->partner < 11 && shift->partner != unum - 1) {
      partner = shift->partner + 1;
    }
  }
  // Last guard for every source of a partner. If it fails, no attention command is appended this
  // cycle.
  if (partner >= 1 && partner <= 11 && partner != unum) {
    _Command attention = make_command(COMMAND_ATTENTION_TO, 1);
    // Uses the initial side, because the current side may be flipped for a goalie taking a penalty
    // while the team's own letter stays the same.
    snprintf(attention.team, sizeof(attention.team), "%s", info->get_init_side() == SIDE_LEFT ? "l" : "r");
    attention.unum = partner;
    append_command(attention);
  }

  // Must-only-pass.
  if (p->GetConditionsPointer()->is_or_will_be_our_kick()) {
    // Raised during our kick and held after it until the ball is beyond our own reach. With the
    // ball still in reach, neither branch touches the value, so the restriction does not lapse
    // while the kicker could play the ball a second time.
    strategy->SetPlayerMustOnlyPass(true);
  } else if (self != nullptr) {
    const _PlayerType type = self->type.value;
    // A goalie is measured by the catchable area and other players by the kickable area of their
    // type. A ball at exactly that distance still counts as in reach.
    const double reach =
        type == PLAYER_TYPE_GOALIE ? params->get_catchable_area() : params->get_h_kickable_area(type);
    if (CZorvUtility::pp_dist(ball, self->pos.value) > reach) {
      strategy->SetPlayerMustOnlyPass(false);
    }
  }
}
