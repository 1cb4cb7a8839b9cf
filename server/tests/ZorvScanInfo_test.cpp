/*
 * Runs whole messages through scan_info and checks both its answer and what it changes. Some
 * messages come from recordings, others are written by hand to reach single fields and limits. The
 * result ends up in one of two places: see, hear, sense_body and fullstate fill the _SensorInfo
 * record, while score and change_player_type act on the player's stores. Each test works on a
 * ParserRig, whose side and number decide what counts as ours. Changes of type reach the world
 * model only with the next update, so tests that look there call next_model first.
 */
#include "server/ZorvScanInfo.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "frame/ZorvCyclesInfo.h"
#include "frame/ZorvStatics.h"
#include "frame/ZorvTime.h"
#include "server/tests/ZorvScanInfo_support.h"

namespace {

// scan_info cuts its text in place: each call gets its own copy.
bool scan(ParserRig& rig, const std::string& message, _SensorInfo* agent) {
  std::vector<char> text(message.begin(), message.end());
  // The range of the string leaves out its closing null, which the parser needs to find the end.
  text.push_back('\0');
  return rig.scan.scan_info(text.data(), agent, rig.info.get_our_team_name_with_quotes());
}

// The next world model: a sense_body at the next server time, then the update,
// which applies the type changes the parser noticed.
void next_model(ParserRig& rig) {
  CZorvTime* time = rig.registry.GetTimePointer();
  // The clock moves first, so that the cycle and the model update that follow belong to a new
  // server time.
  time->set_time(time->get_time() + 1);
  rig.registry.GetCyclesInfoPointer()->cycle();
  rig.world_model.make_world_model();
}

}  // namespace

TEST(ScanInfo, EveryRecordedSensorMessageIsAcceptedAndEveryOtherReplyRefused) {
  const std::set<std::string> accepted = {"see",       "hear",  "sense_body",
                                          "fullstate", "score", "change_player_type"};
  for (const char* file :
       {"match_player.tsv", "match_goalie_unum1.tsv", "match_player_fullstate.tsv", "scripted_player.tsv"}) {
    std::vector<std::string> messages = recorded_messages(file);
    ASSERT_GT(messages.size(), 100u) << file;
    // The init reply comes first: (init l 9 before_kick_off).
    int own_unum = 0;
    char side_letter = 0;
    // The parsers depend on the side and number that the server gave, so both are read from the
    // recording itself; a file that does not begin with an init reply stops the test here.
    ASSERT_EQ(std::sscanf(messages[0].c_str(), "(init %c %d", &side_letter, &own_unum), 2) << file;
    // One rig serves the whole recording, so what one message teaches is there for the next, as in
    // a match.
    ParserRig rig(side_letter == 'l' ? 0 : 1, own_unum);
    std::map<std::string, int> counts;
    for (const std::string& message : messages) {
      std::string kind = message_kind(message);
      _SensorInfo info;
      // No accepted message has kind -1, so finding it again after a refusal shows that the kind
      // was left alone.
      info.kind = -1;
      bool was_accepted = scan(rig, message, &info);
      if (accepted.count(kind)) {
        EXPECT_TRUE(was_accepted) << file << ": " << message;
        ++counts[kind];
      } else {
        EXPECT_FALSE(was_accepted) << file << ": " << message;
        EXPECT_EQ(info.kind, -1) << message;
      }
    }
    // These minimums keep the test from passing on a recording that hardly holds such messages; a
    // kind that never came counts as 0.
    EXPECT_GT(counts["see"], 100) << file;
    EXPECT_GT(counts["sense_body"], 200) << file;
    EXPECT_GT(counts["hear"], 5) << file;
  }
}

