/*
 * Feeds coach datagrams to the parser and checks what it stores, then follows the same data into
 * the world model, the play mode and the score. Fixture tests take one of two routes: scan() runs
 * the parser alone and fills an _SensorInfo, while receive() goes through the play object, which
 * parses the text and, when it reports a finished view, closes the cycle into a new world model
 * slot. The team names and the starting side must be set before a message arrives, because they
 * decide who counts as ours and whether the view is turned round. The last test replays a recorded
 * match once for each side and compares the two runs.
 */
#include "coach/ZorvScanInfo.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ZorvCoach_support.h"
#include "coach/ZorvInfo.h"
#include "coach/ZorvPlay.h"
#include "coach/ZorvPlayMode.h"
#include "coach/ZorvWorldModel.h"
#include "frame/ZorvStatics.h"
#include "frame/ZorvTime.h"
#include "server/ZorvScoreInfo.h"
#include "tests/ZorvSeePlayerNames_support.h"

namespace {

// GoogleTest builds a new fixture for each test, so the names, the world model ring and the parsed
// info of one test do not reach the next.
class GlobalView : public ::testing::Test {
 protected:
  // The opponents start with a name no message uses. A test can then tell whether "Rival" was
  // learned from a message or the starting name was left alone.
  void SetUp() override {
    CZorvInfo* agent = objects.p()->GetInfoPointer();
    agent->set_our_team_name("Zorv");
    agent->set_our_team_name_with_quotes("Zorv");
    agent->set_opp_team_name("Zorv_Opponent");
  }

  // The string's iterators leave out its terminator, so a zero byte is added by hand before the
  // buffer goes to the scanner as a C string. The last argument is our team name with the quotes
  // it has inside a message.
  bool scan(const std::string& message, _SensorInfo* info) {
    std::vector<char> text(message.begin(), message.end());
    text.push_back('\0');
    return objects.p()->GetScanInfoPointer()->scan_info(text.data(), info, "\"Zorv\"");
  }

  // Handles a datagram as the receive loop does, closing the cycle after a see_global.
  void receive(const std::string& message) {
    std::vector<char> text(message.begin(), message.end());
    text.push_back('\0');
    // A true result means that a view has arrived and the cycle can be closed. Without CloseCycle
    // the world model would not take the view over.
    if (objects.p()->GetPlayPointer()->ReceiveMessage(text.data())) {
      objects.p()->GetPlayPointer()->CloseCycle();
    }
  }

  // The result points into a ring of slots. After another view has been received the pointer must
  // be fetched again, as the tests below do, or it still shows the older slot.
  _WorldModel* newest() { return objects.p()->GetWorldModelPointer()->get_world_model(); }

  CoachObjects objects;
  // Kept between scans of one test, so values planted here before a refused message can be checked
  // for change afterwards.
  _SensorInfo info;
};

}  // namespace

TEST_F(GlobalView, EveryRecordedCoachMessageIsReadAsItsKindOrDropped) {
  int see_globals = 0;
  int referee = 0;
  int types = 0;
  const std::vector<std::string> messages = recorded_messages("match_coach.tsv");
  // Stops the test if the recording is missing or cut short; with no messages the loop below would
  // check nothing.
  ASSERT_GT(messages.size(), 6000u);
  for (const std::string& m : messages) {
    SCOPED_TRACE(m);
    bool ok = scan(m, &info);
    // rfind with position 0 matches at the start of the string alone, so this is a prefix test.
    // The two prefixes are tried before the search for " referee ", which may match anywhere in
    // the text.
    if (m.rfind("(see_global ", 0) == 0) {
      ASSERT_TRUE(ok);
      EXPECT_EQ(info.kind, 0);
      // Even a view without players holds the two goals and the ball.
      EXPECT_GE(info.see_global.count, 3);
      see_globals++;
    } else if (m.rfind("(change_player_type ", 0) == 0) {
      ASSERT_TRUE(ok);
      EXPECT_EQ(info.kind, 2);
      types++;
    } else if (m.find(" referee ") != std::string::npos) {
      ASSERT_TRUE(ok);
      EXPECT_EQ(info.kind, 1);
      EXPECT_EQ(info.hear.sender, 2);
      referee++;
    } else {
      // Players' says, the init reply, parameters and acknowledgements.
      EXPECT_FALSE(ok);
    }
  }
  // These counts belong to this recording and change with it. The replay test at the end expects
  // the same 1479 views.
  EXPECT_EQ(see_globals, 1479);
  EXPECT_EQ(types, 21);
  EXPECT_EQ(referee, 29);
  // The name set in SetUp has been replaced by the one read from the players' entries.
  EXPECT_STREQ(objects.p()->GetInfoPointer()->get_opp_team_name(), "Rival");
}

