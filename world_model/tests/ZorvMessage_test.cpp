// The say/hear codec between teammates and the decoder of our coach's message.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "decision/conditions/ZorvConditions.h"
#include "frame/ZorvSayBits.h"
#include "world_model/ZorvMessage.h"
#include "world_model/tests/ZorvWorldModelRig_support.h"

namespace {

struct MessageRig : WorldModelRig {
  _ObjectsImportance weights;
  _CommandsArray commands = {};

  MessageRig() {
    info->set_unum(9);
    weights.ball = 1.0;
    for (int i = 0; i < 11; i++) {
      weights.tmates[i] = 0.01;
      weights.opps[i] = 1.0;
    }
  }

  // The current record at time t with self seen at pos.
  _WorldModel* record_at(int t, _Pos self) {
    sense_body_at(t);
    _WorldModel* wm = world->get_world_model();
    wm->time = t;
    wm->cycle = 0;
    wm->tmates[8].visibility = {t, 1};
    wm->tmates[8].pos = {t, self};
    return wm;
  }

  void add_command(_CommandName name) {
    commands.commands[commands.count] = {};
    commands.commands[commands.count].name = name;
    commands.count++;
  }

  _HearInfo hear_of(const char* text, int t, int unum) {
    _HearInfo hear = {};
    hear.time = t;
    hear.sender = SENDER_OUR;
    hear.unum = unum;
    std::snprintf(hear.message, sizeof(hear.message), "%s", text);
    return hear;
  }
};

// The text of a list of fields {value, width}, least significant bit first.
std::string text_of(std::initializer_list<std::pair<unsigned, int>> fields) {
  CZorvSayBits bits;
  for (auto [value, width] : fields) {
    EXPECT_TRUE(bits.append(value, width));
  }
  char text[CZorvSayBits::MAX_CHARACTERS + 1];
  EXPECT_TRUE(bits.make_say_message(text, sizeof(text)));
  return text;
}

TEST(MessageCodes, PositionCodesRoundToTheMetreAndClampOnDecoding) {
  EXPECT_EQ(CZorvMessage::encode_pos({0.0, 0.0}), 58u * 79u + 39u);
  _Pos p = CZorvMessage::decode_pos(4621);
  EXPECT_DOUBLE_EQ(p.x, 0.5);
  EXPECT_DOUBLE_EQ(p.y, 0.0);
  // Beyond the field and its margin, a position is sent from the margin.
  EXPECT_EQ(CZorvMessage::encode_pos({80.0, -50.0}), 115u * 79u + 0u);
  EXPECT_EQ(CZorvMessage::encode_pos({NAN, INFINITY}), 58u * 79u + 78u);
  // A 14-bit code beyond the last row decodes onto the margin, never beyond.
  _Pos far = CZorvMessage::decode_pos(16383);
  EXPECT_DOUBLE_EQ(far.x, 57.5);
  EXPECT_LE(far.y, 39.0);
  // Ball: E = 3720 with ball_speed_max 3; the velocity to a tenth.
  unsigned value = 0;
  ASSERT_TRUE(CZorvMessage::encode_ball({0.0, 0.0}, {1.0, -3.5}, 3.0, &value));
  EXPECT_EQ(value, 3721u * 4621u + 61u * 40u + 0u);
  _Pos pos, vel;
  CZorvMessage::decode_ball(value, 3.0, &pos, &vel);
  EXPECT_DOUBLE_EQ(pos.x, 0.5);
  EXPECT_NEAR(vel.x, 1.0, 1e-12);
  EXPECT_NEAR(vel.y, -3.0, 1e-12);
  // Behind the far goal line (X 114 and more) the code exceeds 25 bits.
  EXPECT_FALSE(CZorvMessage::encode_ball({56.6, 0.0}, {0.0, 0.0}, 3.0, &value));
  EXPECT_TRUE(CZorvMessage::encode_ball({55.9, 39.0}, {3.0, 3.0}, 3.0, &value));
  EXPECT_LT(value, 1u << 25);
}

// A server's ball_speed_max of 1e20 (finite, above 0: kept) made the velocity
// code a conversion of 2e21 to an integer, undefined; the sanitizer pass names
// it. Each component is clamped to the code's range first.
TEST(MessageEncoding, AHugeBallSpeedLimitGivesACodeOfItsRange) {
  for (double limit : {1e20, 1e300, 100.0 + 1e-9}) {
    SCOPED_TRACE(limit);
    for (const _Pos vel : {_Pos{1.0, -3.5}, _Pos{1e30, -1e30}, _Pos{0.0, 0.0}}) {
      unsigned value = 0;
      if (CZorvMessage::encode_ball({0.0, 0.0}, vel, limit, &value)) {
        EXPECT_LT(value, 1u << 25);
        _Pos pos, decoded;
        CZorvMessage::decode_ball(value, limit, &pos, &decoded);
        EXPECT_TRUE(std::isfinite(decoded.x) && std::isfinite(decoded.y));
      }
    }
  }
}

TEST(MessageSay, ShiftRequestAloneIsTheTextD0AndHearsBackAsARequest) {
  MessageRig rig;
  rig.record_at(20, {0.0, 0.0});
  // Nothing to tell about objects: self not seen.
  rig.world->get_world_model()->tmates[8].visibility.time = UNKNOWN_TIME;
  *rig.strategy->GetShiftRolesStrategy() = {0x01, 3};
  ASSERT_TRUE(rig.message->make_say_model(&rig.commands, &rig.weights));
  EXPECT_STREQ(rig.message->get_say_message(), "D0");
  EXPECT_EQ(rig.message->get_say_model()->parts, MESSAGE_SHIFT_ROLES_PART);
  EXPECT_EQ(rig.message->get_say_model()->shift_roles.kind, 1);

  rig.sense_body_at(21);
  _HearInfo hear = rig.hear_of("D0", 21, 4);
  ASSERT_TRUE(rig.message->make_hear_model(&hear));
  const _MessageModel* heard = rig.message->get_hear_model();
  EXPECT_EQ(heard->parts, MESSAGE_SHIFT_ROLES_PART);
  EXPECT_EQ(heard->shift_roles.kind, 4);
  EXPECT_EQ(heard->shift_roles.partner, 3);
  EXPECT_EQ(heard->shift_roles.teller, 4);
  EXPECT_EQ(rig.strategy->GetLastKicker()->time, -32768);
}

TEST(MessageSay, ExactBitsOfTheObjectsPart) {
  // One teammate (self) and a tackle: 2 + 19 + 1 = 22 bits, four characters.
  {
    MessageRig rig;
    rig.record_at(30, {-10.2, 5.6});
    rig.add_command(COMMAND_TACKLE);
    ASSERT_TRUE(rig.message->make_say_model(&rig.commands, &rig.weights));
    unsigned pos = 47u * 79u + 45u;  // (-10.2, 5.6) -> X 47, Y 45
    EXPECT_EQ(rig.message->get_say_message(), text_of({{0, 2}, {9, 5}, {pos, 14}, {1, 1}}));
    EXPECT_EQ(std::strlen(rig.message->get_say_message()), 4u);
  }
  // Two players take 40 bits: the ball then goes without its velocity (59
  // bits) and only the last bit still fits.
  {
    MessageRig rig;
    _WorldModel* wm = rig.record_at(30, {0.0, 0.0});
    wm->opps[2].visibility = {30, 1};
    wm->opps[2].pos = {30, {5.0, 5.0}};
    wm->ball_visibility = {30, 0};
    wm->ball_pos = {30, {20.0, -3.0}};
    wm->ball_vel = {30, {1.0, 0.0}};
    rig.weights.ball = 0.5;
    ASSERT_TRUE(rig.message->make_say_model(&rig.commands, &rig.weights));
    EXPECT_EQ(rig.message->get_say_message(), text_of({{0, 2},
                                                       {9, 5},
                                                       {CZorvMessage::encode_pos({0.0, 0.0}), 14},
                                                       {19, 5},
                                                       {CZorvMessage::encode_pos({5.0, 5.0}), 14},
                                                       {0, 5},
                                                       {CZorvMessage::encode_pos({20.0, -3.0}), 14},
                                                       {0, 1}}));
    EXPECT_EQ(rig.message->get_say_model()->ball_vel.time, -32768);
  }
  // The ball first, with its velocity: 2 + 30 + 19 + 1 = 52 bits.
  {
    MessageRig rig;
    _WorldModel* wm = rig.record_at(30, {0.0, 0.0});
    wm->ball_visibility = {30, 0};
    wm->ball_pos = {30, {1.0, 1.0}};
    wm->ball_vel = {30, {0.5, -0.5}};
    rig.weights.ball = 2.0;
    ASSERT_TRUE(rig.message->make_say_model(&rig.commands, &rig.weights));
    unsigned ball = 0;
    ASSERT_TRUE(CZorvMessage::encode_ball({1.0, 1.0}, {0.5, -0.5}, 3.0, &ball));
    EXPECT_EQ(
        rig.message->get_say_message(),
        text_of({{0, 2}, {16, 5}, {ball, 25}, {9, 5}, {CZorvMessage::encode_pos({0.0, 0.0}), 14}, {0, 1}}));
  }
}

// The ball-changed bit tells teammates that the last touch is ours. A kick of a
// ball out of reach counts on the server but touches nothing: it is said only
// when the own model has the ball within the kickable area, by the kick-rate
// rule of the cycle step (our 3 at 605 of the match lost to a stronger team
// kicked at a ball 1.9 m from him, and his say made the touch ours). The ball
// not seen in the cycle goes along only with the bit.
TEST(MessageSay, AKickIsToldOnlyOfABallWithinReach) {
  struct Case {
    const char* name;
    _CommandName command;
    _Pos ball;  // x -32768: no ball in the model
    bool told;
  };
  const Case cases[] = {
      {"kick within reach", COMMAND_KICK, {0.8, 0.0}, true},
      {"kick at a ball 2.5 m away", COMMAND_KICK, {2.5, 0.0}, false},
      {"kick just beyond the kickable area", COMMAND_KICK, {1.1, 0.0}, false},
      {"kick without a ball", COMMAND_KICK, {-32768, 0.0}, false},
      {"tackle", COMMAND_TACKLE, {1.5, 0.0}, true},
      {"catch", COMMAND_CATCH, {1.5, 0.0}, true},
      {"dash", COMMAND_DASH, {0.8, 0.0}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MessageRig rig;
    _WorldModel* wm = rig.record_at(30, {0.0, 0.0});
    wm->tmates[8].body_angle = {30, 0.0};
    if (c.ball.x != -32768) {
      wm->ball_visibility = {29, VISIBILITY_BALL_SEEN};
      wm->ball_pos = {29, c.ball};
      wm->ball_vel = {29, {0.0, 0.0}};
    }
    rig.add_command(c.command);
    rig.commands.commands[0].power = 100.0;
    ASSERT_TRUE(rig.message->make_say_model(&rig.commands, &rig.weights));
    const _MessageModel* said = rig.message->get_say_model();
    EXPECT_EQ(said->ball_changed.time == 30, c.told);
    EXPECT_EQ(said->ball_pos.time == 30, c.told && c.ball.x != -32768);
    rig.sense_body_at(31);
    _HearInfo hear = rig.hear_of(rig.message->get_say_message(), 31, 9);
    ASSERT_TRUE(rig.message->make_hear_model(&hear));
    EXPECT_EQ(rig.message->get_hear_model()->ball_changed.time == 30, c.told);
  }
}

TEST(MessageSay, BallBehindTheFarGoalLineGoesAsAPositionOnly) {
  MessageRig rig;
  _WorldModel* wm = rig.record_at(40, {50.0, 0.0});
  wm->ball_visibility = {40, 0};
  wm->ball_pos = {40, {57.0, 2.0}};
  wm->ball_vel = {40, {2.0, 0.0}};
  rig.weights.ball = 2.0;
  ASSERT_TRUE(rig.message->make_say_model(&rig.commands, &rig.weights));
  EXPECT_EQ(rig.message->get_say_model()->ball_vel.time, -32768);
  rig.sense_body_at(41);
  _HearInfo hear = rig.hear_of(rig.message->get_say_message(), 41, 9);
  ASSERT_TRUE(rig.message->make_hear_model(&hear));
  const _MessageModel* heard = rig.message->get_hear_model();
  EXPECT_EQ(heard->ball_pos.time, 40);
  EXPECT_DOUBLE_EQ(heard->ball_pos.value.x, 57.5);
  EXPECT_EQ(heard->ball_vel.time, -32768);
}

// Every message the say model builds hears back as the same model, within the
// codes' steps (half a metre, 0.05 m per cycle).
TEST(MessageSay, RoundTripOverATableOfSituations) {
  struct Case {
    const char* name;
    _Pos self;
    _Pos ball;  // x -32768: no ball
    _Pos ball_vel;
    int tmate;  // other teammate seen, index or -1
    _Pos tmate_pos;
    int opp;  // opponent seen, index or -1
    _Pos opp_pos;
    uint8_t shift_flags;
    int partner;
    bool kick;
  };
  const Case cases[] = {
      {"self only", {-30.3, 12.7}, {-32768, 0}, {0, 0}, -1, {}, -1, {}, 0, -32768, false},
      {"ball with velocity", {0, 0}, {2.2, -1.4}, {1.3, -0.7}, -1, {}, -1, {}, 0, -32768, false},
      {"fast ball clamped", {10, 10}, {12, 11}, {2.96, -2.96}, -1, {}, -1, {}, 0, -32768, false},
      {"corner of the margin",
       {-57.5, -39},
       {-57.4, -38.9},
       {-3, -3},
       -1,
       {},
       6,
       {57.5, 39},
       0,
       -32768,
       false},
      {"opponent and teammate", {5, 5}, {-32768, 0}, {0, 0}, 0, {-50, 0}, 10, {40, -30}, 0, -32768, false},
      {"acceptance and kick", {1, 1}, {1.5, 1.2}, {0, 0}, -1, {}, -1, {}, 0x02, 10, true},
      {"request with ball", {-1, 0}, {0, 0}, {0.1, 0.1}, 3, {-2, 2}, 0, {3, 3}, 0x01, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MessageRig rig;
    _WorldModel* wm = rig.record_at(100, c.self);
    if (c.ball.x != -32768) {
      wm->ball_visibility = {100, 0};
      wm->ball_pos = {100, c.ball};
      wm->ball_vel = {100, c.ball_vel};
    }
    if (c.tmate >= 0) {
      wm->tmates[c.tmate].visibility = {100, 1};
      wm->tmates[c.tmate].pos = {100, c.tmate_pos};
    }
    if (c.opp >= 0) {
      wm->opps[c.opp].visibility = {100, 1};
      wm->opps[c.opp].pos = {100, c.opp_pos};
    }
    *rig.strategy->GetShiftRolesStrategy() = {c.shift_flags, c.partner};
    if (c.kick) {
      rig.add_command(COMMAND_CATCH);
    }
    ASSERT_TRUE(rig.message->make_say_model(&rig.commands, &rig.weights));
    const _MessageModel said = *rig.message->get_say_model();
    rig.sense_body_at(101);
    _HearInfo hear = rig.hear_of(rig.message->get_say_message(), 101, 9);
    ASSERT_TRUE(rig.message->make_hear_model(&hear));
    const _MessageModel* heard = rig.message->get_hear_model();
    EXPECT_EQ(heard->parts, said.parts);
    auto same_entry = [](const _MessageEntry& s, const _MessageEntry& h, double step) {
      EXPECT_EQ(h.time == UNKNOWN_TIME, s.time == UNKNOWN_TIME);
      if (s.time != UNKNOWN_TIME && h.time != UNKNOWN_TIME) {
        EXPECT_EQ(h.time, 100);
        EXPECT_EQ(h.teller, 9);
        EXPECT_NEAR(h.value.x, std::fmax(-57.5, std::fmin(57.5, s.value.x)), step);
        EXPECT_NEAR(h.value.y, std::fmax(-39.0, std::fmin(39.0, s.value.y)), step);
      }
    };
    same_entry(said.ball_pos, heard->ball_pos, 0.5 + 1e-9);
    same_entry(said.ball_vel, heard->ball_vel, 0.05 + 1e-9);
    for (int i = 0; i < 11; i++) {
      same_entry(said.tmates[i], heard->tmates[i], 0.5 + 1e-9);
      same_entry(said.opps[i], heard->opps[i], 0.5 + 1e-9);
    }
    if (said.parts & MESSAGE_SHIFT_ROLES_PART) {
      EXPECT_EQ(heard->shift_roles.kind, said.shift_roles.kind * 4);
      EXPECT_EQ(heard->shift_roles.partner, said.shift_roles.partner);
    }
    EXPECT_EQ(said.ball_changed.time, c.kick ? 100 : -32768);
    EXPECT_EQ(heard->ball_changed.time, c.kick ? 100 : -32768);
    if (c.kick) {
      EXPECT_EQ(heard->ball_changed.teller, 9);
    }
  }
}

TEST(MessageHear, RefusedTextsLeaveTheModelUnchanged) {
  MessageRig rig;
  rig.sense_body_at(10);
  _HearInfo good = rig.hear_of("PajQs9", 10, 1);
  ASSERT_TRUE(rig.message->make_hear_model(&good));
  const _MessageModel before = *rig.message->get_hear_model();
  struct Case {
    const char* text;
    int unum;
  };
  const Case refused[] = {{"", 2},        {"0123456789A", 2}, {"ab!", 2}, {"ab\tc", 2},
                          {"D0", -32768}, {"D0", 12},         {"D0", 0}};
  for (const Case& c : refused) {
    SCOPED_TRACE(c.text);
    _HearInfo hear = rig.hear_of(c.text, 11, c.unum);
    EXPECT_FALSE(rig.message->make_hear_model(&hear));
    EXPECT_EQ(std::memcmp(&before, rig.message->get_hear_model(), sizeof(before)), 0);
  }
}

TEST(MessageHear, OddEndsOfAText) {
  struct Case {
    const char* name;
    std::string text;
    uint8_t parts;
    bool kicker;
  };
  const Case cases[] = {
      // Two bits of kind 1 with too few bits for a shift: the bit where the
      // attempt began is the ball-changed bit.
      {"bare shift kind", text_of({{1, 2}}), 0, true},
      // An unknown item code ends the objects part; what was read stays.
      // Its first two bits then read as kind 3, and the bit where that attempt
      // began is taken as the ball-changed bit.
      {"unknown code", text_of({{0, 2}, {3, 5}, {4621, 14}, {31, 5}}), MESSAGE_OBJECTS_PART, true},
      // Every bit consumed: there is no ball-changed bit to read.
      {"no bit left",
       text_of(
           {{1, 2}, {2, 4}, {1, 1}, {1, 2}, {2, 4}, {1, 1}, {0, 2}, {1, 5}, {4621, 14}, {2, 5}, {4621, 14}}),
       MESSAGE_OBJECTS_PART | MESSAGE_SHIFT_ROLES_PART, false},
      // Part kinds 2 and 3 end the reading.
      {"kind 3", text_of({{3, 2}, {0, 4}}), 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MessageRig rig;
    rig.sense_body_at(50);
    rig.sense_body_at(51);
    _HearInfo hear = rig.hear_of(c.text.c_str(), 51, 7);
    EXPECT_EQ(rig.message->make_hear_model(&hear), c.parts != 0);
    EXPECT_EQ(rig.message->get_hear_model()->parts, c.parts);
    EXPECT_EQ(rig.message->get_hear_model()->ball_changed.time, c.kicker ? 50 : -32768);
  }
  // A shift partner beyond the last index is no shift.
  MessageRig rig;
  rig.sense_body_at(5);
  std::string text = text_of({{1, 2}, {12, 4}, {0, 1}});
  _HearInfo hear = rig.hear_of(text.c_str(), 5, 7);
  EXPECT_FALSE(rig.message->make_hear_model(&hear));
  EXPECT_EQ(rig.message->get_hear_model()->shift_roles.time, -32768);
}

TEST(MessageHear, RecordedTeammateMessagesDecodeWithinTheField) {
  MessageRig rig;
  int heard = 0;
  for (const std::string& line : recorded_messages("match_player.tsv")) {
    if (line.find("(hear ") != 0 || line.find(" our ") == std::string::npos) {
      continue;
    }
    int t = 0, unum = 0;
    char text[64] = {};
    if (std::sscanf(line.c_str(), "(hear %d %*s our %d \"%63[^\"]\")", &t, &unum, text) != 3) {
      continue;
    }
    rig.sense_body_at(t);
    _HearInfo hear = rig.hear_of(text, t, unum);
    if (rig.message->make_hear_model(&hear)) {
      heard++;
    }
    const _MessageModel* m = rig.message->get_hear_model();
    for (const _MessageEntry& e : m->opps) {
      EXPECT_LE(std::fabs(e.value.x), 57.5);
      EXPECT_LE(std::fabs(e.value.y), 39.0);
    }
  }
  EXPECT_GT(heard, 0);
}

TEST(CoachMessage, OpponentTypesFromOurCoach) {
  MessageRig rig;
  rig.world->get_world_model()->opps[0].type.value = 18;  // their goalie
  int types[11];
  for (int& t : types) {
    t = CZorvSayBits::NOT_TOLD;
  }
  types[0] = 4;
  types[3] = 17;
  types[10] = 0;
  char text[CZorvSayBits::MAX_CHARACTERS + 1];
  ASSERT_TRUE(CZorvSayBits::make_coach_types_message(types, text, sizeof(text)));
  _HearInfo hear = rig.hear_of(text, 300, -32768);
  hear.sender = SENDER_OUR_COACH;
  ASSERT_TRUE(rig.info->get_opp_player_types_from_coach_message(&hear));
  for (int i = 0; i < 11; i++) {
    SCOPED_TRACE(i);
    const _OppPlayerTypeFromCoach* r = rig.strategy->GetOppPlayerTypeFromCoach(i);
    bool told = i == 3 || i == 10;
    EXPECT_EQ(r->received, told);
    EXPECT_EQ(r->time, told ? 300 : -32768);
    EXPECT_EQ(r->type, told ? types[i] : 19);
  }

  struct Case {
    const char* name;
    std::string text;
    bool result;
  };
  const Case unchanged[] = {
      {"type 18", text_of({{0, 2}, {5, 4}, {18, 5}}), true},
      {"type 19", text_of({{0, 2}, {5, 4}, {19, 5}}), true},
      {"index 11", text_of({{0, 2}, {11, 4}, {3, 5}}), true},
      {"index 15", text_of({{0, 2}, {15, 4}, {3, 5}}), true},
      {"header 1", text_of({{1, 2}, {5, 4}, {3, 5}}), true},
      {"empty", "", false},
      {"129 characters", std::string(129, '0'), false},
      {"tab", "0\t0", false},
  };
  for (const Case& c : unchanged) {
    SCOPED_TRACE(c.name);
    _HearInfo h = rig.hear_of("", 400, -32768);
    std::snprintf(h.message, sizeof(h.message), "%s", c.text.c_str());
    EXPECT_EQ(rig.info->get_opp_player_types_from_coach_message(&h), c.result);
    EXPECT_FALSE(rig.strategy->GetOppPlayerTypeFromCoach(5)->received);
    EXPECT_EQ(rig.strategy->GetOppPlayerTypeFromCoach(3)->time, 300);
  }
  EXPECT_EQ(rig.strategy->GetOppPlayerTypeFromCoach(11), nullptr);
}

}  // namespace
