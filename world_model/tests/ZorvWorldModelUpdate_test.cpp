// The per-cycle update driver: missed cycles, stopped time, late see and hear,
// and the merge of a teammate's message.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "decision/play/ZorvPlay.h"
#include "frame/ZorvSayBits.h"
#include "frame/ZorvStatics.h"
#include "frame/ZorvUtility.h"
#include "world_model/tests/ZorvWorldModelReplay_support.h"

namespace {

struct UpdateRig : ReplayRig {
  // An empty sense_body of time t as the receive loop stores it.
  void sense_body(int t) { store_sense_body(empty_sense_body(t)); }

  // The record of cycle 30 as a teammate's message heard in cycle 31 finds it:
  // visible_distance 3, ball_speed_max 3, self (number 9) at the origin.
  _WorldModel record_before_hear() {
    char param[] = "(server_param (visible_distance 3.0) (ball_speed_max 3.0))";
    params->GetServerParameters(param);
    sense_body_at(30);
    sense_body_at(31);
    _WorldModel wm = *world->get_world_model();
    wm.time = 30;
    wm.tmates[8].pos = {30, {0.0, 0.0}};
    return wm;
  }

  // The message text of teammate unum, heard in cycle 31.
  static _HearInfo hear_from(int unum, const std::string& text) {
    _HearInfo hear = {};
    hear.time = 31;
    hear.sender = SENDER_OUR;
    hear.unum = unum;
    std::snprintf(hear.message, sizeof(hear.message), "%s", text.c_str());
    return hear;
  }
};

TEST(WorldModelUpdate, MissedCyclesAndStoppedTime) {
  struct Case {
    const char* name;
    std::vector<int> before;                   // sense_body times, one model built after them
    std::vector<int> after;                    // sense_body times counted before the next model
    std::vector<std::pair<int, int>> records;  // (time, cycle) of the new records
  };
  const Case cases[] = {
      {"one cycle", {10}, {11}, {{11, 0}}},
      {"two missed cycles", {10}, {11, 12, 13}, {{11, 0}, {12, 0}, {13, 0}}},
      {"stopped time", {10}, {10, 10}, {{10, 1}, {10, 2}}},
      {"stopped time, then running", {10}, {10, 11}, {{10, 1}, {11, 0}}},
      {"missed cycle after stopped time", {10, 10}, {11, 12}, {{11, 0}, {12, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UpdateRig rig;
    for (int t : c.before) {
      rig.sense_body(t);
    }
    rig.world->make_world_model();
    const int start = rig.world->get_world_model_index();
    rig.play_mode->set_play_mode_info({c.before.back(), CZorvStatics::play_mode_value("corner_kick_l")});
    for (int t : c.after) {
      rig.sense_body(t);
    }
    rig.play_mode->set_play_mode_info({c.after.back(), CZorvStatics::play_mode_value("before_kick_off")});
    rig.world->make_world_model();
    ASSERT_EQ(rig.world->get_world_model_index(), (start + static_cast<int>(c.records.size())) % 10);
    EXPECT_EQ(rig.world->get_processed_cycles(), rig.cycles->get_total_cycles());
    for (size_t k = 0; k < c.records.size(); k++) {
      const _WorldModel* wm = rig.world->get_world_model(start + 1 + static_cast<int>(k));
      EXPECT_EQ(wm->time, c.records[k].first) << k;
      EXPECT_EQ(wm->cycle, c.records[k].second) << k;
      // Only the last record gets the current header; missed ones copy theirs.
      bool last = k + 1 == c.records.size();
      EXPECT_EQ(wm->play_mode_info.play_mode,
                last ? CZorvStatics::play_mode_value("before_kick_off")
                     : rig.world->get_world_model(start)->play_mode_info.play_mode);
      // The sense_body merge runs once, on the last record; the missed ones
      // carry the earlier sensation forward.
      EXPECT_EQ(wm->tmates[8].view_width.time, last ? c.after.back() : c.before.back()) << k;
    }
    // No counted cycle: nothing moves.
    rig.world->make_world_model();
    EXPECT_EQ(rig.world->get_world_model_index(), (start + static_cast<int>(c.records.size())) % 10);
  }
}

// A see that came after its cycle's model was built goes into that cycle's
// record at the next update, and is carried forward; one whose record is not
// the current one any more is dropped. The decision being busy for a cycle
// (no model built) keeps the late see for the next update.
TEST(WorldModelUpdate, LateSeeGoesIntoTheRecordOfItsCycle) {
  struct Case {
    const char* name;
    int see_shift;  // the late see's time minus the time of the last model
    bool busy;      // one cycle skipped before the next model
    bool regular;   // a regular see was merged in that cycle too
    bool merged;
  };
  const Case cases[] = {
      {"late see of the last model's cycle", 0, false, false, true},
      {"late see while the decision was busy", 0, true, false, true},
      {"late see of an older cycle", -1, false, false, false},
      {"a regular see came already", 0, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UpdateRig rig;
    _SeeInfo see;
    ASSERT_TRUE(rig.first_recorded_see(&see));
    const int T = see.time - c.see_shift;
    rig.sense_body(T);
    rig.world->make_world_model();
    if (c.regular) {
      rig.sensors->set_received_see_info_this_cycle(true);
    }
    see.time = T + c.see_shift;
    rig.sensors->set_see_info_over_time(see);
    rig.sensors->set_received_see_info_over_time_this_cycle(true);
    rig.sense_body(T + 1);
    if (c.busy) {
      rig.sense_body(T + 2);
    }
    const int before = rig.world->get_world_model_index();
    rig.world->make_world_model();
    const _WorldModel* own = rig.world->get_world_model(before);
    const _WorldModel* now = rig.world->get_world_model();
    EXPECT_EQ(own->time, T);
    EXPECT_EQ(own->tmates[8].pos.time == T, c.merged);
    EXPECT_EQ(now->tmates[8].pos.time == T, c.merged);
  }
}

// A late see is merged at the next update, after the next cycle's see may have
// set another view width and the referee another play mode. It is judged by its
// own cycle: an opponent outside its narrow cone (but inside the later wide one)
// is not lost, and a ball seen beyond the goal line after our goal does not move
// the player although play went on since.
TEST(WorldModelUpdate, ALateSeeIsJudgedByTheWidthAndModeOfItsOwnCycle) {
  struct Run {
    _Pos self;
    double head;
    _Visibility phantom;  // the visibility of the opponent placed unseen, 5 lost
    _ViewWidth width;     // self's view width with see in the record
  };
  // The late see of time T kept with width w and mode m; then the next cycle's
  // see sets the width later_w and the referee says later_m before the update.
  // phantom: an opponent placed 75 degrees off the head (given as self and head) that the see does not show.
  auto run = [](_ViewWidth w, const char* m, _ViewWidth later_w, const char* later_m, bool phantom, _Pos self,
                double head, double ball_added) {
    UpdateRig rig;
    _SeeInfo see;
    EXPECT_TRUE(rig.first_recorded_see(&see));
    // The phantom is an opponent the see does not name.
    bool named[11] = {};
    for (int i = 0; i < see.count; i++) {
      const _SeeObject& o = see.objects[i];
      EXPECT_NE(o.kind, SEE_BALL);
      if (o.kind == SEE_PLAYER && o.id == 1 && o.unum >= 1 && o.unum <= 11) {
        named[o.unum - 1] = true;
      }
    }
    int unseen = 0;
    while (named[unseen]) {
      unseen++;
    }
    if (ball_added > 0.0) {
      // A ball straight ahead of the head, that far.
      _SeeObject ball = see.objects[0];
      ball.kind = SEE_BALL;
      ball.dist = ball_added;
      ball.dir = 0.0;
      see.objects[see.count++] = ball;
    }
    const int T = see.time;
    rig.sense_body(T);
    rig.play_mode->set_play_mode_info({T, CZorvStatics::play_mode_value(m)});
    rig.world->make_world_model();
    _WorldModel* own = rig.world->get_world_model();
    if (phantom) {
      // 75 degrees off the head at 20 m: inside the wide cone, outside the narrow one.
      const double a = (head + 75.0) * DEG_TO_RAD;
      own->opps[unseen].pos = {T, {self.x + 20.0 * std::cos(a), self.y + 20.0 * std::sin(a)}};
      own->opps[unseen].visibility = {T, VISIBILITY_PLAYER_SEEN};
    }
    rig.sensors->set_see_info_over_time(see);
    rig.sensors->set_received_see_info_over_time_this_cycle(true);
    rig.info->set_view_width_with_see_info(w);  // as the parser took it from the late see
    rig.sense_body(T + 1);
    rig.info->set_view_width_with_see_info(later_w);
    rig.play_mode->set_play_mode_info({T + 1, CZorvStatics::play_mode_value(later_m)});
    const int index = rig.world->get_world_model_index();
    rig.world->make_world_model();
    const _WorldModel* record = rig.world->get_world_model(index);
    EXPECT_EQ(record->time, T);
    const _PlayerModel& me = record->tmates[8];
    EXPECT_EQ(me.pos.time, T);
    return Run{me.pos.value, me.body_angle.value + me.head_angle.value, record->opps[unseen].visibility.value,
               me.view_width_with_see.value};
  };
  // Where the see puts the player, and the head it sees with.
  const Run plain = run(VIEW_WIDTH_WIDE, "play_on", VIEW_WIDTH_WIDE, "play_on", false, {}, 0.0, 0.0);

  const Run narrow =
      run(VIEW_WIDTH_NARROW, "play_on", VIEW_WIDTH_WIDE, "play_on", true, plain.self, plain.head, 0.0);
  EXPECT_EQ(narrow.phantom, VISIBILITY_PLAYER_SEEN);
  EXPECT_EQ(narrow.width, VIEW_WIDTH_NARROW);
  const Run wide =
      run(VIEW_WIDTH_WIDE, "play_on", VIEW_WIDTH_NARROW, "play_on", true, plain.self, plain.head, 0.0);
  EXPECT_EQ(wide.phantom, VISIBILITY_LOST);
  EXPECT_EQ(wide.width, VIEW_WIDTH_WIDE);

  // A ball seen 120 m ahead lies far off the pitch: in play it moves the
  // player, after a goal it does not.
  const Run in_play = run(VIEW_WIDTH_WIDE, "play_on", VIEW_WIDTH_WIDE, "play_on", false, {}, 0.0, 120.0);
  EXPECT_GT(CZorvUtility::pp_dist(in_play.self, plain.self), 1.0);
  const Run after_goal = run(VIEW_WIDTH_WIDE, "goal_l", VIEW_WIDTH_WIDE, "kick_off_r", false, {}, 0.0, 120.0);
  EXPECT_NEAR(CZorvUtility::pp_dist(after_goal.self, plain.self), 0.0, 1e-9);
}

// At a sense_body's arrival the decision may still read the ring: keeping the
// late see and hear must not write any record.
TEST(WorldModelUpdate, LateInformationWritesNoRecordAtTheSenseBody) {
  UpdateRig rig;
  _SeeInfo see;
  ASSERT_TRUE(rig.first_recorded_see(&see));
  rig.sense_body(see.time);
  rig.world->make_world_model();
  rig.sensors->set_see_info_over_time(see);
  rig.sensors->set_received_see_info_over_time_this_cycle(true);
  _HearInfo hear = {};
  hear.time = see.time;
  hear.sender = SENDER_OUR;
  hear.unum = 2;
  std::snprintf(hear.message, sizeof(hear.message), "%s", "RIqJqxBd>4");
  rig.sensors->set_hear_info_over_time(hear);
  rig.sensors->set_received_hear_info_over_time_this_cycle(true);
  std::vector<_WorldModel> ring(10);
  for (int i = 0; i < 10; i++) {
    std::memcpy(&ring[i], rig.world->get_world_model(i), sizeof(_WorldModel));
  }
  rig.world->make_world_model_with_over_time_info();
  for (int i = 0; i < 10; i++) {
    EXPECT_EQ(std::memcmp(&ring[i], rig.world->get_world_model(i), sizeof(_WorldModel)), 0) << i;
  }
}

std::string text_of(std::initializer_list<std::pair<unsigned, int>> fields) {
  CZorvSayBits bits;
  for (auto [value, width] : fields) {
    bits.append(value, width);
  }
  char text[CZorvSayBits::MAX_CHARACTERS + 1];
  bits.make_say_message(text, sizeof(text));
  return text;
}

// A teammate's message of the ball and of teammate 4, heard in cycle 31 (it
// describes cycle 30), merged into the record of cycle 30.
TEST(WorldModelUpdate, HeardBallAndTeammate) {
  struct Case {
    const char* name;
    _Pos our_ball;
    _Visibility ball_visibility;
    bool placed_tmate;  // teammate 4 placed by us in cycle 30, nearer to us than to the teller
    bool ball_value_heard;
    bool tmate_heard;
  };
  const Case cases[] = {
      {"our ball 10 m away", {10.0, 0.0}, 0, false, true, true},
      {"our ball 2 m away, seen", {2.0, 0.0}, 0, false, false, true},
      {"our ball 2 m away, lost", {2.0, 0.0}, 5, false, true, true},
      {"teammate placed by us, nearer to us", {10.0, 0.0}, 0, true, true, false},
  };
  const _Pos heard_ball = {20.5, 3.0};
  const _Pos heard_tmate = {1.5, 1.0};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UpdateRig rig;
    _WorldModel wm = rig.record_before_hear();
    wm.tmates[1].pos = {30, {30.0, 0.0}};  // the teller, number 2
    wm.ball_pos = {28, c.our_ball};
    wm.ball_visibility = {28, c.ball_visibility};
    if (c.placed_tmate) {
      wm.tmates[3].pos = {30, {1.0, 1.0}};
    }
    std::string text = text_of({{0, 2},
                                {0, 5},
                                {CZorvMessage::encode_pos(heard_ball), 14},
                                {4, 5},
                                {CZorvMessage::encode_pos(heard_tmate), 14},
                                {0, 1}});
    _HearInfo hear = UpdateRig::hear_from(2, text);
    rig.world->make_world_model_with_hear_info(&wm, &hear);
    EXPECT_EQ(wm.ball_visibility.time, 30);
    EXPECT_EQ(wm.ball_visibility.value, 0);
    EXPECT_EQ(wm.ball_pos.time, 30);
    EXPECT_DOUBLE_EQ(wm.ball_pos.value.x, c.ball_value_heard ? 20.5 : c.our_ball.x);
    EXPECT_EQ(wm.tmates[3].visibility.time == 30, c.tmate_heard);
    EXPECT_DOUBLE_EQ(wm.tmates[3].pos.value.x, c.tmate_heard ? 1.5 : (c.placed_tmate ? 1.0 : 0.0));
  }
}

// A teammate says he kicked, with the ball and the velocity his kick gives it,
// whenever his own model has the ball in his reach: a claim, not a touch the
// server confirmed. When we saw the ball ourselves in that cycle elsewhere than
// he tells, beyond the errors of his message and of our sighting, his kick met
// nothing: neither the touch nor his ball are taken. (Our 5 at cycle 758 of the
// match lost to a stronger team: he told the ball 2.1 m from where our goalie,
// 6.6 m from it, saw it, and the velocity of his kick flipped its y.)
TEST(WorldModelUpdate, AToldTouchAgainstOurOwnSighting) {
  struct Case {
    const char* name;
    int seen;         // the time of our own sighting of the ball
    _Pos told;        // the ball in the message
    bool changed;     // the ball-changed bit
    bool shift_only;  // a shift part and the bit, no objects
    bool touch;       // the last touch becomes the teller's
    bool ball_taken;  // the told ball and velocity replace ours
  };
  const Case cases[] = {
      {"told where we saw it", 30, {6.5, 0.0}, true, false, true, true},
      // 2.5 m off: more than 0.71 (the grid) + 0.3 + 0.06 a metre of our 6 m.
      {"told 2.5 m off our sighting", 30, {7.5, 2.0}, true, false, false, false},
      {"no kick told, 2.5 m off", 30, {7.5, 2.0}, false, false, false, true},
      {"we saw the ball a cycle before", 29, {7.5, 2.0}, true, false, true, true},
      {"a shift part and the bit", 30, {7.5, 2.0}, true, true, true, false},
  };
  const _Pos ours = {6.0, 0.0};
  const _Pos our_vel = {-1.4, -2.0};
  const _Pos told_vel = {-1.4, 1.6};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UpdateRig rig;
    _WorldModel wm = rig.record_before_hear();
    wm.tmates[4].pos = {30, {6.0, 1.0}};  // the teller, number 5
    wm.ball_pos = {c.seen, ours};
    wm.ball_vel = {c.seen, our_vel};
    wm.ball_visibility = {c.seen, VISIBILITY_BALL_SEEN};
    unsigned ball = 0;
    ASSERT_TRUE(CZorvMessage::encode_ball(c.told, told_vel, 3.0, &ball));
    const unsigned bit = c.changed ? 1u : 0u;
    std::string text = c.shift_only ? text_of({{1, 2}, {3, 4}, {0, 1}, {bit, 1}})
                                    : text_of({{0, 2}, {16, 5}, {ball, 25}, {bit, 1}});
    _HearInfo hear = UpdateRig::hear_from(5, text);
    rig.world->make_world_model_with_hear_info(&wm, &hear);
    const _LastKicker* kicker = rig.strategy->GetLastKicker();
    EXPECT_EQ(kicker->time == 30 && kicker->team == TEAM_OUR && kicker->index == 4, c.touch);
    EXPECT_DOUBLE_EQ(wm.ball_pos.value.x, c.ball_taken ? c.told.x : ours.x);
    EXPECT_DOUBLE_EQ(wm.ball_vel.value.y, c.ball_taken ? told_vel.y : our_vel.y);
  }
}

// The server's notice of a new player type comes on the receive thread while the
// decision may be reading the current record: the world model keeps it for the
// next model, which the receive thread builds only while the decision is idle,
// and never touches the decision's busy mark.
TEST(WorldModelUpdate, ATypeChangeWaitsForTheNextModel) {
  UpdateRig rig;
  CZorvPlay& play = *rig.registry.GetPlayPointer();
  rig.sense_body(10);
  rig.world->make_world_model();

  // Idle or busy, the record the decision reads stays as it is.
  const _PlayerModel tmate_before = rig.world->get_world_model()->tmates[1];
  const _PlayerModel before = rig.world->get_world_model()->opps[4];
  rig.world->set_player_type_change(true, 2, 7, 10);
  EXPECT_EQ(rig.world->get_world_model()->tmates[1].type.value, tmate_before.type.value);
  EXPECT_EQ(rig.world->get_world_model()->tmates[1].type.time, tmate_before.type.time);
  EXPECT_EQ(play.GetSemaphoreState(), 0);
  ASSERT_TRUE(play.TryMarkBusy());
  rig.world->set_player_type_change(false, 5, 19, 10);
  rig.world->set_player_type_change(true, 2, 3, 10);
  EXPECT_EQ(rig.world->get_world_model()->opps[4].type.value, before.type.value);
  EXPECT_EQ(rig.world->get_world_model()->opps[4].type.time, before.type.time);
  EXPECT_EQ(rig.world->get_world_model()->tmates[1].type.value, tmate_before.type.value);
  EXPECT_EQ(play.GetSemaphoreState(), 1);
  play.SetSemaphoreState(0);

  // The next model has both, the later notice for a player winning, with the
  // time of the notice.
  rig.sense_body(11);
  rig.world->make_world_model();
  const _WorldModel* wm = rig.world->get_world_model();
  EXPECT_EQ(wm->time, 11);
  EXPECT_EQ(wm->opps[4].type.value, 19);
  EXPECT_EQ(wm->opps[4].type.time, 10);
  EXPECT_EQ(wm->tmates[1].type.value, 3);
  // Kept once: a later model carries the value forward, not the notice again.
  rig.world->get_world_model()->tmates[1].type = {11, 4};
  rig.sense_body(12);
  rig.world->make_world_model();
  EXPECT_EQ(rig.world->get_world_model()->tmates[1].type.value, 4);
  // Numbers outside 1..11 are ignored: nothing is written, now or later (the
  // address sanitizer catches a write beside the records).
  rig.world->set_player_type_change(true, 0, 1, 12);
  rig.world->set_player_type_change(false, 12, 1, 12);
  ASSERT_TRUE(play.TryMarkBusy());
  rig.world->set_player_type_change(false, -3, 1, 12);
  play.SetSemaphoreState(0);
  rig.sense_body(13);
  rig.world->make_world_model();
  EXPECT_EQ(rig.world->get_world_model()->tmates[1].type.value, 4);
}

}  // namespace
