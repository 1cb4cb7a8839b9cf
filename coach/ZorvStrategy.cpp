// The team graphic: its XPM file and the texts of its tiles.
#include "coach/ZorvStrategy.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "coach/ZorvBasicCommands.h"
#include "frame/ZorvTextFile.h"

namespace {

// Reads exactly four integers separated by blanks; false on anything else.
bool read_xpm_values(const char* text, int values[4]) {
  const char* p = text;
  for (int i = 0; i < 4; i++) {
    char* end = nullptr;
    long v = std::strtol(p, &end, 10);
    if (end == p || v < -100000 || v > 100000) {
      return false;
    }
    values[i] = static_cast<int>(v);
    p = end;
  }
  while (*p == ' ' || *p == '\t') {
    p++;
  }
  return *p == '\0';
}

// A character a tile may carry: printable, and neither a quote, a parenthesis
// nor a backslash, any of which could end the text or the command early.
bool is_tile_character(char c) {
  const unsigned char u = static_cast<unsigned char>(c);
  return u >= 0x20 && u < 0x7f && c != '"' && c != '(' && c != ')' && c != '\\';
}

bool is_colour_context(const char* word, int length) {
  return (length == 1 && (word[0] == 'c' || word[0] == 'm' || word[0] == 's' || word[0] == 'g')) ||
         (length == 2 && word[0] == 'g' && word[1] == '4');
}

// After a pixel's characters and a blank, a colour line holds pairs of a context
// ("c", "m", "s", "g" or "g4") and a colour of one word or more:
//   "a c #1f3a93", "b c None", "c s background c light blue"
// *longest is the length of its longest colour, its inner blanks included.
bool is_colour_definition(const char* text, int* longest) {
  bool any_pair = false;
  bool want_colour = false;  // a context was read and its colour not yet
  bool first = true;
  const char* colour = nullptr;  // the first word of the colour being read
  *longest = 0;
  for (const char* c = text;;) {
    while (*c == ' ') {
      c++;
    }
    if (*c == '\0') {
      break;
    }
    const char* word = c;
    while (*c != '\0' && *c != ' ') {
      c++;
    }
    const bool context = is_colour_context(word, static_cast<int>(c - word));
    // The line opens with a context, and no context follows one without its colour.
    if (context ? want_colour : first) {
      return false;
    }
    if (context) {
      colour = nullptr;
    } else {
      colour = colour != nullptr ? colour : word;
      *longest = std::max(*longest, static_cast<int>(c - colour));
    }
    want_colour = context;
    any_pair = any_pair || !context;
    first = false;
  }
  return any_pair && !want_colour;
}

// The header an XPM file opens with, on a line of its own.
bool is_xpm_header(const char* line) {
  while (*line == ' ' || *line == '\t') {
    line++;
  }
  const char* header = "/* XPM */";
  if (std::strncmp(line, header, std::strlen(header)) != 0) {
    return false;
  }
  line += std::strlen(header);
  while (*line == ' ' || *line == '\t' || *line == '\r') {
    line++;
  }
  return *line == '\0';
}

// The index of a pixel's characters in the table of defined colours.
int pixel_key(const char* pixel, int chars_per_pixel) {
  int key = static_cast<unsigned char>(pixel[0]);
  if (chars_per_pixel == 2) {
    key = key * 256 + static_cast<unsigned char>(pixel[1]);
  }
  return key;
}

char* copy_text(const char* text, int length) {
  char* copy = new char[length + 1];
  std::memcpy(copy, text, length);
  copy[length] = '\0';
  return copy;
}

}  // namespace

CZorvStrategy::CZorvStrategy(CZorvClassPointers* pClassPointers) : m_pClassPointers(pClassPointers) {
  init_strategy();
}

CZorvStrategy::~CZorvStrategy() {
  clean_xpm();
}

void CZorvStrategy::init_strategy() {
  m_XpmInfo = _XpmInfo{false, 0, 0, 0, 0, nullptr, nullptr};
}

void CZorvStrategy::clean_xpm() {
  m_DefinedColours.clear();
  if (m_XpmInfo.colour_lines != nullptr) {
    for (int i = 0; i < m_XpmInfo.colours; i++) {
      delete[] m_XpmInfo.colour_lines[i];
    }
  }
  if (m_XpmInfo.pixel_rows != nullptr) {
    for (int i = 0; i < m_XpmInfo.height; i++) {
      delete[] m_XpmInfo.pixel_rows[i];
    }
  }
  delete[] m_XpmInfo.colour_lines;
  delete[] m_XpmInfo.pixel_rows;
  init_strategy();
}

