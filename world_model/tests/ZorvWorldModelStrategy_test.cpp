// Formation estimates of unseen teammates, set-play corrections and the coach's
// types: one table of play modes and what they do to the record.
#include <gtest/gtest.h>

#include <unistd.h>
#include <cmath>
#include <cstdio>
#include <string>

#include "frame/ZorvStatics.h"
#include "world_model/tests/ZorvWorldModelReplay_support.h"

namespace {

// The time of the record under test; ages are written against it, so NOW - 4 means four cycles
// ago.
constexpr int NOW = 100;
_PlayMode mode(const char* name) {
  return CZorvStatics::play_mode_value(name);
}

// The process id keeps test runs in parallel apart. Within one process the same name gives the
// same path, and opening it for writing replaces the old text.
std::string temporary_file(const std::string& name, const std::string& text) {
  std::string path = "/tmp/zorv_wm_strategy_" + std::to_string(getpid()) + "_" + name;
  FILE* f = std::fopen(path.c_str(), "w");
  if (f != nullptr) {
    std::fputs(text.c_str(), f);
    std::fclose(f);
  }
  return path;
}

// Every slot's attacking spot is the centre spot whatever the ball; the roles by
// index: 2 a defender (LB), 5 a midfielder (LM), 9 an offender (LF).
std::string centre_formation() {
  std::string text;
  const char* roles[11] = {"GK", "LSB", "LB", "RB", "RSB", "LSM", "LM", "RM", "RSM", "LF", "RF"};
  // Four keys for x and four for y, all given the same fraction below. With no difference between
  // the limits and the thirds, the ball's place cannot shift a slot, and 0.5 is the middle of the
  // pitch, (0, 0).
  const char* keys[] = {"x_min_limit_when_attacks",    "x_left_third_when_attacks",
                        "x_right_third_when_attacks",  "x_max_limit_when_attacks",
                        "y_min_limit_when_attacks",    "y_top_third_when_attacks",
                        "y_bottom_third_when_attacks", "y_max_limit_when_attacks"};
  // Uniform numbers run from 1 and array indices from 0: number 3 takes roles[2], so he is
  // tmates[2] in the tests.
  for (int n = 1; n <= 11; n++) {
    text += "player_number : " + std::to_string(n) + "\n";
    text += std::string("player_role_when_attacks : ") + roles[n - 1] + "\n";
    for (const char* k : keys) {
      text += std::string(k) + " : 0.5\n";
    }
  }
  return text;
}

// The record of a cycle of play_on in attack: self (7) at (-20, 0), the ball at
// (0, 10) seen now.
void set_up(ReplayRig& rig) {
  // Number 7 is index 6, which is why tmates[6] below is self.
  rig.info->set_unum(7);
  rig.info->set_init_side(0);
  rig.info->set_player_type(0);
  _WorldModel* wm = rig.world->get_world_model();
  wm->time = NOW;
  wm->play_mode_info = {NOW - 20, mode("play_on")};
  // The mode is held both in the record and in the play-mode object; a test that changes one sets
  // the other too, so they agree.
  rig.play_mode->set_play_mode_info(wm->play_mode_info);
  wm->tmates[6].pos = {NOW, {-20.0, 0.0}};
  wm->tmates[6].visibility = {NOW, VISIBILITY_PLAYER_SEEN};
  wm->ball_pos = {NOW, {0.0, 10.0}};
  // The ball starts with a velocity that is not zero, so a correction that stops it can be told
  // from one that leaves it alone.
  wm->ball_vel = {NOW, {0.5, 0.5}};
  wm->ball_visibility = {NOW, VISIBILITY_BALL_SEEN};
  // The info object keeps its own copy of the ball position, which the corrections must keep equal
  // to the record's.
  rig.info->set_ball_pos(wm->ball_pos.value);
  // State 0 is attack, the state whose spots the formation file gives; the formation test uses 1
  // for defence.
  rig.cache->set_stable_action_state(0);
  rig.cache->set_opp_offside_line(20.0);
  rig.strategy->LoadTeamStrategyFile(temporary_file("centre", centre_formation()).c_str());
}

TEST(WorldModelStrategy, SetPlayCorrectionsByPlayMode) {
  struct Case {
    const char* name;
    const char* mode;
    // 80 lies before the record's time of 100, so the mode is in force. NOW + 1 lies after it, and
    // such a mode must not correct this record.
    int mode_time;
    _Pos ball;            // the record's ball before
    // Compared with mode_time: a ball seen at 70 was last seen before a mode announced at 80, so
    // that sighting cannot show that the kick was taken.
    int ball_seen;        // the ball's visibility time
    // 18 in the goalie cases, 0 in the others.
    _PlayerType type;     // own type
    bool penalty_taker;   // the goalie takes the penalty
    bool opp_holds_ball;  // opponent 3 stands on the ball
    _Pos expected;
    // True when both velocity components must be zero afterwards.
    bool stopped;
  };
  // The penalty spot is 10 m from the centre line. Its sign follows the mode: penalty_setup_l
  // expects x = 10 and penalty_setup_r x = -10, whoever we are in it.
  const double pen = 52.5 - 42.5;  // 52.5 - pen_dist_x
  const Case cases[] = {
      {"play_on: nothing", "play_on", 80, {3.0, 4.0}, NOW, 0, false, false, {3.0, 4.0}, false},
      {"play_on, an opponent holds the ball",
       "play_on",
       80,
       {3.0, 4.0},
       NOW,
       0,
       false,
       true,
       {3.0, 4.0},
       true},
      {"before_kick_off", "before_kick_off", 80, {3.0, 4.0}, NOW, 0, false, false, {0.0, 0.0}, true},
      {"kick_off_r", "kick_off_r", 80, {3.0, 4.0}, NOW, 0, false, false, {0.0, 0.0}, true},
      {"a mode announced after the record's time",
       "before_kick_off",
       NOW + 1,
       {3.0, 4.0},
       NOW,
       0,
       false,
       false,
       {3.0, 4.0},
       false},
      {"corner kick to the corner's spot",
       "corner_kick_l",
       80,
       {45.2, -31.0},
       NOW,
       0,
       false,
       false,
       {51.5, -33.0},
       true},
      {"corner kick: y exactly 0 stays 0",
       "corner_kick_r",
       80,
       {-45.2, 0.0},
       NOW,
       0,
       false,
       false,
       {-51.5, 0.0},
       true},
      {"our goal kick not taken", "goal_kick_l", 80, {-46.5, 8.6}, NOW, 0, false, false, {-47.0, 9.0}, true},
      {"our goal kick taken and the ball seen since",
       "goal_kick_l",
       80,
       {-40.0, 3.0},
       NOW,
       0,
       false,
       false,
       {-40.0, 3.0},
       false},
      // Placed on its spot, the kick counts as not taken: the ball stands still.
      {"our goal kick away from its spots, ball not seen since",
       "goal_kick_l",
       80,
       {-40.0, 3.0},
       70,
       0,
       false,
       false,
       {-47.0, 9.0},
       true},
      {"their goal kick not taken",
       "goal_kick_r",
       80,
       {46.5, -8.6},
       NOW,
       0,
       false,
       false,
       {47.0, -9.0},
       true},
      {"kick-in: onto the line", "kick_in_l", 80, {10.0, 36.0}, NOW, 0, false, false, {10.0, 34.0}, true},
      {"their free kick stops the ball",
       "free_kick_r",
       80,
       {3.0, 4.0},
       NOW,
       0,
       false,
       false,
       {3.0, 4.0},
       true},
      {"their offside is our kick", "offside_r", 80, {3.0, 4.0}, NOW, 0, false, false, {3.0, 4.0}, true},
      {"penalty set-up, field player",
       "penalty_setup_l",
       80,
       {3.0, 4.0},
       NOW,
       0,
       false,
       false,
       {pen, 0.0},
       true},
      {"penalty set-up, our keeping goalie",
       "penalty_setup_r",
       80,
       {3.0, 4.0},
       NOW,
       18,
       false,
       false,
       {-pen, 0.0},
       true},
      {"penalty set-up, our goalie takes it",
       "penalty_setup_l",
       80,
       {3.0, 4.0},
       NOW,
       18,
       true,
       false,
       {pen, 0.0},
       true},
  };
  // A new rig for each case keeps corrected positions, cache entries and the penalty flag from
  // leaking into the next one.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ReplayRig rig;
    set_up(rig);
    _WorldModel* wm = rig.world->get_world_model();
    wm->play_mode_info = {c.mode_time, mode(c.mode)};
    rig.play_mode->set_play_mode_info(wm->play_mode_info);
    // The position time is NOW even where the sighting is older, so the check below can show that
    // a correction leaves it unchanged.
    wm->ball_pos = {NOW, c.ball};
    wm->ball_visibility = {c.ball_seen, VISIBILITY_BALL_SEEN};
    wm->ball_view_cone = {c.ball_seen, VIEW_CONE_INSIDE};  // seen in our own see
    rig.info->set_ball_pos(c.ball);
    rig.info->set_player_type(c.type);
    rig.cache->set_goalie_penalty_taker(c.penalty_taker);
    // Standing on the ball is not all that is arranged: the opponent also gets a type and is
    // entered by hand as the only one in the cache's list of opponents near the ball.
    if (c.opp_holds_ball) {
      wm->opps[3].pos = {NOW, c.ball};
      wm->opps[3].type = {NOW, 0};
      _OrderOfOppsArray* order = rig.cache->get_order_of_opps_near_to_ball();
      order->count = 1;
      order->index[0] = 3;
    }
    rig.world->make_correction_of_movable_objects_world_model(wm);
    EXPECT_DOUBLE_EQ(wm->ball_pos.value.x, c.expected.x);
    EXPECT_DOUBLE_EQ(wm->ball_pos.value.y, c.expected.y);
    EXPECT_EQ(wm->ball_pos.time, NOW) << "values change, times stay";
    // The correction must reach the info object's copy as well, or the two would disagree about
    // the ball.
    EXPECT_DOUBLE_EQ(rig.info->get_ball_pos().x, c.expected.x);
    EXPECT_DOUBLE_EQ(rig.info->get_ball_pos().y, c.expected.y);
    // Compares two truths, so it fails both when a ball that should stop keeps moving and when a
    // ball in play is stopped.
    EXPECT_EQ(wm->ball_vel.value.x == 0.0 && wm->ball_vel.value.y == 0.0, c.stopped);
    EXPECT_EQ(wm->ball_vel.time, NOW);
  }
}

