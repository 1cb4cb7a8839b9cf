// The per-cycle decision's play-mode dispatch and choice of behaviour: kick-off moves, penalty positions, the
// goalie's catch and holding, tackle, the ball and the moves without it.
#include "decision/play/ZorvPlay.h"

#include <algorithm>
#include <cmath>

#include "decision/conditions/ZorvConditions.h"
#include "decision/positions/ZorvCalculatePositions.h"
#include "decision/skills/ZorvSkills.h"
#include "decision/strategy/ZorvStrategy.h"
#include "frame/ZorvClassPointers.h"
#include "frame/ZorvCyclesInfo.h"
#include "frame/ZorvStatics.h"
#include "frame/ZorvUtility.h"
#include "server/ZorvParameters.h"
#include "server/ZorvSensorInfo.h"
#include "world_model/ZorvCache.h"
#include "world_model/ZorvInfo.h"
#include "world_model/ZorvWorldModel.h"

namespace {

const _Command* kick_of(const _CommandsArray& commands) {
  for (int n = 0; n < commands.count && n < COMMANDS_ARRAY_SIZE; n++) {
    if (commands.commands[n].name == COMMAND_KICK) {
      return &commands.commands[n];
    }
  }
  return nullptr;
}

// (time, cycle) at or after (time0, cycle0).
bool at_or_after(int time, int cycle, int time0, int cycle0) {
  return time > time0 || (time == time0 && cycle >= cycle0);
}

// Radius of the field players' circle during penalties, centred on the centre spot.
constexpr double PENALTY_CIRCLE_RADIUS = 7.0;
// A penalty spot counts as reached within this distance.
constexpr double PENALTY_SPOT_REACHED = 0.6;
// How far behind the ball our taker waits in our setup: where the referee
// wants him (within 2 m of the ball), and with the reach of that spot still
// inside the visible distance, so that he senses the ball in every see
// whatever his head's direction, and no teammate's message from another frame
// of the shoot-out overrides where he saw it.
constexpr double PENALTY_TAKER_BEHIND_BALL = 2.0;
// Our goalie, sitting out our kick, runs to his place beside the goal used when
// he is farther from it than this: at the shoot-out's start he may stand at the
// other goal, and walking there through our setup (a third of a metre a cycle)
// and standing through our kick, he was still short of the box allowed to him
// when their setup ended, and the referee put him into it.
constexpr double PENALTY_GOALIE_RUN_DIST = 40.0;
// Largest turn_cycles at which the player still waits at their set piece.
constexpr int SET_PIECE_WAIT_CYCLES = 4;
// Largest own and ball information age for a decision.
constexpr int DECISION_INFORMATION_AGE = 10;
// Where our kick-off kicker waits before the kick-off, in our own frame: in
// every player type's kickable area of the ball on the centre spot, clear of
// the ball and of the opponents' half.
constexpr _Pos KICK_OFF_KICKER_SPOT = {-0.7, 0.0};
// The kicker counts as at that spot within this distance.
constexpr double KICK_OFF_KICKER_SPOT_REACHED = 0.1;
// Longest age (cycles) of our set piece at which the player with the ball
// still waits for full stamina: a walk or run to the ball must not cost the
// set piece (a drop ball after drop_ball_time) nor leave the kick-off untaken.
// A goalie 10 m from his goal kick's ball, at it after some ten cycles, waited
// twenty more when this was 30; a few cycles of rest are all a kick needs.
constexpr int SET_PIECE_STAMINA_WAIT_CYCLES = 10;
// Age (cycles) of our set piece from which the player with the ball kicks even
// when no kick looks safe: a corner kick's taker stood at the ball with the
// opponents around and no teammate near until the referee dropped the ball.
constexpr int SET_PIECE_FORCED_KICK_CYCLES = 40;
// Steps after our set-piece kick within which the referee's play_on comes when
// the kick moved the ball (it comes in the kick's own step).
constexpr int SET_PIECE_KICK_EFFECT_STEPS = 2;
// A ball running faster than this (m a cycle) and more than this many degrees off
// the way our set-piece kick sent it was played by another player since (a bounce
// off a player keeps a tenth of the speed). A teammate's touch is on the taker's
// record only when he hears it: the kick-off's taker, his pass played on by the
// receiver unheard, stood at the ball when it came to rest near him.
constexpr double TOUCHED_BALL_MIN_SPEED = 0.5;
constexpr double TOUCHED_BALL_MIN_ANGLE = 45.0;
// The edge of the catch area (metres) where the goalie waits for a ball still
// coming closer: the ball he sees there may truly lie beyond the area (by up to
// some 0.1 m), and a failed catch bans the sure one of the next cycle.
constexpr double CATCH_EDGE_MARGIN = 0.15;
// A turn of at least LARGE_TURN degrees, and one of at least ABOUT_TURN that
// turns him about: within 30 degrees of 180 either way round is about as far.
constexpr double LARGE_TURN = 90.0;
constexpr double ABOUT_TURN = 150.0;

}  // namespace