TEST(ScanInfo, RepliesToCommandsAreRefusedAndTheirSensorLinesAccepted) {
  const std::set<std::string> accepted = {"see",       "hear",  "sense_body",
                                          "fullstate", "score", "change_player_type"};
  ParserRig rig(0, 1);
  int refused = 0;
  for (const std::string& line : recorded_messages("replies_to_bad_commands.txt")) {
    // Only the received lines are messages of the server. The prefix is five characters long with
    // its space, and substr(5) below removes just that.
    if (line.compare(0, 5, "RECV ") != 0) {
      continue;
    }
    std::string message = line.substr(5);
    _SensorInfo info;
    bool was_accepted = scan(rig, message, &info);
    // The kind alone must decide here: a sensor line that is refused fails the test as much as a
    // reply that is accepted.
    EXPECT_EQ(was_accepted, accepted.count(message_kind(message)) == 1) << message;
    refused += !was_accepted;
  }
  EXPECT_GE(refused, 29);  // the init, ok, warning and error replies
}

TEST(ScanInfo, TokenizersCutInPlace) {
  struct Case {
    const char* text;
    const char* token;
    const char* rest;  // null when the tokenizer returns null
  };
  // Without delimiters a token ends at a blank, but a group in parentheses or a quoted text stays
  // whole. A closing parenthesis that was not opened within the token ends the list, so "word)
  // more" leaves no rest.
  const Case blank[] = {
      {"abc def", "abc", "def"}, {"(a b) c", "(a b)", "c"},       {"word) more", "word", nullptr},
      {"word", "word", nullptr}, {"\"a (b\" c", "\"a (b\"", "c"},  // a quoted text is one token whatever it
                                                                   // holds
  };
  for (const Case& c : blank) {
    // The tokenizer writes into its text, so each row is copied out of its literal. A new row may
    // have at most 63 characters, plus the null.
    char text[64];
    std::strcpy(text, c.text);
    char* rest = CZorvScanInfo::next_token(text);
    EXPECT_STREQ(text, c.token) << c.text;
    if (c.rest == nullptr) {
      EXPECT_EQ(rest, nullptr) << c.text;
    } else {
      ASSERT_NE(rest, nullptr) << c.text;
      EXPECT_STREQ(rest, c.rest) << c.text;
    }
  }
  // With a delimiter given, the rest is returned uncut: in the first row the parentheses after the
  // quoted text are still there for the next call.
  const Case delimited[] = {
      {"game_log_dir \"./my dir\")(x 1)", "game_log_dir", "\"./my dir\")(x 1)"},
      {"\"a b\" c", "\"a b\"", "c"},
      {"\"a \\\" b\" c", "\"a \\\" b\"", "c"},  // an escaped quote does not end the text
      {"abc", "abc", nullptr},
  };
  for (const Case& c : delimited) {
    char text[64];
    std::strcpy(text, c.text);
    char* rest = CZorvScanInfo::next_token(text, " ");
    EXPECT_STREQ(text, c.token) << c.text;
    if (c.rest == nullptr) {
      EXPECT_EQ(rest, nullptr) << c.text;
    } else {
      ASSERT_NE(rest, nullptr) << c.text;
      EXPECT_STREQ(rest, c.rest) << c.text;
    }
  }
}

