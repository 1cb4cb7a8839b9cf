// Small text helpers of the message parsers: whole numbers, quoted texts, lists.
#pragma once

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

// Small text helpers shared by the message parsers. Numbers are read whole with
// strtol/strtod: a token with anything after its number is not a number.
namespace zorv_scan {

inline bool read_int(const char* text, int* value_out) {
  if (text == nullptr) {
    return false;
  }
  char* end = nullptr;
  errno = 0;
  long value = std::strtol(text, &end, 10);
  if (end == text || *end != '\0' || errno == ERANGE || value < INT_MIN || value > INT_MAX) {
    return false;
  }
  *value_out = static_cast<int>(value);
  return true;
}

inline bool read_double(const char* text, double* value_out) {
  if (text == nullptr) {
    return false;
  }
  char* end = nullptr;
  double value = std::strtod(text, &end);
  if (end == text || *end != '\0' || !std::isfinite(value)) {
    return false;
  }
  *value_out = value;
  return true;
}

// Steps over the double quotes of a text and what they enclose, one character
// at *p at a time: true when that character is a quote or inside a quoted text
// (a backslash there escapes the character after it, over which *p then
// moves), so that the caller does not read it as structure. quoted carries
// the state from one character to the next.
template <typename Char>
inline bool skip_quoted(Char*& p, bool& quoted) {
  if (quoted) {
    if (*p == '\\' && p[1] != '\0') {
      ++p;
    } else if (*p == '"') {
      quoted = false;
    }
    return true;
  }
  if (*p == '"') {
    quoted = true;
    return true;
  }
  return false;
}

// The quote that closes a quoted text whose opening quote stands at opening
// (a backslash escapes the character after it), or the NUL that ends the text
// when no quote closes it.
template <typename Char>
inline Char* closing_quote(Char* opening) {
  Char* p = opening + 1;
  for (; *p != '\0' && *p != '"'; ++p) {
    if (*p == '\\' && p[1] != '\0') {
      ++p;
    }
  }
  return p;
}

// A message is one parenthesised list: it opens with "(", its parentheses
// outside double quotes balance, and it closes at its end (a trailing newline or
// blanks aside). The tokenizers rely on this shape.
inline bool is_one_list(const char* text) {
  if (text == nullptr || text[0] != '(') {
    return false;
  }
  int depth = 0;
  bool quoted = false;
  const char* p = text;
  for (; *p != '\0'; ++p) {
    if (skip_quoted(p, quoted)) {
      continue;
    }
    char c = *p;
    if (c == '(') {
      ++depth;
    } else if (c == ')') {
      if (--depth == 0) {
        break;
      }
    }
  }
  if (depth != 0 || *p == '\0') {
    return false;
  }
  for (++p; *p != '\0'; ++p) {
    if (*p != '\n' && *p != ' ' && *p != '\r') {
      return false;
    }
  }
  return true;
}

// The text between the double quotes of a token that is exactly one quoted text
// ("abc"); false when the token is not.
inline bool quoted_text(char* token, char** begin, size_t* length) {
  if (token == nullptr || token[0] != '"') {
    return false;
  }
  char* p = closing_quote(token);
  if (*p != '"' || p[1] != '\0') {
    return false;
  }
  *begin = token + 1;
  *length = static_cast<size_t>(p - (token + 1));
  return true;
}

// Copies a text of the given length into a buffer of size bytes; false (and
// nothing copied) when it does not fit with its NUL.
inline bool copy_bounded(char* target, int size, const char* source, size_t length) {
  if (length + 1 > static_cast<size_t>(size)) {
    return false;
  }
  std::memcpy(target, source, length);
  target[length] = '\0';
  return true;
}

}  // namespace zorv_scan