const char* CZorvPlay::play_choice_name(_PlayChoice choice) {
  static constexpr const char* NAMES[PLAY_CHOICE_COUNT] = {"none",
                                                           "frozen_by_tackle",
                                                           "kick_off_move",
                                                           "penalty_positions",
                                                           "mode_without_decision",
                                                           "wait_set_piece",
                                                           "look_for_ball",
                                                           "old_information",
                                                           "sit_out_penalty",
                                                           "goalie_catch",
                                                           "goalie_hold",
                                                           "tackle",
                                                           "wait_for_stamina",
                                                           "with_ball_kick",
                                                           "with_ball_forced",
                                                           "with_ball_control",
                                                           "with_ball_nothing",
                                                           "penalty_taker_run",
                                                           "goalie_position",
                                                           "block",
                                                           "keep_ball",
                                                           "press",
                                                           "move_defending",
                                                           "move_attacking"};
  return choice >= 0 && choice < PLAY_CHOICE_COUNT ? NAMES[choice] : "?";
}

CZorvPlay::_PlayBranch CZorvPlay::play_mode_branch(_PlayMode m) {
  static constexpr const char* KICK_OFF_MOVE[] = {"before_kick_off", "goal_l", "goal_r"};
  static constexpr const char* PENALTY_POSITIONS[] = {
      "penalty_onfield_l", "penalty_onfield_r", "penalty_miss_l",  "penalty_miss_r",
      "penalty_score_l",   "penalty_score_r",   "penalty_setup_l", "penalty_setup_r"};
  static constexpr const char* DECISION[] = {
      "back_pass_l",          "back_pass_r",         "catch_fault_l",       "catch_fault_r",
      "corner_kick_l",        "corner_kick_r",       "drop_ball",           "free_kick_fault_l",
      "free_kick_fault_r",    "free_kick_l",         "free_kick_r",         "goal_kick_l",
      "goal_kick_r",          "goalie_catch_ball_l", "goalie_catch_ball_r", "indirect_free_kick_l",
      "indirect_free_kick_r", "kick_in_l",           "kick_in_r",           "kick_off_l",
      "kick_off_r",           "offside_l",           "offside_r",           "penalty_ready_l",
      "penalty_ready_r",      "penalty_taken_l",     "penalty_taken_r",     "play_on"};
  for (const char* name : KICK_OFF_MOVE) {
    if (m == CZorvStatics::play_mode_value(name)) {
      return PLAY_BRANCH_KICK_OFF_MOVE;
    }
  }
  for (const char* name : PENALTY_POSITIONS) {
    if (m == CZorvStatics::play_mode_value(name)) {
      return PLAY_BRANCH_PENALTY_POSITIONS;
    }
  }
  for (const char* name : DECISION) {
    if (m == CZorvStatics::play_mode_value(name)) {
      return PLAY_BRANCH_DECISION;
    }
  }
  return PLAY_BRANCH_NOTHING;
}

void CZorvPlay::decide_with_goalie_view(const _PlayCycle& cycle) {
  CZorvSkills* skills = m_pClassPointers->GetSkillsPointer();
  skills->clear_goalie_choice();
  decide(cycle);
  // The goalie's positioning may want a narrower view for this cycle's looking.
  const double view = skills->get_goalie_choice().view_angle;
  if (view != UNKNOWN_VALUE) {
    SetViewAngle(view);
  }
}