TEST(ScanInfo, HearFieldsBySender) {
  struct Case {
    // The side decides whose coach is speaking: online_coach_right is the opponents' coach for a
    // player on side 0 and ours for one on side 1. The text of the opponents' coach is not kept.
    int init_side;
    const char* text;
    bool ok;
    // The value -32768 stands for a direction, and below for a number, that the message does not
    // give, as with the referee.
    double dir;
    int sender;
    int unum;
    const char* message;
  };
  const Case cases[] = {
      {0, "(hear 0 referee kick_off_l)", true, -32768, SENDER_REFEREE, -32768, "kick_off_l"},
      {0, "(hear 1 137 our 1 \"PajQs9\")", true, 137, SENDER_OUR, 1, "PajQs9"},
      {0, "(hear 4 -145 our 4 \"Qk0JO +s9\")", true, -145, SENDER_OUR, 4, "Qk0JO +s9"},
      {0, "(hear 0 -30 our 7 \"abc\")", true, -30, SENDER_OUR, 7, "abc"},
      {0, "(hear 0 -165 opp \"abcXYZ019\")", true, -165, SENDER_OPP, -32768, "abcXYZ019"},
      {0, "(hear 0 self \"abcXYZ019\")", true, -32768, SENDER_SELF, -32768, "abcXYZ019"},
      {0, "(hear 20 our 4)", true, -32768, SENDER_OUR, 4, ""},
      {0, "(hear 20 opp)", true, -32768, SENDER_OPP, -32768, ""},
      // Our coach's free-form text holds parentheses of its own.
      {0, "(hear 259 online_coach_left (freeform \"(pt -PJ-CB-H--L)\"))", true, -32768, SENDER_OUR_COACH,
       -32768, "(pt -PJ-CB-H--L)"},
      {0, "(hear 259 online_coach_left (freeform \"a) (b\"))", true, -32768, SENDER_OUR_COACH, -32768,
       "a) (b"},
      {0, "(hear 0 online_coach_left (unsupported_clang))", true, -32768, SENDER_OUR_COACH, -32768, ""},
      {1, "(hear 9 online_coach_right (freeform \"x\"))", true, -32768, SENDER_OUR_COACH, -32768, "x"},
      {0, "(hear 9 online_coach_right (freeform \"x\"))", true, -32768, SENDER_OPP_COACH, -32768, ""},
      // Refused: a heard number outside 1..11, a fifth token, an unknown sender
      // with a text, a text that is not one quoted text, a text too long to hold.
      {0, "(hear 0 -30 our 12 \"abc\")", false, 0, 0, 0, ""},
      {0, "(hear 0 our 0)", false, 0, 0, 0, ""},
      {0, "(hear 0 -30 our 7 \"abc\" extra)", false, 0, 0, 0, ""},
      {0, "(hear 0 (p \"Zorv\" 2) \"abc\")", false, 0, 0, 0, ""},
      {0, "(hear 0 self \")", false, 0, 0, 0, ""},
      {0, "(hear 0 self abc)", false, 0, 0, 0, ""},
      {0, "(hear x referee play_on)", false, 0, 0, 0, ""},
      {0, "(hear 0 referee play_on", false, 0, 0, 0, ""},
      {0, "(hear 0)", false, 0, 0, 0, ""},
  };
  for (const Case& c : cases) {
    ParserRig rig(c.init_side);
    _SensorInfo info;
    // Filling the record with a pattern makes a field that the parser forgets to set show up as a
    // wrong value, where zeroed memory could pass by chance.
    std::memset(&info, 0x5a, sizeof(info));
    ASSERT_EQ(scan(rig, c.text, &info), c.ok) << c.text;
    // A refused message promises no values, so the fields in those rows are mere fillers.
    if (!c.ok) {
      continue;
    }
    EXPECT_EQ(info.kind, SENSOR_HEAR);
    EXPECT_STREQ(info.type, "hear");
    EXPECT_EQ(info.hear.dir, c.dir) << c.text;
    EXPECT_EQ(info.hear.sender, c.sender) << c.text;
    EXPECT_EQ(info.hear.unum, c.unum) << c.text;
    EXPECT_STREQ(info.hear.message, c.message) << c.text;
  }
  ParserRig rig;
  // The limit lies between these two texts: 131 characters, 132 with the closing null, are
  // accepted, and one more character is refused.
  std::string longest = "(hear 0 self \"" + std::string(131, 'a') + "\")";
  std::string tooLong = "(hear 0 self \"" + std::string(132, 'a') + "\")";
  _SensorInfo info;
  EXPECT_TRUE(scan(rig, longest, &info));
  EXPECT_EQ(std::strlen(info.hear.message), 131u);
  EXPECT_FALSE(scan(rig, tooLong, &info));
}

