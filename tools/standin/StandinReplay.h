// A recorded session to replay to one client: the tab-separated files of the
// recordings, one datagram a line, "MILLISECONDS<TAB>TEXT", the milliseconds counted
// from the client's init.
#pragma once

#include <string>
#include <vector>

namespace standin {

struct SReplayLine {
  double ms = 0;
  std::string text;
};

// Reads a replay file. Lines starting with # and lines without a tab are skipped; a
// line whose time is not a number, or whose text is longer than a datagram, fails.
bool LoadReplay(const std::string& path, std::vector<SReplayLine>* out, std::string* error);

// True when a replay is meant for an online coach: its first line is "(init l ok)" or
// "(init r ok)".
bool IsCoachReplay(const std::vector<SReplayLine>& lines);

}  // namespace standin
