#include "server/tests/ZorvScanInfo_support.h"

#include <fstream>

std::vector<std::string> recorded_messages(const std::string& file) {
  std::vector<std::string> messages;
  std::ifstream in(std::string(ZORV_RECORDED_DIR) + "/" + file);
  std::string line;
  bool bTabbed = file.size() > 4 && file.compare(file.size() - 4, 4, ".tsv") == 0;
  while (std::getline(in, line)) {
    if (bTabbed) {
      size_t tab = line.find('\t');
      if (tab == std::string::npos)
        continue;
      line = line.substr(tab + 1);
    }
    if (!line.empty() && line.back() == '\r')
      line.pop_back();
    if (!line.empty())
      messages.push_back(line);
  }
  return messages;
}

std::string message_kind(const std::string& message) {
  if (message.empty() || message[0] != '(')
    return "";
  size_t end = message.find_first_of(" )", 1);
  return message.substr(1, end == std::string::npos ? std::string::npos : end - 1);
}
