// The word rules of the team strategy and score message files.
#include "decision/strategy/ZorvStrategyText.h"

#include <cstdio>

namespace ZorvStrategyText {

namespace {

// Skips at most one colon, so " : : ON" gives ": ON" and " ON" gives "ON"; the result points into
// the caller's text.
const char* shown_value(const char* value_part) {
  while (*value_part == ' ' || *value_part == '\t') {
    value_part++;
  }
  if (*value_part == ':') {
    value_part++;
    while (*value_part == ' ' || *value_part == '\t') {
      value_part++;
    }
  }
  return value_part;
}

}  // namespace

void refuse_value(CZorvTextFile& file, const char* key, const char* value_part, const char* reason) {
  file.refuse("%s \"%s\" refused: %s", key, shown_value(value_part), reason);
}

bool read_word(const char* value_part, char* word, int size) {
  char buffer[LINE_SIZE];
  // Blanks in the format match none or more, so ":ON" and " : ON" both give "ON"; on false, word
  // is left untouched.
  if (size < 1 || std::sscanf(value_part, " : %255s", buffer) != 1) {
    return false;
  }
  // Cuts a long word silently: size 4 turns "MAYBE" into "MAY".
  std::snprintf(word, static_cast<size_t>(size), "%s", buffer);
  return true;
}

// Here value comes before the bounds, in the call below after them.
bool read_real(const char* word, double* value, double min, double max) {
  return ZorvTextFile::read_real(word, min, max, value);
}

bool read_integer(const char* word, int* value, int min, int max) {
  return ZorvTextFile::read_integer(word, min, max, value);
}

}  // namespace ZorvStrategyText
