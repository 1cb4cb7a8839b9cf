/*
 * Exercises the bounded line reader CZorvTextFile on real files, and the strict number parsers
 * that go with it. The fixture gives each test a temporary directory, writes the case's text there
 * and reads it back with stdout captured, because the printed notices are part of the expected
 * result. The line tests compare the kept lines and the exact notices; the later ones cover paths
 * that must not open and the bounds on bytes, lines and notices. The parser test needs no file and
 * also checks that a refused word leaves the output variable alone.
 */
#include "frame/ZorvTextFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// googletest builds a new fixture object for each test, so no directory is shared between tests.
// Within one test every write goes to the same name, and a later case replaces the text of the
// earlier one.
class TextFile : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the six X characters in place, so this has to be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/zorv_text_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    directory_ = pattern;
  }
  // rmdir removes only an empty directory, so any new file name a test creates has to be removed
  // here first. Removing a name that was not created merely fails.
  void TearDown() override {
    remove((directory_ + "/file").c_str());
    remove((directory_ + "/pipe").c_str());
    rmdir(directory_.c_str());
  }
  std::string write(const std::string& text) {
    const std::string path = directory_ + "/file";
    FILE* f = fopen(path.c_str(), "w");
    // Writing by length keeps NUL bytes in the text, which the NUL cases depend on; fputs would
    // stop at the first one.
    fwrite(text.data(), 1, text.size(), f);
    fclose(f);
    return path;
  }
  // The first words of every line with a key, and what was printed.
  std::vector<std::string> keys(const std::string& text, std::string* notices = nullptr) {
    // The capture spans the reader's whole life, constructor and destructor included, so a notice
    // printed at any point is collected.
    testing::internal::CaptureStdout();
    std::vector<std::string> found;
    {
      CZorvTextFile file(write(text).c_str(), "test file");
      char line[CZorvTextFile::LINE_SIZE];
      const char* start = nullptr;
      while (file.next_key_line(line, &start)) {
        // Copied into a string at once, because the line buffer is filled again on the next pass.
        found.push_back(start);
      }
    }
    // Fetched even when the caller wants no notices, since this call also ends the capture and
    // googletest allows only one stdout capture at a time.
    const std::string printed = testing::internal::GetCapturedStdout();
    if (notices != nullptr) {
      *notices = printed;
    }
    return found;
  }
  std::string directory_;
};

}  // namespace