void CZorvPlay::decide_by_play_mode(const _PlayCycle& cycle) {
  CZorvClassPointers* p = m_pClassPointers;
  CZorvInfo* info = p->GetInfoPointer();
  CZorvStrategy* strategy = p->GetStrategyPointer();
  CZorvSkills* skills = p->GetSkillsPointer();
  const CZorvParameters* params = p->GetParametersPointer();
  const _WorldModel* wm = p->GetWorldModelPointer()->get_world_model();
  const _PlayMode m = wm->play_mode_info.play_mode;
  const _Side side = info->get_init_side();
  const int own_index = info->get_unum() - 1;

  switch (play_mode_branch(m)) {
    case PLAY_BRANCH_KICK_OFF_MOVE: {
      m_PlayNote.choice = PLAY_CHOICE_KICK_OFF_MOVE;
      const bool we_scored = GOAL_MODE.is(m, side);
      // Our kick-off kicker waits at the ball rather than at its formation
      // spot, so that the kick-off is taken at once instead of after a walk
      // across half the pitch. At their kick-off the server puts him out of
      // the centre circle.
      if (!we_scored && strategy->get_kick_off_kicker_number() == own_index) {
        if (!CZorvConditions::is_equal_to(info->get_pos(), KICK_OFF_KICKER_SPOT,
                                          KICK_OFF_KICKER_SPOT_REACHED)) {
          _Command move = make_command(COMMAND_MOVE, 1);
          move.x = KICK_OFF_KICKER_SPOT.x;
          move.y = KICK_OFF_KICKER_SPOT.y;
          append_command(move);
        }
        return;
      }
      // Where no spot applies (no strategy file: an unknown role) the target
      // stays our own position, so that the player does not move.
      _Pos target = info->get_pos();
      if (strategy->GetSelfHomePositionBeforeKickOff(&target, we_scored)) {
        _Command move = make_command(COMMAND_MOVE, 1);
        move.x = target.x;
        move.y = target.y;
        append_command(move);
      }
      return;
    }
    case PLAY_BRANCH_PENALTY_POSITIONS: {
      m_PlayNote.choice = PLAY_CHOICE_PENALTY_POSITIONS;
      _Pos target;
      // Our taker runs to his place behind the ball: walking at the
      // sustainable pace from far up the pitch he is not there before the
      // setup ends, and a kick not taken in the ready time is a miss.
      double speed = cycle.sustainable_speed;
      bool taker = false;
      if (info->get_player_type() == PLAYER_TYPE_GOALIE) {
        if (m_PlayState.penaltyAction == PENALTY_ACTION_OURS) {
          if (m_PlayState.bIsGoaliePenaltyTaker) {
            target = {CZorvStatics::PITCH_HALF_LENGTH - params->get_pen_dist_x() - PENALTY_TAKER_BEHIND_BALL,
                      0.0};
            speed = skills->get_speed_dash_max_of_self();
            taker = true;
          } else {
            target = {-55.5, side == SIDE_LEFT ? 25.0 : -25.0};
            if (CZorvUtility::pp_dist(info->get_pos(), target) > PENALTY_GOALIE_RUN_DIST) {
              speed = skills->get_speed_dash_max_of_self();
            }
          }
        } else {
          if (cycle.their_kick_in_progress) {
            decide_with_goalie_view(cycle);
          }
          return;
        }
      } else {
        const double a = (82.0 + 18.0 * own_index) * DEG_TO_RAD;
        target = {CZorvStatics::ZERO_POS.x + PENALTY_CIRCLE_RADIUS * std::cos(a),
                  CZorvStatics::ZERO_POS.y + PENALTY_CIRCLE_RADIUS * std::sin(a)};
        if (cycle.our_kick_in_progress && current_penalty_taker() == own_index) {
          const _Pos ball = info->get_ball_pos();
          target = {ball.x - PENALTY_TAKER_BEHIND_BALL, ball.y};
          speed = skills->get_speed_dash_max_of_self();
          taker = true;
        }
      }
      if (!CZorvConditions::is_equal_to(info->get_pos(), target, PENALTY_SPOT_REACHED)) {
        skills->DoGoToPosition(&m_Commands, target, speed, 0.0, 0, 0, NO_LIMIT_VALUE, false, 1);
      } else if (taker) {
        // At his place the taker faces the ball, every cycle: a body without
        // a command of its own is turned about by the looking, and a taker
        // facing away at the start of the ready time loses the cycles of a
        // turn and of the slower start out of it, of the ten he has to kick.
        _Command turn = make_command(COMMAND_TURN, 1);
        turn.dir = p->GetUtilityPointer()->sub_dir(
            p->GetUtilityPointer()->pp_dir(info->get_pos(), info->get_ball_pos()), info->get_body_angle());
        append_command(turn);
      }
      return;
    }
    case PLAY_BRANCH_DECISION:
      decide_with_goalie_view(cycle);
      return;
    case PLAY_BRANCH_NOTHING:
      m_PlayNote.choice = PLAY_CHOICE_MODE_WITHOUT_DECISION;
      return;
  }
}

void CZorvPlay::decide(const _PlayCycle& cycle) {
  CZorvClassPointers* p = m_pClassPointers;
  CZorvInfo* info = p->GetInfoPointer();
  CZorvStrategy* strategy = p->GetStrategyPointer();
  CZorvSkills* skills = p->GetSkillsPointer();
  const _WorldModel* wm = p->GetWorldModelPointer()->get_world_model();
  const _PlayMode m = wm->play_mode_info.play_mode;
  const int unum = info->get_unum();
  if (unum < 1 || unum > 11) {
    return;
  }
  const int i = unum - 1;
  const bool goalie = info->get_player_type() == PLAYER_TYPE_GOALIE;
  // Every cycle, so that the touch before the goalie's own is kept.
  const bool touches_allow_catch =
      goalie && catch_allowed_by_touches(&m_PlayState, *strategy->GetLastKicker(), i);

  // A cycle that decides nothing still holds the body (a turn of importance 0,
  // toward the ball or of 0, which the look may take for its own): in open play a
  // cycle without a body command is a cycle given away, and so is the step in which
  // their set piece is taken, which the player learns of only in the next cycle.
  const bool hold_in_open_play = m == PLAY_MODE_PLAY_ON && !info->get_penalty_play_mode();
  if (waits_at_their_set_piece()) {
    m_PlayNote.choice = PLAY_CHOICE_WAIT_THEIR_SET_PIECE;
    return;
  }
  if (looks_for_ball_at_our_set_piece()) {
    m_PlayNote.choice = PLAY_CHOICE_LOOK_FOR_BALL;
    return;
  }
  // Own or ball information too old: nothing is decided.
  const _PlayerModel& self = wm->tmates[i];
  const long long oldest = static_cast<long long>(wm->time) - DECISION_INFORMATION_AGE;
  if (self.visibility.time < oldest || wm->ball_visibility.time < oldest) {
    m_PlayNote.choice = PLAY_CHOICE_OLD_INFORMATION;
    if (hold_in_open_play) {
      skills->DoFaceBall(&m_Commands);
    }
    return;
  }
  const int taker = current_penalty_taker();
  if (sits_out_penalty_phase(goalie, taker, i)) {
    m_PlayNote.choice = PLAY_CHOICE_SIT_OUT_PENALTY;
    return;
  }
  if (goalie && goalie_catches(touches_allow_catch)) {
    m_PlayNote.choice = PLAY_CHOICE_GOALIE_CATCH;
    return;
  }
  if (goalie && goalie_holds_ball()) {
    m_PlayNote.choice = PLAY_CHOICE_GOALIE_HOLD;
    return;
  }
  // After our set-piece kick, no second touch before another player's.
  const _SecondTouchFacts touch = second_touch_facts(i);
  const bool second_touch = second_touch_banned(&m_PlayState, touch);
  if (touch.play_on && !second_touch && tackles()) {
    m_PlayNote.choice = PLAY_CHOICE_TACKLE;
    return;
  }
  if (plays_the_ball(i, second_touch)) {
    m_PlayNote.with_ball = true;
    act_with_ball(touch);
    return;
  }
  act_without_ball(cycle, goalie, taker == i);
}

