// A small UDP client on loopback for the stand-in's socket and process tests.
#pragma once

#include <string>

namespace standin::test {

class CUdpClient {
 public:
  CUdpClient();
  ~CUdpClient();
  CUdpClient(const CUdpClient&) = delete;
  CUdpClient& operator=(const CUdpClient&) = delete;

  // Sends raw bytes to 127.0.0.1:port (the text as given: append the NUL yourself).
  bool SendTo(int port, const std::string& bytes);
  // Sends text plus NUL to the port the last datagram came from.
  bool Reply(const std::string& text);
  // Waits up to timeout_ms for a datagram; the text without its NUL goes to *text.
  // *terminated tells whether it ended with exactly one NUL.
  bool Receive(std::string* text, int timeout_ms, bool* terminated = nullptr);
  int peer_port() const { return peer_port_; }
  int fd() const { return fd_; }

 private:
  int fd_ = -1;
  int peer_port_ = 0;
};

// Starts the stand-in program with the given options plus --free-ports and reads its
// ports line. Returns the child's pid (or -1).
int StartStandin(const std::string& args, int* player_port, int* coach_port);
// Waits up to timeout_ms for the child to exit; its exit status, or -1 (then it is killed).
int WaitStandin(int pid, int timeout_ms);

}  // namespace standin::test
