/*
 * Checks the exact command texts that the player sends and the parsing of the server's replies at
 * connection time. The formatter tests run tables of cases against the command object taken from a
 * full set of player objects, comparing each returned text with a literal. The reply and team name
 * tests call static functions and need no such objects. Together the tables fix rounding, optional
 * arguments, buffer limits and the refusal of malformed input, so a change in any of these shows
 * up as a named row.
 */
#include "server/ZorvBasicCommands.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "frame/ZorvClassPointers.h"
#include "frame/ZorvStatics.h"
#include "tests/ZorvPlayerObjects_support.h"

namespace {

// One row of a formatter table: a label for the failure message, the call to make and the text it
// must return. The call is a std::function because some of the lambdas capture local texts, which
// a plain function pointer could not hold.
struct FormatCase {
  const char* label;
  std::function<const char*(CZorvBasicCommands&)> format;
  const char* text;
};

}  // namespace

// Every number is expected with one decimal, since the texts are compared character by character
// and not by value.
TEST(BasicCommands, EveryFormatterWritesItsExactText) {
  // The lambdas below capture these arrays by reference, so they must live until the loop has run.
  // The empty one stands for an absent argument: it turns attentionto into its off form, and in
  // ear it is left out without a spare blank, as in (ear (on partial)).
  char empty[] = "";
  char our[] = "our";
  char on[] = "on";
  char off[] = "off";
  char partial[] = "partial";
  char opp[] = "opp";
  char complete[] = "complete";
  char hello[] = "hello";
  // Rounding is fixed from both sides: 12.34 gives 12.3, 12.36 gives 12.4 and 99.96 carries to
  // 100.0. A dash of -62.54 becomes power 62.5 with direction 180, and negative zero loses its
  // sign there, whereas kick keeps it and writes -0.04 as -0.0. For pointto only two zeros mean
  // off; one zero beside another value is an ordinary target. A view width outside 0..2 or a
  // quality outside 0..1 gives an empty text.
  const FormatCase cases[] = {
      {"catch", [](CZorvBasicCommands& c) { return c.get_formated_com_catch(-45.0); }, "(catch -45.0)"},
      {"dash", [](CZorvBasicCommands& c) { return c.get_formated_com_dash(100.0); }, "(dash 100.0)"},
      {"dash rounds down", [](CZorvBasicCommands& c) { return c.get_formated_com_dash(12.34); },
       "(dash 12.3)"},
      {"dash rounds up", [](CZorvBasicCommands& c) { return c.get_formated_com_dash(12.36); }, "(dash 12.4)"},
      {"dash carries", [](CZorvBasicCommands& c) { return c.get_formated_com_dash(99.96); }, "(dash 100.0)"},
      // The server takes a negative power as none: backward is the power turned round.
      {"dash backward", [](CZorvBasicCommands& c) { return c.get_formated_com_dash(-62.54); },
       "(dash 62.5 180)"},
      {"dash backward at full power", [](CZorvBasicCommands& c) { return c.get_formated_com_dash(-100.0); },
       "(dash 100.0 180)"},
      {"dash negative zero", [](CZorvBasicCommands& c) { return c.get_formated_com_dash(-0.0); },
       "(dash 0.0)"},
      {"kick", [](CZorvBasicCommands& c) { return c.get_formated_com_kick(100.0, 180.0); },
       "(kick 100.0 180.0)"},
      {"kick negative", [](CZorvBasicCommands& c) { return c.get_formated_com_kick(3.75, -0.04); },
       "(kick 3.8 -0.0)"},
      {"move", [](CZorvBasicCommands& c) { return c.get_formated_com_move(-52.5, 34.0); },
       "(move -52.5 34.0)"},
      {"tackle", [](CZorvBasicCommands& c) { return c.get_formated_com_tackle(90.0); }, "(tackle 90.0)"},
      {"turn", [](CZorvBasicCommands& c) { return c.get_formated_com_turn(105.0); }, "(turn 105.0)"},
      {"turn_neck", [](CZorvBasicCommands& c) { return c.get_formated_com_turn_neck(-90.0); },
       "(turn_neck -90.0)"},
      {"pointto", [](CZorvBasicCommands& c) { return c.get_formated_com_point_to(0.0, 30.0); },
       "(pointto 0.0 30.0)"},
      {"pointto off", [](CZorvBasicCommands& c) { return c.get_formated_com_point_to(0.0, 0.0); },
       "(pointto off)"},
      {"pointto dist only", [](CZorvBasicCommands& c) { return c.get_formated_com_point_to(10.0, 0.0); },
       "(pointto 10.0 0.0)"},
      {"attentionto", [&](CZorvBasicCommands& c) { return c.get_formated_com_attention_to(our, 5); },
       "(attentionto our 5)"},
      {"attentionto off", [&](CZorvBasicCommands& c) { return c.get_formated_com_attention_to(empty, 0); },
       "(attentionto off)"},
      {"change_view", [](CZorvBasicCommands& c) { return c.get_formated_com_change_view(0, 1); },
       "(change_view narrow high)"},
      {"change_view normal low", [](CZorvBasicCommands& c) { return c.get_formated_com_change_view(1, 0); },
       "(change_view normal low)"},
      {"change_view wide", [](CZorvBasicCommands& c) { return c.get_formated_com_change_view(2, 1); },
       "(change_view wide high)"},
      {"change_view bad width", [](CZorvBasicCommands& c) { return c.get_formated_com_change_view(3, 1); },
       ""},
      {"change_view bad quality", [](CZorvBasicCommands& c) { return c.get_formated_com_change_view(1, 2); },
       ""},
      {"change_view negative", [](CZorvBasicCommands& c) { return c.get_formated_com_change_view(-1, 0); },
       ""},
      {"ear partial", [&](CZorvBasicCommands& c) { return c.get_formated_com_ear(on, empty, partial); },
       "(ear (on partial))"},
      {"ear off", [&](CZorvBasicCommands& c) { return c.get_formated_com_ear(off, empty, empty); },
       "(ear (off))"},
      {"ear all", [&](CZorvBasicCommands& c) { return c.get_formated_com_ear(on, opp, complete); },
       "(ear (on opp complete))"},
      {"ear team", [&](CZorvBasicCommands& c) { return c.get_formated_com_ear(off, our, empty); },
       "(ear (off our))"},
      {"say", [&](CZorvBasicCommands& c) { return c.get_formated_com_say(hello); }, "(say \"hello\")"},
      {"eye", [&](CZorvBasicCommands& c) { return c.get_formated_com_eye(on); }, "(eye on)"},
      {"compression", [](CZorvBasicCommands& c) { return c.get_formated_com_compression(0); },
       "(compression 0)"},
      {"clang", [](CZorvBasicCommands& c) { return c.get_formated_com_clang(); }, "(clang (ver 7 8))"},
      {"look", [](CZorvBasicCommands& c) { return c.get_formated_com_look(); }, "(look)"},
      {"bye", [](CZorvBasicCommands& c) { return c.get_formated_com_bye(); }, "(bye)"},
      {"done", [](CZorvBasicCommands& c) { return c.get_formated_com_done(); }, "(done)"},
      {"synch_see", [](CZorvBasicCommands& c) { return c.get_formated_com_synch_see(); }, "(synch_see)"},
      {"sense_body", [](CZorvBasicCommands& c) { return c.get_formated_com_sense_body(); }, "(sense_body)"},
      {"score", [](CZorvBasicCommands& c) { return c.get_formated_com_score(); }, "(score)"},
  };
  // Declared first because the registry, and through it the command object, is reached from it; it
  // has to stay in scope while the references are used.
  CZorvPlayerObjects objects;
  CZorvClassPointers& registry = objects.registry();
  CZorvBasicCommands& commands = *registry.GetBasicCommandsPointer();
  for (const FormatCase& c : cases) {
    // Each text is compared before the next formatter runs, so the check does not depend on how
    // long a returned pointer stays valid.
    EXPECT_STREQ(c.format(commands), c.text) << c.label;
  }
}

