// Predicates of the play mode: whose kick, whose fault, whose goalie holds the ball.
#include "decision/conditions/ZorvConditions.h"

#include <algorithm>

#include "frame/ZorvClassPointers.h"
#include "frame/ZorvStatics.h"
#include "frame/ZorvUtility.h"
#include "server/ZorvPlayMode.h"
#include "world_model/ZorvInfo.h"
#include "world_model/ZorvWorldModel.h"

namespace {

// Modes after which the other side restarts, and the side's own restarts.
constexpr _SidedMode FAULTS[] = {BACK_PASS_MODE, CATCH_FAULT_MODE,  FREE_KICK_FAULT_MODE, GOAL_MODE,
                                 OFFSIDE_MODE,   PENALTY_MISS_MODE, PENALTY_SCORE_MODE};
constexpr _SidedMode KICKS[] = {CORNER_KICK_MODE, FREE_KICK_MODE, GOAL_KICK_MODE,    INDIRECT_FREE_KICK_MODE,
                                KICK_IN_MODE,     KICK_OFF_MODE,  PENALTY_SETUP_MODE};
static_assert(FAULTS[6].of[1] == 47 && KICKS[6].of[0] == 48);

// 0 or 1: anything but the right side counts as the left.
int side_of(_Side side) {
  return side == SIDE_RIGHT ? 1 : 0;
}

template <size_t N>
bool in(const _SidedMode (&modes)[N], int side, _PlayMode m) {
  return std::any_of(modes, modes + N, [&](const _SidedMode& s) { return s.of[side] == m; });
}

// Whether the goal-kick spots on the x = spot_x line are both more than 1 m away.
bool away_from_goal_kick_spots(_Pos ball, double spot_x) {
  return CZorvUtility::pp_square_dist(ball, {spot_x, -9.0}) > 1.0 &&
         CZorvUtility::pp_square_dist(ball, {spot_x, 9.0}) > 1.0;
}

}  // namespace

bool CZorvConditions::offence_start(_Side side, int match_state) {
  return side_of(side) == 0 ? match_state != 1 : match_state == 1;
}

bool CZorvConditions::our_fault(_Side side, _PlayMode m) {
  return in(FAULTS, side_of(side), m);
}

bool CZorvConditions::our_kick(_Side side, _PlayMode m) {
  return in(KICKS, side_of(side), m);
}

bool CZorvConditions::or_will_be_our_kick(_Side side, _PlayMode m, int match_state) {
  int s = side_of(side);
  return our_kick(s, m) || m == GOALIE_CATCH_BALL_MODE.of[s] || our_fault(1 - s, m) ||
         (m == PLAY_MODE_BEFORE_KICK_OFF && offence_start(s, match_state));
}

bool CZorvConditions::goalie_catch_ball(_Side side, const _PlayModeInfo* announcements, int count) {
  int s = side_of(side);
  bool holds = false;
  for (int i = 0; announcements != nullptr && i < std::clamp(count, 0, PLAY_MODE_INFO_ARRAY_SIZE); i++) {
    _PlayMode m = announcements[i].play_mode;
    if (m == BACK_PASS_MODE.of[s] || m == CATCH_FAULT_MODE.of[s] || m == PLAY_MODE_PLAY_ON) {
      holds = false;
    } else if (m == GOALIE_CATCH_BALL_MODE.of[s]) {
      holds = true;
    }
  }
  return holds;
}

namespace {

struct _Situation {
  int side;  // our init side, 0 or 1
  _PlayMode mode;
};

_Situation situation(CZorvClassPointers* registry) {
  return {side_of(registry->GetInfoPointer()->get_init_side()),
          registry->GetPlayModePointer()->get_play_mode_info().play_mode};
}

// Whether the ball was in one of the player's own sees since the play mode
// began. A goal kick's ball is put on its spot by the referee: the ball known
// from before is anywhere, and away from the spots it made the goal kick look
// taken (the goalie positioned himself as in play and nobody went to the ball
// until he saw it). A teammate's word does not count: it may be as old.
bool ball_seen_since_play_mode(CZorvClassPointers* registry) {
  const long long seen = registry->GetWorldModelPointer()->get_world_model()->ball_view_cone.time;
  return seen != UNKNOWN_TIME && seen >= registry->GetPlayModePointer()->get_play_mode_info().time;
}

}  // namespace

