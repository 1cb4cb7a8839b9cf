#include "world_model/ZorvWorldModelLog.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "frame/ZorvStatics.h"
#include "world_model/ZorvWorldModel.h"

namespace {

// Every attribute present, as after a fullstate and a sense_body: wide values
// (four-digit times, stamina, negative positions and angles) as late in a match.
_PlayerModel full_player(int i) {
  _PlayerModel p = {};
  p.last_update_time = 5999 - i;
  p.view_cone = {5999, VIEW_CONE_CLOSE};
  p.visibility = {5998, VISIBILITY_PLAYER_SEEN};
  p.type = {5000, i % 18};
  p.pos = {5999, {-50.0 + 10 * i, 30.0 - 6 * i}};
  p.vel = {5999, {0.12, -0.34}};
  p.body_angle = {5999, -145.5 + i};
  p.head_angle = {5998, -30.25};
  p.catch_info = {5990, 3};
  p.tackle_info = {5991, 7};
  p.arm_info = {5992, {1, 20, {12.5, -160.0}}};
  p.focus_info = {5993, {"l", 9}};
  p.view_width_with_see = {5999, 2};  // never written
  p.view_width = {5999, 1};
  p.view_quality = {5999, 1};
  p.stamina = {5999, 7350.5};
  p.effort = {5999, 0.936};
  p.recovery = {5999, 1.0};
  p.collision = {5999, 3};
  return p;
}

_WorldModel full_record() {
  _WorldModel wm = {};
  wm.time = 5999;
  wm.cycle = 0;
  wm.play_mode_info = {5150, PLAY_MODE_PLAY_ON};
  wm.score_info = {5100, 2, 4900, 1};
  wm.ball_view_cone = {5999, VIEW_CONE_INSIDE};
  wm.ball_visibility = {5999, VISIBILITY_BALL_SEEN};
  wm.ball_pos = {5999, {-12.4, 3.0}};
  wm.ball_vel = {5999, {0.5, -0.25}};
  for (int i = 0; i < 11; i++) {
    wm.tmates[i] = full_player(i);
    wm.opps[i] = full_player(i);
  }
  return wm;
}

std::vector<std::string> words(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> result;
  for (std::string w; in >> w;) {
    result.push_back(w);
  }
  return result;
}

_SeeObject landmark(_SeeObjectKind kind, int id, double dist, double dir) {
  _SeeObject o = {};
  o.kind = kind;
  o.id = id;
  o.dist = dist;
  o.dir = dir;
  return o;
}

}  // namespace

// A full record is longer than 4096 characters; it is written whole.
TEST(WorldModelLogRecord, AFullRecordAttributeByAttribute) {
  const std::string text = CZorvWorldModelLog::make_record_text(full_record(), nullptr, 1);
  const std::string head = "5999 0 5150 " + std::to_string(PLAY_MODE_PLAY_ON) +
                           " 5100 2 4900 1 5999 0 5999 0 5999 -12.40 3.00 5999 0.50 -0.25 ";
  // Teammate 1: its last update, then every attribute but the width of the see.
  const std::string first_tmate =
      "5999 5999 1 5998 1 5000 0 5999 -50.00 30.00 5999 0.12 -0.34 5999 -145.50 5998 -30.25 5990 3 5991 7 "
      "5992 1 20 12.50 -160.00 5993 l 9 5999 1 5999 1 5999 7350.50 5999 0.94 5999 1.00 5999 3 ";
  EXPECT_EQ(text.substr(0, head.size() + first_tmate.size()), head + first_tmate);
  // Opponent 11, the last: no last update, and no blank after the record.
  const std::string last_opp =
      " 5999 1 5998 1 5000 10 5999 50.00 -30.00 5999 0.12 -0.34 5999 -135.50 5998 -30.25 5990 3 5991 7 "
      "5992 1 20 12.50 -160.00 5993 l 9 5999 1 5999 1 5999 7350.50 5999 0.94 5999 1.00 5999 3";
  ASSERT_GT(text.size(), last_opp.size());
  EXPECT_EQ(text.substr(text.size() - last_opp.size()), last_opp);
  // 18 tokens of the cycle and the ball, 41 per teammate, 40 per opponent.
  EXPECT_EQ(words(text).size(), 18u + 11u * 41u + 11u * 40u);
  EXPECT_EQ(text.find('U'), std::string::npos);
  EXPECT_GT(text.size(), 4096u);
}

