// The record of a session: every datagram the stand-in received or sent, one line each:
//   MS<TAB>STEP<TAB>CYCLE<TAB>CLIENT<TAB>DIR<TAB>TEXT
// MS: milliseconds since the stand-in started (three decimals); STEP: steps run so far;
// CYCLE: the game time; CLIENT: l1 .. l11, r1 .. r11, coach_l, coach_r, or player_port /
// coach_port for datagrams of the well-known ports; DIR: "recv" (from the client) or
// "send" (to it), or "note" for what the stand-in itself did (a client dropped); TEXT: the datagram without
// its terminating NUL, escaped as EscapeForRecord does, so that one datagram is one line.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace standin {

struct SRecordLine {
  double ms = 0;
  long step = 0;
  long cycle = 0;
  std::string client;
  std::string dir;   // "recv", "send" or "note"
  std::string text;  // unescaped
};

class CStandinRecorder {
 public:
  CStandinRecorder() = default;
  ~CStandinRecorder();
  CStandinRecorder(const CStandinRecorder&) = delete;
  CStandinRecorder& operator=(const CStandinRecorder&) = delete;

  // Writes to a file (flushed after each line, so that a test may read it while the
  // stand-in runs); "-" is the standard output. False when it cannot be opened.
  bool OpenFile(const std::string& path);
  // Keeps the lines in memory as well, for tests that drive the stand-in in-process.
  void KeepInMemory(bool keep) { keep_ = keep; }
  const std::vector<SRecordLine>& lines() const { return lines_; }

  void Write(double ms, long step, long cycle, std::string_view client, std::string_view dir,
             std::string_view text);

 private:
  std::FILE* file_ = nullptr;
  bool close_ = false;
  bool keep_ = false;
  std::vector<SRecordLine> lines_;
};

// Reads one line of a record file; false for a malformed line.
bool ParseRecordLine(std::string_view line, SRecordLine* out);

}  // namespace standin