TEST(WorldModelStrategy, PushOutsFromTheOwnBody) {
  ReplayRig rig;
  set_up(rig);
  _WorldModel* wm = rig.world->get_world_model();
  const _Pos me = {-20.0, 0.0};
  // A ball inside the own body; a teammate 0.4 m away (two bodies need 0.6); a
  // lost opponent 1.5 m away (pushed to the visible distance, 3.0); a lost one
  // beyond it stays.
  wm->ball_pos = {NOW, {me.x + 0.2, me.y}};
  // 0.4 m away along y, he is pushed out along the same line: from y = 0.4 to 0.6, with x
  // unchanged.
  wm->tmates[2].pos = {NOW, {me.x, me.y + 0.4}};
  wm->tmates[2].visibility = {NOW, VISIBILITY_PLAYER_SEEN};
  // A lost player nearer than the visible distance would have been noticed, so his old position
  // must be wrong. He goes from x = -21.5 to -23.0, straight away from self.
  wm->opps[1].pos = {NOW - 3, {me.x - 1.5, me.y}};
  wm->opps[1].visibility = {NOW - 3, VISIBILITY_LOST};
  wm->opps[4].pos = {NOW - 3, {me.x, me.y - 3.5}};
  wm->opps[4].visibility = {NOW - 3, VISIBILITY_LOST};
  rig.world->make_correction_of_movable_objects_world_model(wm);
  // Centres of player and ball in contact are the sum of the two sizes apart; it is read from the
  // parameters so that the check follows them.
  const double ball_contact = rig.params->get_player_size() + rig.params->get_ball_size();
  EXPECT_NEAR(wm->ball_pos.value.x, me.x + ball_contact, 1e-9);
  EXPECT_NEAR(wm->ball_pos.value.y, 0.0, 1e-9);
  EXPECT_NEAR(rig.info->get_ball_pos().x, me.x + ball_contact, 1e-9);
  EXPECT_NEAR(wm->tmates[2].pos.value.y, 0.6, 1e-9);
  EXPECT_NEAR(wm->opps[1].pos.value.x, me.x - 3.0, 1e-9);
  EXPECT_NEAR(wm->opps[1].pos.value.y, 0.0, 1e-9);
  // Being pushed is no sighting, so his position keeps its old time.
  EXPECT_EQ(wm->opps[1].pos.time, NOW - 3);
  // 3.5 m is already beyond the visible distance of 3.0, so nothing contradicts this position.
  EXPECT_DOUBLE_EQ(wm->opps[4].pos.value.y, -3.5);
}

