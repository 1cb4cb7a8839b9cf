// The record's line format, both ways, and the names and cycles read from datagrams.
#include "tools/relay/RelayRecord.h"

#include <gtest/gtest.h>

#include <string>

namespace relay {
namespace {

TEST(RelayRecord, EscapesEachByteAsTheFormatSaysAndReadsItBack) {
  // Both sides are std::string built with explicit lengths, because a datagram can hold NULs that
  // a plain C string would end at.
  struct Case {
    std::string bytes;
    std::string escaped;
  };
  // In the fourth case the length 7 counts six written bytes plus the literal's own ending NUL,
  // which stands for the datagram's terminator and so has no \x00 in the escaped text.
  const Case cases[] = {
      {std::string("(init l 7 before_kick_off)\0", 27), "(init l 7 before_kick_off)"},
      {"(say \"a\\b\")", "(say \"a\\\\b\")"},
      {"a\tb\nc\rd", "a\\tb\\nc\\rd"},
      {std::string("x\0y\x01\x1f\x7f", 7), "x\\x00y\\x01\\x1f\\x7f"},
      // Only the one terminating NUL goes; one before it stays, escaped.
      {std::string("z\0\0", 3), "z\\x00"},
      {"\xc3\xa9\x80\xff", "\xc3\xa9\x80\xff"},
      {"", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EscapeDatagram(c.bytes), c.escaped);
    std::string back;
    ASSERT_TRUE(UnescapeText(c.escaped, &back)) << c.escaped;
    // Escaping drops one ending NUL, so the round trip returns the datagram without it: "z\0\0"
    // comes back as "z\0".
    std::string expected = c.bytes;
    if (!expected.empty() && expected.back() == '\0') {
      expected.pop_back();
    }
    EXPECT_EQ(back, expected);
  }
  // Every byte value survives the round trip, and the line has no raw tab or newline.
  std::string all;
  // Zero is left out here and covered by the cases above; the last byte is 255, so nothing is
  // dropped from the end and the result must equal the input whole.
  for (int b = 1; b < 256; ++b) {
    all += static_cast<char>(b);
  }
  std::string escaped = EscapeDatagram(all);
  // A raw tab would read as a field separator and a raw newline would split the record in two.
  EXPECT_EQ(escaped.find_first_of("\t\n\r"), std::string::npos);
  std::string back;
  ASSERT_TRUE(UnescapeText(escaped, &back));
  EXPECT_EQ(back, all);
}

TEST(RelayRecord, RefusesEscapesItNeverWrites) {
  // In order: an unknown letter, a lone backslash, one hex digit instead of two, a digit that is
  // not hex, and a raw tab and newline, which the writer always escapes.
  for (const char* text : {"\\q", "\\", "a\\x4", "\\xg0", "a\tb", "a\nb"}) {
    std::string out = "kept";
    EXPECT_FALSE(UnescapeText(text, &out)) << text;
    EXPECT_EQ(out, "kept");
  }
}

TEST(RelayRecord, ReadsLinesOfTheNewAndTheOldFormat) {
  SRecordLine line;
  // The time is written with three decimals, so 1234.5678 reads back as 1234.568. The tab ending
  // the text checks that it is not taken for a separator.
  ASSERT_TRUE(ParseRecordLine(FormatRecordLine(1234.5678, 's', 17, "(dash 50)\t"), &line));
  EXPECT_DOUBLE_EQ(line.ms, 1234.568);
  EXPECT_EQ(line.dir, 's');
  EXPECT_EQ(line.cycle, 17);
  EXPECT_TRUE(line.known_cycle);
  EXPECT_EQ(line.text, "(dash 50)\t");
  EXPECT_EQ(FormatRecordLine(0, 'r', -1, std::string("(init l ok)\0", 12)), "0.000\tr\t-1\t(init l ok)");

  // The old format has only a time and a text: the direction falls back to 'r' and the cycle to
  // -1, even though the text itself names cycle 3.
  ASSERT_TRUE(ParseRecordLine("12.5\t(sense_body 3 (view_mode high normal))", &line));
  EXPECT_EQ(line.dir, 'r');
  EXPECT_EQ(line.cycle, -1);
  EXPECT_FALSE(line.known_cycle);
  EXPECT_EQ(line.text, "(sense_body 3 (view_mode high normal))");

  for (const char* bad :
       {"", "abc\tr\t1\tx", "1.\tx", "-1\tx", "1\tr\tx1\ty", "1\ts\t-2\tx", "1\tr\t1\t\\q"}) {
    SRecordLine kept;
    // A refused line must leave the caller's record as it was.
    kept.text = "kept";
    EXPECT_FALSE(ParseRecordLine(bad, &kept)) << bad;
    EXPECT_EQ(kept.text, "kept");
  }
}

TEST(RelayRecord, ReadsTheCycleOfASenseBodyOrASeeGlobal) {
  int cycle = 0;
  EXPECT_TRUE(SensedCycle("(sense_body 0 (view_mode high normal))", false, &cycle));
  EXPECT_EQ(cycle, 0);
  EXPECT_TRUE(SensedCycle("(see_global 2999 ((g l) -52.5 0))", true, &cycle));
  EXPECT_EQ(cycle, 2999);
  // A player's cycle comes from sense_body and a coach's from see_global; the other pairing is
  // refused.
  EXPECT_FALSE(SensedCycle("(see_global 12 ((g l) -52.5 0))", false, &cycle));
  EXPECT_FALSE(SensedCycle("(sense_body 12 (view_mode high normal))", true, &cycle));
  EXPECT_FALSE(SensedCycle("(sense_body -3 ", false, &cycle));
  // This number does not fit in a 32-bit int.
  EXPECT_FALSE(SensedCycle("(sense_body 99999999999 ", false, &cycle));
  EXPECT_FALSE(SensedCycle("(see 12 ((b) 1 2))", false, &cycle));
  // None of the refused reads above touched the cycle, so the last good value is still there.
  EXPECT_EQ(cycle, 2999);
}

TEST(RelayRecord, NamesTheFileFromTheInitAndItsReply) {
  struct Case {
    const char* sent;
    const char* reply;
    bool coach;
    const char* file;  // "" while the reply tells nothing yet
  };
  // The reply's form must fit the client: a number for a player, "ok" for a coach. Swapped, they
  // name no file.
  const Case cases[] = {
      {"(init Zorv (version 12.10))", "(init l 7 before_kick_off)", false, "Zorv_7.tsv"},
      {"(init Zorv (version 12.10)(goalie))", "(init r 1 before_kick_off)", false, "Zorv_1.tsv"},
      {"(init Zorv (version 12.10))", "(init l ok)", true, "Zorv_coach.tsv"},
      {"(reconnect Zorv 4)", "(reconnect l play_on)", false, "Zorv_4.tsv"},
      {"(init Zorv (version 12.10))", "(error no_more_team)", false, "Zorv_client_3.tsv"},
      {"(init Zorv (version 12.10))", "(error already_have_coach)", true, "Zorv_client_3.tsv"},
      // A team name that is not safe in a file name is not used.
      {"(init ../../etc (version 12))", "(error illegal_teamname)", false, "unknown_client_3.tsv"},
      {"(init ABCDEFGHIJKLMNOP (version 12))", "(init l 2 play_on)", false, "unknown_2.tsv"},
      {"(dash 100)", "(init l 12 play_on)", false, ""},
      {"(init Zorv (version 12.10))", "(init l ok)", false, ""},
      {"(init Zorv (version 12.10))", "(init l 7 before_kick_off)", true, ""},
      {"(reconnect Zorv)", "(reconnect l play_on)", false, ""},
      {"(init Zorv (version 12.10))", "(server_param (audio_cut_dist 50))", false, ""},
      {"(init Zorv (version 12.10))", "(init x 7 before_kick_off)", false, ""},
  };
  for (const Case& c : cases) {
    // A reconnect reply carries no number, so the one in the client's own message is passed on:
    // "(reconnect Zorv 4)" gives 4, and the file is Zorv_4.tsv.
    int reconnect = -1;
    std::string team = ClientTeam(c.sent, &reconnect);
    int unum = -5;
    EInitReply reply = ReadInitReply(c.reply, c.coach, reconnect, &unum);
    std::string file;
    if (reply == EInitReply::kAccepted) {
      file = RecordFileName(team, c.coach, unum, 3);
    } else if (reply == EInitReply::kRefused) {
      // With no number to use, -1 makes the name fall back to the client's index, 3 here, for a
      // coach as well.
      file = RecordFileName(team, c.coach, -1, 3);
    }
    EXPECT_EQ(file, c.file) << c.sent << " / " << c.reply;
  }
}

}  // namespace
}  // namespace relay
