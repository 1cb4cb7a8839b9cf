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

// A play mode of both sides: [0] the left's, [1] the right's.
struct SidedMode {
  _PlayMode of[2];
};

constexpr SidedMode sided(const char* left, const char* right) {
  return {{CZorvStatics::play_mode_value(left), CZorvStatics::play_mode_value(right)}};
}

constexpr SidedMode BACK_PASS = sided("back_pass_l", "back_pass_r");
constexpr SidedMode CATCH_FAULT = sided("catch_fault_l", "catch_fault_r");
constexpr SidedMode CORNER_KICK = sided("corner_kick_l", "corner_kick_r");
constexpr SidedMode FREE_KICK = sided("free_kick_l", "free_kick_r");
constexpr SidedMode FREE_KICK_FAULT = sided("free_kick_fault_l", "free_kick_fault_r");
constexpr SidedMode GOAL_KICK = sided("goal_kick_l", "goal_kick_r");
constexpr SidedMode GOAL = sided("goal_l", "goal_r");
constexpr SidedMode GOALIE_CATCH_BALL = sided("goalie_catch_ball_l", "goalie_catch_ball_r");
constexpr SidedMode INDIRECT_FREE_KICK = sided("indirect_free_kick_l", "indirect_free_kick_r");
constexpr SidedMode KICK_IN = sided("kick_in_l", "kick_in_r");
constexpr SidedMode KICK_OFF = sided("kick_off_l", "kick_off_r");
constexpr SidedMode OFFSIDE = sided("offside_l", "offside_r");
constexpr SidedMode PENALTY_MISS = sided("penalty_miss_l", "penalty_miss_r");
constexpr SidedMode PENALTY_SCORE = sided("penalty_score_l", "penalty_score_r");
constexpr SidedMode PENALTY_SETUP = sided("penalty_setup_l", "penalty_setup_r");
constexpr _PlayMode BEFORE_KICK_OFF = CZorvStatics::play_mode_value("before_kick_off");
constexpr _PlayMode PLAY_ON = CZorvStatics::play_mode_value("play_on");

// Modes after which the other side restarts, and the side's own restarts.
constexpr SidedMode FAULTS[] = {BACK_PASS, CATCH_FAULT,  FREE_KICK_FAULT, GOAL,
                                OFFSIDE,   PENALTY_MISS, PENALTY_SCORE};
constexpr SidedMode KICKS[] = {CORNER_KICK, FREE_KICK, GOAL_KICK,    INDIRECT_FREE_KICK,
                               KICK_IN,     KICK_OFF,  PENALTY_SETUP};
static_assert(FAULTS[6].of[1] == 47 && KICKS[6].of[0] == 48);

// 0 or 1: anything but the right side counts as the left.
int side_of(_Side side) {
  return side == 1 ? 1 : 0;
}

template <size_t N>
bool in(const SidedMode (&modes)[N], int side, _PlayMode m) {
  return std::any_of(modes, modes + N, [&](const SidedMode& s) { return s.of[side] == m; });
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
  return our_kick(s, m) || m == GOALIE_CATCH_BALL.of[s] || our_fault(1 - s, m) ||
         (m == BEFORE_KICK_OFF && offence_start(s, match_state));
}

bool CZorvConditions::goalie_catch_ball(_Side side, const _PlayModeInfo* announcements, int count) {
  int s = side_of(side);
  bool holds = false;
  for (int i = 0; announcements != nullptr && i < std::clamp(count, 0, PLAY_MODE_INFO_ARRAY_SIZE); i++) {
    _PlayMode m = announcements[i].play_mode;
    if (m == BACK_PASS.of[s] || m == CATCH_FAULT.of[s] || m == PLAY_ON) {
      holds = false;
    } else if (m == GOALIE_CATCH_BALL.of[s]) {
      holds = true;
    }
  }
  return holds;
}

namespace {

struct Situation {
  int side;  // our init side, 0 or 1
  _PlayMode mode;
};

Situation situation(CZorvClassPointers* registry) {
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
  Situation s = situation(m_pClassPointers);
  return s.mode == KICK_OFF.of[s.side];
}

bool CZorvConditions::is_opp_kick_off() const {
  Situation s = situation(m_pClassPointers);
  return s.mode == KICK_OFF.of[1 - s.side];
}

bool CZorvConditions::is_our_fault() const {
  Situation s = situation(m_pClassPointers);
  return our_fault(s.side, s.mode);
}

bool CZorvConditions::is_opp_fault() const {
  Situation s = situation(m_pClassPointers);
  return our_fault(1 - s.side, s.mode);
}

bool CZorvConditions::is_our_kick() const {
  Situation s = situation(m_pClassPointers);
  return our_kick(s.side, s.mode);
}

bool CZorvConditions::is_opp_kick() const {
  Situation s = situation(m_pClassPointers);
  return our_kick(1 - s.side, s.mode);
}

bool CZorvConditions::is_our_indirect_free_kick() const {
  Situation s = situation(m_pClassPointers);
  return s.mode == INDIRECT_FREE_KICK.of[s.side];
}

bool CZorvConditions::is_opp_indirect_free_kick() const {
  Situation s = situation(m_pClassPointers);
  return s.mode == INDIRECT_FREE_KICK.of[1 - s.side];
}

bool CZorvConditions::is_our_goal_kick() const {
  Situation s = situation(m_pClassPointers);
  return s.mode == GOAL_KICK.of[s.side];
}

bool CZorvConditions::is_opp_goal_kick() const {
  Situation s = situation(m_pClassPointers);
  return s.mode == GOAL_KICK.of[1 - s.side];
}

bool CZorvConditions::is_our_kick_in() const {
  Situation s = situation(m_pClassPointers);
  return s.mode == KICK_IN.of[s.side];
}

bool CZorvConditions::is_opp_kick_in() const {
  Situation s = situation(m_pClassPointers);
  return s.mode == KICK_IN.of[1 - s.side];
}

bool CZorvConditions::is_our_corner_kick() const {
  Situation s = situation(m_pClassPointers);
  return s.mode == CORNER_KICK.of[s.side];
}

bool CZorvConditions::is_opp_corner_kick() const {
  Situation s = situation(m_pClassPointers);
  return s.mode == CORNER_KICK.of[1 - s.side];
}

bool CZorvConditions::is_or_will_be_our_kick() const {
  Situation s = situation(m_pClassPointers);
  return or_will_be_our_kick(s.side, s.mode, m_pClassPointers->GetInfoPointer()->get_match_state());
}

bool CZorvConditions::is_or_will_be_opp_kick() const {
  Situation s = situation(m_pClassPointers);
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
