// Test helper: every object of the coach, registered without a connection.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "coach/ZorvClassPointers.h"
#include "tests/ZorvRecorded_support.h"

// Every object of the coach registered as the program registers them, without
// a connection. The parameter store holds the recorded server's values when
// load_recorded_parameters() was called.
class CoachObjects {
 public:
  CoachObjects();
  ~CoachObjects();
  CoachObjects(const CoachObjects&) = delete;
  CoachObjects& operator=(const CoachObjects&) = delete;

  CZorvClassPointers* p() const { return m_pClassPointers; }
  // Parses the recorded server_param, player_param and the 18 player_type messages.
  void load_recorded_parameters();

 private:
  CZorvClassPointers* m_pClassPointers;
};

// Writes text into a new temporary file and returns its path.
std::string write_temp_file(const std::string& name, const std::string& text);

// A UDP socket bound to an ephemeral port of 127.0.0.1, and the port it got.
int open_loopback_socket();
int port_of(int fd);

// A program run as a child process, its standard output into a pipe (no file
// named) or into the file; killed at the end of the test when still running.
class ChildProcess {
 public:
  ChildProcess(std::vector<std::string> words, const std::string& output_file);
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // The first line of the piped output, waiting at most timeout_ms.
  std::string first_line(int timeout_ms);
  // The exit status, or -1 when the program did not end within the time.
  int wait_exit(int timeout_ms);
  // What the program wrote into its output file.
  std::string output() const;

 private:
  pid_t m_nPid = -1;
  int m_nPipe = -1;
  bool m_bDone = false;
  std::string m_strOutput;
};
