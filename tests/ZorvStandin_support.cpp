// The stand-in server as a process for a session test, and its record read back.
#include "tests/ZorvStandin_support.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <thread>

// Starts a program with its standard output on a pipe, reads from that pipe and reaps the process,
// by force once its time is up. ZorvStandin::start reads just the port line and leaves the process
// running until stop or the destructor, while run_program gathers the output until the program
// ends. A session's script and record lie in a fresh temporary directory, which the destructor
// removes after it has stopped the process, so record has to be called before that.
extern char** environ;

namespace {

// Waits for the child for at most timeout_ms; its exit status, or -1.
int wait_for(pid_t pid, int timeout_ms) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  int status = 0;
  while (std::chrono::steady_clock::now() < deadline) {
    if (waitpid(pid, &status, WNOHANG) == pid) {
      return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // SIGKILL cannot be caught or ignored, so the blocking waitpid that follows returns, and no
  // zombie is left behind.
  kill(pid, SIGKILL);
  waitpid(pid, &status, 0);
  return -1;
}

// Starts the program words[0] with its standard output on a pipe; the pid, or -1,
// with the pipe's read end in read_end. The test process may block signals (SIGIO
// for the player's socket); the program starts with none blocked, as from a shell.
pid_t spawn_reading_stdout(std::vector<std::string> words, bool quiet_stderr, int* read_end) {
  std::vector<char*> argv;
  for (std::string& w : words) {
    argv.push_back(w.data());
  }
  // posix_spawn finds the end of the arguments by this null pointer.
  argv.push_back(nullptr);
  int out[2];
  if (pipe(out) != 0) {
    return -1;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  if (quiet_stderr) {
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  }
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigmask(&attributes, &none);
  // Without this flag the empty mask set above would be ignored and the child would inherit the
  // caller's blocked signals.
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);
  pid_t pid = -1;
  const int spawned = posix_spawn(&pid, argv[0], &actions, &attributes, argv.data(), environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  // The parent has to give up its copy of the write end: while it is open, a read would never
  // report the end of the output after the child exits.
  close(out[1]);
  if (spawned != 0) {
    close(out[0]);
    return -1;
  }
  *read_end = out[0];
  return pid;
}

}  // namespace

bool ZorvStandin::start(const std::string& script, const std::vector<std::string>& options) {
  char pattern[] = "/tmp/zorv_standin_XXXXXX";
  // mkdtemp writes the name it chose over the X's, which is why pattern is an array and not a
  // pointer to a literal.
  if (mkdtemp(pattern) == nullptr) {
    return false;
  }
  m_strDirectory = pattern;
  // The temporary stream is closed at the end of this statement, so the script is fully written
  // before the program starts.
  std::ofstream(m_strDirectory + "/script.txt") << script;
  std::vector<std::string> words = {std::string(ZORV_BINARY_DIR) + "/tools/standin/standin",
                                    "--free-ports",
                                    "--record",
                                    m_strDirectory + "/record.tsv",
                                    "--script",
                                    m_strDirectory + "/script.txt"};
  words.insert(words.end(), options.begin(), options.end());
  int output = -1;
  m_Pid = spawn_reading_stdout(words, true, &output);
  if (m_Pid < 0) {
    return false;
  }
  // The first line: "player_port=N coach_port=M".
  std::string line;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  // The line may come in pieces, so they are joined until a newline arrives. Each poll waits at
  // most 100 ms, which lets the 10 second deadline be checked even when the program prints
  // nothing.
  while (line.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
    pollfd ready = {output, POLLIN, 0};
    if (poll(&ready, 1, 100) == 1) {
      char buffer[128];
      const ssize_t n = read(output, buffer, sizeof(buffer));
      if (n <= 0) {
        break;
      }
      line.append(buffer, static_cast<size_t>(n));
    }
  }
  close(output);
  return sscanf(line.c_str(), "player_port=%d", &m_iPlayerPort) == 1 && m_iPlayerPort > 0;
}

void ZorvStandin::stop() {
  // The test makes a second stop, such as the destructor's after an explicit one, do nothing. It
  // also keeps -1 away from kill, which would signal every process the user may signal.
  if (m_Pid > 0) {
    kill(m_Pid, SIGTERM);
    wait_for(m_Pid, 5000);
    m_Pid = -1;
  }
}

ZorvStandin::~ZorvStandin() {
  stop();
  if (!m_strDirectory.empty()) {
    unlink((m_strDirectory + "/script.txt").c_str());
    unlink((m_strDirectory + "/record.tsv").c_str());
    // rmdir removes only an empty directory, so both files go first.
    rmdir(m_strDirectory.c_str());
  }
}

std::vector<ZorvStandin::_Line> ZorvStandin::record() const {
  std::vector<_Line> lines;
  std::ifstream file(m_strDirectory + "/record.tsv");
  std::string text;
  while (std::getline(file, text)) {
    std::istringstream fields(text);
    _Line line;
    std::string ms, step, cycle;
    // The first five fields end at tabs and a line with fewer is skipped. The text is then read to
    // the end of the line, so tabs within it are kept.
    if (!std::getline(fields, ms, '\t') || !std::getline(fields, step, '\t') ||
        !std::getline(fields, cycle, '\t') || !std::getline(fields, line.client, '\t') ||
        !std::getline(fields, line.direction, '\t')) {
      continue;
    }
    std::getline(fields, line.text);
    line.ms = strtod(ms.c_str(), nullptr);
    line.step = static_cast<int>(strtol(step.c_str(), nullptr, 10));
    line.cycle = static_cast<int>(strtol(cycle.c_str(), nullptr, 10));
    lines.push_back(line);
  }
  return lines;
}

ZorvProgramRun run_program(const std::vector<std::string>& arguments, int timeout_seconds) {
  ZorvProgramRun run;
  int output = -1;
  const pid_t pid = spawn_reading_stdout(arguments, false, &output);
  if (pid < 0) {
    return run;
  }
  // With a non-blocking pipe, read returns -1 when there is nothing to fetch, and the loop goes on
  // to check for the exit and the deadline.
  fcntl(output, F_SETFL, O_NONBLOCK);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeout_seconds);
  int status = 0;
  for (;;) {
    char buffer[512];
    ssize_t n;
    while ((n = read(output, buffer, sizeof(buffer))) > 0) {
      run.output.append(buffer, static_cast<size_t>(n));
    }
    if (waitpid(pid, &status, WNOHANG) == pid) {
      // The program may have written between the last read and its exit; this second pass fetches
      // what is still in the pipe.
      while ((n = read(output, buffer, sizeof(buffer))) > 0) {
        run.output.append(buffer, static_cast<size_t>(n));
      }
      run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      break;
    }
    // A program that overruns is killed and reaped. The output gathered so far is returned, and
    // status keeps the value it had at the start.
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  close(output);
  return run;
}