// A text that does not fit its buffer comes back empty, never cut (a cut
// "(turn_neck -1000...0" swallowed the say after it); every value the queue's
// clamps allow fits.
TEST(BasicCommands, ATextThatDoesNotFitComesBackEmptyNeverCut) {
  CZorvPlayerObjects objects;
  CZorvClassPointers& registry = objects.registry();
  CZorvBasicCommands& commands = *registry.GetBasicCommandsPointer();
  // Long enough that the say text cannot fit, so the expected result is empty and not the first
  // part of the message.
  const std::string huge(200, 'x');
  // The first four rows overflow: written in fixed notation, 1e300 alone has 301 digits before the
  // point. The last four are wide values that must still come out whole, such as (kick -10000.0
  // -360.0) with its 22 characters. Shrinking a buffer would break those rows, and cutting a text
  // would break the first ones.
  const FormatCase cases[] = {
      {"long say", [&huge](CZorvBasicCommands& c) { return c.get_formated_com_say(huge.c_str()); }, ""},
      {"huge kick", [](CZorvBasicCommands& c) { return c.get_formated_com_kick(1e300, -1e300); }, ""},
      {"huge turn_neck", [](CZorvBasicCommands& c) { return c.get_formated_com_turn_neck(-1e50); }, ""},
      {"huge pointto", [](CZorvBasicCommands& c) { return c.get_formated_com_point_to(1e300, 0.0); }, ""},
      {"widest kick", [](CZorvBasicCommands& c) { return c.get_formated_com_kick(-10000.0, -360.0); },
       "(kick -10000.0 -360.0)"},
      {"widest dash", [](CZorvBasicCommands& c) { return c.get_formated_com_dash(-10000.0); },
       "(dash 10000.0 180)"},
      {"widest turn_neck", [](CZorvBasicCommands& c) { return c.get_formated_com_turn_neck(-360.0); },
       "(turn_neck -360.0)"},
      {"widest move", [](CZorvBasicCommands& c) { return c.get_formated_com_move(-52.5, -34.0); },
       "(move -52.5 -34.0)"},
  };
  for (const FormatCase& c : cases) {
    EXPECT_STREQ(c.format(commands), c.text) << c.label;
  }
}