TEST(WorldModelLogRecord, UnknownAttributesAndValues) {
  // A record as the ring starts: every attribute "U", the record's time first.
  CZorvWorldModel ring(nullptr);
  ring.init_world_model();
  _WorldModel fresh;
  ring.copy_world_model(&fresh);
  const std::vector<std::string> all = words(CZorvWorldModelLog::make_record_text(fresh, nullptr, 1));
  EXPECT_EQ(all.size(), 9u + 11u * 18u + 11u * 17u);
  for (const std::string& w : all) {
    EXPECT_EQ(w, "U");
  }

  struct Case {
    const char* label;
    void (*change)(_PlayerModel&);
    const char* expected;  // the first teammate's catch .. focus tokens
  } cases[] = {
      {"an arm target whose first component is unknown",
       [](_PlayerModel& p) { p.arm_info.value.target[0] = -32768.0; },
       "5990 3 5991 7 5992 1 20 U -160.00 5993 l 9 "},
      {"unknown values inside catch, tackle and arm",
       [](_PlayerModel& p) {
         p.catch_info.value = -32768;
         p.tackle_info.value = -32768;
         p.arm_info.value.movable = -32768;
         p.arm_info.value.expires = -32768;
       },
       "5990 U 5991 U 5992 U U 12.50 -160.00 5993 l 9 "},
      {"unknown times",
       [](_PlayerModel& p) {
         p.catch_info.time = UNKNOWN_TIME;
         p.arm_info.time = UNKNOWN_TIME;
         p.focus_info.time = UNKNOWN_TIME;
       },
       "U 5991 7 U U "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    _WorldModel wm = full_record();
    c.change(wm.tmates[0]);
    const std::string text = CZorvWorldModelLog::make_record_text(wm, nullptr, 1);
    const size_t start = text.find("5998 -30.25 ") + strlen("5998 -30.25 ");
    EXPECT_EQ(text.substr(start, strlen(c.expected)), c.expected);
  }

  _WorldModel wm = full_record();
  wm.time = UNKNOWN_TIME;
  EXPECT_EQ(CZorvWorldModelLog::make_record_text(wm, nullptr, 1).rfind("U 0 5150 ", 0), 0u);
}

// After the last opponent, with a see of this cycle: its view width, then the
// identified flags, goals and lines, each section once and in the see's order.
TEST(WorldModelLogRecord, TheLandmarksOfThisCyclesSee) {
  const _WorldModel wm = full_record();
  const std::string players = CZorvWorldModelLog::make_record_text(wm, nullptr, 1);

  _SeeInfo see = {};
  see.time = 5999;
  const _SeeObject objects[] = {
      landmark(SEE_BALL, 0, 3.0, 10.0),
      landmark(SEE_FLAG, 5, 10.04, -30.4),
      landmark(SEE_LINE, 3, 20.26, 0.0),
      landmark(SEE_FLAG, SEE_NO_FLAG, 1.0, 170.0),  // a flag not identified
      landmark(SEE_GOAL, 1, 40.6, 12.6),
      landmark(SEE_GOAL, 2, 41.0, 13.0),  // a goal of either side
      landmark(SEE_PLAYER, 0, 5.0, 5.0),
      landmark(SEE_FLAG, 44, 33.3, 0.2),
      landmark(SEE_LINE, 4, 9.0, 0.0),  // a line not identified
  };
  see.count = static_cast<int>(std::size(objects));
  std::copy(std::begin(objects), std::end(objects), see.objects);
  EXPECT_EQ(CZorvWorldModelLog::make_record_text(wm, &see, 2),
            players + " 2 F 5 10.0 -30 44 33.3 0 G 1 40.6 13 L 3 20.3");

  // Only the unidentified flag: no section at all, only the view width.
  _SeeInfo only_unknown = {};
  only_unknown.count = 1;
  only_unknown.objects[0] = landmark(SEE_FLAG, SEE_NO_FLAG, 1.0, 170.0);
  EXPECT_EQ(CZorvWorldModelLog::make_record_text(wm, &only_unknown, 0), players + " 0");

  // A count outside the record reads no object beyond it.
  _SeeInfo outside = see;
  outside.count = SEE_OBJECTS + 100;
  EXPECT_EQ(CZorvWorldModelLog::make_record_text(wm, &outside, 2).rfind(players + " 2 F 5 10.0 -30", 0), 0u);
  outside.count = -1;
  EXPECT_EQ(CZorvWorldModelLog::make_record_text(wm, &outside, 2), players + " 2");
}

TEST(WorldModelLogRecord, WrittenBetweenParenthesesWithAnEmptyLine) {
  FILE* file = tmpfile();
  ASSERT_NE(file, nullptr);
  const std::string text = CZorvWorldModelLog::make_record_text(full_record(), nullptr, 1);
  ASSERT_TRUE(CZorvWorldModelLog::write_record(file, text));
  ASSERT_TRUE(CZorvWorldModelLog::write_record(file, "1 0 U"));
  rewind(file);
  std::string written;
  for (int c = fgetc(file); c != EOF; c = fgetc(file)) {
    written += static_cast<char>(c);
  }
  fclose(file);
  EXPECT_EQ(written, "(wm " + text + ")\n\n(wm 1 0 U)\n\n");
  // Nothing is written to a file that is not open.
  EXPECT_FALSE(CZorvWorldModelLog::write_record(nullptr, text));
}