bool CZorvConditions::is_offence_start() const {
  return offence_start(situation(m_pClassPointers).side,
                       m_pClassPointers->GetInfoPointer()->get_match_state());
}

bool CZorvConditions::is_our_kick_off() const {
  _Situation s = situation(m_pClassPointers);
  return s.mode == KICK_OFF_MODE.of[s.side];
}

bool CZorvConditions::is_opp_kick_off() const {
  _Situation s = situation(m_pClassPointers);
  return s.mode == KICK_OFF_MODE.of[1 - s.side];
}

bool CZorvConditions::is_our_fault() const {
  _Situation s = situation(m_pClassPointers);
  return our_fault(s.side, s.mode);
}

bool CZorvConditions::is_opp_fault() const {
  _Situation s = situation(m_pClassPointers);
  return our_fault(1 - s.side, s.mode);
}

bool CZorvConditions::is_our_kick() const {
  _Situation s = situation(m_pClassPointers);
  return our_kick(s.side, s.mode);
}

bool CZorvConditions::is_opp_kick() const {
  _Situation s = situation(m_pClassPointers);
  return our_kick(1 - s.side, s.mode);
}

bool CZorvConditions::is_our_indirect_free_kick() const {
  _Situation s = situation(m_pClassPointers);
  return s.mode == INDIRECT_FREE_KICK_MODE.of[s.side];
}

bool CZorvConditions::is_opp_indirect_free_kick() const {
  _Situation s = situation(m_pClassPointers);
  return s.mode == INDIRECT_FREE_KICK_MODE.of[1 - s.side];
}

bool CZorvConditions::is_our_goal_kick() const {
  _Situation s = situation(m_pClassPointers);
  return s.mode == GOAL_KICK_MODE.of[s.side];
}

bool CZorvConditions::is_opp_goal_kick() const {
  _Situation s = situation(m_pClassPointers);
  return s.mode == GOAL_KICK_MODE.of[1 - s.side];
}

bool CZorvConditions::is_our_kick_in() const {
  _Situation s = situation(m_pClassPointers);
  return s.mode == KICK_IN_MODE.of[s.side];
}

bool CZorvConditions::is_opp_kick_in() const {
  _Situation s = situation(m_pClassPointers);
  return s.mode == KICK_IN_MODE.of[1 - s.side];
}

bool CZorvConditions::is_our_corner_kick() const {
  _Situation s = situation(m_pClassPointers);
  return s.mode == CORNER_KICK_MODE.of[s.side];
}

bool CZorvConditions::is_opp_corner_kick() const {
  _Situation s = situation(m_pClassPointers);
  return s.mode == CORNER_KICK_MODE.of[1 - s.side];
}

bool CZorvConditions::is_or_will_be_our_kick() const {
  _Situation s = situation(m_pClassPointers);
  return or_will_be_our_kick(s.side, s.mode, m_pClassPointers->GetInfoPointer()->get_match_state());
}

bool CZorvConditions::is_or_will_be_opp_kick() const {
  _Situation s = situation(m_pClassPointers);
  return or_will_be_our_kick(1 - s.side, s.mode, m_pClassPointers->GetInfoPointer()->get_match_state());
}

bool CZorvConditions::is_our_goal_kick_executed() const {
  return is_our_goal_kick() && ball_seen_since_play_mode(m_pClassPointers) &&
         away_from_goal_kick_spots(m_pClassPointers->GetInfoPointer()->get_ball_pos(), -47.0);
}

bool CZorvConditions::is_opp_goal_kick_executed() const {
  return is_opp_goal_kick() && ball_seen_since_play_mode(m_pClassPointers) &&
         away_from_goal_kick_spots(m_pClassPointers->GetInfoPointer()->get_ball_pos(), 47.0);
}

bool CZorvConditions::is_our_goalie_catch_ball() const {
  _PlayModeInfoArray a = m_pClassPointers->GetPlayModePointer()->get_play_mode_info_array();
  return goalie_catch_ball(situation(m_pClassPointers).side, a.items, a.count);
}

bool CZorvConditions::is_opp_goalie_catch_ball() const {
  _PlayModeInfoArray a = m_pClassPointers->GetPlayModePointer()->get_play_mode_info_array();
  return goalie_catch_ball(1 - situation(m_pClassPointers).side, a.items, a.count);
}