TEST(BasicCommands, InitReplyIsAcceptedOnlyWithSideNumberAndKnownMode) {
  struct Case {
    const char* reply;
    bool accepted;
    // The defaults let a refused row give only its reply and false; these fields are compared for
    // accepted rows alone.
    int side = 0, unum = 0, mode = 0;
    const char* mode_name = "";
  };
  // Accepted rows map l to side 0 and r to side 1, and reach both ends of the number range, 1 and
  // 11, while 0 and 12 are refused. The number must be a whole token, so 3a fails, and so does one
  // too large for an int. The word Unknown is refused although it names the failure record's mode,
  // so a reply can never pass for that record. A missing closing parenthesis or text after it also
  // refuses the reply.
  const Case cases[] = {
      {"(init l 3 before_kick_off)", true, 0, 3, 2, "before_kick_off"},
      {"(init r 7 before_kick_off)", true, 1, 7, 2, "before_kick_off"},
      {"(init l 11 play_on)", true, 0, 11, 54, "play_on"},
      {"(init r 1 time_up_without_a_team)", true, 1, 1, 58, "time_up_without_a_team"},
      {"(init x 3 before_kick_off)", false},
      {"(init L 3 before_kick_off)", false},
      {"(init l 0 before_kick_off)", false},
      {"(init l 12 before_kick_off)", false},
      {"(init l -1 before_kick_off)", false},
      {"(init l 99999999999999999999 play_on)", false},
      {"(init l 3a before_kick_off)", false},
      {"(init l 3 not_a_mode)", false},
      {"(init l 3 Unknown)", false},
      {"(init l 3 before_kick_off", false},
      {"(init l 3 before_kick_off) trailing", false},
      {"(init l 3 )", false},
      {"(init l ok)", false},  // the online coach's reply
      {"(init l3 play_on)", false},
      {"(error no_more_team_or_player_or_goalie)", false},
      {"(reconnect l before_kick_off)", false},
      {"", false},
      {"(init l 3 this_word_is_far_too_long_to_be_any_play_mode_at_all)", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reply);
    // A fresh failure record for each row, so values from an accepted reply cannot hide a field
    // that a later row wrongly writes or leaves unset.
    _InitInfo info = CZorvBasicCommands::failed_init_info();
    EXPECT_EQ(CZorvBasicCommands::parse_init_reply(c.reply, info), c.accepted);
    if (c.accepted) {
      EXPECT_EQ(info.side, c.side);
      EXPECT_EQ(info.unum, c.unum);
      // The modes are literal numbers in the table, not looked up by name, so a shift in the mode
      // numbering fails here.
      EXPECT_EQ(info.play_mode, c.mode);
      EXPECT_STREQ(info.play_mode_name, c.mode_name);
    } else {
      // A refused reply leaves the failure record as it was.
      EXPECT_EQ(info.side, 2);
      // The number that marks a failed record, well outside 1..11; side 2 likewise differs from
      // both accepted sides.
      EXPECT_EQ(info.unum, -32768);
      EXPECT_EQ(info.play_mode, CZorvStatics::play_mode_value("Unknown"));
      EXPECT_STREQ(info.play_mode_name, "Unknown");
    }
  }
  // Only the return value matters for a null reply; the record is there because the call needs
  // one.
  _InitInfo unused = {};
  EXPECT_FALSE(CZorvBasicCommands::parse_init_reply(nullptr, unused));
}

