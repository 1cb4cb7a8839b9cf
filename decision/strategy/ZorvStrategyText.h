// The line and word rules of the team strategy and score message files.
#pragma once

#include "frame/ZorvTextFile.h"

// The line and word rules the team strategy and score message files share: the
// line rules of CZorvTextFile (comments and empty lines skipped, an overlong
// line refused whole, the file within its bounds), the key the line's first
// word, starting in the first column, the value part the rest of the line.
namespace ZorvStrategyText {

constexpr int LINE_SIZE = CZorvTextFile::LINE_SIZE;

// The refusal of a key's line, named with the file and line: KEY "VALUE" refused:
// REASON, the value shown without the blanks and the colon that separate it from its
// key (": MAYBE" is shown MAYBE).
void refuse_value(CZorvTextFile& file, const char* key, const char* value_part, const char* reason);

// Calls visit(key, value_part) for each line with a key, in the order of the
// file, until its end or a bound; the key and value part live until visit
// returns. A key after leading blanks is refused with a notice and its line skipped: a
// key starts in the first column, and an indented line is more likely a
// continuation or a slip than a setting.
template <typename Visit>
void for_each_line(CZorvTextFile& file, Visit visit) {
  char line[LINE_SIZE];
  char key[LINE_SIZE];
  const char* start = nullptr;
  while (file.next_key_line(line, &start)) {
    int length = 0;
    while (start[length] != '\0' && start[length] != ' ' && start[length] != '\t') {
      key[length] = start[length];
      length++;
    }
    key[length] = '\0';
    if (start != line) {
      refuse_value(
          file, key, start + length,
          "the key is after leading blanks, and a key starts in the first column; the line is ignored");
      continue;
    }
    visit(static_cast<const char*>(key), start + length);
  }
}

// The value part " : WORD" (blanks optional around the colon): the word, cut to
// size - 1 characters; false when the form does not match.
bool read_word(const char* value_part, char* word, int size);

// Real numbers beyond this are refused: far outside any use, and small enough
// that no position computed from them overflows.
constexpr double REAL_MAX = 1e6;

// A real number: the whole word, finite, within [min, max]; else false.
bool read_real(const char* word, double* value, double min = -REAL_MAX, double max = REAL_MAX);

// An integer: the whole word, within [min, max]; else false.
bool read_integer(const char* word, int* value, int min, int max);

}  // namespace ZorvStrategyText