// Text 0 holds the values, texts 1..colours the colour lines, then the rows.
bool CZorvStrategy::store_text(int index, const char* text, int length) {
  _XpmInfo& xpm = m_XpmInfo;
  if (index == 0) {
    int v[4];
    if (!read_xpm_values(text, v)) {
      m_strXpmRefusal = "its values are not 8..256 by 8..64 pixels of 1..256 colours";
      return false;
    }
    if (v[0] < 8 || v[0] > 256 || v[1] < 8 || v[1] > 64 || v[2] < 1 || v[2] > 256 || v[3] < 1 || v[3] > 2) {
      m_strXpmRefusal = "its values are not 8..256 by 8..64 pixels of 1..256 colours";
      return false;
    }
    m_DefinedColours.assign(v[3] == 1 ? 256 : 256 * 256, false);
    xpm.width = v[0];
    xpm.height = v[1];
    xpm.colours = v[2];
    xpm.chars_per_pixel = v[3];
    xpm.colour_lines = new char*[xpm.colours]();
    xpm.pixel_rows = new char*[xpm.height]();
    return true;
  }
  // Every text goes into the tiles as it stands: nothing in it may end the
  // command early.
  for (int i = 0; i < length; i++) {
    if (!is_tile_character(text[i])) {
      return refuse_text(index,
                         "holds a character a tile cannot carry (a quote, a parenthesis, a backslash "
                         "or one that is not printable)");
    }
  }
  if (index <= xpm.colours) {
    const int cpp = xpm.chars_per_pixel;
    int longest = 0;
    if (length <= cpp || text[cpp] != ' ' || !is_colour_definition(text + cpp, &longest)) {
      return refuse_text(index, "is not the characters of a pixel, a blank and a colour");
    }
    // The longest colour names are some 20 characters ("light goldenrod
    // yellow"), a colour number 13 ("#rrrrggggbbbb"): a longer one is no
    // colour, and every colour line goes into every tile.
    if (longest > MAX_COLOUR_LENGTH) {
      char reason[80];
      std::snprintf(reason, sizeof(reason), "has a colour of %d characters; a colour has at most %d", longest,
                    MAX_COLOUR_LENGTH);
      return refuse_text(index, reason);
    }
    const int key = pixel_key(text, cpp);
    if (m_DefinedColours[key]) {
      return refuse_text(index, "defines the characters of a pixel a second time");
    }
    m_DefinedColours[key] = true;
    xpm.colour_lines[index - 1] = copy_text(text, length);
    return true;
  }
  int row = index - 1 - xpm.colours;
  if (row >= xpm.height) {
    std::snprintf(m_strXpmRefusalText, sizeof(m_strXpmRefusalText),
                  "it has more than the %d rows of its values", xpm.height);
    m_strXpmRefusal = m_strXpmRefusalText;
    return false;
  }
  // A tile takes 8 * chars_per_pixel characters from each of its rows: a row
  // of another length is not the picture its values describe.
  if (length != xpm.width * xpm.chars_per_pixel) {
    char reason[64];
    std::snprintf(reason, sizeof(reason), "is not %d pixels of %d character%s", xpm.width,
                  xpm.chars_per_pixel, xpm.chars_per_pixel == 1 ? "" : "s");
    return refuse_text(index, reason);
  }
  for (int x = 0; x < length; x += xpm.chars_per_pixel) {
    if (!m_DefinedColours[pixel_key(text + x, xpm.chars_per_pixel)]) {
      return refuse_text(index, "has a pixel of a colour it does not define");
    }
  }
  xpm.pixel_rows[row] = copy_text(text, length);
  return true;
}

// "colour line 2 is not ...", "row 5 has ...": the text by its place in the picture.
bool CZorvStrategy::refuse_text(int index, const char* reason) {
  const _XpmInfo& xpm = m_XpmInfo;
  if (index <= xpm.colours) {
    std::snprintf(m_strXpmRefusalText, sizeof(m_strXpmRefusalText), "colour line %d %s", index, reason);
  } else {
    std::snprintf(m_strXpmRefusalText, sizeof(m_strXpmRefusalText), "row %d %s", index - xpm.colours, reason);
  }
  m_strXpmRefusal = m_strXpmRefusalText;
  return false;
}

