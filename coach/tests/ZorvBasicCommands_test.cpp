/*
 * Compares the coach's command formatters with exact texts and expected refusals, and the
 * handshake reader with a table of replies. Small lambdas call the formatters through formatted(),
 * which turns either a text or a refusal into a string, so both outcomes fit in one table. The
 * formatters run while that table is being built; the loop after it only compares, and a mismatch
 * does not stop the remaining rows.
 */
#include "coach/ZorvBasicCommands.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace {

using B = CZorvBasicCommands;

// The text a formatter writes, "<refused>" when it refuses (its text then empty).
template <typename Format>
std::string formatted(int size, Format format) {
  // The size passed in must not exceed this buffer. The first character is read after a refusal,
  // so a formatter has to write an empty text even then.
  char text[B::TEAM_GRAPHIC_COMMAND_SIZE];
  int length = format(text, size);
  if (length < 0) {
    return text[0] == '\0' ? "<refused>" : "<refused, text left>";
  }
  // The returned length leaves out the final NUL.
  EXPECT_EQ(length, static_cast<int>(std::string(text).size()));
  return text;
}

}  // namespace

TEST(CoachCommands, TextsAreExactAndBoundedAndRefusedWhenTheyDoNotFit) {
  const std::string name15 = "Zorv_Team-15chr";
  const std::string say128(128, 'a');
  const std::string say150(150, 'a');
  const std::string tile4080(4080, 'a');
  // The size can be lowered for a single case: "(init Zorv (version 12.10))" needs 27 characters
  // and a NUL, so 20 bytes cannot hold it.
  auto init = [](const char* name, double version, int size = B::INIT_COMMAND_SIZE) {
    return formatted(size, [&](char* t, int n) { return B::format_init_online_coach(t, n, name, version); });
  };
  // The formatter itself puts the quotes round the message, and a message that contains a quote is
  // expected to be refused.
  auto say = [](const char* message) {
    return formatted(B::SAY_COMMAND_SIZE, [&](char* t, int n) { return B::format_say(t, n, message); });
  };
  auto eye = [](const char* mode) {
    return formatted(B::EYE_COMMAND_SIZE, [&](char* t, int n) { return B::format_eye(t, n, mode); });
  };
  auto type = [](int unum, int t) {
    return formatted(B::CHANGE_PLAYER_TYPE_COMMAND_SIZE,
                     [&](char* x, int n) { return B::format_change_player_type(x, n, unum, t); });
  };
  // Unlike in format_say, the quotes come with the argument.
  auto tile = [](int column, int row, const char* xpm) {
    return formatted(B::TEAM_GRAPHIC_COMMAND_SIZE,
                     [&](char* t, int n) { return B::format_team_graphic(t, n, column, row, xpm); });
  };
  struct Case {
    std::string got;
    std::string expected;
  } cases[] = {
      {init("Zorv", 12.1), "(init Zorv (version 12.10))"},
      // Names longer than 8 characters fit, up to the server's limit of 15.
      {init(name15.c_str(), 12.1), "(init " + name15 + " (version 12.10))"},
      {init("Zorv_Team-16char", 12.1), "<refused>"},
      {init("Zorv", 20.0), "<refused>"},
      {init("Zorv", -1e308), "<refused>"},
      {init("Zorv Team", 12.1), "<refused>"},
      {init("Zorv)", 12.1), "<refused>"},
      {init("", 12.1), "<refused>"},
      {init("Zorv", 9.0), "(init Zorv (version 9.00))"},
      // Two decimals are sent: a version they would round is not sent at all.
      {init("Zorv", 19.9999), "<refused>"},
      {init("Zorv", 12.999), "<refused>"},
      {init("Zorv", 12.125), "<refused>"},
      {init("Zorv", 19.99), "(init Zorv (version 19.99))"},
      {init("Zorv", std::numeric_limits<double>::quiet_NaN()), "<refused>"},
      {init("Zorv", 12.1, 20), "<refused>"},
      {say("D0(a)"), "(say (freeform \"D0(a)\"))"},
      {say(say128.c_str()), "(say (freeform \"" + say128 + "\"))"},
      {say(say150.c_str()), "<refused>"},
      {say(""), "<refused>"},
      {say("a\"b"), "<refused>"},
      {eye("on"), "(eye on)"},
      {eye("off"), "(eye off)"},
      {eye("ON"), "<refused>"},
      {type(7, 3), "(change_player_type 7 3)"},
      // Type 0, the default type, is a type the server takes.
      {type(7, 0), "(change_player_type 7 0)"},
      {type(11, 17), "(change_player_type 11 17)"},
      {type(0, 3), "<refused>"},
      {type(12, 3), "<refused>"},
      {type(7, -1), "<refused>"},
      {type(7, 18), "<refused>"},
      {tile(31, 7, "\"8 8 1 1\""), "(team_graphic (31 7 \"8 8 1 1\"))"},
      {tile(0, 0, tile4080.c_str()), "<refused>"},
      {formatted(B::BYE_COMMAND_SIZE, [](char* t, int n) { return B::format_bye(t, n); }), "(bye)"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.got, c.expected);
  }
  // "(team_graphic " has 14 characters, "(31 7 " has 6, the xpm text 9 and the closing parentheses
  // 2, which makes 31 without the NUL.
  EXPECT_EQ(B::get_team_graphic_command_length(31, 7, 9), 31);
}

// Side 0 is left, 1 is right and 2 is failure. The whole reply has to match: a space or line end
// after the last parenthesis is accepted, a second parenthesis or a longer word is not.
TEST(CoachCommands, HandshakeReplyGivesTheSideOrFailure) {
  struct Case {
    const char* reply;
    int side;
  } cases[] = {
      {"(init l ok)", 0},
      {"(init r ok)", 1},
      {"(init x ok)", 2},
      {"(error no_more_team_or_player_or_goalie)", 2},
      {"(error illegal_command_form)", 2},
      {"(initl ok)", 2},
      {"(init)", 2},
      {"", 2},
      {"init l ok", 2},
      // Malformed replies are refused, not read as success.
      {"(init l ko)", 2},
      {"(init l ok", 2},
      {"(init l okay)", 2},
      {"(init l ok))", 2},
      {"(init lr ok)", 2},
      {"(init l ok)\n", 0},
      {"(init r ok) ", 1},
  };
  for (const Case& c : cases) {
    // Names the reply in a failure message, where EXPECT_EQ alone shows just the two side numbers.
    SCOPED_TRACE(c.reply);
    EXPECT_EQ(CZorvBasicCommands::read_init_reply(c.reply), c.side);
  }
}