// One message holds each form of entry: a goal with 2 values, the ball with 4, a player with 6,
// and a player with a seventh value for the pointing arm. Objects are stored in message order, so
// the indexes below follow the text.
TEST_F(GlobalView, SeeGlobalObjectsFieldByField) {
  ASSERT_TRUE(
      scan("(see_global 12 ((g r) 52.5 0) ((b) 1.5 -0.25 0.3 -0.1) ((p \"Zorv\" 1 goalie) -49 0 0 0 1 0) "
           "((p \"Rival\" 7) 10.5 3 0.2 -0.1 45 -30 90 t) ((p \"Zorv\" 6) 1.47516 -2.27782 0.000543764 "
           "-0.000365705 -32 -65 t))",
           &info));
  const _SeeGlobalInfo& see = info.see_global;
  EXPECT_EQ(see.time, 12);
  ASSERT_EQ(see.count, 5);
  EXPECT_EQ(see.objects[0].kind, 2);
  EXPECT_EQ(see.objects[0].side, 1);
  // -32768 marks a value the message does not give. A goal has a position alone, so its velocity
  // stays unset.
  EXPECT_EQ(see.objects[0].vel.x, -32768);
  EXPECT_EQ(see.objects[1].kind, 0);
  EXPECT_DOUBLE_EQ(see.objects[1].vel.y, -0.1);
  EXPECT_EQ(see.objects[1].body_dir, -32768);
  const _SeeGlobalObject& goalie = see.objects[2];
  EXPECT_EQ(goalie.kind, 1);
  EXPECT_EQ(goalie.side, 0);
  EXPECT_EQ(goalie.unum, 1);
  // Type 18 stands for a goalie and 19 for a player whose type is not known, as for Rival 7 below.
  // Both lie above the types a change_player_type notice may give.
  EXPECT_EQ(goalie.type, 18);
  EXPECT_EQ(goalie.body_dir, 1);
  EXPECT_EQ(goalie.point_dir, -32768);
  const _SeeGlobalObject& pointer = see.objects[3];
  EXPECT_EQ(pointer.side, 1);
  EXPECT_EQ(pointer.unum, 7);
  EXPECT_EQ(pointer.type, 19);
  EXPECT_EQ(pointer.neck_dir, -30);
  // The values 10.5 3 0.2 -0.1 45 -30 90 are position, velocity, body, neck and arm direction; the
  // t after them is a mark, not an eighth value.
  EXPECT_EQ(pointer.point_dir, 90);
  EXPECT_TRUE(pointer.tackling);
  EXPECT_TRUE(see.objects[4].tackling);
  EXPECT_DOUBLE_EQ(see.objects[4].vel.x, 0.000543764);
  // This player has the t mark straight after six values. The mark must not be taken for an arm
  // direction, so point_dir stays unset.
  EXPECT_EQ(see.objects[4].point_dir, -32768);
  EXPECT_STREQ(objects.p()->GetInfoPointer()->get_opp_team_name(), "Rival");
}

// The word after a player's number makes a goalie only when it is "goalie"; any
// other, and what follows it, is not read: the message stands, as in the player's
// see parser (server/tests/ZorvScanInfoSee_test.cpp): one table for both in
// tests/ZorvSeePlayerNames_support.h.
TEST_F(GlobalView, AWordAfterThePlayersNumberOtherThanGoalieIsNotRead) {
  for (const SeePlayerNameCase& c : SEE_PLAYER_NAME_CASES) {
    SCOPED_TRACE(c.name);
    // The ball after the player shows that an unread word does not upset the place where the next
    // object begins.
    ASSERT_TRUE(scan(std::string("(see_global 7 (") + c.name + " 10 20 0 0 45 0) ((b) 5 1 0 0))", &info));
    const _SeeGlobalInfo& see = info.see_global;
    ASSERT_EQ(see.count, 2);
    EXPECT_EQ(see.objects[0].kind, SEE_PLAYER);
    EXPECT_EQ(see.objects[0].side, TEAM_OPP);
    EXPECT_EQ(see.objects[0].unum, 3);
    EXPECT_EQ(see.objects[0].type, c.type);
    EXPECT_DOUBLE_EQ(see.objects[0].pos.x, 10);
    EXPECT_EQ(see.objects[1].kind, SEE_BALL);
  }
}

