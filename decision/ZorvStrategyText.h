#pragma once

#include <cstdio>

// The line rules the team strategy and score message files share: a 256-byte
// line buffer, lines beginning with "#" and empty lines skipped, the key the
// first word starting in the first column, the value part the rest of the line.
namespace ZorvStrategyText {

constexpr int LINE_SIZE = 256;

enum class _LineRead {
  Line,  // a line with a key: key and value part are set
  Skip,  // a comment, an empty line, a line without a key in the first column,
         // or a line too long for the buffer (discarded whole)
  End,   // the end of the file
};

// Reads the next line into line (LINE_SIZE bytes) and its first word into key
// (LINE_SIZE bytes); *value_part points into line just after the key.
_LineRead read_line(std::FILE* file, char* line, char* key, const char** value_part);

// Calls visit(key, value_part) for each line with a key, in the order of the
// file, until its end; the key and value part live until visit returns.
template <typename Visit>
void for_each_line(std::FILE* file, Visit visit) {
  char line[LINE_SIZE];
  char key[LINE_SIZE];
  const char* value_part = nullptr;
  for (;;) {
    const _LineRead read = read_line(file, line, key, &value_part);
    if (read == _LineRead::End) {
      return;
    }
    if (read == _LineRead::Line) {
      visit(static_cast<const char*>(key), value_part);
    }
  }
}

// The value part " : WORD" (blanks optional around the colon): the word, cut to
// size - 1 characters; false when the form does not match.
bool read_word(const char* value_part, char* word, int size);

// Real numbers beyond this are refused: far outside any use (field fractions,
// metres), and small enough that no position computed from them overflows.
constexpr double REAL_MAX = 1e6;

// A real number in the standard conversion (text that does not convert gives
// 0); false for a number that is not finite or beyond REAL_MAX.
bool read_real(const char* word, double* value);

// An integer in the standard conversion (text that does not convert gives 0);
// false for a number outside the int range.
bool read_integer(const char* word, int* value);

}  // namespace ZorvStrategyText
