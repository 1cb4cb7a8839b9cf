// The stand-in's sockets and clock: UDP on loopback, a well-known port for players and
// one for online coaches, a socket of its own per client, and the game's clock run on
// the monotonic clock with absolute deadlines (no busy loop: the thread sleeps in ppoll
// until the next deadline or a datagram).
#pragma once

#include <atomic>
#include <chrono>
#include <string>
#include <vector>

#include "tools/standin/StandinGame.h"

namespace standin {

// Clock statistics of a run: how late each step's messages went out after its
// scheduled time, and how far the interval between two steps strayed from 100 ms (on
// the game's clock: the time a step waited for commands is not counted).
struct SClockStats {
  long steps = 0;
  double mean_late_ms = 0;
  double max_late_ms = 0;
  double p99_late_ms = 0;
  double max_interval_error_ms = 0;  // max |interval - 100 ms|
  double p99_interval_error_ms = 0;
};

class CStandinServer {
 public:
  explicit CStandinServer(CStandinGame& game);
  ~CStandinServer();
  CStandinServer(const CStandinServer&) = delete;
  CStandinServer& operator=(const CStandinServer&) = delete;

  // Binds the two well-known ports on 127.0.0.1; port 0 picks a free one.
  bool Open(int player_port, int coach_port, std::string* error);
  int player_port() const { return player_port_; }
  int coach_port() const { return coach_port_; }

  // Runs the game until it is finished or Stop is called (from any thread).
  void Run();
  void Stop() { stop_.store(true); }

  SClockStats Stats() const;

 private:
  double ElapsedMs() const;
  void SyncClientSockets();
  void ReadSocket(int fd, int client, EPort port);
  void Flush();
  void CloseAll();

  CStandinGame& game_;
  std::atomic<bool> stop_{false};
  int player_fd_ = -1;
  int coach_fd_ = -1;
  int player_port_ = 0;
  int coach_port_ = 0;
  int client_fd_[kClientSlots];
  int client_generation_[kClientSlots];
  std::chrono::steady_clock::time_point start_;
  std::vector<double> late_ms_;
  std::vector<double> interval_error_ms_;
  double last_step_sent_ms_ = -1;
};

}  // namespace standin
