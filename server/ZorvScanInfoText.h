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

inline bool read_int(const char* pText, int* pValue) {
  if (pText == nullptr)
    return false;
  char* pEnd = nullptr;
  errno = 0;
  long lValue = std::strtol(pText, &pEnd, 10);
  if (pEnd == pText || *pEnd != '\0' || errno == ERANGE || lValue < INT_MIN || lValue > INT_MAX)
    return false;
  *pValue = static_cast<int>(lValue);
  return true;
}

inline bool read_double(const char* pText, double* pValue) {
  if (pText == nullptr)
    return false;
  char* pEnd = nullptr;
  double dValue = std::strtod(pText, &pEnd);
  if (pEnd == pText || *pEnd != '\0' || !std::isfinite(dValue))
    return false;
  *pValue = dValue;
  return true;
}

// Steps over the double quotes of a text and what they enclose, one character
// at *p at a time: true when that character is a quote or inside a quoted text
// (a backslash there escapes the character after it, over which *p then
// moves), so that the caller does not read it as structure. bQuoted carries
// the state from one character to the next.
template <typename Char>
inline bool skip_quoted(Char*& p, bool& bQuoted) {
  if (bQuoted) {
    if (*p == '\\' && p[1] != '\0') {
      ++p;
    } else if (*p == '"') {
      bQuoted = false;
    }
    return true;
  }
  if (*p == '"') {
    bQuoted = true;
    return true;
  }
  return false;
}

// The quote that closes a quoted text whose opening quote stands at pOpening
// (a backslash escapes the character after it), or the NUL that ends the text
// when no quote closes it.
template <typename Char>
inline Char* closing_quote(Char* pOpening) {
  Char* p = pOpening + 1;
  for (; *p != '\0' && *p != '"'; ++p) {
    if (*p == '\\' && p[1] != '\0')
      ++p;
  }
  return p;
}

// A message is one parenthesised list: it opens with "(", its parentheses
// outside double quotes balance, and it closes at its end (a trailing newline or
// blanks aside). The tokenizers rely on this shape.
inline bool is_one_list(const char* pText) {
  if (pText == nullptr || pText[0] != '(')
    return false;
  int iDepth = 0;
  bool bQuoted = false;
  const char* p = pText;
  for (; *p != '\0'; ++p) {
    if (skip_quoted(p, bQuoted))
      continue;
    char c = *p;
    if (c == '(') {
      ++iDepth;
    } else if (c == ')') {
      if (--iDepth == 0)
        break;
    }
  }
  if (iDepth != 0 || *p == '\0')
    return false;
  for (++p; *p != '\0'; ++p) {
    if (*p != '\n' && *p != ' ' && *p != '\r')
      return false;
  }
  return true;
}

// The text between the double quotes of a token that is exactly one quoted text
// ("abc"); false when the token is not.
inline bool quoted_text(char* pToken, char** pBegin, size_t* pLength) {
  if (pToken == nullptr || pToken[0] != '"')
    return false;
  char* p = closing_quote(pToken);
  if (*p != '"' || p[1] != '\0')
    return false;
  *pBegin = pToken + 1;
  *pLength = static_cast<size_t>(p - (pToken + 1));
  return true;
}

// Copies a text of the given length into a buffer of iSize bytes; false (and
// nothing copied) when it does not fit with its NUL.
inline bool copy_bounded(char* pTarget, int iSize, const char* pSource, size_t iLength) {
  if (iLength + 1 > static_cast<size_t>(iSize))
    return false;
  std::memcpy(pTarget, pSource, iLength);
  pTarget[iLength] = '\0';
  return true;
}

}  // namespace zorv_scan
