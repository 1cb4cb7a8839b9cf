// Helpers of the stand-in's tests: recorded files and an in-process session.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "tools/standin/StandinGame.h"

namespace standin::test {

// The lines of a recorded file (without line ends).
std::vector<std::string> ReadLines(const std::string& name);
// The texts of a recorded tsv file, with their times.
std::vector<std::pair<double, std::string>> ReadTsv(const std::string& name);

// A game driven in-process with an invented clock.
class CSession {
 public:
  explicit CSession(SGameOptions options = Options());
  static SGameOptions Options();  // no auto kick-off, no timeout

  // Sends an init to a well-known port from a new endpoint; returns the client id that
  // the init gave (or -1). Its replies go to *replies when given, else they are dropped.
  int Init(EPort port, const std::string& text, std::vector<std::string>* replies = nullptr);
  int InitPlayer(const std::string& text, std::vector<std::string>* replies = nullptr) {
    return Init(EPort::Player, text, replies);
  }
  int InitCoach(const std::string& text, std::vector<std::string>* replies = nullptr) {
    return Init(EPort::Coach, text, replies);
  }
  // Sends a datagram (NUL appended) to a client's own socket.
  void Send(int id, const std::string& text);
  // Runs the clock for ms milliseconds, 1 ms at a time.
  void Run(double ms);
  // Takes what was sent to a client (or, with id -1, from the ports to `ep`) since the last call.
  std::vector<std::string> Take(int id);
  std::vector<std::string> TakePort(SEndpoint ep);

  CStandinGame& game() { return game_; }
  CStandinRecorder& recorder() { return recorder_; }
  double now() const { return now_; }
  SEndpoint last_endpoint() const { return last_ep_; }

 private:
  void Collect();
  // Takes the sent datagrams that pick chooses, keeping the others.
  std::vector<std::string> TakeWhere(const std::function<bool(const SOutgoing&)>& pick);
  CStandinRecorder recorder_;
  CStandinGame game_;
  double now_ = 0;
  std::uint16_t next_port_ = 20000;
  SEndpoint last_ep_;
  std::vector<SOutgoing> sent_;
};

// Two players of Zorv, one of Rival and Zorv's online coach, all of version 12.
struct SCoachedTeams {
  int a = -1;  // Zorv 1
  int b = -1;  // Zorv 2
  int o = -1;  // Rival 1
  int coach = -1;
};
SCoachedTeams InitCoachedTeams(CSession& s);

// True when text starts with prefix.
inline bool StartsWith(const std::string& text, const std::string& prefix) {
  return text.rfind(prefix, 0) == 0;
}

}  // namespace standin::test