// A player's entry ends with its marks: what it did this cycle and its card.
// Each is read without shifting the values; an unknown mark, a mark before a
// value or a mark on the ball refuses the message.
TEST_F(GlobalView, PlayerMarksAreReadAndAnUnknownMarkRefusesTheMessage) {
  // marks is a set of bits, so "45 k y" gives an arm direction of 45 and two bits together. The
  // neck value 20 stands right before the marks and would be the first to suffer from a shift.
  struct Case {
    const char* entry;  // the third object, after a goal and the ball
    bool accepted;
    unsigned marks;
    double neck;
    double point;
  } cases[] = {
      {"((p \"Rival\" 4) 3 1 0 0 -90 20 t)", true, PLAYER_MARK_TACKLE, 20, -32768},
      {"((p \"Rival\" 4) 3 1 0 0 -90 20 k)", true, PLAYER_MARK_KICK, 20, -32768},
      {"((p \"Rival\" 4) 3 1 0 0 -90 20 f)", true, PLAYER_MARK_FOUL_CHARGED, 20, -32768},
      {"((p \"Rival\" 4) 3 1 0 0 -90 20 y)", true, PLAYER_MARK_YELLOW_CARD, 20, -32768},
      {"((p \"Rival\" 4) 3 1 0 0 -90 20 r)", true, PLAYER_MARK_RED_CARD, 20, -32768},
      {"((p \"Rival\" 4) 3 1 0 0 -90 20 45 k y)", true, PLAYER_MARK_KICK | PLAYER_MARK_YELLOW_CARD, 20, 45},
      {"((p \"Rival\" 4 goalie) 3 1 0 0 -90 20 t r)", true, PLAYER_MARK_TACKLE | PLAYER_MARK_RED_CARD, 20,
       -32768},
      {"((p \"Rival\" 4) 3 1 0 0 -90 20 x)", false, 0, 0, 0},
      {"((p \"Rival\" 4) 3 1 0 0 -90 20 kick)", false, 0, 0, 0},
      {"((p \"Rival\" 4) 3 1 0 0 -90 k 20)", false, 0, 0, 0},
      {"((b) 3 1 0 0 t)", false, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    const std::string text = std::string("(see_global 30 ((g r) 52.5 0) ((b) 1 2 0 0) ") + c.entry + ")";
    // Cleared before each scan. Otherwise the 3 objects of an accepted case would still be there
    // when a refused one is checked for having stored nothing.
    info.see_global.count = 0;
    EXPECT_EQ(scan(text, &info), c.accepted);
    if (!c.accepted) {
      EXPECT_EQ(info.see_global.count, 0);
      continue;
    }
    ASSERT_EQ(info.see_global.count, 3);
    const _SeeGlobalObject& p = info.see_global.objects[2];
    EXPECT_EQ(p.marks, c.marks);
    // The tackle is held twice, as a bit of marks and as a flag of its own, and the two must
    // agree.
    EXPECT_EQ(p.tackling, (c.marks & PLAYER_MARK_TACKLE) != 0);
    EXPECT_EQ(p.body_dir, -90);
    EXPECT_EQ(p.neck_dir, c.neck);
    EXPECT_EQ(p.point_dir, c.point);
  }
}

TEST_F(GlobalView, MalformedSeeGlobalIsRefusedWholeAndStoresNothing) {
  const std::string ball = "((b) 0 0 0 0)";
  std::string too_many = "(see_global 5";
  // Two goals, the ball and 22 players make 25 objects. These 26 entries are each valid alone, so
  // it is their number that refuses the message.
  for (int i = 0; i < 26; i++) {
    too_many += " " + ball;
  }
  too_many += ")";
  const char* cases[] = {
      "(see_global 5 ((b) 0 0 0 0) ((p \"Rival\" 12) 1 2 0 0 0 0))",  // number outside 1..11
      "(see_global 5 ((p \"Rival\" 0) 1 2 0 0 0 0))",                 // number outside 1..11
      "(see_global 5 ((p \"Rival\" 3) 1 2 0 0 0 0 0x))",              // a value that is not a number
      "(see_global 5 ((p \"Rival\" 3) 1 2 0 0 nan 0))",               // not finite
      "(see_global 5 ((p \"Rival\" 3) 1 2 0 0 0))",                   // 5 values
      "(see_global 5 ((b) 0 0 0))",                                   // 3 values
      "(see_global 5 ((p \"Rival\" 3) 1 2 0 0 0 0 1 2))",             // 8 values
      "(see_global 5 ((x) 1 2))",                                     // unknown name
      "(see_global 5 (b 1 2 3 4))",                                   // no name part
      "(see_global x ((b) 0 0 0 0))",                                 // time not a number
      "(see_global 5 ((b) 0  0 0 0))",                                // an empty token
      "(see_global)",
      "(see_globalx 5 ((b) 0 0 0 0))",
  };
  _SeeGlobalInfo& see = info.see_global;
  // 77 and 1 are planted values. The messages with a readable time use 5, so a parser that wrote
  // before it had checked the whole text would show here.
  see.time = 77;
  see.count = 1;
  for (const char* c : cases) {
    SCOPED_TRACE(c);
    EXPECT_FALSE(scan(c, &info));
    EXPECT_EQ(see.time, 77);
    EXPECT_EQ(see.count, 1);
  }
  EXPECT_FALSE(scan(too_many, &info));
  EXPECT_EQ(see.count, 1);
  // The opponents' name is not learned from a refused message.
  EXPECT_STREQ(objects.p()->GetInfoPointer()->get_opp_team_name(), "Zorv_Opponent");
  // A goal of another letter and a player without team or number are kept.
  EXPECT_TRUE(scan("(see_global 5 ((g x) 0 0) ((p) 1 2 0 0 0 0) ((p \"Rival\") 1 2 0 0 0 0))", &info));
  // Side 2 means neither team. A missing team or number leaves the object in the view with that
  // side or an unset number, so code that uses the view must check both before indexing.
  EXPECT_EQ(see.objects[0].side, 2);
  EXPECT_EQ(see.objects[1].side, 2);
  EXPECT_EQ(see.objects[2].unum, -32768);
}

// An accepted hear has a numeric time, the sender referee and exactly one word of text. The
// refused list breaks these one by one: players and a team as sender, no text, a second word, a
// time that is no number.
TEST_F(GlobalView, HearIsReadOnlyFromTheReferee) {
  ASSERT_TRUE(scan("(hear 460 referee goal_r_1)", &info));
  EXPECT_EQ(info.hear.time, 460);
  EXPECT_STREQ(info.hear.message, "goal_r_1");
  const char* refused[] = {
      "(hear 0 (p \"Rival\" 1 goalie) \"PajQs9\")",
      "(hear 6 (p \"Zorv\" 7) \"BJ-l4 u+H4\")",
      "(hear 5 our kick_off_l)",
      "(hear 5 referee)",
      "(hear 5 referee play_on extra)",
      "(hear x referee play_on)",
  };
  for (const char* c : refused) {
    SCOPED_TRACE(c);
    EXPECT_FALSE(scan(c, &info));
  }
  // The layout is that of an accepted hear; what sets it apart is a text of 200 characters.
  std::string long_message = "(hear 5 referee " + std::string(200, 'a') + ")";
  EXPECT_FALSE(scan(long_message, &info));
  CZorvScanInfo* scanner = objects.p()->GetScanInfoPointer();
  // The sender numbers are fixed here because info.hear.sender carries them; the recording test
  // above expects 2 for the referee.
  EXPECT_EQ(scanner->GetSender("our"), 0);
  EXPECT_EQ(scanner->GetSender("opp"), 1);
  EXPECT_EQ(scanner->GetSender("referee"), 2);
  EXPECT_EQ(scanner->GetSender("online_coach_left"), 3);
}

// The number of arguments tells the team: a player and a type is one of ours, a player alone is an
// opponent whose new type is not told and is stored as 19.
TEST_F(GlobalView, ChangePlayerTypeNoticesSetTheNewestWorldModel) {
  // The notice has no time of its own, so the change is dated with the current time, which must be
  // set first.
  objects.p()->GetTimePointer()->set_time(1096);
  testing::internal::CaptureStdout();
  EXPECT_TRUE(scan("(change_player_type 11 11)", &info));
  EXPECT_TRUE(scan("(change_player_type 3)", &info));
  // Player numbers run from 1 to 11, so 12 and 0 are refused. Type 18 is refused too, as it is the
  // value kept for goalies.
  EXPECT_FALSE(scan("(change_player_type 12 3)", &info));
  EXPECT_FALSE(scan("(change_player_type 0)", &info));
  EXPECT_FALSE(scan("(change_player_type 2 18)", &info));
  EXPECT_FALSE(scan("(change_player_type 2 -1)", &info));
  EXPECT_FALSE(scan("(change_player_type 2 goalie)", &info));
  EXPECT_FALSE(scan("(change_player_type 2 3 4)", &info));
  // Exactly two lines are expected, so this also shows that the six refused notices print nothing.
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "OUR : player_number = 11 player_type = 11\nOPP : player_number = 3\n");
  // Players are stored at their number less one: our 11 is ours[10] and the opponents' 3 is
  // opponents[2].
  EXPECT_EQ(newest()->ours[10].type.time, 1096);
  EXPECT_EQ(newest()->ours[10].type.value, 11);
  EXPECT_EQ(newest()->opponents[2].type.value, 19);
  EXPECT_EQ(newest()->opponents[2].type.time, 1096);
  // Our player 2 was named in four refused notices. A time of -32768 means his type was never set.
  EXPECT_EQ(newest()->ours[1].type.time, -32768);
}

