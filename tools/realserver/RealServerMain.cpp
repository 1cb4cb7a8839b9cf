// The report of a match on the real server, from its text log and game record.
#include <cstdio>
#include <string>
#include <vector>

#include "tools/realserver/RealServerLog.h"
#include "tools/realserver/RealServerMatch.h"
#include "tools/realserver/RealServerPorts.h"
#include "tools/text/ToolsText.h"

// realserver_report TEXT_LOG GAME_RECORD [SERVER_OUTPUT]: prints the report's lines
// (see FormatReport), then "printed_score L R" when the server's standard output names
// the score. Exit status 1 when a file cannot be read.
// realserver_report --free-ports: prints the first of three free loopback ports in a row.
int main(int argc, char** argv) {
  if (argc == 2 && std::string(argv[1]) == "--free-ports") {
    int port = realserver::FreePortBase();
    if (port == 0) {
      return 1;
    }
    std::printf("%d\n", port);
    return 0;
  }
  if (argc < 3 || argc > 4) {
    std::fprintf(stderr, "usage: realserver_report TEXT_LOG GAME_RECORD [SERVER_OUTPUT] | --free-ports\n");
    return 2;
  }
  std::vector<realserver::STextLine> log;
  realserver::SGameRecord record;
  std::string error;
  if (!realserver::ReadTextLog(argv[1], &log, &error) ||
      !realserver::ReadGameRecord(argv[2], &record, &error)) {
    std::fprintf(stderr, "realserver_report: %s\n", error.c_str());
    return 1;
  }
  std::fputs(realserver::FormatReport(realserver::JudgeMatch(log, record)).c_str(), stdout);
  if (argc == 4) {
    // The server's output is read when it can be (at most 1 GiB): without it the
    // report has no printed score, as when the server printed none.
    constexpr std::size_t kMaxOutputBytes = std::size_t{1} << 30;
    std::string text;
    int left = 0, right = 0;
    if (toolstext::ReadFile(argv[3], kMaxOutputBytes, &text, &error) &&
        realserver::ReadPrintedScore(text, &left, &right)) {
      std::printf("printed_score %d %d\n", left, right);
    }
  }
  return 0;
}
