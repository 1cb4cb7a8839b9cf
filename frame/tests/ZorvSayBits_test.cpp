/*
 * Checks how small numbers are packed into the characters of a say message and recovered from
 * them. Values are appended as bit fields, turned into text, read into a second object and taken
 * out in the same order and widths, since the text carries no field boundaries. The coach message
 * builds on this with a header followed by an index and a type for each opponent told about.
 */
#include "frame/ZorvSayBits.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The extra character holds the terminating zero. EXPECT is used because ASSERT cannot return from
// a function that has a result.
std::string text_of(const CZorvSayBits& bits) {
  char text[CZorvSayBits::MAX_CHARACTERS + 1];
  EXPECT_TRUE(bits.make_say_message(text, sizeof(text)));
  return text;
}

}  // namespace

TEST(SayBits, FieldsAreWrittenLeastSignificantFirstSixBitsACharacter) {
  // A shift request for partner 3 with the ball-changed bit 0: kind 1 (2 bits),
  // partner 3 (4 bits), request 0, ball-changed 0: "D0".
  CZorvSayBits bits;
  ASSERT_TRUE(bits.append(1, 2));
  ASSERT_TRUE(bits.append(3, 4));
  ASSERT_TRUE(bits.append(0, 1));
  ASSERT_TRUE(bits.append(0, 1));
  EXPECT_EQ(bits.size(), 8);
  // The first six bits give 1 + 3 * 4 = 13, which is "D"; the last two are padded with zeros to a
  // whole character, "0".
  EXPECT_EQ(text_of(bits), "D0");

  struct Case {
    unsigned value;
    int width;
    const char* text;
  } cases[] = {
      {0, 6, "0"},
      {63, 6, ")"},
      {36, 6, "a"},
      {1, 1, "1"},
      {62, 6, "("},
      {4621, 14, "D81"},  // the position (0, 0) of a teammate message
      {(1u << 24) - 1, 24, "))))"},
  };
  // 4621 splits into 13, 8 and 1 from the low end, hence "D81". Reading gives whole characters, so
  // the original width must be asked for again to leave the padding out.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    CZorvSayBits one;
    ASSERT_TRUE(one.append(c.value, c.width));
    EXPECT_EQ(text_of(one), c.text);
    CZorvSayBits back;
    ASSERT_TRUE(back.read_say_message(c.text, 10));
    unsigned value = 0;
    ASSERT_TRUE(back.read(c.width, &value));
    EXPECT_EQ(value, c.value);
  }
}

TEST(SayBits, WritingRefusesWhatDoesNotFit) {
  CZorvSayBits bits;
  EXPECT_FALSE(bits.append(4, 2));  // 4 needs 3 bits
  EXPECT_FALSE(bits.append(0, 0));
  EXPECT_FALSE(bits.append(0, 32));
  EXPECT_EQ(bits.size(), 0);
  // 96 appends of 8 bits fill the 768 bits exactly, so even one more bit is refused.
  for (int i = 0; i < CZorvSayBits::MAX_BITS / 8; i++) {
    ASSERT_TRUE(bits.append(0xA5, 8));
  }
  EXPECT_FALSE(bits.append(1, 1));
  EXPECT_EQ(bits.size(), CZorvSayBits::MAX_BITS);
  char small[4];
  EXPECT_FALSE(bits.make_say_message(small, sizeof(small)));
  // The refusal still terminates the buffer, which was never initialised here.
  EXPECT_STREQ(small, "");
  char text[CZorvSayBits::MAX_CHARACTERS + 1];
  EXPECT_TRUE(bits.make_say_message(text, sizeof(text)));
  EXPECT_EQ(std::string(text).size(), 128u);
}

TEST(SayBits, ReadingRefusesTextsOutsideTheAlphabetOrTooLong) {
  CZorvSayBits bits;
  ASSERT_TRUE(bits.read_say_message("D0", 10));
  const char* refused[] = {"", "ab!", "a\tb", "a\"b", "12345678901"};
  for (const char* r : refused) {
    SCOPED_TRACE(r);
    EXPECT_FALSE(bits.read_say_message(r, 10));
    // Two characters make 12 bits, although the "D0" written above held 8: the reader cannot tell
    // padding from data.
    EXPECT_EQ(bits.size(), 12);  // unchanged
  }
  EXPECT_FALSE(bits.read_say_message(nullptr, 10));
  // Here the limit is refused, not the text: it is above the 128 characters of a full message.
  EXPECT_FALSE(bits.read_say_message("a", 129));
  // Characters above 63 carry their 6 low bits: "<" is 64, so 0.
  ASSERT_TRUE(bits.read_say_message("< ", 10));
  unsigned value = 99;
  ASSERT_TRUE(bits.read(6, &value));
  EXPECT_EQ(value, 0u);
  ASSERT_TRUE(bits.read(6, &value));
  EXPECT_EQ(value, 73u & 63u);
  EXPECT_FALSE(bits.read(1, &value));
  // 74 marks a character outside the alphabet, one above the space's 73.
  EXPECT_EQ(CZorvSayBits::get_say_character_value('\t'), 74);
  EXPECT_EQ(CZorvSayBits::get_say_character_value('!'), 74);
  EXPECT_EQ(CZorvSayBits::get_say_character_value('z'), 61);
}