TEST_F(GlobalView, WorldModelFollowsTheGlobalViewInOurFrame) {
  // Heard before the view, so that the slot closed with the view already carries this play mode.
  receive("(hear 0 referee play_on)");
  receive(
      "(see_global 10 ((b) 1 2 0.5 -0.5) ((p \"Zorv\" 2) -10 5 0.1 0.2 30 -20 45) "
      "((p \"Rival\" 1 goalie) 50 0 0 0 180 0) ((p \"Rival\" 9) 10 5 0 0 30 0 t))");
  _WorldModel* wm = newest();
  EXPECT_EQ(wm->time, 10);
  EXPECT_EQ(wm->play_mode.play_mode, CZorvStatics::play_mode_value("play_on"));
  EXPECT_EQ(wm->ball_pos.value.x, 1);
  EXPECT_EQ(wm->ball_vel.value.y, -0.5);
  EXPECT_EQ(wm->ours[1].pos.value.x, -10);
  EXPECT_EQ(wm->ours[1].body_dir.value, 30);
  EXPECT_EQ(wm->ours[1].pointing.value.point_dir, 45);
  // A view gives the arm's direction but not when the arm can move again, so that part stays
  // unset.
  EXPECT_EQ(wm->ours[1].pointing.value.arm_movable, -32768);
  EXPECT_EQ(wm->ours[1].type.time, -32768);
  EXPECT_EQ(wm->opponents[0].type.value, 18);
  // The t mark dates the tackle with the view's time and gives it no value. Readers must look at
  // the time, not the value, to see that a player tackled.
  EXPECT_EQ(wm->opponents[8].tackle.time, 10);
  EXPECT_EQ(wm->opponents[8].tackle.value, -32768);
  EXPECT_EQ(wm->opponents[3].pos.time, -32768);

  // The next view without the goalie word keeps the goalie's type; what is not
  // seen again keeps its time.
  receive("(see_global 11 ((b) 1.5 1.5 0.5 -0.5) ((p \"Rival\" 1) 49 0 0 0 180 0))");
  wm = newest();
  EXPECT_EQ(objects.p()->GetWorldModelPointer()->get_total_cycles(), 2);
  EXPECT_EQ(wm->opponents[0].type.value, 18);
  EXPECT_EQ(wm->opponents[0].pos.time, 11);
  // Our player 2 is missing from this second view: position 5 and time 10 are carried over into
  // the new slot, and the old time shows how stale they are.
  EXPECT_EQ(wm->ours[1].pos.time, 10);
  EXPECT_EQ(wm->ours[1].pos.value.y, 5);
  EXPECT_EQ(wm->opponents[8].tackle.time, 10);

  // A cycle without see_global adds no slot.
  int index = objects.p()->GetWorldModelPointer()->get_ring_index();
  receive("(hear 11 referee free_kick_l)");
  EXPECT_EQ(objects.p()->GetWorldModelPointer()->get_ring_index(), index);
}

