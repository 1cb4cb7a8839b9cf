// The coach's strategy: the team graphic read from its XPM file, sent tile by tile.
#pragma once

#include <vector>

class CZorvClassPointers;

// Our team graphic as read from its XPM file.
struct _XpmInfo {
  bool loaded;          // a picture was read completely
  int width;            // pixels, 8..256
  int height;           // pixels, 8..64
  int colours;          // number of colour lines, 1..256
  int chars_per_pixel;  // 1 or 2
  char** colour_lines;  // `colours` texts, each allocated on its own
  char** pixel_rows;    // `height` texts, each width * chars_per_pixel characters or more
};

// The coach's strategy: nothing but the store of our team graphic, read at
// start-up and sent to the server tile by tile by the receive thread.
class CZorvStrategy {
 public:
  static constexpr int TILE_SIZE = 8;           // pixels a tile is wide and high
  static constexpr int MAX_TEXT_LENGTH = 512;   // characters of one quoted text of the file
  static constexpr int MAX_COLOUR_LENGTH = 40;  // characters of one colour of a colour line
  // A line of the file: a row of the widest picture, its quotes and more.
  static constexpr int XPM_LINE_SIZE = 1024;

  explicit CZorvStrategy(CZorvClassPointers* pClassPointers);
  virtual ~CZorvStrategy();
  CZorvStrategy(const CZorvStrategy&) = delete;
  CZorvStrategy& operator=(const CZorvStrategy&) = delete;

  void init_strategy();

  // Reads the XPM file at path. Only the texts between double quotes count: the
  // values text "width height colours chars_per_pixel", the colour lines, then
  // the pixel rows, for example
  //   static char* zorv[] = { "16 8 2 1", "a c #ffffff", "b c #000000",
  //                           "aaaaaaaabbbbbbbb", ... };
  // True when the whole picture was read; on false the caller frees what was
  // built with clean_xpm(). What the tiles carry is checked: a colour line is a
  // pixel's characters (defined once), a blank and a colour; a row is exactly
  // width pixels, each of a defined colour; no text holds a character that could
  // end the tile's text or the command early (a quote, a parenthesis, a
  // backslash, one that is not printable). A picture whose tile command would
  // not fit the command buffer is refused; so is a colour longer than
  // MAX_COLOUR_LENGTH, a quoted text that does not end on its line, a line
  // discarded by CZorvTextFile, a file whose first line is not the header
  // "/* XPM */", and a file that is not a regular file or passes its bounds.
  // get_xpm_refusal() then says why. A picture read whole whose width or
  // height is not a multiple of 8 is taken; its rest, which no tile carries,
  // is named on standard output ("team graphic PATH: its 12 rows are 1 whole
  // tile of 8; rows 9 to 12 are not sent.").
  bool read_xpm_file(const char* path);
  const char* get_xpm_refusal() const { return m_strXpmRefusal; }

  // Frees the picture and returns the record to its empty state.
  void clean_xpm();

  _XpmInfo* get_xpm() { return &m_XpmInfo; }

  // Number of whole tiles in a row of tiles and of rows of tiles; 0 when no
  // picture is loaded. A rest of fewer than 8 pixels is never sent.
  int get_tile_columns() const;
  int get_tile_rows() const;

  // Writes the XPM text of tile (column, row) into text: the values text
  // "8 8 colours chars_per_pixel", every colour line and the tile's 8 pixel rows,
  // each between double quotes, without blanks between them. False, with text
  // empty, when no picture is loaded, the tile lies outside the picture or the
  // text would not fit in size bytes.
  bool get_tile_text(int column, int row, char* text, int size) const;

 private:
  bool store_text(int index, const char* text, int length);
  bool refuse_text(int index, const char* reason);
  bool tile_commands_fit() const;

  [[maybe_unused]] CZorvClassPointers* m_pClassPointers;
  _XpmInfo m_XpmInfo;
  const char* m_strXpmRefusal = "";
  char m_strXpmRefusalText[160] = "";
  // While a picture is read: the pixels' characters its colour lines define, by
  // pixel_key (256 entries for one character a pixel, 65536 for two).
  std::vector<bool> m_DefinedColours;
};
