/*
 * Writes small XPM pictures to temporary files and checks what the team graphic reader accepts,
 * what it refuses and how it cuts a picture into tiles of 8 by 8 pixels. A picture is read first;
 * its size then gives the number of tile columns and rows, and get_tile_text builds the text of
 * one tile from the stored colour lines and pixel rows. A refused file leaves a reason that
 * get_xpm_refusal returns. Because tile texts go into a server command as they stand, many cases
 * are about characters, lengths and colours that must be caught while reading.
 */
#include "coach/ZorvStrategy.h"

#include <gtest/gtest.h>

#include <string>

#include "ZorvCoach_support.h"

namespace {

// An XPM picture of width x height with the given colour lines, every pixel
// row built by row(y).
template <typename Row>
std::string make_xpm(const std::string& values, const std::vector<std::string>& colours, int height,
                     Row row) {
  // The values text is put in as given and not compared with the colours or rows that follow, so a
  // test can declare one size and supply another.
  std::string text = "/* XPM */\nstatic char *zorv[] = {\n/* values */\n\"" + values + "\",\n";
  for (const std::string& c : colours) {
    text += "\"" + c + "\",\n";
  }
  // row gets y from 0, while the reader's messages count rows from 1: a fault put in at y == 4 is
  // reported as row 5.
  for (int y = 0; y < height; y++) {
    text += "\"" + row(y) + "\",\n";
  }
  return text + "};\n";
}

// The width is in characters, not pixels: a row of 256 pixels at two characters each needs
// plain_row(512).
std::string plain_row(int width) {
  return std::string(width, 'a');
}

}  // namespace

TEST(TeamGraphicReader, ReadsValidPicturesInTheirForms) {
  CZorvStrategy strategy(nullptr);
  // One character per pixel, texts split over lines, comments and commas outside quotes.
  std::string path =
      write_temp_file("xpm_ok1.xpm", make_xpm("16 8 2 1", {"a c #FFFFFF", "b c None"}, 8,
                                              [](int) { return std::string("aaaaaaaabbbbbbbb"); }));
  ASSERT_TRUE(strategy.read_xpm_file(path.c_str()));
  _XpmInfo* xpm = strategy.get_xpm();
  EXPECT_TRUE(xpm->loaded);
  EXPECT_EQ(xpm->width, 16);
  EXPECT_EQ(xpm->height, 8);
  EXPECT_EQ(xpm->colours, 2);
  EXPECT_EQ(xpm->chars_per_pixel, 1);
  EXPECT_STREQ(xpm->colour_lines[1], "b c None");
  EXPECT_STREQ(xpm->pixel_rows[7], "aaaaaaaabbbbbbbb");
  // 16 pixels make two tiles across and 8 pixels make one down.
  EXPECT_EQ(strategy.get_tile_columns(), 2);
  EXPECT_EQ(strategy.get_tile_rows(), 1);

  // Two characters per pixel; the largest picture.
  path = write_temp_file("xpm_ok2.xpm",
                         make_xpm("256 64 1 2", {"aa c #000000"}, 64, [](int) { return plain_row(512); }));
  ASSERT_TRUE(strategy.read_xpm_file(path.c_str()));
  // 256 / 8 = 32 and 64 / 8 = 8. The rows of 512 characters are also the longest texts the reader
  // takes.
  EXPECT_EQ(strategy.get_tile_columns(), 32);
  EXPECT_EQ(strategy.get_tile_rows(), 8);

  // A line far longer than 256 characters is read whole, its texts uncut.
  path = write_temp_file("xpm_ok3.xpm", "/* XPM */\n\"8 8 1 1\" " + std::string(300, ' ') + "\"a c red\"" +
                                            std::string(8 * 11, ' ') +
                                            "\"aaaaaaaa\"\"aaaaaaaa\"\"aaaaaaaa\"\"aaaaaaaa\""
                                            "\"aaaaaaaa\"\"aaaaaaaa\"\"aaaaaaaa\"\"aaaaaaaa\"");
  // Apart from the header the whole picture is one line of 487 characters: values 9, a blank, 300
  // blanks, colour 9, 88 blanks and eight rows of 10. Texts are found by their quotes, so neither
  // commas nor line ends are needed between them.
  EXPECT_TRUE(strategy.read_xpm_file(path.c_str()));
}

