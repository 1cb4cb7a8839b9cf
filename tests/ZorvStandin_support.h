#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

// The project's stand-in server run as a process for a session test: free ports,
// a script of events and a record of every datagram, read back once it stopped.
class ZorvStandin {
 public:
  struct _Line {
    double ms;
    int step;
    int cycle;
    std::string client;
    std::string direction;  // "send", "recv" or "note"
    std::string text;
  };

  // Starts it with the script text; false when it did not tell its ports.
  bool start(const std::string& script, const std::vector<std::string>& options = {});
  // SIGTERM, then waits for it (bounded); the record can then be read.
  void stop();
  ~ZorvStandin();

  int player_port() const { return m_iPlayerPort; }
  std::vector<_Line> record() const;

 private:
  pid_t m_Pid = -1;
  int m_iPlayerPort = 0;
  std::string m_strDirectory;
};

// Runs a program with the arguments for at most timeout_seconds, collecting its
// standard output; status -1 when it had to be killed.
struct ZorvProgramRun {
  int status = -1;
  std::string output;
};
ZorvProgramRun run_program(const std::vector<std::string>& words, int timeout_seconds);
