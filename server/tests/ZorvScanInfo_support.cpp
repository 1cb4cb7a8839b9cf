/*
 * Takes the word between the opening parenthesis and the next space or closing parenthesis; a text
 * without the opening one gives an empty kind.
 */
#include "server/tests/ZorvScanInfo_support.h"

std::string message_kind(const std::string& message) {
  if (message.empty() || message[0] != '(') {
    return "";
  }
  size_t end = message.find_first_of(" )", 1);
  // In "(see 12)" the space is at 4, so the length is 4 - 1 = 3.
  return message.substr(1, end == std::string::npos ? std::string::npos : end - 1);
}