TEST_F(TextFile, LineRules) {
  struct Case {
    const char* label;
    std::string text;
    std::vector<std::string> lines;
  };
  // "#" and 254 x make exactly 255 characters, so the tail starts at character 256. A reader that
  // cut lines into pieces of 255 would take "team_strategy_path /dev/zero" for a line with a key.
  const std::string long_comment = "#" + std::string(254, 'x') + "team_strategy_path /dev/zero\n";
  const Case cases[] = {
      {"keys, comments and empty lines", "a 1\n# b 2\n\nc 3", {"a 1", "c 3"}},
      {"blanks before a key are skipped",
       "   team_strategy_path /x\n\tb 2\n",
       {"team_strategy_path /x", "b 2"}},
      {"a comment and a blank line after blanks", "  # c\n \t \nd 4\n", {"d 4"}},
      {"a line end of CR LF", "a 1\r\nb 2\r\n", {"a 1", "b 2"}},
      // Its tail would otherwise be read as a line of its own, a key of its own.
      {"a line over 255 characters is discarded whole", long_comment + "z 9\n", {"z 9"}},
      {"a line of 255 characters is kept", std::string(255, 'k') + "\nz 9\n", {std::string(255, 'k'), "z 9"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(keys(c.text), c.lines);
  }
  std::string notices;
  // The table above ignores the notices, so the long comment is read once more to check its
  // message. Even a comment is reported when it is too long.
  keys(long_comment, &notices);
  EXPECT_EQ(notices, "test file " + directory_ + "/file line 1: longer than 255 characters, discarded.\n");
}

// A NUL byte would end the line as every reader sees it, without a word: a path
// cut there names another file. The line is refused whole, named by its number.
TEST_F(TextFile, ALineHoldingANulByteIsRefused) {
  using namespace std::string_literals;
  struct Case {
    const char* label;
    std::string text;
    std::vector<std::string> lines;
    std::string notices;  // "@" stands for the notice's head: "test file PATH line "
  };
  // The s suffix builds each string with its full length; a plain literal would be cut at its
  // first NUL. Comments are checked too, and a line that is both overlong and holds a NUL gets the
  // NUL notice alone.
  const Case cases[] = {
      {"a path cut at the NUL",
       "team_strategy_path /home/z\0/strategy.conf\nb 2\n"s,
       {"b 2"},
       "@1: holds a NUL byte, discarded.\n"},
      {"a NUL first", "\0a 1\nb 2\n"s, {"b 2"}, "@1: holds a NUL byte, discarded.\n"},
      {"a NUL just before the line end",
       "a 1\nb 2\0\r\nc 3"s,
       {"a 1", "c 3"},
       "@2: holds a NUL byte, discarded.\n"},
      {"a NUL in the last line, without its line end",
       "a 1\nb\0"s,
       {"a 1"},
       "@2: holds a NUL byte, discarded.\n"},
      {"a line of NUL bytes only, and a comment holding one",
       "\0\0\n# c\0\nd 4\n"s,
       {"d 4"},
       "@1: holds a NUL byte, discarded.\n@2: holds a NUL byte, discarded.\n"},
      {"an overlong line holding a NUL is refused once",
       std::string(300, 'k') + "\0\nz 9\n"s,
       {"z 9"},
       "@1: holds a NUL byte, discarded.\n"},
  };
  const std::string head = "test file " + directory_ + "/file line ";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    std::string notices;
    EXPECT_EQ(keys(c.text, &notices), c.lines);
    std::string expected;
    for (char ch : c.notices) {
      expected += ch == '@' ? head : std::string(1, ch);
    }
    EXPECT_EQ(notices, expected);
  }
}

TEST_F(TextFile, OnlyRegularFilesWithinTheBoundsAreRead) {
  ASSERT_EQ(mkfifo((directory_ + "/pipe").c_str(), 0600), 0);
  struct Case {
    std::string path;
    const char* why;
  };
  const Case cases[] = {
      {"/dev/zero", "not a regular file"},          {directory_, "not a regular file"},
      {directory_ + "/pipe", "not a regular file"},  // no writer: opening it must not wait
      {directory_ + "/none", "no such file"},       {"", "no file named"},
  };
  for (const Case& c : cases) {
    CZorvTextFile file(c.path.c_str(), "test file");
    EXPECT_FALSE(file.is_open()) << c.path;
    EXPECT_STREQ(file.why_not(), c.why) << c.path;
    char line[CZorvTextFile::LINE_SIZE];
    // A refused file can still be asked for lines: it answers false, just as at the end of a file.
    EXPECT_FALSE(file.next_line(line));
  }

  {
    // One byte over the limit. The refusal comes on construction, before a line is asked for.
    CZorvTextFile file(write(std::string(CZorvTextFile::MAX_BYTES + 1, '\n')).c_str(), "test file");
    EXPECT_FALSE(file.is_open());
    EXPECT_STREQ(file.why_not(), "larger than 1 MiB");
  }

  // Too many lines: reading stops at the bound and says so once.
  std::string many;
  // Two bytes a line keep the text near 40 kB, far below the 1 MiB limit, so it is the line bound
  // that stops the reading.
  for (int i = 0; i < CZorvTextFile::MAX_LINES + 5; i++) {
    many += "k\n";
  }
  testing::internal::CaptureStdout();
  int read = 0;
  bool passed = false;
  {
    CZorvTextFile file(write(many).c_str(), "test file");
    char line[CZorvTextFile::LINE_SIZE];
    while (file.next_line(line)) {
      read++;
    }
    // next_line returns false both at the end of the file and at the bound; passed_bound tells the
    // two apart.
    passed = file.passed_bound();
  }
  const std::string notices = testing::internal::GetCapturedStdout();
  EXPECT_EQ(read, CZorvTextFile::MAX_LINES);
  EXPECT_TRUE(passed);
  EXPECT_NE(notices.find("more than 20000 lines"), std::string::npos) << notices;
}

TEST_F(TextFile, RefusalsAreShownUpToTheirBound) {
  testing::internal::CaptureStdout();
  {
    CZorvTextFile file(write("x\n").c_str(), "test file");
    for (int i = 0; i < CZorvTextFile::MAX_NOTICES + 10; i++) {
      file.refuse("value %d", i);
    }
    // Refusals go on being counted after the printing stops, so the count is the full number and
    // not the number shown.
    EXPECT_EQ(file.refusals(), CZorvTextFile::MAX_NOTICES + 10);
  }
  const std::string notices = testing::internal::GetCapturedStdout();
  int lines = 0;
  for (char c : notices) {
    lines += c == '\n';
  }
  // The closing remark is already within this count: with it the output still has MAX_NOTICES
  // lines.
  EXPECT_EQ(lines, CZorvTextFile::MAX_NOTICES);
  EXPECT_NE(notices.find("further refusals of this file are not shown"), std::string::npos);
}

TEST(TextFileNumbers, ANumberIsTheWholeWordWithinItsRange) {
  struct Case {
    const char* word;
    bool accepted;
    double value;
  };
  // Read with the range -100 to 100, bounds included: "1e2" is exactly 100 and passes, "101" does
  // not. A nan compares false with both bounds, and "1e-400" underflows to a value inside the
  // range, so a range check alone would not stop either.
  const Case reals[] = {
      {"12", true, 12},
      {"-3.5", true, -3.5},
      {"1e2", true, 100},
      {"12abc", false, 0},
      {"1e308", false, 0},
      {"nan", false, 0},
      {"inf", false, 0},
      {"", false, 0},
      {"1 2", false, 0},
      {"101", false, 0},
      {"-101", false, 0},
      {"1e-400", false, 0},
      // Decimal only, as written: strtod alone takes these.
      {"0x1p-3", false, 0},
      {"0X10", false, 0},
      {" 0.5", false, 0},
      {"0.125", true, 0.125},
  };
  for (const Case& c : reals) {
    // -7 is no accepted case's value, so finding it afterwards shows that the refused word wrote
    // nothing.
    double v = -7;
    EXPECT_EQ(ZorvTextFile::read_real(c.word, -100, 100, &v), c.accepted) << c.word;
    EXPECT_DOUBLE_EQ(v, c.accepted ? c.value : -7) << c.word;
  }
  // Read with the range 1 to 11, bounds included, so 0 and 12 fall just outside. "99999999999"
  // does not fit a 32-bit int and must be refused, not wrapped; a leading plus sign is accepted.
  const Case integers[] = {
      {"11", true, 11},    {"1", true, 1},    {"0", false, 0},           {"12", false, 0},
      {"12abc", false, 0}, {"1.0", false, 0}, {"99999999999", false, 0}, {"", false, 0},
      {" 7", false, 0},    {"0x7", false, 0}, {"+7", true, 7},
  };
  for (const Case& c : integers) {
    int v = -7;
    EXPECT_EQ(ZorvTextFile::read_integer(c.word, 1, 11, &v), c.accepted) << c.word;
    EXPECT_EQ(v, c.accepted ? static_cast<int>(c.value) : -7) << c.word;
  }
}