// This reply carries a side and a mode but no uniform number, so the 9 passed in must come back in
// the record.
TEST(BasicCommands, ReconnectReplyTakesTheCallersNumber) {
  _InitInfo info = CZorvBasicCommands::failed_init_info();
  ASSERT_TRUE(CZorvBasicCommands::parse_reconnect_reply("(reconnect r play_on)", 9, info));
  EXPECT_EQ(info.side, 1);
  EXPECT_EQ(info.unum, 9);
  EXPECT_EQ(info.play_mode, CZorvStatics::play_mode_value("play_on"));
  // The record still holds the accepted result from above. These two calls check only that a
  // missing parenthesis and an unknown side letter are refused, not what the record holds
  // afterwards.
  EXPECT_FALSE(CZorvBasicCommands::parse_reconnect_reply("(reconnect r play_on", 9, info));
  EXPECT_FALSE(CZorvBasicCommands::parse_reconnect_reply("(reconnect q play_on)", 9, info));
}

TEST(BasicCommands, TeamNamesAreLimitedToWhatTheServerTakes) {
  struct Case {
    const char* name;
    bool valid;
  };
  // The length limit lies between two neighbouring rows: 15 letters pass and 16 fail. Digits,
  // underscore and hyphen are allowed, the hyphen even in first place. Blanks, parentheses and
  // double quotes are refused; in a message they are structure, so a name holding one would change
  // how the command is read.
  const Case cases[] = {
      {"Zorv", true},
      {"Team_2-b", true},
      {"-goalie", true},
      {"ABCDEFGHIJKLMNO", true},
      {"ABCDEFGHIJKLMNOP", false},
      {"", false},
      {"two words", false},
      {"par(en)", false},
      {"quote\"", false},
      {"this_team_name_is_too_long_for_server", false},
  };
  for (const Case& c : cases) {
    // The name itself labels the failure, so a broken rule can be told from the row that reports
    // it.
    EXPECT_EQ(CZorvBasicCommands::is_valid_team_name(c.name), c.valid) << c.name;
  }
  EXPECT_FALSE(CZorvBasicCommands::is_valid_team_name(nullptr));
}
