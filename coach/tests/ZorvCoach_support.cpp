/*
 * Gives the coach tests a registered set of coach objects, temporary files, loopback sockets and
 * child processes with time limits. A child's standard output goes either into a pipe, which
 * first_line reads while the child runs, or into a file, which output() reads. Call wait_exit
 * before output() when the complete text is needed, since output() does not wait for the child.
 */
#include "ZorvCoach_support.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "coach/ZorvMain.h"
#include "server/ZorvParameters.h"

extern char** environ;

CoachObjects::CoachObjects() {
  CZorvMain::InitZorvCoachClasses();
  m_pClassPointers = CZorvMain::m_pClassPointers;
}

CoachObjects::~CoachObjects() {
  // Sets the static pointer back to the registry the constructor got, in case a test changed it,
  // before the exit call runs.
  CZorvMain::m_pClassPointers = m_pClassPointers;
  CZorvMain::ExitZorvCoach();
}

void CoachObjects::load_recorded_parameters() {
  CZorvParameters* parameters = m_pClassPointers->GetParametersPointer();
  int type = 0;
  for (std::string line : recorded_messages("params_v12.txt")) {
    // The parsers are given a writable, NUL-ended buffer, so each message gets a copy of its own.
    std::vector<char> text(line.begin(), line.end());
    text.push_back('\0');
    if (line.rfind("(server_param ", 0) == 0) {
      parameters->GetServerParameters(text.data());
    } else if (line.rfind("(player_param ", 0) == 0) {
      parameters->GetPlayerParameters(text.data());
    } else if (line.rfind("(player_type ", 0) == 0) {
      // Types are numbered by their order in the recording, from 0.
      parameters->GetPlayerTypeParameters(text.data(), type++);
    }
  }
}

std::string write_temp_file(const std::string& name, const std::string& text) {
  // The process's own name: ctest runs each test in a process of its own, side by side.
  std::string path = std::string(ZORV_BINARY_DIR) + "/coach_test_" + std::to_string(::getpid()) + "_" + name;
  std::ofstream out(path, std::ios::binary);
  out << text;
  return path;
}

int open_loopback_socket() {
  int fd = socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in address = {};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the system choose a free port, which port_of reads back.
  address.sin_port = 0;
  bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
  return fd;
}

int port_of(int fd) {
  sockaddr_in address = {};
  socklen_t size = sizeof(address);
  getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
  return ntohs(address.sin_port);
}

ChildProcess::ChildProcess(std::vector<std::string> words, const std::string& output_file)
    : m_strOutput(output_file) {
  std::vector<char*> argv;
  for (std::string& w : words) {
    argv.push_back(w.data());
  }
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  int fds[2] = {-1, -1};
  if (output_file.empty()) {
    EXPECT_EQ(pipe(fds), 0);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
  } else {
    posix_spawn_file_actions_addopen(&actions, 1, output_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  }
  EXPECT_EQ(posix_spawn(&m_nPid, words[0].c_str(), &actions, nullptr, argv.data(), environ), 0);
  posix_spawn_file_actions_destroy(&actions);
  if (output_file.empty()) {
    // Without this close the parent would hold a write end itself, and first_line would see no end
    // of file after the child ended.
    close(fds[1]);
    m_nPipe = fds[0];
  }
}

ChildProcess::~ChildProcess() {
  // A child already reaped must not be signalled: its process number may belong to another program
  // by then.
  if (m_nPid > 0 && !m_bDone) {
    kill(m_nPid, SIGKILL);
    waitpid(m_nPid, nullptr, 0);
  }
  if (m_nPipe >= 0) {
    close(m_nPipe);
  }
}

std::string ChildProcess::first_line(int timeout_ms) {
  std::string line;
  auto start = std::chrono::steady_clock::now();
  while (std::chrono::steady_clock::now() - start < std::chrono::milliseconds(timeout_ms)) {
    pollfd ready = {m_nPipe, POLLIN, 0};
    if (poll(&ready, 1, 100) <= 0) {
      continue;
    }
    // Reads one byte at a time, so what follows the line stays in the pipe. A timeout or end of
    // file returns the part read so far.
    char c = 0;
    if (read(m_nPipe, &c, 1) != 1) {
      break;
    }
    if (c == '\n') {
      return line;
    }
    line += c;
  }
  return line;
}

int ChildProcess::wait_exit(int timeout_ms) {
  auto start = std::chrono::steady_clock::now();
  while (std::chrono::steady_clock::now() - start < std::chrono::milliseconds(timeout_ms)) {
    int status = 0;
    // Success reaps the child, so a second call finds none and returns -1 after its full timeout.
    if (waitpid(m_nPid, &status, WNOHANG) == m_nPid) {
      m_bDone = true;
      // A child ended by a signal gives 128 plus the signal's number: SIGKILL, 9, gives 137.
      return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    usleep(20000);
  }
  return -1;
}

std::string ChildProcess::output() const {
  std::ifstream in(m_strOutput);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}