TEST(ScanInfo, SenseBodyWithEveryElementAndWithout) {
  ParserRig rig;
  _SensorInfo info;
  ASSERT_TRUE(
      scan(rig,
           "(sense_body 204 (view_mode high narrow) (stamina 7362.84 0.964551) (speed 0.22 26) "
           "(head_angle 35) (kick 3) (dash 117) (turn 155) (say 35) (turn_neck 273) (catch 2) (move 1) "
           "(change_view 24) (arm (movable 4) (expires 19) (target 10 20) (count 1)) "
           "(focus (target l 6) (count 204)) (tackle (expires 7) (count 5)) (collision (ball) (post)))",
           &info));
  const _SenseBodyInfo& b = info.sense_body;
  EXPECT_EQ(info.kind, SENSOR_SENSE_BODY);
  EXPECT_EQ(b.time, 204);
  // Quality is 1 for high and 0 for low; width is 0 for narrow, 1 for normal and 2 for wide.
  EXPECT_EQ(b.view_quality, 1);
  EXPECT_EQ(b.view_width, 0);
  EXPECT_DOUBLE_EQ(b.stamina, 7362.84);
  EXPECT_DOUBLE_EQ(b.effort, 0.964551);
  EXPECT_DOUBLE_EQ(b.speed_amount, 0.22);
  EXPECT_DOUBLE_EQ(b.speed_dir, 26);
  EXPECT_DOUBLE_EQ(b.head_angle, 35);
  EXPECT_EQ(b.counts.kick, 3);
  EXPECT_EQ(b.counts.dash, 117);
  EXPECT_EQ(b.counts.turn, 155);
  EXPECT_EQ(b.counts.say, 35);
  EXPECT_EQ(b.counts.turn_neck, 273);
  EXPECT_EQ(b.counts.catch_, 2);
  EXPECT_EQ(b.counts.move, 1);
  EXPECT_EQ(b.counts.change_view, 24);
  EXPECT_EQ(b.arm_movable, 4);
  EXPECT_EQ(b.arm_expires, 19);
  EXPECT_DOUBLE_EQ(b.arm_target[0], 10);
  EXPECT_DOUBLE_EQ(b.arm_target[1], 20);
  // The count inside arm, focus and tackle goes to counts with the plain command counts: 1 to
  // point_to, 204 to attention_to and 5 to tackle.
  EXPECT_EQ(b.counts.point_to, 1);
  EXPECT_STREQ(b.focus_side, "l");
  EXPECT_EQ(b.focus_unum, 6);
  EXPECT_EQ(b.counts.attention_to, 204);
  EXPECT_EQ(b.tackle_expires, 7);
  EXPECT_EQ(b.counts.tackle, 5);
  // Each collision sets a bit of its own, so several in one cycle are combined and compared as one
  // value.
  EXPECT_EQ(b.collision, COLLISION_BALL | COLLISION_POST);
  // No element of the message gives this count, so it must be 0.
  EXPECT_EQ(b.counts.bye, 0);

  // A sense_body that lacks elements keeps nothing of the one before it.
  ASSERT_TRUE(scan(rig, "(sense_body 205 (view_mode low wide) (collision none))", &info));
  EXPECT_EQ(info.sense_body.time, 205);
  EXPECT_EQ(info.sense_body.view_quality, 0);
  EXPECT_EQ(info.sense_body.view_width, 2);
  EXPECT_EQ(info.sense_body.tackle_expires, 0);
  EXPECT_EQ(info.sense_body.counts.dash, 0);
  EXPECT_EQ(info.sense_body.focus_side[0], '\0');
  // The word none is accepted in place of a list and means that no bit is set, which also clears
  // the ball and post of the message before.
  EXPECT_EQ(info.sense_body.collision, 0);

  ASSERT_TRUE(scan(rig, "(sense_body 1 (collision (ball) (player)))", &info));
  EXPECT_EQ(info.sense_body.collision, COLLISION_BALL | COLLISION_PLAYER);

  for (const char* bad : {
           "(sense_body 1 (view_mode high normal) (new_key 1))",
           "(sense_body 1 (view_mode high medium))",
           "(sense_body 1 (collision (ball) (wall)))",
           "(sense_body 1 (focus (target l 12) (count 3)))",
           "(sense_body 1 (focus (target abcdefghijklmnopqrstuvwxyz 2) (count 3)))",
           "(sense_body 1 (stamina 8000))",
           "(sense_body 1 (kick x))",
           "(sense_body 1 (arm (movable 0) (expires 0) (target 0) (count 0)))",
           "(sense_body 1 (speed 0 0)",
       }) {
    // The record is saved before each malformed message and compared as a whole afterwards, so a
    // parser that stored elements as it read them, before finding the bad one, would be noticed.
    _SenseBodyInfo before = info.sense_body;
    EXPECT_FALSE(scan(rig, bad, &info)) << bad;
    EXPECT_EQ(std::memcmp(&before, &info.sense_body, sizeof(before)), 0) << bad;
  }
}

