// Reading a recorded session and replaying it to one client.
#include "tools/standin/StandinReplay.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "tools/standin/StandinText.h"

namespace standin {

// Loads a timed list of datagrams from a text file and tells from the first one whether it suits a
// coach. Lines are collected locally and handed over at the end, so a failed load leaves *out
// untouched.
bool LoadReplay(const std::string& path, std::vector<SReplayLine>* out, std::string* error) {
  std::FILE* f = std::fopen(path.c_str(), "r");
  if (!f) {
    *error = "cannot open " + path;
    return false;
  }
  std::vector<SReplayLine> lines;
  std::string line;
  int number = 0;
  bool ok = true;
  int c = 0;
  while (ok) {
    line.clear();
    bool any = false;
    while ((c = std::fgetc(f)) != EOF && c != '\n') {
      any = true;
      // The excess of an overlong line is read but not stored, which bounds memory and still
      // starts the next read at a line's beginning.
      if (line.size() <= kMaxDatagram + 32) {
        line += static_cast<char>(c);
      }
    }
    // A last line without a newline has characters, so it is still handled.
    if (!any && c == EOF) {
      break;
    }
    // Skipped lines count too, so an error gives the line's real place in the file.
    ++number;
    if (!line.empty() && line.back() == '\r') {
      line.pop_back();
    }
    if (line.empty() || line[0] == '#') {
      continue;
    }
    std::size_t tab = line.find('\t');
    if (tab == std::string::npos) {
      continue;
    }
    std::string num = line.substr(0, tab);
    char* end = nullptr;
    double ms = std::strtod(num.c_str(), &end);
    std::string text = line.substr(tab + 1);
    if (num.empty() || end != num.c_str() + num.size() || !std::isfinite(ms) || ms < 0 ||
        text.size() >= kMaxDatagram) {
      *error = std::to_string(number) + ": bad replay line";
      ok = false;
      break;
    }
    lines.push_back({ms, std::move(text)});
  }
  std::fclose(f);
  if (ok) {
    *out = std::move(lines);
  }
  return ok;
}

bool IsCoachReplay(const std::vector<SReplayLine>& lines) {
  return !lines.empty() && (lines[0].text == "(init l ok)" || lines[0].text == "(init r ok)");
}

}  // namespace standin