bool CZorvPlay::waits_at_their_set_piece() {
  CZorvInfo* info = m_pClassPointers->GetInfoPointer();
  if (!m_pClassPointers->GetCachePointer()->get_now_or_later_opp_kick()) {
    m_PlayState.turn_cycles = 0;
    return false;
  }
  if (m_PlayState.turn_cycles > SET_PIECE_WAIT_CYCLES) {
    return false;
  }
  if (m_pClassPointers->GetConditionsPointer()->is_receiving_see_info_next_cycle()) {
    m_PlayState.turn_cycles++;
  }
  if (!info->get_penalty_play_mode()) {
    m_pClassPointers->GetSkillsPointer()->DoFaceBall(&m_Commands);
  }
  return true;
}

bool CZorvPlay::looks_for_ball_at_our_set_piece() {
  CZorvClassPointers* p = m_pClassPointers;
  const _WorldModel* wm = p->GetWorldModelPointer()->get_world_model();
  // Our set piece, and the ball not in any of the player's own sees since it
  // began (a teammate's word does not count: it may be as old as his): the
  // referee put the ball somewhere else. The player turns to look for it once
  // after each see and holds his body until the next see with a turn of
  // nothing, so that no other turn undoes the look; nothing else is watched, so
  // the neck sweeps. Without this a kick-in's taker walked away from the ball
  // for ten cycles, and a goalie stood still at his goal kick until his ball
  // information was too old for any decision; with a second turn in a see's
  // period (the looking step's toward the ball's old place or a teammate), a
  // player faced the same way at every see.
  if (!(p->GetCachePointer()->get_now_or_later_our_kick() &&
        wm->play_mode_info.play_mode != PLAY_MODE_PLAY_ON && !p->GetInfoPointer()->get_penalty_play_mode() &&
        wm->ball_view_cone.time < wm->play_mode_info.time)) {
    return false;
  }
  m_WatchWeights = {};
  const int last_see = p->GetSensorInfoPointer()->get_see_info()->time;
  const int turned = m_PlayState.ball_search_turn_time;
  const int before = m_Commands.count;
  if (turned == UNKNOWN_VALUE || turned > wm->time || last_see > turned) {
    p->GetSkillsPointer()->DoLookAround(&m_Commands, 1, true);
    m_PlayState.ball_search_turn_time = wm->time;
  }
  if (m_Commands.count == before) {
    append_command(make_command(COMMAND_TURN, 1));  // holds the body: a turn of 0
  }
  return true;
}

bool CZorvPlay::sits_out_penalty_phase(bool goalie, int taker, int own_index) const {
  if (goalie) {
    return m_PlayState.penaltyAction == PENALTY_ACTION_OURS && !m_PlayState.bIsGoaliePenaltyTaker;
  }
  return m_PlayState.penaltyAction == PENALTY_ACTION_THEIRS ||
         (m_PlayState.penaltyAction == PENALTY_ACTION_OURS && taker != own_index);
}