TEST(TeamGraphicReader, RefusesMalformedFilesAndLeavesNoPicture) {
  // Returns a row builder for the given width. The inner lambda holds width by value, because the
  // outer call has ended by the time make_xpm uses the builder.
  auto rows = [](int width) { return [width](int) { return plain_row(width); }; };
  // Forty keys with texts of 100 characters each (the key, " c " and 96 more) come to 4080
  // characters with their quotes. The values and eight rows of a tile take that past 4096.
  const std::string many_colours = [] {
    const std::string keys = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMN";
    std::string s;
    for (char k : keys) {
      s += "\"" + std::string(1, k) + " c " + std::string(96, 'c') + "\"";
    }
    return s;
  }();
  // The sizes lie just outside the limits: 7 and 257 for the width, 7 and 65 for the height, 0 and
  // 257 for the colours. The other cases break the agreement between the values and the texts
  // after them.
  struct Case {
    const char* name;
    std::string text;
  } cases[] = {
      {"width 7", make_xpm("7 8 1 1", {"a c red"}, 8, rows(7))},
      {"width 257", make_xpm("257 8 1 1", {"a c red"}, 8, rows(257))},
      {"height 65", make_xpm("8 65 1 1", {"a c red"}, 65, rows(8))},
      {"height 7", make_xpm("8 7 1 1", {"a c red"}, 7, rows(8))},
      {"no colour", make_xpm("8 8 0 1", {}, 8, rows(8))},
      {"257 colours", make_xpm("8 8 257 1", std::vector<std::string>(257, "a c red"), 8, rows(8))},
      {"3 characters per pixel", make_xpm("8 8 1 3", {"aaa c red"}, 8, rows(24))},
      {"three values", make_xpm("8 8 1", {"a c red"}, 8, rows(8))},
      {"five values", make_xpm("8 8 1 1 0", {"a c red"}, 8, rows(8))},
      {"values not numbers", make_xpm("8 x 1 1", {"a c red"}, 8, rows(8))},
      {"one row fewer", make_xpm("8 8 1 1", {"a c red"}, 7, rows(8))},
      {"an extra text", make_xpm("8 8 1 1", {"a c red"}, 9, rows(8))},
      {"a row shorter than the width",
       make_xpm("16 8 1 1", {"a c red"}, 8, [](int y) { return plain_row(y == 3 ? 15 : 16); })},
      {"rows shorter for 2 characters per pixel", make_xpm("8 8 1 2", {"aa c red"}, 8, rows(8))},
      {"a text over 512 characters", make_xpm("8 8 1 1", {std::string(513, 'c')}, 8, rows(8))},
      {"an unterminated text", make_xpm("8 8 1 1", {"a c red"}, 8, rows(8)) + "\"abc"},
      // The line end would go into the team_graphic command as it stands.
      {"a text over a line end", make_xpm("8 8 1 1", {"a c\nred"}, 8, rows(8))},
      {"a line longer than any picture's row",
       make_xpm("8 8 1 1", {"a c red"}, 8, rows(8)) + std::string(1100, ' ')},
      {"tile command over 4096 bytes", "/* XPM */\n\"8 8 40 1\"" + many_colours + std::string(8 * 10, ' ') +
                                           [] {
                                             std::string s;
                                             for (int i = 0; i < 8; i++) {
                                               s += "\"aaaaaaaa\"";
                                             }
                                             return s;
                                           }()},
      {"no text at all", "static char* x[] = {};\n"},
      {"empty file", ""},
  };
  // One reader serves all the cases, so anything a refused file left behind would meet the next
  // one.
  CZorvStrategy strategy(nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string path = write_temp_file("xpm_bad.xpm", c.text);
    // Asks for a refusal and not for its reason; the tests below compare the reasons.
    EXPECT_FALSE(strategy.read_xpm_file(path.c_str()));
    // Cleaning must also work right after a refused read. The checks below then find no lines and
    // no tiles.
    strategy.clean_xpm();
    EXPECT_FALSE(strategy.get_xpm()->loaded);
    EXPECT_EQ(strategy.get_xpm()->colour_lines, nullptr);
    EXPECT_EQ(strategy.get_tile_columns(), 0);
  }
  EXPECT_FALSE(strategy.read_xpm_file("/nonexistent/zorvgraphic.xpm"));
  EXPECT_STREQ(strategy.get_xpm_refusal(), "no such file");
  // A file that never ends is not read at all.
  EXPECT_FALSE(strategy.read_xpm_file("/dev/zero"));
  // The reason shows that the kind of file decided. /dev/zero is a device that gives bytes without
  // end, so a size check made while reading would come too late to give this answer.
  EXPECT_STREQ(strategy.get_xpm_refusal(), "not a regular file");
}