// From the right side the field is turned by 180 degrees. Positions and velocities change sign,
// and directions on the field gain 180 and are brought back into range: body 30 becomes 210, then
// -150.
TEST_F(GlobalView, OnTheRightSideTheViewIsMirrored) {
  objects.p()->GetInfoPointer()->set_init_side(1);
  receive(
      "(see_global 3 ((b) 1 2 0.5 -0.5) ((p \"Zorv\" 4) 10 5 0.1 0.2 30 0 -170) ((p \"Rival\" 2) -3 4 1 1 "
      "-90 10))");
  _WorldModel* wm = newest();
  EXPECT_EQ(wm->ball_pos.value.x, -1);
  EXPECT_EQ(wm->ball_pos.value.y, -2);
  EXPECT_EQ(wm->ball_vel.value.x, -0.5);
  EXPECT_EQ(wm->ours[3].pos.value.x, -10);
  EXPECT_EQ(wm->ours[3].pos.value.y, -5);
  EXPECT_EQ(wm->ours[3].vel.value.x, -0.1);
  EXPECT_EQ(wm->ours[3].body_dir.value, -150);
  // The neck is measured from the body, so the turn leaves it as it was; adding 180 here would
  // turn the player's head twice.
  EXPECT_EQ(wm->ours[3].neck_dir.value, 0);
  // The arm direction is turned like the body: -170 + 180 = 10.
  EXPECT_EQ(wm->ours[3].pointing.value.point_dir, 10);
  EXPECT_EQ(wm->opponents[1].body_dir.value, 90);
  EXPECT_EQ(wm->opponents[1].pos.value.x, 3);
}