bool CZorvPlay::goalie_catches(bool touches_allow_catch) {
  CZorvClassPointers* p = m_pClassPointers;
  CZorvInfo* info = p->GetInfoPointer();
  const CZorvUtility* utility = p->GetUtilityPointer();
  const CZorvParameters* params = p->GetParametersPointer();
  const _WorldModel* wm = p->GetWorldModelPointer()->get_world_model();
  const _PlayMode m = wm->play_mode_info.play_mode;
  const _PlayerModel& self = wm->tmates[info->get_unum() - 1];
  const _Pos ball = wm->ball_pos.value;
  const double dist = CZorvUtility::pp_dist(self.pos.value, ball);
  const _Pos next_ball = {ball.x + wm->ball_vel.value.x, ball.y + wm->ball_vel.value.y};
  const _Pos next_self = {self.pos.value.x + self.vel.value.x, self.pos.value.y + self.vel.value.y};
  const bool past_goal_line = next_ball.x < -CZorvStatics::OPP_GOAL_CENTER_POS.x;
  const bool in_area = p->GetConditionsPointer()->is_ball_in_our_penalty_area();
  // A ball on its way into our goal is caught whoever touched it last: the
  // record of the last touch is a guess (a teammate near the ball when an
  // opponent shot counts as its kicker), and a back pass called costs an
  // indirect free kick where the goal costs the goal.
  const bool into_goal = ball_heading_into_goal(ball, wm->ball_vel.value, params->get_ball_decay(),
                                                CZorvStatics::SELF_GOAL_BOTTOM_POS.y);
  if (!(in_area &&
        catch_now(dist, CZorvUtility::pp_dist(next_self, next_ball), past_goal_line,
                  params->get_catchable_area()) &&
        info->get_catch_info() < 1 && (m == PLAY_MODE_PLAY_ON || info->get_penalty_play_mode()) &&
        (touches_allow_catch || into_goal))) {
    return false;
  }
  m_PlayState.catch_cycles = 0;
  const double d = utility->sub_dir(utility->pp_dir(self.pos.value, ball), self.body_angle.value);
  const double c =
      std::atan(params->get_catchable_area_w() / 2.0 / params->get_catchable_area_l()) * RAD_TO_DEG;
  _Command catch_ = make_command(COMMAND_CATCH, 2);
  catch_.dir = d >= 0.0 ? d - c : d + c;
  append_command(catch_);
  return true;
}

bool CZorvPlay::goalie_holds_ball() {
  CZorvClassPointers* p = m_pClassPointers;
  CZorvConditions* conditions = p->GetConditionsPointer();
  const _WorldModel* wm = p->GetWorldModelPointer()->get_world_model();
  const _PlayerModel& self = wm->tmates[p->GetInfoPointer()->get_unum() - 1];
  const double dist = CZorvUtility::pp_dist(self.pos.value, wm->ball_pos.value);
  if (!(conditions->is_ball_in_our_penalty_area() &&
        dist <= p->GetParametersPointer()->get_h_kickable_area(self.type.value) &&
        conditions->is_our_goalie_catch_ball())) {
    return false;
  }
  m_PlayState.catch_cycles++;
  if (m_PlayState.catch_cycles == 1 || m_PlayState.catch_cycles == 50) {
    _Command move = make_command(COMMAND_MOVE, 1);
    move.x = m_PlayState.catch_cycles == 1 ? -41.0 : -46.0;
    move.y = 0.0;
    append_command(move);
    return true;
  }
  if (m_PlayState.catch_cycles == 2) {
    _Command turn = make_command(COMMAND_TURN, 1);
    turn.dir = -self.body_angle.value;
    append_command(turn);
    return true;
  }
  return false;
}

CZorvPlay::_SecondTouchFacts CZorvPlay::second_touch_facts(int own_index) const {
  CZorvClassPointers* p = m_pClassPointers;
  CZorvInfo* info = p->GetInfoPointer();
  CZorvConditions* conditions = p->GetConditionsPointer();
  const _WorldModel* wm = p->GetWorldModelPointer()->get_world_model();
  const bool play_on = wm->play_mode_info.play_mode == PLAY_MODE_PLAY_ON;
  const _Pos ball = wm->ball_pos.value;
  int now_time = 0;
  int now_cycle = 0;
  p->GetCyclesInfoPointer()->get_current_time_and_cycle(now_time, now_cycle);
  int other = UNKNOWN_VALUE;
  // The ball's velocity as seen or told this cycle; none when it was not.
  const _Pos ball_vel_now = wm->ball_vel.time == wm->time ? wm->ball_vel.value : CZorvStatics::ZERO_SPEED;
  return {now_time,
          now_cycle,
          !play_on && p->GetCachePointer()->get_now_or_later_our_kick() && !info->get_penalty_play_mode(),
          conditions->is_our_goal_kick(),
          play_on,
          wm->play_mode_info.time,
          *p->GetStrategyPointer()->GetLastKicker(),
          own_index,
          (conditions->is_pos_in_tmate_kickable_area(ball, &other, true) && other != own_index) ||
              conditions->is_pos_in_opp_kickable_area(ball, true),
          CZorvUtility::speed_value(ball_vel_now),
          p->GetUtilityPointer()->speed_dir(ball_vel_now)};
}

bool CZorvPlay::tackles() {
  // Not our goalie at their penalty kick: his tackle (along his body, up the
  // pitch) leaves the ball in play far away with him frozen for the cycles
  // after it, and the kick runs on until the taken time is up; he catches the
  // ball in his area or clears it out of the pitch.
  double dir = 0.0;
  if (!m_pClassPointers->GetConditionsPointer()->is_tackle_safe(&dir)) {
    return false;
  }
  _Command tackle = make_command(COMMAND_TACKLE, 1);
  tackle.dir = dir;
  append_command(tackle);
  return true;
}

