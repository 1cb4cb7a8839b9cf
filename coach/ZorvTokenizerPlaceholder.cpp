/*
 * Cuts one token at a time off a message, in place: a NUL replaces the separator, and the return
 * value is the rest, or null at the end of the text or of the enclosing list.
 */
#include "coach/ZorvScanInfo.h"

// Stand-in for the shared tokenizers until they are built.
char* CZorvScanInfo::next_token(char* text) {
  int depth = 0;
  for (char* c = text; *c != '\0'; c++) {
    if (*c == '(') {
      depth++;
    } else if (*c == ')') {
      if (depth == 0) {
        *c = '\0';
        return nullptr;
      }
      depth--;
    } else if (*c == ' ' && depth == 0) {
      *c = '\0';
      return c + 1;
    }
  }
  return nullptr;
}

char* CZorvScanInfo::next_token(char* text, char* delimiters) {
  int quotes = 0;
  for (char* c = text; *c != '\0'; c++) {
    if (*c == '"') {
      // Inside quotes, a quote after a backslash does not close the quoted text.
      if (!((quotes % 2) == 1 && c > text && c[-1] == '\\')) {
        quotes++;
      }
      continue;
    }
    if (quotes % 2 == 1) {
      continue;
    }
    for (char* d = delimiters; *d != '\0'; d++) {
      if (*c == *d) {
        *c = '\0';
        return c + 1;
      }
    }
  }
  return nullptr;
}