TEST(WorldModelStrategy, FormationEstimatesOfUnseenTeammates) {
  struct Case {
    const char* name;
    int index;
    // Used for both his visibility and his position, and the same as updated in every case here.
    int seen;          // his visibility time
    int updated;       // his last_update_time
    const char* mode;  // the record's play mode
    _ActionState stable;
    int ball_seen;
    double ball_x;
    // 20 lies ahead of the centre spot and does not hold anyone back; -3 lies behind it and does.
    double offside_line;
    _Pos start;
    _Pos expected;  // where he is afterwards
  };
  // Speed: 0.7 * 0.75 * cycles * player_speed_max of a type not yet known (1.2):
  // 4 cycles give 2.52 m. The spot is the centre spot.
  const double run4 = 0.7 * (0.75 * 4) * 1.2;
  // The run is an upper limit, not a fixed step. From -10 four cycles end at -7.48, while from -1
  // the spot is only 1 m away and he stops on it. Forty cycles allow 25.2 m, enough for the 14 m
  // from 10 to -4 and the 23.15 m to -13.15, so in those two cases the offside limit alone decides
  // the result.
  const Case cases[] = {
      {"a defender moves 4 cycles' run toward his spot",
       2,
       NOW - 4,
       NOW - 4,
       "play_on",
       0,
       NOW,
       10.0,
       20.0,
       {-10.0, 0.0},
       {-10.0 + run4, 0.0}},
      {"near his spot he reaches it",
       2,
       NOW - 4,
       NOW - 4,
       "play_on",
       0,
       NOW,
       10.0,
       20.0,
       {-1.0, 0.0},
       {0.0, 0.0}},
      {"seen in the previous cycle: not moved",
       2,
       NOW - 1,
       NOW - 1,
       "play_on",
       0,
       NOW,
       10.0,
       20.0,
       {-10.0, 0.0},
       {-10.0, 0.0}},
      {"never seen: not moved",
       2,
       UNKNOWN_TIME,
       UNKNOWN_TIME,
       "play_on",
       0,
       NOW,
       10.0,
       20.0,
       {-10.0, 0.0},
       {-10.0, 0.0}},
      {"an offender with the ball beyond 36: not moved",
       9,
       NOW - 4,
       NOW - 4,
       "play_on",
       0,
       NOW,
       40.0,
       20.0,
       {-10.0, 0.0},
       {-10.0, 0.0}},
      {"a defender with the ball beyond 36: moved",
       2,
       NOW - 4,
       NOW - 4,
       "play_on",
       0,
       NOW,
       40.0,
       20.0,
       {-10.0, 0.0},
       {-10.0 + run4, 0.0}},
      // Offside line -3: an offender waits at -4, a midfielder at -4 - 9.15.
      {"an offender stays onside",
       9,
       NOW - 40,
       NOW - 40,
       "play_on",
       0,
       NOW,
       10.0,
       -3.0,
       {10.0, 0.0},
       {-4.0, 0.0}},
      {"a midfielder stays 9.15 m behind",
       5,
       NOW - 40,
       NOW - 40,
       "play_on",
       0,
       NOW,
       10.0,
       -3.0,
       {10.0, 0.0},
       {-4.0 - 9.15, 0.0}},
      {"not in play_on", 2, NOW - 4, NOW - 4, "kick_in_l", 0, NOW, 10.0, 20.0, {-10.0, 0.0}, {-10.0, 0.0}},
      {"in defence", 2, NOW - 4, NOW - 4, "play_on", 1, NOW, 10.0, 20.0, {-10.0, 0.0}, {-10.0, 0.0}},
      {"ball unseen for 11 cycles",
       2,
       NOW - 4,
       NOW - 4,
       "play_on",
       0,
       NOW - 11,
       10.0,
       20.0,
       {-10.0, 0.0},
       {-10.0, 0.0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ReplayRig rig;
    set_up(rig);
    _WorldModel* wm = rig.world->get_world_model();
    wm->play_mode_info = {80, mode(c.mode)};
    rig.play_mode->set_play_mode_info(wm->play_mode_info);
    // Just x changes; y stays 10 from set_up(), and the formation gives the same spot for any
    // ball.
    wm->ball_pos.value.x = c.ball_x;
    wm->ball_visibility.time = c.ball_seen;
    rig.cache->set_stable_action_state(c.stable);
    rig.cache->set_opp_offside_line(c.offside_line);
    // A reference into the record, so the checks after the call see what the estimate wrote.
    _PlayerModel& mate = wm->tmates[c.index];
    mate.visibility = {c.seen, VISIBILITY_LOST};
    mate.last_update_time = c.updated;
    mate.pos = {c.seen, c.start};
    rig.world->make_world_model_with_strategy_file(wm);
    EXPECT_NEAR(mate.pos.value.x, c.expected.x, 1e-9);
    EXPECT_NEAR(mate.pos.value.y, c.expected.y, 1e-9);
    EXPECT_EQ(mate.pos.time, c.seen) << "values change, times stay";
    // Exact comparison is enough here, since the cases without a move repeat the same literals for
    // start and expected.
    bool moved = c.expected.x != c.start.x || c.expected.y != c.start.y;
    // The two times differ in meaning: pos.time still says when he was last seen, while
    // last_update_time says when his place was last estimated. A teammate who is not moved keeps
    // both.
    EXPECT_EQ(mate.last_update_time, moved ? NOW : c.updated);
    // Self is never moved.
    EXPECT_DOUBLE_EQ(wm->tmates[6].pos.value.x, -20.0);
  }
}

TEST(WorldModelStrategy, CoachTypesAreTakenWithTheirTime) {
  ReplayRig rig;
  set_up(rig);
  _WorldModel* wm = rig.world->get_world_model();
  *rig.strategy->GetOppPlayerTypeFromCoach(4) = {true, 77, 11};
  *rig.strategy->GetOppPlayerTypeFromCoach(8) = {false, 70, 3};
  // Slot 4 holds a received notice of time 77 and type 11; slot 8 holds one with the received flag
  // off. Just the first may reach the record.
  rig.world->make_world_model_with_coach_hear_info(wm);
  // The type carries the time of the coach's notice, 77, and not the record's own 100.
  EXPECT_EQ(wm->opps[4].type.time, 77);
  EXPECT_EQ(wm->opps[4].type.value, 11);
  // Taking the notice clears its flag, so a later update does not apply it again.
  EXPECT_FALSE(rig.strategy->GetOppPlayerTypeFromCoach(4)->received);
  // 19 is the value a reset record holds for a type, so neither the 3 nor its time of 70 was
  // taken.
  EXPECT_EQ(wm->opps[8].type.value, 19) << "a record not received changes nothing";
}

}  // namespace