bool CZorvPlay::plays_the_ball(int own_index, bool second_touch) const {
  CZorvClassPointers* p = m_pClassPointers;
  CZorvCache* cache = p->GetCachePointer();
  CZorvStrategy* strategy = p->GetStrategyPointer();
  CZorvConditions* conditions = p->GetConditionsPointer();
  const _WorldModel* wm = p->GetWorldModelPointer()->get_world_model();
  const _PlayerModel& self = wm->tmates[own_index];
  const _Pos ball = wm->ball_pos.value;
  const int i = own_index;
  bool with_ball;
  if (cache->get_now_or_later_our_kick()) {
    with_ball =
        conditions->is_tmate_attracted_by_pos_when_attacks(i, ball, ball, 1, FIELD_ROLES_MASK, 2.0) != 0 ||
        (conditions->is_our_kick_off() && strategy->get_kick_off_kicker_number() == i);
  } else {
    with_ball = conditions->is_ball_visible();
  }
  if (with_ball && CZorvUtility::pp_dist(self.pos.value, ball) >
                       p->GetParametersPointer()->get_h_kickable_area(self.type.value)) {
    with_ball = false;
  }
  int k = UNKNOWN_VALUE;
  if (with_ball && conditions->is_pos_in_tmate_kickable_area(ball, &k, true) && k >= 0 && k < 11 && k != i) {
    const _Pos mine = strategy->GetTmatePositionWhenAttacks(ball, i);
    const _Pos theirs = strategy->GetTmatePositionWhenAttacks(ball, k);
    const double dm = (mine.x - ball.x) * (mine.x - ball.x) + (mine.y - ball.y) * (mine.y - ball.y);
    const double dk = (theirs.x - ball.x) * (theirs.x - ball.x) + (theirs.y - ball.y) * (theirs.y - ball.y);
    with_ball = dm < dk;
  }
  if (cache->get_our_fault() || cache->get_opp_fault() || second_touch) {
    with_ball = false;
  }
  return with_ball;
}

void CZorvPlay::act_with_ball(const _SecondTouchFacts& touch) {
  CZorvClassPointers* p = m_pClassPointers;
  CZorvCache* cache = p->GetCachePointer();
  CZorvSkills* skills = p->GetSkillsPointer();
  const CZorvParameters* params = p->GetParametersPointer();
  const _WorldModel* wm = p->GetWorldModelPointer()->get_world_model();
  const _PlayerModel& self = wm->tmates[touch.own_index];
  if (cache->get_now_or_later_our_kick()) {
    const long long set_piece_age = static_cast<long long>(wm->time) - wm->play_mode_info.time;
    if (self.stamina.time != UNKNOWN_VALUE && self.stamina.value < params->get_stamina_max() &&
        set_piece_age < SET_PIECE_STAMINA_WAIT_CYCLES) {
      m_PlayNote.choice = PLAY_CHOICE_WAIT_FOR_STAMINA;
      return;  // a set piece waits for full stamina, for a while
    }
  }
  const int r = skills->DoActionWithBall(&m_Commands);
  m_PlayNote.with_ball_result = r;
  m_PlayNote.choice = r != KICK_NONE ? PLAY_CHOICE_WITH_BALL_KICK : PLAY_CHOICE_WITH_BALL_NOTHING;
  if (r == KICK_NONE && touch.set_piece &&
      static_cast<long long>(wm->time) - wm->play_mode_info.time >= SET_PIECE_FORCED_KICK_CYCLES) {
    if (skills->DoForceSetPieceKick(&m_Commands)) {
      m_PlayNote.choice = PLAY_CHOICE_WITH_BALL_FORCED;
    }
  }
  const _Command* kick = kick_of(m_Commands);
  note_set_piece_kick(
      &m_PlayState, touch, kick != nullptr,
      kick != nullptr ? p->GetUtilityPointer()->add_dir(self.body_angle.value, kick->dir) : 0.0);
  if (r == KICK_NONE && !cache->get_now_or_later_our_kick()) {
    if (skills->DoHideBall(&m_Commands, false) || skills->DoPutBall(&m_Commands, false) ||
        skills->DoStopBall(&m_Commands, false) || skills->DoHideBall(&m_Commands, true) ||
        skills->DoPutBall(&m_Commands, true) || skills->DoStopBall(&m_Commands, true)) {
      m_PlayNote.choice = PLAY_CHOICE_WITH_BALL_CONTROL;
    }
  }
}