// What the tiles would carry unasked is refused with its reason; the picture
// the server would show cut is taken, and its rest named.
TEST(TeamGraphicReader, ImplausiblePicturesAreRefusedWithTheirReason) {
  auto rows = [](int width) { return [width](int) { return plain_row(width); }; };
  // A complete picture apart from its header. The cases can then put the header in front, put it
  // second or leave it out, and nothing else differs.
  std::string texts_only = "\"8 8 1 1\"\n\"a c red\"\n";
  for (int y = 0; y < 8; y++) {
    texts_only += "\"aaaaaaaa\"\n";
  }
  // The colours try the limit of 40 characters from both sides. Two words of 20 with a blank
  // between them count as 41 and are refused; a symbolic name of exactly 40 is taken.
  struct Case {
    const char* name;
    std::string text;
    const char* refusal;  // null: read
  } cases[] = {
      {"quoted strings without the header", texts_only, "its first line is not the XPM header /* XPM */"},
      {"the header after another line", "\n/* XPM */\n" + texts_only,
       "its first line is not the XPM header /* XPM */"},
      {"the header", "/* XPM */\n" + texts_only, nullptr},
      {"the header with a carriage return", "/* XPM */\r\n" + texts_only, nullptr},
      {"a colour of 480 characters", make_xpm("8 8 1 1", {"a c " + std::string(480, 'r')}, 8, rows(8)),
       "colour line 1 has a colour of 480 characters; a colour has at most 40"},
      {"a colour of many words",
       make_xpm("8 8 1 1", {"a c " + std::string(20, 'r') + " " + std::string(20, 'r')}, 8, rows(8)),
       "colour line 1 has a colour of 41 characters; a colour has at most 40"},
      {"the longest colour name",
       make_xpm("8 8 2 1", {"a c light goldenrod yellow", "b s " + std::string(40, 's') + " c #ffffffffffff"},
                8, rows(8)),
       nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new reader for each case, so an empty refusal comes from this read and not from an earlier
    // one.
    CZorvStrategy strategy(nullptr);
    const std::string path = write_temp_file("xpm_implausible.xpm", c.text);
    EXPECT_EQ(strategy.read_xpm_file(path.c_str()), c.refusal == nullptr);
    // After a successful read the refusal is an empty string, not null, so it can be printed or
    // compared without a check.
    EXPECT_STREQ(strategy.get_xpm_refusal(), c.refusal == nullptr ? "" : c.refusal);
  }

  // 8 by 12 and 12 by 8: one tile each, the rest named with the rows or
  // columns no tile carries.
  struct Rest {
    const char* values;
    int width;
    int height;
    // What the reader prints after "team graphic" and the path, or null when the tiles cover the
    // picture. A picture of 20 columns has two tiles, columns 1 to 16, so 17 to 20 are named. The
    // @ stands for the path in a second line.
    const char* note;
  } rests[] = {
      {"8 12 1 1", 8, 12, ": its 12 rows are 1 whole tile of 8; rows 9 to 12 are not sent.\n"},
      {"12 8 1 1", 12, 8, ": its 12 columns are 1 whole tile of 8; columns 9 to 12 are not sent.\n"},
      {"20 20 1 1", 20, 20,
       ": its 20 columns are 2 whole tiles of 8; columns 17 to 20 are not sent.\n"
       "team graphic @: its 20 rows are 2 whole tiles of 8; rows 17 to 20 are not sent.\n"},
      {"16 8 1 1", 16, 8, nullptr},
  };
  for (const Rest& r : rests) {
    SCOPED_TRACE(r.values);
    CZorvStrategy strategy(nullptr);
    const std::string path =
        write_temp_file("xpm_rest.xpm", make_xpm(r.values, {"a c red"}, r.height, rows(r.width)));
    // Started after the file is written, so that the text compared below is the reader's own.
    testing::internal::CaptureStdout();
    EXPECT_TRUE(strategy.read_xpm_file(path.c_str()));
    std::string expected;
    if (r.note != nullptr) {
      expected = std::string("team graphic ") + path + r.note;
      // Each search starts again from the front, so the loop ends only when the path itself holds
      // no @.
      for (size_t at = expected.find('@'); at != std::string::npos; at = expected.find('@')) {
        expected.replace(at, 1, path);
      }
    }
    // With no note the expected text is empty: a picture that divides into whole tiles is read
    // without a word.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), expected);
    EXPECT_EQ(strategy.get_tile_columns(), r.width / 8);
    EXPECT_EQ(strategy.get_tile_rows(), r.height / 8);
  }
}

TEST(TeamGraphicReader, TileTextCarriesTheTilesRowsAndColumns) {
  // 16 by 16, 2 colours, a checker board; column 8 of rows 8..15 is marked
  // so that a tile cut from the wrong place shows.
  auto row = [](int y) {
    // Neighbouring pixels differ both along a row and down a column, so a cut that is off by one
    // pixel in either direction changes the text.
    std::string s;
    for (int x = 0; x < 16; x++) {
      s += static_cast<char>((x + y) % 2 == 0 ? 'a' : 'b');
    }
    if (y >= 8) {
      // Column 8 is the first column of tile 1, so the mark must come first in each row of tile
      // (1, 1).
      s[8] = 'c';
    }
    return s;
  };
  std::string path =
      write_temp_file("xpm_tile.xpm", make_xpm("16 16 3 1", {"a c red", "b c blue", "c c green"}, 16, row));
  CZorvStrategy strategy(nullptr);
  ASSERT_TRUE(strategy.read_xpm_file(path.c_str()));
  char text[4096];
  ASSERT_TRUE(strategy.get_tile_text(1, 1, text, sizeof(text)));
  // The tile has its own values, 8 by 8 and not 16 by 16, but keeps the number of colours and
  // repeats each colour line. The texts follow one another with nothing between them.
  const std::string head = "\"8 8 3 1\"\"a c red\"\"b c blue\"\"c c green\"";
  std::string expected = head;
  for (int y = 8; y < 16; y++) {
    // Tile (1, 1) covers columns 8 to 15 of rows 8 to 15.
    expected += "\"" + row(y).substr(8, 8) + "\"";
  }
  EXPECT_EQ(std::string(text), expected);
  // Written out by hand, since expected above is built with the same row function as the picture.
  // Ten characters are one row of 8 pixels and its two quotes.
  EXPECT_EQ(std::string(text).substr(head.size(), 10), "\"cbababab\"");

  ASSERT_TRUE(strategy.get_tile_text(0, 0, text, sizeof(text)));
  EXPECT_EQ(std::string(text).substr(head.size(), 10), "\"abababab\"");

  // Outside the picture, or a buffer too small: refused, text empty.
  for (auto [x, y] : {std::pair{2, 0}, std::pair{0, 2}, std::pair{-1, 0}, std::pair{0, -1}}) {
    EXPECT_FALSE(strategy.get_tile_text(x, y, text, sizeof(text)));
    EXPECT_STREQ(text, "");
  }
  // The values and colours take 39 characters, so 40 bytes hold them and the terminator but no
  // row. The text must come back empty rather than cut off after the colours.
  EXPECT_FALSE(strategy.get_tile_text(0, 0, text, 40));
  EXPECT_STREQ(text, "");
}

TEST(TeamGraphicReader, RestOfFewerThanEightPixelsIsNoTile) {
  std::string path = write_temp_file(
      "xpm_rest.xpm", make_xpm("20 10 1 1", {"a c red"}, 10, [](int) { return plain_row(20); }));
  CZorvStrategy strategy(nullptr);
  ASSERT_TRUE(strategy.read_xpm_file(path.c_str()));
  // 20 / 8 gives 2 and leaves 4 columns; 10 / 8 gives 1 and leaves 2 rows.
  EXPECT_EQ(strategy.get_tile_columns(), 2);
  EXPECT_EQ(strategy.get_tile_rows(), 1);
  char text[4096];
  EXPECT_TRUE(strategy.get_tile_text(1, 0, text, sizeof(text)));
  // Tile 2 would start at column 16 and find 4 pixels where it needs 8. It is refused, not filled
  // up.
  EXPECT_FALSE(strategy.get_tile_text(2, 0, text, sizeof(text)));
  EXPECT_FALSE(strategy.get_tile_text(0, 1, text, sizeof(text)));
}

// A tile goes to the server as the file's texts stand: each holds only the
// picture's own characters and colours, and nothing in it can end the text or
// the command early. Each refusal says which text and why.
TEST(TeamGraphicReader, TilesCarryOnlyThePicturesOwnTexts) {
  // Takes the pixel character instead of a width, so a case can use the very character its colour
  // line defines.
  auto rows = [](char pixel) { return [pixel](int) { return std::string(8, pixel); }; };
  const std::string cannot_carry =
      "holds a character a tile cannot carry (a quote, a parenthesis, a backslash or one that is not "
      "printable)";
  const std::string not_colour = "is not the characters of a pixel, a blank and a colour";
  std::string with_nul = make_xpm("8 8 1 1", {"a c red"}, 8, rows('a'));
  // Puts the zero byte after the opening quote and four pixels of the first row. The form with a
  // count is needed, since a zero byte given as a C string would insert nothing.
  with_nul.insert(with_nul.find("\"aaaaaaaa\"") + 5, 1, '\0');
  struct Case {
    const char* name;
    std::string text;
    // Compared word for word with the reader's refusal, so a change of its wording must be made
    // here as well. Colour lines and rows are counted from 1.
    std::string reason;
  };
  // A colour line is the pixel's characters, a blank, then pairs of context and colour. With two
  // characters per pixel "a c red" fails because its key is "a " and the next character is c, not
  // a blank; "a c red m" fails because the context m has no colour after it.
  const Case cases[] = {
      // (team_graphic (0 0 "8 8 1 1"". c #1f3a93)(bye"...: a tile that closes
      // the command and opens another.
      {"a colour that closes the command", make_xpm("8 8 1 1", {". c #1f3a93)(bye"}, 8, rows('.')),
       "colour line 1 " + cannot_carry},
      // The line "a c "red", ends the text after "a c ".
      {"a stray double quote in a colour line", make_xpm("8 8 1 1", {"a c \"red"}, 8, rows('a')),
       "colour line 1 " + not_colour},
      {"an empty colour", make_xpm("8 8 1 1", {"a c "}, 8, rows('a')), "colour line 1 " + not_colour},
      {"an empty colour line", make_xpm("8 8 2 1", {"a c red", ""}, 8, rows('a')),
       "colour line 2 " + not_colour},
      {"a colour without its context", make_xpm("8 8 1 1", {"a red"}, 8, rows('a')),
       "colour line 1 " + not_colour},
      {"a context without its colour", make_xpm("8 8 1 1", {"a c red m"}, 8, rows('a')),
       "colour line 1 " + not_colour},
      {"a pixel key of the wrong width",
       make_xpm("8 8 1 2", {"a c red"}, 8, [](int) { return std::string(16, 'a'); }),
       "colour line 1 " + not_colour},
      {"a colour defined twice", make_xpm("8 8 2 1", {"a c red", "a c blue"}, 8, rows('a')),
       "colour line 2 defines the characters of a pixel a second time"},
      {"a backslash as a pixel", make_xpm("8 8 1 1", {"\\ c red"}, 8, rows('\\')),
       "colour line 1 " + cannot_carry},
      {"pixels of a colour never defined",
       make_xpm("8 8 1 1", {"a c red"}, 8, [](int y) { return std::string(8, y == 4 ? 'b' : 'a'); }),
       "row 5 has a pixel of a colour it does not define"},
      {"a byte 0xFF as a pixel",
       make_xpm("8 8 1 1", {"a c red"}, 8,
                [](int y) { return y == 2 ? std::string(7, 'a') + "\xff" : std::string(8, 'a'); }),
       "row 3 " + cannot_carry},
      {"a tab in a row",
       make_xpm("8 8 1 1", {"a c red"}, 8,
                [](int y) { return y == 0 ? std::string("aaaa\taaa") : std::string(8, 'a'); }),
       "row 1 " + cannot_carry},
      {"a row longer than the width",
       make_xpm("8 8 1 1", {"a c red"}, 8, [](int y) { return std::string(y == 0 ? 9 : 8, 'a'); }),
       "row 1 is not 8 pixels of 1 character"},
      {"a row shorter than the width",
       make_xpm("8 8 1 1", {"a c red"}, 8, [](int y) { return std::string(y == 7 ? 7 : 8, 'a'); }),
       "row 8 is not 8 pixels of 1 character"},
      {"one text too many", make_xpm("8 8 1 1", {"a c red"}, 9, rows('a')),
       "it has more than the 8 rows of its values"},
      // A NUL byte discards its line: the picture is refused for it, not for a
      // line's length.
      {"a line with a NUL byte", with_nul, "a line holds a NUL byte"},
  };
  // The reader is shared, so each read must replace the reason left by the case before.
  CZorvStrategy strategy(nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = write_temp_file("xpm_texts.xpm", c.text);
    // What the reader prints is taken and dropped; this test compares the stored reason alone.
    testing::internal::CaptureStdout();
    EXPECT_FALSE(strategy.read_xpm_file(path.c_str()));
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(std::string(strategy.get_xpm_refusal()), c.reason);
    strategy.clean_xpm();
  }
  // What a picture may hold: colours of several contexts and of several words,
  // two characters a pixel, a blank among them.
  const std::string path =
      write_temp_file("xpm_colours.xpm",
                      make_xpm("8 8 3 2", {"a  c red", " b s background c light blue", "#. m white g4 None"},
                               8, [](int) { return std::string("a  b#.a  b#.a  b"); }));
  // The keys are "a ", " b" and "#.", so a blank can be either half of a pixel and the lines
  // cannot simply be split at blanks. The row has 16 characters, 8 pixels of two. If the read
  // fails, the reader's reason is printed with the failure.
  EXPECT_TRUE(strategy.read_xpm_file(path.c_str())) << strategy.get_xpm_refusal();
}