TEST(SayBits, CoachTypesMessageRoundTrip) {
  int all[11];
  for (int i = 0; i < 11; i++) {
    all[i] = 17 - i;
  }
  int one[11];
  for (int& t : one) {
    t = CZorvSayBits::NOT_TOLD;
  }
  // Type 0 is a real type and must stay distinct from NOT_TOLD.
  one[10] = 0;
  int some[11];
  for (int& t : some) {
    t = CZorvSayBits::NOT_TOLD;
  }
  some[1] = 5;
  some[4] = 17;
  for (const int* types :
       {static_cast<const int*>(all), static_cast<const int*>(one), static_cast<const int*>(some)}) {
    char text[129];
    ASSERT_TRUE(CZorvSayBits::make_coach_types_message(types, text, sizeof(text)));
    int read[11];
    ASSERT_TRUE(CZorvSayBits::read_coach_types_message(text, read));
    for (int i = 0; i < 11; i++) {
      EXPECT_EQ(read[i], types[i]) << text << " opponent " << i;
    }
  }
  char text[129];
  // 2 + 11 * 9 = 101 bits: 17 characters.
  ASSERT_TRUE(CZorvSayBits::make_coach_types_message(all, text, sizeof(text)));
  EXPECT_EQ(std::string(text).size(), 17u);
  // 2 + 9 bits, one padding bit.
  ASSERT_TRUE(CZorvSayBits::make_coach_types_message(one, text, sizeof(text)));
  EXPECT_EQ(std::string(text).size(), 2u);

  int none[11];
  for (int& t : none) {
    t = CZorvSayBits::NOT_TOLD;
  }
  EXPECT_FALSE(CZorvSayBits::make_coach_types_message(none, text, sizeof(text)));
  // Types run from 0 to 17, so 18 makes the whole message fail.
  none[3] = 18;
  EXPECT_FALSE(CZorvSayBits::make_coach_types_message(none, text, sizeof(text)));
  // The buffer held an earlier message, so the empty text shows that a refusal clears it.
  EXPECT_STREQ(text, "");
}

TEST(SayBits, CoachTypesDecoderPassesOverWhatNoOpponentCanBe) {
  // Packs the pairs by hand, because make_coach_types_message refuses types such as 18. The
  // appends are not checked, so an index must stay below 16, a type below 32 and a header below 4.
  auto message = [](std::initializer_list<std::pair<unsigned, unsigned>> pairs, unsigned header = 0) {
    CZorvSayBits bits;
    bits.append(header, 2);
    for (auto [index, type] : pairs) {
      bits.append(index, 4);
      bits.append(type, 5);
    }
    char text[129];
    EXPECT_TRUE(bits.make_say_message(text, sizeof(text)));
    return std::string(text);
  };
  int types[11];
  // Type 18 or 19, index 11..15: passed over; a later pair for the same opponent holds.
  ASSERT_TRUE(CZorvSayBits::read_coach_types_message(
      message({{0, 18}, {1, 19}, {11, 3}, {15, 3}, {2, 4}, {2, 6}, {3, 31}}).c_str(), types));
  EXPECT_EQ(types[0], CZorvSayBits::NOT_TOLD);
  EXPECT_EQ(types[1], CZorvSayBits::NOT_TOLD);
  EXPECT_EQ(types[2], 6);
  EXPECT_EQ(types[3], CZorvSayBits::NOT_TOLD);
  // A header that is not 0 tells nothing but is read.
  ASSERT_TRUE(CZorvSayBits::read_coach_types_message(message({{2, 4}}, 1).c_str(), types));
  // This entry held 6 after the previous call, so the reader resets the array even when the header
  // tells nothing.
  EXPECT_EQ(types[2], CZorvSayBits::NOT_TOLD);
  EXPECT_FALSE(CZorvSayBits::read_coach_types_message("", types));
  EXPECT_FALSE(CZorvSayBits::read_coach_types_message("ab\tc", types));
  EXPECT_FALSE(CZorvSayBits::read_coach_types_message(std::string(129, '0').c_str(), types));
  EXPECT_TRUE(CZorvSayBits::read_coach_types_message(std::string(128, '0').c_str(), types));
}