void CZorvPlay::act_without_ball(const _PlayCycle& cycle, bool goalie, bool own_penalty_taker) {
  CZorvClassPointers* p = m_pClassPointers;
  CZorvInfo* info = p->GetInfoPointer();
  CZorvSkills* skills = p->GetSkillsPointer();
  CZorvConditions* conditions = p->GetConditionsPointer();
  if (m_PlayState.penaltyAction == PENALTY_ACTION_OURS && own_penalty_taker) {
    m_PlayNote.choice = PLAY_CHOICE_PENALTY_TAKER_RUN;
    skills->DoKeepBall(&m_Commands, &m_WatchWeights, true);
    return;
  }
  if (goalie) {
    m_PlayNote.choice = PLAY_CHOICE_GOALIE_POSITION;
    if (!conditions->is_our_goalie_catch_ball()) {
      SetViewAngle(0.0);
      skills->DoCatchBall(&m_Commands);
    }
    keep_turning_about_one_way(&m_PlayState, &m_Commands, p->GetWorldModelPointer()->get_world_model()->time);
    if (CZorvUtility::pp_dist(info->get_next_self_position(&m_Commands),
                              info->get_next_ball_position(&m_Commands)) >
        p->GetParametersPointer()->get_visible_distance()) {
      m_WatchWeights.ball *= CZorvStatics::PITCH_DIST_MAX_WITH_MARK;
    }
    return;
  }
  // A move that leaves the body without a command (the player stands within a
  // metre of his spot, or the dash would be too weak to send) turns him toward
  // the ball, or holds his body with a turn of 0: a cycle of no body command at
  // all was every tenth of a defender's in open play.
  move_without_ball(cycle);
  if (!conditions->is_one_main_command_this_cycle(&m_Commands)) {
    m_PlayNote.faced_ball = true;
    skills->DoFaceBall(&m_Commands);
  }
}

void CZorvPlay::move_without_ball(const _PlayCycle& cycle) {
  CZorvClassPointers* p = m_pClassPointers;
  CZorvInfo* info = p->GetInfoPointer();
  CZorvCache* cache = p->GetCachePointer();
  CZorvStrategy* strategy = p->GetStrategyPointer();
  CZorvSkills* skills = p->GetSkillsPointer();
  CZorvConditions* conditions = p->GetConditionsPointer();
  const int T = cycle.tmate_cycles;
  const int O = cycle.opp_cycles;
  const _PlayerRole defends = info->get_player_role_when_defends();
  const _PlayerRole attacks = info->get_player_role_when_attacks();
  if (CZorvConditions::is_defender(defends)) {
    SetViewAngle(0.0);
  }
  const long long lead = static_cast<long long>(O) - T;
  int index = 0;
  const bool attracted =
      lead < 2 && (CZorvConditions::is_midfielder(attacks) || CZorvConditions::is_offender(attacks)) &&
      conditions->is_self_attracted_to_keep_ball(
          cache->get_tmates_to_keep_ball(), &index, 1,
          CZorvStrategy::get_midfielders_roles() | CZorvStrategy::get_offenders_roles(), 0) != 0 &&
      !conditions->is_or_will_be_opp_kick();
  bool block =
      CZorvConditions::is_midfielder(defends) ? O < T : cache->get_action_state() == ACTION_STATE_DEFENCE;
  if (block && attracted && strategy->GetLastKicker()->team == TEAM_OUR) {
    block = false;
  }
  if (block && skills->DoBlockOpp(&m_Commands, &m_WatchWeights, false)) {
    m_PlayNote.choice = PLAY_CHOICE_BLOCK;
    return;
  }
  if (cache->get_action_state() == ACTION_STATE_ATTACK || attracted) {
    if (skills->DoKeepBall(&m_Commands, &m_WatchWeights, attracted)) {
      m_PlayNote.choice = PLAY_CHOICE_KEEP_BALL;
      return;
    }
  }
  auto defend = [&]() {
    if (cache->get_ball_in_pressing_region() && skills->DoPressing(&m_Commands, &m_WatchWeights)) {
      m_PlayNote.choice = PLAY_CHOICE_PRESS;
      return;
    }
    m_PlayNote.choice = PLAY_CHOICE_MOVE_DEFENDING;
    skills->DoMoveWhenDefends(&m_Commands, &m_WatchWeights);
  };
  if (cache->get_now_or_later_our_kick()) {
    m_PlayNote.choice = PLAY_CHOICE_MOVE_ATTACKING;
    skills->DoMoveWhenAttacks(&m_Commands, &m_WatchWeights);
    return;
  }
  if (cache->get_now_or_later_opp_kick()) {
    defend();
    return;
  }
  const bool defending = CZorvConditions::is_midfielder(defends)
                             ? O < T
                             : cache->get_stable_action_state() == ACTION_STATE_DEFENCE;
  if (defending) {
    defend();
  } else {
    m_PlayNote.choice = PLAY_CHOICE_MOVE_ATTACKING;
    skills->DoMoveWhenAttacks(&m_Commands, &m_WatchWeights);
  }
}

