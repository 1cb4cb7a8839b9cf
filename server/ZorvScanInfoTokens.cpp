// The message tokenizer.
#include "server/ZorvScanInfo.h"

#include <cstring>

#include "server/ZorvScanInfoText.h"

// The tokenizers have a file of their own: the coach builds this file with its
// own message parser class, which declares the same two operations.

// A quoted text is one token whatever it holds: our coach's free-form texts
// carry parentheses and blanks of their own.
char* CZorvScanInfo::next_token(char* s) {
  if (s == nullptr) {
    return nullptr;
  }
  int depth = 0;
  bool quoted = false;
  for (;; ++s) {
    char c = *s;
    if (c == '\0') {
      return nullptr;
    }
    if (zorv_scan::skip_quoted(s, quoted)) {
      continue;
    }
    if (c == '(') {
      ++depth;
    } else if (c == ')') {
      if (depth == 0) {
        *s = '\0';
        return nullptr;
      }
      --depth;
    } else if (c == ' ' && depth == 0) {
      *s = '\0';
      return s + 1;
    }
  }
}

char* CZorvScanInfo::next_token(char* s, const char* delimiters) {
  if (s == nullptr || delimiters == nullptr) {
    return nullptr;
  }
  int quotes = 0;
  for (; *s != '\0'; ++s) {
    if (*s == '"') {
      if (!((quotes % 2) == 1 && s[-1] == '\\')) {
        ++quotes;
      }
      continue;
    }
    if (quotes % 2 == 1) {
      continue;
    }
    if (std::strchr(delimiters, *s) != nullptr) {
      *s = '\0';
      return s + 1;
    }
  }
  return nullptr;
}