TEST(ScanInfo, FullStateObjectsAndLimits) {
  ParserRig rig(1, 9);  // we started on the right
  // The outer parenthesis stays open, so that each case below can add players or elements and then
  // close the message itself.
  std::string head =
      "(fullstate 12 (pmode play_on) (vmode high normal) (count 1 2 3 4 5 6 7 8) "
      "(arm (movable 1) (expires 2) (target 3 4) (count 5)) (score 2 1) ((b) 1 -2 0.5 -0.25)";
  _SensorInfo info;
  ASSERT_TRUE(scan(rig,
                   head + " ((p l 1 g) -49 0 0 0 -1.5 0 (stamina 8000 1 1)) ((p r 7 3) 5 6 0.1 0.2 30 -20 "
                          "12.5 1.5707963267948966 (stamina 7000 0.9 0.8)))",
                   &info));
  const _FullStateInfo& s = info.fullstate;
  EXPECT_EQ(info.kind, SENSOR_FULLSTATE);
  EXPECT_EQ(s.time, 12);
  EXPECT_EQ(s.play_mode, CZorvStatics::play_mode_value("play_on"));
  EXPECT_EQ(s.view_quality, 1);
  EXPECT_EQ(s.view_width, 1);
  EXPECT_EQ(s.counts.kick, 1);
  EXPECT_EQ(s.counts.catch_, 4);
  EXPECT_EQ(s.counts.say, 8);
  EXPECT_EQ(s.counts.point_to, 5);
  EXPECT_EQ(s.score_l, 2);
  EXPECT_EQ(s.score_r, 1);
  // The ball is the first object, so two players make a count of 3.
  ASSERT_EQ(s.count, 3);
  EXPECT_EQ(s.objects[0].kind, 0);
  EXPECT_DOUBLE_EQ(s.objects[0].vy, -0.25);
  EXPECT_EQ(s.objects[1].side, 1);  // "l" is the opponents' side for a right-side player
  // The letter g in place of a type number gives type 18, the goalie.
  EXPECT_EQ(s.objects[1].type, 18);
  // The goalie has six values before the stamina and no pointing. Here a missing distance is 0,
  // unlike in a see, where missing values are -32768.
  EXPECT_EQ(s.objects[1].point_dist, 0);
  EXPECT_EQ(s.objects[2].side, 0);
  EXPECT_EQ(s.objects[2].unum, 7);
  EXPECT_EQ(s.objects[2].type, 3);
  EXPECT_DOUBLE_EQ(s.objects[2].body, 30);
  EXPECT_DOUBLE_EQ(s.objects[2].point_dist, 12.5);
  // The message gives 1.5707963267948966, half of pi, which becomes 90 degrees. The body angle is
  // stored as sent, 30 above.
  EXPECT_NEAR(s.objects[2].point_dir, 90, 1e-9);  // sent in radians
  EXPECT_DOUBLE_EQ(s.objects[2].recovery, 0.8);

  EXPECT_FALSE(scan(rig, head + ")", &info)) << "the ball alone is one object";
  std::string many = head;
  // With the ball, 22 players make 23 objects, the most that is accepted. The same player is
  // repeated, so the parser does not refuse duplicates.
  for (int i = 0; i < 22; ++i) {
    many += " ((p l 2 0) 0 0 0 0 0 0 (stamina 1 1 1))";
  }
  EXPECT_TRUE(scan(rig, many + ")", &info));
  EXPECT_EQ(info.fullstate.count, 23);
  EXPECT_FALSE(scan(rig, many + " ((p l 3 0) 0 0 0 0 0 0 (stamina 1 1 1)))", &info)) << "a 24th object";
  // In turn: numbers above and below 1 to 11, a written type 18, which only the letter g may give,
  // an unknown side, five values in place of six, and a stamina with two values.
  for (const char* player :
       {"((p l 12 0) 0 0 0 0 0 0 (stamina 1 1 1))", "((p l 0 0) 0 0 0 0 0 0 (stamina 1 1 1))",
        "((p l 2 18) 0 0 0 0 0 0 (stamina 1 1 1))", "((p x 2 0) 0 0 0 0 0 0 (stamina 1 1 1))",
        "((p l 2 0) 0 0 0 0 0 (stamina 1 1 1))", "((p l 2 0) 0 0 0 0 0 0 (stamina 1 1))"}) {
    EXPECT_FALSE(scan(rig, head + " " + player + ")", &info)) << player;
  }
  for (const char* element : {"(pmode no_such_mode)", "(vmode high huge)", "(count 1 2 3)", "(extra 1)"}) {
    // The valid player brings the message to two objects, so the refusal can only come from the
    // element and not from too low a count.
    EXPECT_FALSE(scan(rig, head + " ((p l 2 0) 0 0 0 0 0 0 (stamina 1 1 1)) " + element + ")", &info))
        << element;
  }
}

