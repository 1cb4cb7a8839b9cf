// The message tokenizer.
#include "server/ZorvScanInfo.h"

#include <cstring>

#include "server/ZorvScanInfoText.h"

// The tokenizers have a file of their own: the coach builds this file with its
// own message parser class, which declares the same two operations.

// A quoted text is one token whatever it holds: our coach's free-form texts
// carry parentheses and blanks of their own.
char* CZorvScanInfo::next_token(char* s) {
  if (s == nullptr)
    return nullptr;
  int iDepth = 0;
  bool bQuoted = false;
  for (;; ++s) {
    char c = *s;
    if (c == '\0')
      return nullptr;
    if (zorv_scan::skip_quoted(s, bQuoted))
      continue;
    if (c == '(') {
      ++iDepth;
    } else if (c == ')') {
      if (iDepth == 0) {
        *s = '\0';
        return nullptr;
      }
      --iDepth;
    } else if (c == ' ' && iDepth == 0) {
      *s = '\0';
      return s + 1;
    }
  }
}

char* CZorvScanInfo::next_token(char* s, const char* pDelimiters) {
  if (s == nullptr || pDelimiters == nullptr)
    return nullptr;
  int iQuotes = 0;
  for (; *s != '\0'; ++s) {
    if (*s == '"') {
      if (!((iQuotes % 2) == 1 && s[-1] == '\\'))
        ++iQuotes;
      continue;
    }
    if (iQuotes % 2 == 1)
      continue;
    if (std::strchr(pDelimiters, *s) != nullptr) {
      *s = '\0';
      return s + 1;
    }
  }
  return nullptr;
}
