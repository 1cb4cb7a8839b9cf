// The coach's team graphic: the XPM file read and cut into 8 by 8 tiles.
#include "coach/ZorvStrategy.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "coach/ZorvBasicCommands.h"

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
      return false;
    }
    if (v[0] < 8 || v[0] > 256 || v[1] < 8 || v[1] > 64 || v[2] < 1 || v[2] > 256 || v[3] < 1 || v[3] > 2) {
      return false;
    }
    xpm.width = v[0];
    xpm.height = v[1];
    xpm.colours = v[2];
    xpm.chars_per_pixel = v[3];
    xpm.colour_lines = new char*[xpm.colours]();
    xpm.pixel_rows = new char*[xpm.height]();
    return true;
  }
  if (index <= xpm.colours) {
    xpm.colour_lines[index - 1] = copy_text(text, length);
    return true;
  }
  int row = index - 1 - xpm.colours;
  if (row >= xpm.height) {
    return false;
  }
  // A tile takes 8 * chars_per_pixel characters from each of its rows: a row
  // shorter than the picture's width would leave a tile without its pixels.
  if (length < xpm.width * xpm.chars_per_pixel) {
    return false;
  }
  xpm.pixel_rows[row] = copy_text(text, length);
  return true;
}

bool CZorvStrategy::read_xpm_file(const char* path) {
  clean_xpm();
  if (path == nullptr) {
    return false;
  }
  FILE* file = std::fopen(path, "r");
  if (file == nullptr) {
    return false;
  }
  char line[256];
  char text[MAX_TEXT_LENGTH + 1];
  int length = 0;
  bool inside = false;
  int count = 0;
  bool ok = true;
  while (ok && std::fgets(line, sizeof(line), file) != nullptr) {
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
          ok = false;
        } else {
          text[length++] = *c;
        }
      }
    }
  }
  std::fclose(file);
  if (!ok || inside || count == 0 || count != 1 + m_XpmInfo.colours + m_XpmInfo.height) {
    return false;
  }
  if (!tile_commands_fit()) {
    return false;
  }
  m_XpmInfo.loaded = true;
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