TEST(ScanInfo, ScoreAndChangeOfType) {
  ParserRig rig(0, 9);
  _SensorInfo info;
  ASSERT_TRUE(scan(rig, "(score 1200 2 1)", &info));
  // This kind tells the caller that the message has already been applied; the result is read from
  // the score store, not from the record.
  EXPECT_EQ(info.kind, SENSOR_APPLIED);
  _ScoreInfo score = rig.score.get_score_info();
  // The message has one time for both teams. The first number is the left team's score, which is
  // ours on side 0.
  EXPECT_EQ(score.our_time, 1200);
  EXPECT_EQ(score.our_score, 2);
  EXPECT_EQ(score.opp_time, 1200);
  EXPECT_EQ(score.opp_score, 1);
  EXPECT_FALSE(scan(rig, "(score 1300 -1 0)", &info));
  EXPECT_FALSE(scan(rig, "(score 1300 1)", &info));
  // The two refused scores carry the time 1300, so 1200 shows that neither was written, not even
  // in part.
  EXPECT_EQ(rig.score.get_score_info().our_time, 1200);

  // The type starts at 0, so that the 15 must come from the message.
  rig.info.set_player_type(0);
  // With two numbers the message speaks of a teammate. Number 9 is the rig's own player, so his
  // own type changes at once; the next message, for number 2, must leave it alone.
  EXPECT_TRUE(scan(rig, "(change_player_type 9 15)", &info));
  EXPECT_EQ(rig.info.get_player_type(), 15);
  EXPECT_TRUE(scan(rig, "(change_player_type 2 3)", &info));
  EXPECT_EQ(rig.info.get_player_type(), 15);
  next_model(rig);
  // The tables count from 0, so number 9 is at index 8 and number 2 at index 1.
  EXPECT_EQ(rig.world_model.get_world_model()->tmates[8].type.value, 15);
  EXPECT_EQ(rig.world_model.get_world_model()->tmates[1].type.value, 3);
  EXPECT_NE(rig.world_model.get_world_model()->tmates[1].type.time, UNKNOWN_TIME);
  // A known type is put in first, so that its loss can be seen. The message with a number alone
  // speaks of an opponent whose new type is not told, and the next model holds 19, unknown, for
  // him.
  rig.world_model.get_world_model()->opps[6].type = {5, 4};
  EXPECT_TRUE(scan(rig, "(change_player_type 7)", &info));
  next_model(rig);
  EXPECT_EQ(rig.world_model.get_world_model()->opps[6].type.value, 19);
  // In turn: numbers outside 1 to 11, types outside 0 to 17, one value too many, and no value at
  // all.
  for (const char* bad :
       {"(change_player_type 12 1)", "(change_player_type 0)", "(change_player_type 9 18)",
        "(change_player_type 9 -1)", "(change_player_type 9 1 2)", "(change_player_type)"}) {
    EXPECT_FALSE(scan(rig, bad, &info)) << bad;
  }
  EXPECT_EQ(rig.info.get_player_type(), 15);

  // A server that announces more types than the tables hold (the store refuses
  // the count and keeps 18): numbers beyond the server's 18 entries are refused,
  // never used as an index.
  char announce[] = "(player_param (player_types 25))";
  // What the refused count prints is captured and dropped, to keep it out of the test's own
  // output.
  testing::internal::CaptureStdout();
  // The call still reports one element read, although the store does not take its value.
  ASSERT_EQ(rig.parameters.GetPlayerParameters(announce), 1);
  testing::internal::GetCapturedStdout();
  EXPECT_FALSE(scan(rig, "(change_player_type 9 19)", &info));
  EXPECT_FALSE(scan(rig, "(change_player_type 9 24)", &info));
  // The highest of the 18 entries is 17, so this is the last type that is accepted.
  EXPECT_TRUE(scan(rig, "(change_player_type 9 17)", &info));
  EXPECT_EQ(rig.info.get_player_type(), 17);
}

