#include "tools/standin/tests/StandinUdpClient_support.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <thread>
#include <vector>

// Benchmarks have no build directory of their own defined; they start no process.
#ifndef ZORV_BINARY_DIR
#define ZORV_BINARY_DIR "."
#endif

namespace standin::test {

CUdpClient::CUdpClient() {
  fd_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the kernel pick a free port, so several clients can coexist.
  a.sin_port = 0;
  ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
}

CUdpClient::~CUdpClient() {
  if (fd_ >= 0) {
    ::close(fd_);
  }
}

bool CUdpClient::SendTo(int port, const std::string& bytes) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = htons(static_cast<std::uint16_t>(port));
  return ::sendto(fd_, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&a), sizeof a) ==
         static_cast<ssize_t>(bytes.size());
}

bool CUdpClient::Reply(const std::string& text) {
  // The one-character string is needed because appending the literal "\0" would add nothing.
  return SendTo(peer_port_, text + std::string(1, '\0'));
}

bool CUdpClient::Receive(std::string* text, int timeout_ms, bool* terminated) {
  pollfd p{fd_, POLLIN, 0};
  if (::poll(&p, 1, timeout_ms) <= 0) {
    return false;
  }
  char buf[9000];
  sockaddr_in from{};
  socklen_t len = sizeof from;
  ssize_t n = ::recvfrom(fd_, buf, sizeof buf, 0, reinterpret_cast<sockaddr*>(&from), &len);
  // An empty datagram counts as failure too, and leaves peer_port_ as it was.
  if (n <= 0) {
    return false;
  }
  peer_port_ = ntohs(from.sin_port);
  std::string s(buf, static_cast<std::size_t>(n));
  // The first NUL must also be the last byte: "ab\0" passes, while "ab", "a\0b\0" and "ab\0\0" do
  // not.
  if (terminated) {
    *terminated = !s.empty() && s.back() == '\0' && s.find('\0') == s.size() - 1;
  }
  if (!s.empty() && s.back() == '\0') {
    s.pop_back();
  }
  *text = s;
  return true;
}

int StartStandin(const std::string& args, int* player_port, int* coach_port) {
  int out[2];
  if (::pipe(out) != 0) {
    return -1;
  }
  std::vector<std::string> words;
  // Arguments are split at whitespace only; quotes do not group words.
  std::istringstream in(args + " --free-ports");
  std::string w;
  while (in >> w) {
    words.push_back(w);
  }
  pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(out[1], 1);
    ::close(out[0]);
    ::close(out[1]);
    std::vector<char*> argv;
    std::string path = std::string(ZORV_BINARY_DIR) + "/tools/standin/standin";
    argv.push_back(path.data());
    for (std::string& s : words) {
      argv.push_back(s.data());
    }
    argv.push_back(nullptr);
    ::execv(path.c_str(), argv.data());
    ::_exit(127);
  }
  ::close(out[1]);
  if (pid < 0) {
    ::close(out[0]);
    return -1;
  }
  // The first line: "player_port=N coach_port=M".
  std::string line;
  pollfd p{out[0], POLLIN, 0};
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (line.find('\n') == std::string::npos && std::chrono::steady_clock::now() < until) {
    // Short waits of 200 ms let the loop recheck its ten-second deadline while the child is
    // silent.
    if (::poll(&p, 1, 200) <= 0) {
      continue;
    }
    char c[256];
    ssize_t n = ::read(out[0], c, sizeof c);
    // End of file arrives here if the child exits early, since the parent has closed its own write
    // end.
    if (n <= 0) {
      break;
    }
    line.append(c, static_cast<std::size_t>(n));
  }
  ::close(out[0]);
  if (std::sscanf(line.c_str(), "player_port=%d coach_port=%d", player_port, coach_port) != 2) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    return -1;
  }
  return pid;
}

int WaitStandin(int pid, int timeout_ms) {
  auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  int status = 0;
  while (std::chrono::steady_clock::now() < until) {
    pid_t r = ::waitpid(pid, &status, WNOHANG);
    if (r == pid) {
      // An exit code is returned as is, and death by a signal as 128 plus its number: SIGKILL (9)
      // gives 137.
      return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ::kill(pid, SIGKILL);
  ::waitpid(pid, &status, 0);
  return -1;
}

}  // namespace standin::test
