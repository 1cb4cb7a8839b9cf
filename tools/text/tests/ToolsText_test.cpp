// The shared text helpers: the words they take and refuse, both escapes of a record's
// line, and a file larger than its bound.
#include "tools/text/ToolsText.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace toolstext {
namespace {

// Checks the text helpers through what they return and what they leave alone when they refuse. The
// tests are independent of one another, and those for numbers, unescaping and irregular files
// preset the output to a marker value, so that a write on failure shows. Tables of cases carry the
// word or line into the failure message. The file test works on real files and a FIFO in the
// test's temporary directory.
TEST(ToolsText, WholeNumbersAndRealsTakeOnlyTheWholeWord) {
  const struct {
    const char* word;
    bool whole;         // ReadWhole(word, 1000)
    bool signed_whole;  // ReadSignedWhole(word, 1000)
    long value;
  } numbers[] = {
      {"0", true, true, 0},
      {"1000", true, true, 1000},
      {"-1000", false, true, -1000},
      {"1001", false, false, 0},
      {"", false, false, 0},
      {"-", false, false, 0},
      {"--1", false, false, 0},
      {"+1", false, false, 0},
      {" 1", false, false, 0},
      {"1.0", false, false, 0},
      {"0000000000000000001", false, false, 0},  // nineteen digits
  };
  for (const auto& n : numbers) {
    long v = -7;
    EXPECT_EQ(ReadWhole(n.word, 1000, &v), n.whole) << n.word;
    EXPECT_EQ(v, n.whole ? n.value : -7) << n.word;
    v = -7;
    EXPECT_EQ(ReadSignedWhole(n.word, 1000, &v), n.signed_whole) << n.word;
    EXPECT_EQ(v, n.signed_whole ? n.value : -7) << n.word;
  }
  const struct {
    std::string word;
    bool ok;
    double value;
  } reals[] = {
      {"12.5", true, 12.5}, {"-1e-3", true, -1e-3}, {"1x", false, 0},    {"", false, 0},
      {"inf", false, 0},    {"nan", false, 0},      {"1e999", false, 0}, {std::string(41, '1'), false, 0},
  };
  for (const auto& r : reals) {
    double v = -7;
    EXPECT_EQ(ReadReal(r.word, &v), r.ok) << r.word;
    EXPECT_EQ(v, r.ok ? r.value : -7) << r.word;
  }
}

// Empty cells are cells: a trailing separator gives one more, an empty line one.
TEST(ToolsText, SplitKeepsEveryCellEmptyOnesIncluded) {
  struct Case {
    std::string_view line;
    std::vector<std::string_view> cells;
  };
  // The cells are views into string literals, so they stay valid for the whole test.
  const Case cases[] = {
      {"a\tb", {"a", "b"}},
      {"a\t\tb\t", {"a", "", "b", ""}},
      {"", {""}},
      {"one", {"one"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(toolstext::Split(c.line, '\t'), c.cells) << c.line;
  }
}

TEST(ToolsText, BothEscapesKeepEveryByteOnOneLine) {
  // The two calls differ in the last two bytes: false leaves bytes from 0x80 up as they are, true
  // writes them as \xc3\xa9. The control bytes 0x01 and 0x7f are escaped in both.
  EXPECT_EQ(EscapeLine("a\\b\tc\n\r\x01\x7f\xc3\xa9", false), "a\\\\b\\tc\\n\\r\\x01\\x7f\xc3\xa9");
  EXPECT_EQ(EscapeLine("a\\b\tc\n\r\x01\x7f\xc3\xa9", true), "a\\\\b\\tc\\n\\r\\x01\\x7f\\xc3\\xa9");
  // All 256 byte values in one string, so the round trip below covers the zero byte and the high
  // half too.
  std::string all;
  for (int b = 0; b < 256; ++b) {
    all += static_cast<char>(b);
  }
  for (bool high : {false, true}) {
    const std::string line = EscapeLine(all, high);
    // The length 4 is given because the set ends in a zero byte, which a plain literal would lose.
    EXPECT_EQ(line.find_first_of(std::string("\t\n\r\0", 4)), std::string::npos);
    std::string back;
    ASSERT_TRUE(UnescapeLine(line, &back));
    EXPECT_EQ(back, all);
  }
  // An unknown escape, a lone backslash, a hex escape cut short, a digit that is not hex, then raw
  // separators that an escaped line cannot contain.
  for (const char* text : {"\\q", "\\", "a\\x4", "\\xg0", "a\tb", "a\nb", "a\rb"}) {
    std::string out = "kept";
    EXPECT_FALSE(UnescapeLine(text, &out)) << text;
    EXPECT_EQ(out, "kept");
  }
}

TEST(ToolsText, AFileIsReadWholeWithinItsBound) {
  const std::string path = ::testing::TempDir() + "/tools_text_file.txt";
  // The temporary stream closes at the end of the statement, so the bytes are in the file before
  // it is read. The explicit length keeps the zero byte and what follows it.
  std::ofstream(path, std::ios::binary) << std::string("ab\0c", 4);
  std::string text, error;
  ASSERT_TRUE(ReadFile(path, 4, &text, &error)) << error;
  EXPECT_EQ(text, std::string("ab\0c", 4));
  // Four bytes against a bound of three; the bound of four above is still allowed.
  EXPECT_FALSE(ReadFile(path, 3, &text, &error));
  EXPECT_EQ(error, path + ": not a file of a readable size");
  EXPECT_FALSE(ReadFile(path + ".missing", 4, &text, &error));
  EXPECT_EQ(error, "cannot open " + path + ".missing");
  // A FIFO without a writer would hold the reader in its open; a directory has no text.
  const std::string fifo = ::testing::TempDir() + "/tools_text_fifo";
  // mkfifo fails on a name that exists, so one left by an earlier run goes first.
  std::remove(fifo.c_str());
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  for (const std::string& other : {fifo, ::testing::TempDir()}) {
    text = "kept";
    EXPECT_FALSE(ReadFile(other, 4, &text, &error)) << other;
    EXPECT_EQ(error, other + ": not a regular file");
    EXPECT_EQ(text, "kept");
  }
  std::remove(fifo.c_str());
}

TEST(ToolsText, EachLineCutsCarriageReturnsAndNamesTheLineItStopsAt) {
  std::vector<std::string> lines;
  std::string error;
  // Stores the line before judging it, so a refused line is in the list as well.
  auto keep = [&](std::string_view line) {
    lines.emplace_back(line);
    return line != "bad";
  };
  // The limit of 4 applies to a line, not the text, which is six characters long here.
  ASSERT_TRUE(EachLine("a\r\n\nb", 4, &error, keep));
  EXPECT_EQ(lines, (std::vector<std::string>{"a", "", "b"}));
  EXPECT_FALSE(EachLine("a\nbad\nc", 4, &error, keep));
  EXPECT_EQ(error, "line 2 cannot be read: bad");
  // "longer" has six characters against the limit of 4; the first line, "a", still passes.
  EXPECT_FALSE(EachLine("a\nlonger\n", 4, &error, keep));
  EXPECT_EQ(error, "line 2 is too long");
}

}  // namespace
}  // namespace toolstext