TEST(ScanInfo, OtherFirstWordsAreRefusedAndLeaveTheKind) {
  ParserRig rig;
  for (const char* text : {"(init l 9 before_kick_off)", "(ok synch_see)", "(error illegal_command_form)",
                           "(warning message_not_null_terminated)", "(server_param (x 1))", "", "x", "()",
                           "(a_first_word_much_longer_than_thirty_five_characters 1)"}) {
    _SensorInfo info;
    // The record is fresh and has no kind of its own, so a marker is set to show whether a refused
    // message writes one.
    info.kind = 77;
    EXPECT_FALSE(scan(rig, text, &info)) << text;
    EXPECT_EQ(info.kind, 77) << text;
  }
}

namespace {

// Returns the first recorded message that begins with start, or an empty text when there is none,
// which callers must check. Callers end start with a space, so that "(see 1115 " does not match a
// time such as 11150.
std::string recorded_line_starting(const char* file, const std::string& start) {
  for (const std::string& m : recorded_messages(file)) {
    if (m.compare(0, start.size(), start) == 0) {
      return m;
    }
  }
  return "";
}

}  // namespace

// Compares two messages of real recordings, given in the comments, with the records made from
// them. It covers what the texts written by hand may miss, such as the order in which the server
// lists objects.
TEST(ScanInfo, RecordedSeeAndFullStateFieldByField) {
  ParserRig rig(0, 9);
  // (see 1115 ((f r b) 37.7 12 -0 0.1) ((f g r b) 11.6 -6 -0 0) ((f b r 50) 42.5 17) ((f r b 10) 16.8 -17 -0
  // -0)
  //  ((f r b 20) 25.5 -3 -0 0) ((f r b 30) 34.8 3) ((b) 13.5 4 -0.54 3.7) ((p "Zorv" 10) 24.5 20 -0 0.1 -136
  //  159)
  //  ((p "Zorv" 11) 13.5 3 -0 0.1 -133 167) ((p "Rival" 1 goalie) 12.2 1 0 0 114 123)
  //  ((p "Rival" 2) 10 25 -0 0.3 -39 -40) ((p "Rival" 4) 14.9 3 -0 0.2 -71 -125) ((P) 1.1 -119) ((l r) 14.9
  //  20))
  std::string text = recorded_line_starting("match_player.tsv", "(see 1115 ");
  ASSERT_FALSE(text.empty());
  _SensorInfo info;
  ASSERT_TRUE(scan(rig, text, &info));
  const _SeeInfo& s = info.see;
  ASSERT_EQ(s.count, 14);
  EXPECT_EQ(s.objects[0].id, 6);   // "r b"
  EXPECT_EQ(s.objects[1].id, 16);  // "g r b"
  EXPECT_EQ(s.objects[2].id, 38);  // "b r 50"
  EXPECT_DOUBLE_EQ(s.objects[2].dist, 42.5);
  // This flag, ((f b r 50) 42.5 17), came without changes, while the ball further down has both.
  EXPECT_EQ(s.objects[2].dist_change, -32768);
  EXPECT_EQ(s.objects[6].kind, SEE_BALL);
  EXPECT_DOUBLE_EQ(s.objects[6].dir_change, 3.7);
  EXPECT_EQ(s.objects[7].id, 0);
  EXPECT_EQ(s.objects[7].unum, 10);
  EXPECT_DOUBLE_EQ(s.objects[7].head_dir, 159);
  EXPECT_EQ(s.objects[9].id, 1);
  EXPECT_EQ(s.objects[9].type, 18);
  EXPECT_DOUBLE_EQ(s.objects[9].body_dir, 114);
  EXPECT_EQ(s.objects[11].unum, 4);
  const _SeeObject& close = s.objects[12];
  EXPECT_EQ(close.kind, SEE_PLAYER);
  EXPECT_EQ(close.close, 1);
  EXPECT_DOUBLE_EQ(close.dist, 1.1);
  EXPECT_DOUBLE_EQ(close.dir, -119);
  EXPECT_EQ(close.id, 1) << "listed after an opponent";
  // The close player follows their number 4, so as an opponent his number is at least 5.
  EXPECT_EQ(close.opp.min, 5);
  EXPECT_EQ(s.objects[13].kind, SEE_LINE);
  EXPECT_EQ(s.objects[13].id, 3);
  EXPECT_STREQ(rig.info.get_opp_team_name(), "Rival");

  // (fullstate 0 (pmode before_kick_off) (vmode high normal) (count 0 0 0 0 0 0 0 0)
  //  (arm (movable 0) (expires 0) (target 0 0) (count 0)) (score 0 0) ((b) 0 0 0 0)
  //  ((p l 1 g) -49 0 0 0 -1.25473 0 (stamina 8000 1 1)) ((p l 2 0) -6 -37 0 0 0 0 (stamina 8000 1 1)) ...)
  text = recorded_line_starting("match_player_fullstate.tsv", "(fullstate 0 ");
  ASSERT_FALSE(text.empty());
  ASSERT_TRUE(scan(rig, text, &info));
  const _FullStateInfo& f = info.fullstate;
  EXPECT_EQ(f.play_mode, CZorvStatics::play_mode_value("before_kick_off"));
  // This fullstate holds the ball and the eleven players of the left team, with no opponent yet.
  EXPECT_EQ(f.count, 12);
  EXPECT_EQ(f.objects[1].side, 0);
  EXPECT_EQ(f.objects[1].unum, 1);
  EXPECT_EQ(f.objects[1].type, 18);
  EXPECT_DOUBLE_EQ(f.objects[1].x, -49);
  // The body angle stays as the server sent it; only the pointing direction is converted.
  EXPECT_DOUBLE_EQ(f.objects[1].body, -1.25473);
  EXPECT_DOUBLE_EQ(f.objects[1].stamina, 8000);
  // The ball takes index 0, so here a player's index equals his number.
  EXPECT_EQ(f.objects[11].unum, 11);
  EXPECT_DOUBLE_EQ(f.objects[11].y, -37);
}
