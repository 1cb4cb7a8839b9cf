// The line and word rules of the team strategy and score message files.
#include "decision/ZorvStrategyText.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace ZorvStrategyText {

_LineRead read_line(std::FILE* file, char* line, char* key, const char** value_part) {
  if (std::fgets(line, LINE_SIZE, file) == nullptr) {
    return _LineRead::End;
  }
  size_t length = std::strlen(line);
  if (length == static_cast<size_t>(LINE_SIZE - 1) && line[length - 1] != '\n') {
    // The buffer is full: unless the line ends right here, the rest would be read
    // as a line of its own; the whole line is discarded instead.
    int c = std::fgetc(file);
    if (c != EOF && c != '\n') {
      while (c != EOF && c != '\n') {
        c = std::fgetc(file);
      }
      return _LineRead::Skip;
    }
  }
  if (line[0] == '#' || line[0] == '\n' || line[0] == '\r' || line[0] == '\0' || line[0] == ' ' ||
      line[0] == '\t') {
    return _LineRead::Skip;
  }
  if (std::sscanf(line, "%255s", key) != 1) {
    return _LineRead::Skip;
  }
  *value_part = line + std::strlen(key);
  return _LineRead::Line;
}

bool read_word(const char* value_part, char* word, int size) {
  char buffer[LINE_SIZE];
  if (size < 1 || std::sscanf(value_part, " : %255s", buffer) != 1) {
    return false;
  }
  std::snprintf(word, static_cast<size_t>(size), "%s", buffer);
  return true;
}

bool read_real(const char* word, double* value) {
  double v = std::strtod(word, nullptr);
  if (!std::isfinite(v) || std::fabs(v) > REAL_MAX) {
    return false;
  }
  *value = v;
  return true;
}

bool read_integer(const char* word, int* value) {
  errno = 0;
  long v = std::strtol(word, nullptr, 10);
  if (errno == ERANGE || v < INT_MIN || v > INT_MAX) {
    return false;
  }
  *value = static_cast<int>(v);
  return true;
}

}  // namespace ZorvStrategyText