bool CZorvPlay::second_touch_banned(_PlayState* state, const _SecondTouchFacts& facts) {
  const int kick_time = state->set_piece_kick_time;
  const int kick_cycle = state->set_piece_kick_cycle;
  if (kick_time == UNKNOWN_VALUE) {
    return false;
  }
  const _LastKicker& last = facts.last;
  const bool known = last.time != UNKNOWN_VALUE;
  const bool mine = known && last.team == TEAM_OUR && last.index == facts.own_index &&
                    at_or_after(last.time, last.cycle, kick_time, kick_cycle);
  // Another's touch on record counts only after our kick: the record of the
  // kick cycle itself was made before we kicked.
  const bool others = known && !(last.team == TEAM_OUR && last.index == facts.own_index) &&
                      at_or_after(last.time, last.cycle, kick_time, kick_cycle) &&
                      !(last.time == kick_time && last.cycle == kick_cycle);
  // Stopped for something else than our set piece, or a set piece of ours that
  // began after our kick.
  const bool stale = !facts.play_on && (!facts.set_piece || facts.mode_time > kick_time);
  const bool turned =
      facts.ball_speed > TOUCHED_BALL_MIN_SPEED &&
      std::fabs(std::remainder(facts.ball_dir - state->set_piece_kick_dir, 360.0)) > TOUCHED_BALL_MIN_ANGLE;
  if (others || facts.other_at_ball || turned || stale) {
    state->set_piece_kick_time = UNKNOWN_VALUE;
    state->set_piece_kick_cycle = UNKNOWN_VALUE;
    return false;
  }
  if (facts.play_on) {
    return true;
  }
  // Still our set piece, but our kick is on record: the referee's play_on is on
  // its way. A goal kick lasts until the ball leaves the area. A set piece still
  // on a few steps after the kick shows that the kick did not move the ball (the
  // ball was out of the server's reach by a few centimetres): the taker plays it
  // again, or he stands at it until the drop ball.
  const bool kick_recent =
      !at_or_after(facts.time, facts.cycle, kick_time + SET_PIECE_KICK_EFFECT_STEPS + 1, 0) &&
      !(facts.time == kick_time && facts.cycle > kick_cycle + SET_PIECE_KICK_EFFECT_STEPS);
  return mine && !facts.goal_kick && kick_recent;
}

void CZorvPlay::note_set_piece_kick(_PlayState* state, const _SecondTouchFacts& facts, bool kicked,
                                    double kick_dir) {
  if (kicked && facts.set_piece && !facts.play_on) {
    state->set_piece_kick_time = facts.time;
    state->set_piece_kick_cycle = facts.cycle;
    state->set_piece_kick_dir = kick_dir;
  }
}

bool CZorvPlay::catch_now(double dist, double next_dist, bool past_goal_line, double catchable_area) {
  if (dist > catchable_area) {
    return false;
  }
  return dist <= catchable_area - CATCH_EDGE_MARGIN || next_dist >= dist || past_goal_line;
}

void CZorvPlay::keep_turning_about_one_way(_PlayState* state, _CommandsArray* commands, int time) {
  _Command* turn = nullptr;
  for (int k = 0; k < commands->count && k < COMMANDS_ARRAY_SIZE; k++) {
    const _CommandName n = commands->commands[k].name;
    if (n == COMMAND_TURN) {
      turn = &commands->commands[k];
      break;
    }
    if (n == COMMAND_CATCH || n == COMMAND_DASH || n == COMMAND_KICK || n == COMMAND_MOVE ||
        n == COMMAND_TACKLE) {
      break;
    }
  }
  if (turn == nullptr) {
    state->goalie_turn_time = UNKNOWN_VALUE;
    return;
  }
  const double last = state->goalie_turn_moment;
  if (state->goalie_turn_time != UNKNOWN_VALUE && state->goalie_turn_time == time - 1 &&
      std::fabs(last) >= LARGE_TURN && std::fabs(turn->dir) >= ABOUT_TURN && last * turn->dir < 0.0) {
    // At speed a turn turns him by a fraction: the rest of an about-turn lies
    // near 180 degrees, on one side or the other as the ball moves.
    turn->dir = std::copysign(std::min(360.0 - std::fabs(turn->dir), 180.0), last);
  }
  state->goalie_turn_time = time;
  state->goalie_turn_moment = turn->dir;
}

bool CZorvPlay::ball_heading_into_goal(_Pos ball, _Pos vel, double decay, double half_width) {
  if (vel.x >= 0.0 || decay <= 0.0 || decay >= 1.0) {
    return false;
  }
  const double goal_x = -CZorvStatics::OPP_GOAL_CENTER_POS.x;
  const double ahead = ball.x - goal_x;  // to run along x
  // The ball rolls at most |v| / (1 - decay) in all.
  const double reach = std::fabs(vel.x) / (1.0 - decay);
  if (ahead > reach) {
    return false;
  }
  const double y = ball.y + vel.y * (ahead / -vel.x);
  return std::fabs(y) <= half_width;
}

bool CZorvPlay::catch_allowed_by_touches(_PlayState* state, const _LastKicker& last, int own_index) {
  if (!(last.team == TEAM_OUR && last.index == own_index)) {
    state->touch_before_own = last;
  }
  return state->touch_before_own.team != TEAM_OUR;
}
