// standin: the project's stand-in for the simulation server (see tools/standin/README.md).
#include <csignal>
#include <cstdio>
#include <memory>

#include "tools/standin/StandinOptions.h"
#include "tools/standin/StandinServer.h"

namespace {

// Runs one match from the command line to the exit code: it reads the options and input files,
// builds the game and the server around it, runs until the server returns, then writes the summary
// and the clock statistics. The input is loaded into the options before the game is built from
// them. The signal handler reaches the running server through this one global pointer.
standin::CStandinServer* g_server = nullptr;

void OnSignal(int) {
  if (g_server) {
    g_server->Stop();
  }
}

void PrintStats(std::FILE* f, const standin::SClockStats& s) {
  std::fprintf(f,
               "standin: %ld steps; step sent late by mean %.3f ms, p99 %.3f ms, max %.3f ms; "
               "step interval error p99 %.3f ms, max %.3f ms\n",
               s.steps, s.mean_late_ms, s.p99_late_ms, s.max_late_ms, s.p99_interval_error_ms,
               s.max_interval_error_ms);
}

}  // namespace

int main(int argc, char** argv) {
  standin::SOptions options;
  std::string error;
  if (!standin::ParseOptions(argc, argv, &options, &error)) {
    std::fprintf(stderr, "standin: %s\n%s", error.c_str(), standin::UsageText());
    return 2;
  }
  // Tested after the parse, so a bad option beside --help still ends with an error and code 2.
  if (options.help) {
    std::fputs(standin::UsageText(), stdout);
    return 0;
  }
  if (!options.script_path.empty() &&
      !standin::LoadScript(options.script_path, &options.game.script, &error)) {
    std::fprintf(stderr, "standin: script %s: %s\n", options.script_path.c_str(), error.c_str());
    return 2;
  }
  if (!options.replay_path.empty() &&
      !standin::LoadReplay(options.replay_path, &options.game.replay, &error)) {
    std::fprintf(stderr, "standin: replay %s: %s\n", options.replay_path.c_str(), error.c_str());
    return 2;
  }
  if (!options.attacks_path.empty()) {
    auto attacks = std::make_shared<standin::SAttacks>();
    if (!standin::LoadAttacks(options.attacks_path, options.attacks_truth_path, attacks.get(), &error)) {
      std::fprintf(stderr, "standin: attacks %s: %s\n", options.attacks_path.c_str(), error.c_str());
      return 2;
    }
    options.game.attacks = std::move(attacks);
  }
  standin::CStandinRecorder recorder;
  if (!options.record_path.empty() && !recorder.OpenFile(options.record_path)) {
    std::fprintf(stderr, "standin: cannot write %s\n", options.record_path.c_str());
    return 2;
  }
  // The game gets a null recorder when nothing is to be recorded. The recorder is declared first
  // and so outlives the game that points to it.
  standin::CStandinGame game(options.game, options.record_path.empty() ? nullptr : &recorder);
  standin::CStandinServer server(game);
  if (!server.Open(options.player_port, options.coach_port, &error)) {
    std::fprintf(stderr, "standin: %s\n", error.c_str());
    return 1;
  }
  std::printf("player_port=%d coach_port=%d\n", server.player_port(), server.coach_port());
  // Into a pipe stdout is buffered: without the flush a parent process waiting for the ports would
  // not see them while the server runs.
  std::fflush(stdout);
  // Set before the handlers are installed, and cleared after the run so that a late signal doesn't
  // call Stop.
  g_server = &server;
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
  server.Run();
  g_server = nullptr;
  if (!options.summary_path.empty()) {
    std::string summary = standin::SummaryText(game.Summary());
    if (options.summary_path == "-") {
      std::fputs(summary.c_str(), stdout);
      std::fflush(stdout);
    } else if (std::FILE* f = std::fopen(options.summary_path.c_str(), "w")) {
      std::fputs(summary.c_str(), f);
      std::fclose(f);
    } else {
      // A failed write is reported, but the exit code stays 0.
      std::fprintf(stderr, "standin: cannot write %s\n", options.summary_path.c_str());
    }
  }
  standin::SClockStats stats = server.Stats();
  PrintStats(stderr, stats);
  // "-" needs no second write: the statistics have just gone to standard error.
  if (!options.stats_path.empty() && options.stats_path != "-") {
    if (std::FILE* f = std::fopen(options.stats_path.c_str(), "w")) {
      PrintStats(f, stats);
      std::fclose(f);
    }
  }
  return 0;
}