TEST_F(GlobalView, RefereeMessagesSetPlayModeAndGoalsTheScore) {
  CZorvPlayMode* play_mode = objects.p()->GetPlayModePointer();
  CZorvScoreInfo* score = objects.p()->GetScoreInfoPointer();
  // The number in a goal text is the new score of the side it names, and init side decides whose
  // that is: goal_r_3 gives 0:3 from the left and 3:0 from the right. A goal without a number sets
  // the mode and leaves the score.
  struct Case {
    int side;
    const char* text;
    int mode;
    int our_score;
    int opp_score;
  } cases[] = {
      {0, "goal_l_2", 23, 2, 0},
      {0, "goal_r_3", 24, 0, 3},
      {1, "goal_r_3", 24, 3, 0},
      {1, "goal_l_1", 23, 0, 1},
      {0, "goal_l", 23, 0, 0},
      {0, "goal_kick_l", 21, 0, 0},
      {0, "play_on", 54, 0, 0},
      {0, "goal_l_9999", 23, 9999, 0},
      // Texts that name no play mode leave the free kick before them (mode 20).
      {0, "goal_l_", 20, 0, 0},
      {0, "goal_l_x", 20, 0, 0},
      {0, "goal_l_2x", 20, 0, 0},
      {0, "goal_x_2", 20, 0, 0},
      {0, "goal_l_12345", 20, 0, 0},  // no real score has five digits
      {0, "yellow_card_l_3", 20, 0, 0},
      {0, "red_card_r_3", 20, 0, 0},
      {0, "penalty_draw", 20, 0, 0},
      {0, "illegal_defense_l", 20, 0, 0},
      {0, "Unknown", 20, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Starts each case from 0:0; a score left by the case before would hide a text that sets none.
    score->init_score_info();
    objects.p()->GetInfoPointer()->set_init_side(c.side);
    // Puts mode 20 and time 1199 in place first, so a text that is not recognised can be seen to
    // leave both untouched.
    play_mode->analyze_play_mode("free_kick_r", 1199);
    play_mode->analyze_play_mode(c.text, 1200);
    EXPECT_EQ(play_mode->get_play_mode_info().play_mode, c.mode);
    EXPECT_EQ(play_mode->get_play_mode_info().time, c.mode == 20 ? 1199 : 1200);
    EXPECT_EQ(score->get_score_info().our_score, c.our_score);
    EXPECT_EQ(score->get_score_info().opp_score, c.opp_score);
  }
  // Announcements of one time are kept together; a new time replaces them.
  play_mode->analyze_play_mode("free_kick_l", 1300);
  play_mode->analyze_play_mode("play_on", 1301);
  play_mode->analyze_play_mode("foul_charge_r", 1301);
  // The free kick of 1300 is gone, and the two announcements of 1301 stand in the order they came.
  EXPECT_EQ(play_mode->get_play_mode_info_count(), 2);
  EXPECT_EQ(play_mode->get_play_mode_info_array()[1].play_mode,
            CZorvStatics::play_mode_value("foul_charge_r"));
  int state = objects.p()->GetInfoPointer()->get_match_state();
  play_mode->analyze_play_mode("before_kick_off", 1302);
  // Compared with the state just before, since the cases above may already have moved it.
  EXPECT_EQ(objects.p()->GetInfoPointer()->get_match_state(), state + 1);
}

TEST(GlobalViewReplay, RecordedMatchGivesEveryCycleBallAndPlayersMirroredOnTheRight) {
  const std::vector<std::string> messages = recorded_messages("match_coach.tsv");
  // What one closed cycle leaves behind: the ball and the opponent with number 9. The values are
  // copied because the coach's objects end with each side's pass.
  struct Seen {
    int time;
    _Pos ball;
    _Pos opponent;
    double opponent_body;
  };
  std::vector<Seen> runs[2];
  for (int side = 0; side < 2; side++) {
    // A new set of objects for each side, so the second run starts without the first run's
    // positions and names.
    CoachObjects objects;
    CZorvInfo* info = objects.p()->GetInfoPointer();
    info->set_our_team_name_with_quotes("Zorv");
    info->set_opp_team_name("Zorv_Opponent");
    info->set_init_side(side);
    testing::internal::CaptureStdout();
    int full = 0;
    for (const std::string& m : messages) {
      std::vector<char> text(m.begin(), m.end());
      text.push_back('\0');
      if (!objects.p()->GetPlayPointer()->ReceiveMessage(text.data())) {
        continue;
      }
      objects.p()->GetPlayPointer()->CloseCycle();
      const _WorldModel* wm = objects.p()->GetWorldModelPointer()->get_world_model();
      const int t = objects.p()->GetTimePointer()->get_time();
      // The ball must be dated with this cycle. An older time would mean that the comparison below
      // looks at a carried-over position.
      ASSERT_EQ(wm->ball_pos.time, t);
      int players = 0;
      for (int i = 0; i < 11; i++) {
        // Each comparison adds 1 when the player was seen in this very cycle; 22 means both teams
        // were complete.
        players += wm->ours[i].pos.time == t;
        players += wm->opponents[i].pos.time == t;
      }
      full += players == 22;
      runs[side].push_back(
          {t, wm->ball_pos.value, wm->opponents[8].pos.value, wm->opponents[8].body_dir.value});
    }
    testing::internal::GetCapturedStdout();
    // Before the opponents connect a view holds fewer players; the match itself all 22.
    EXPECT_GT(full, 1400);
  }
  ASSERT_EQ(runs[0].size(), 1479u);
  ASSERT_EQ(runs[0].size(), runs[1].size());
  for (size_t k = 0; k < runs[0].size(); k++) {
    const Seen& l = runs[0][k];
    const Seen& r = runs[1][k];
    ASSERT_EQ(l.time, r.time);
    // Changing a sign is exact in floating point, so positions are compared with EXPECT_EQ; the
    // body angle goes through an addition and is compared with a small tolerance.
    EXPECT_EQ(r.ball.x, -l.ball.x);
    EXPECT_EQ(r.ball.y, -l.ball.y);
    // Until this opponent is first seen both runs hold the unset value -32768, which is not
    // mirrored.
    if (l.opponent.x != -32768) {
      EXPECT_EQ(r.opponent.x, -l.opponent.x);
      double turned = l.opponent_body + 180.0;
      // Keeps the angle at 180 or below: 30 gives 210 and then -150, while -90 gives 90 and needs
      // no step.
      if (turned > 180.0) {
        turned -= 360.0;
      }
      EXPECT_DOUBLE_EQ(r.opponent_body, turned);
    }
  }
}
