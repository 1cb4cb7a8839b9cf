#pragma once

// A whole player run in the test's own process, and waiting on what its
// threads do.

#include <chrono>
#include <string>
#include <thread>
#include <vector>

// Reads the command line as the program would (program name first); whether it was taken.
bool read_player_command_line(const std::string& program, const std::vector<std::string>& arguments);

// The start-up's steps before the connection: the command line (with a program
// name whose folder holds no configuration file), the classes, the variables.
void prepare_player(const std::vector<std::string>& arguments);

// The player's objects as the start-up leaves them just before it connects (no
// configuration file, the world model initialised, the two events reset), for
// tests that drive the receive loop's operations without a server.
void prepare_player_without_server();

// Holds the player's clock still: the decision's time budgets (the kick search's,
// the commands' lateness) never run out, so that a test decides alike on a loaded
// machine, under a sanitizer too. A test of those budgets sets a clock of its own.
void hold_player_clock_still();

// A sense_body of the recordings' shape, with every count 0 and the given width.
std::string sense_body_text(int time, const char* width = "normal");

// Waits until the condition holds, for at most timeout_ms; false when it never did.
template <typename Condition>
bool wait_until(Condition condition, int timeout_ms) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) {
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

// Waits, for at most timeout_ms, until the receive loop ended the match (the
// server is no longer alive) and the player's three threads have stopped.
bool wait_for_player_end(int timeout_ms);