bool CZorvStrategy::read_xpm_file(const char* path) {
  clean_xpm();
  m_strXpmRefusal = "";
  CZorvTextFile file(path, "team graphic", XPM_LINE_SIZE);
  if (!file.is_open()) {
    m_strXpmRefusal = file.why_not();
    return false;
  }
  char line[XPM_LINE_SIZE];
  char text[MAX_TEXT_LENGTH + 1];
  int length = 0;
  bool inside = false;
  int count = 0;
  bool ok = true;
  while (ok && file.next_line(line)) {
    // A discarded line leaves the texts after it out of place: its reason is
    // the picture's.
    if (file.refusals() > 0) {
      break;
    }
    // Quoted texts alone are no picture: a file without the header may be any
    // text of quoted strings.
    if (file.line_number() == 1 && !is_xpm_header(line)) {
      m_strXpmRefusal = "its first line is not the XPM header /* XPM */";
      ok = false;
      break;
    }
    for (const char* c = line; ok && *c != '\0'; c++) {
      if (*c == '"') {
        if (inside) {
          text[length] = '\0';
          ok = store_text(count, text, length);
          count++;
          length = 0;
        }
        inside = !inside;
      } else if (inside) {
        if (length == MAX_TEXT_LENGTH) {
          m_strXpmRefusal = "a quoted text is longer than 512 characters";
          ok = false;
        } else {
          text[length++] = *c;
        }
      }
    }
    // The texts go into the command as they stand: a line end inside one would
    // break it.
    if (ok && inside) {
      m_strXpmRefusal = "a quoted text does not end on its line";
      ok = false;
    }
  }
  if (ok && file.passed_bound()) {
    m_strXpmRefusal = "it is longer than a picture can be";
    ok = false;
  }
  if (ok && file.refusals() > 0) {
    m_strXpmRefusal =
        file.discarded_nul() ? "a line holds a NUL byte" : "a line is longer than a picture's row can be";
    ok = false;
  }
  if (ok && (count == 0 || count != 1 + m_XpmInfo.colours + m_XpmInfo.height)) {
    m_strXpmRefusal = "the colours or rows do not match its values";
    ok = false;
  }
  if (ok && !tile_commands_fit()) {
    m_strXpmRefusal = "its tiles do not fit a team_graphic command";
    ok = false;
  }
  if (!ok) {
    return false;
  }
  m_XpmInfo.loaded = true;
  // Only whole tiles are sent; the rest is named, not dropped unsaid.
  const int width = m_XpmInfo.width;
  const int height = m_XpmInfo.height;
  if (width % TILE_SIZE != 0) {
    file.say("its %d columns are %d whole tile%s of %d; columns %d to %d are not sent", width,
             width / TILE_SIZE, width / TILE_SIZE == 1 ? "" : "s", TILE_SIZE,
             width / TILE_SIZE * TILE_SIZE + 1, width);
  }
  if (height % TILE_SIZE != 0) {
    file.say("its %d rows are %d whole tile%s of %d; rows %d to %d are not sent", height, height / TILE_SIZE,
             height / TILE_SIZE == 1 ? "" : "s", TILE_SIZE, height / TILE_SIZE * TILE_SIZE + 1, height);
  }
  return true;
}

int CZorvStrategy::get_tile_columns() const {
  return m_XpmInfo.loaded ? m_XpmInfo.width / TILE_SIZE : 0;
}

int CZorvStrategy::get_tile_rows() const {
  return m_XpmInfo.loaded ? m_XpmInfo.height / TILE_SIZE : 0;
}

// Every tile text has the same length; the command with the widest coordinates
// must fit the command buffer with its NUL.
bool CZorvStrategy::tile_commands_fit() const {
  const _XpmInfo& xpm = m_XpmInfo;
  int length = std::snprintf(nullptr, 0, "\"8 8 %d %d\"", xpm.colours, xpm.chars_per_pixel);
  for (int i = 0; i < xpm.colours; i++) {
    length += static_cast<int>(std::strlen(xpm.colour_lines[i])) + 2;
  }
  length += TILE_SIZE * (TILE_SIZE * xpm.chars_per_pixel + 2);
  int column = xpm.width / TILE_SIZE - 1;
  int row = xpm.height / TILE_SIZE - 1;
  return CZorvBasicCommands::get_team_graphic_command_length(column, row, length) <
         CZorvBasicCommands::TEAM_GRAPHIC_COMMAND_SIZE;
}

bool CZorvStrategy::get_tile_text(int column, int row, char* text, int size) const {
  if (text == nullptr || size <= 0) {
    return false;
  }
  text[0] = '\0';
  const _XpmInfo& xpm = m_XpmInfo;
  if (!xpm.loaded || column < 0 || row < 0 || column >= get_tile_columns() || row >= get_tile_rows()) {
    return false;
  }
  int used = std::snprintf(text, size, "\"8 8 %d %d\"", xpm.colours, xpm.chars_per_pixel);
  for (int i = 0; i < xpm.colours && used < size; i++) {
    used += std::snprintf(text + used, size - used, "\"%s\"", xpm.colour_lines[i]);
  }
  int width = TILE_SIZE * xpm.chars_per_pixel;
  for (int y = row * TILE_SIZE; y < (row + 1) * TILE_SIZE && used < size; y++) {
    used += std::snprintf(text + used, size - used, "\"%.*s\"", width, xpm.pixel_rows[y] + column * width);
  }
  if (used >= size) {
    text[0] = '\0';
    return false;
  }
  return true;
}
