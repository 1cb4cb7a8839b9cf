// truth_replay: one recorded program replayed through the player's own code beside
// the server's record of its match, and the figures of what it believed and chose.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "tools/truth/TruthMeasure.h"
#include "tools/truth/TruthRecording.h"
#include "tools/truth/TruthReplay.h"

namespace {

constexpr const char* kUsage =
    "usage: truth_replay RECORDING TRUTH [COMMANDS] [--trace FROM-TO] [--worst N] [--team NAME]\n"
    "                    [--strategy FILE] [--score-messages FILE]\n"
    "  RECORDING  one program's recording: record/TEAM_N.tsv of a recorded match\n"
    "             (MS DIR CYCLE TEXT), or an older two-column one (MS TEXT)\n"
    "  TRUTH      the match's game record (match.rcg) or a truth table (truth.tsv); \"-\"\n"
    "             for none (only the commands are compared)\n"
    "  COMMANDS   the match's text log (match.rcl) or a command table (commands.tsv):\n"
    "             the commands the player sent, where the recording lacks them\n"
    "  --trace FROM-TO  every cycle of those times in full: truth, model, choice, commands\n"
    "  --worst N        the N worst cycles of each figure (default 12)\n"
    "  --team NAME      our team's name (default: the recording's init, else Zorv)\n"
    "  --own-commands   the model reckons with the replay's own commands, not the recorded\n"
    "                   ones (by default, after each decision, the recorded commands are\n"
    "                   queued as the cycle's last, so the model follows what the server did)\n"
    "Prints per figure its samples, median, 95th percentile, the cycles outside its\n"
    "bound (each bound says where it comes from) and the worst of them, then the\n"
    "commands of the replay against the recorded ones.\n";

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> files;
  int from = -1, to = -1, worst = 12;
  bool follow = true;
  std::string team;
  std::string strategy = std::string(ZORV_SOURCE_DIR) + "/team/zorvstrategy.conf";
  std::string messages = std::string(ZORV_SOURCE_DIR) + "/team/zorvscoremessage.conf";
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--help" || a == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (a == "--own-commands") {
      follow = false;
      continue;
    }
    if ((a == "--trace" || a == "--worst" || a == "--team" || a == "--strategy" || a == "--score-messages") &&
        i + 1 < argc) {
      const std::string v = argv[++i];
      if (a == "--trace") {
        if (std::sscanf(v.c_str(), "%d-%d", &from, &to) != 2 || from < 0 || to < from) {
          std::fprintf(stderr, "--trace wants FROM-TO, two times: %s\n", v.c_str());
          return 2;
        }
      } else if (a == "--worst") {
        worst = std::atoi(v.c_str());
      } else if (a == "--team") {
        team = v;
      } else if (a == "--strategy") {
        strategy = v;
      } else {
        messages = v;
      }
      continue;
    }
    if (a.starts_with("--")) {
      std::fprintf(stderr, "unknown option %s\n%s", a.c_str(), kUsage);
      return 2;
    }
    files.push_back(a);
  }
  if (files.size() < 2 || files.size() > 3) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  std::string error;
  std::vector<truth::SRecordedDatagram> datagrams;
  truth::STruth record;
  truth::SRecordedProgram program;
  if (!truth::ReadRecording(files[0], &datagrams, &error) ||
      (files[1] != "-" && !truth::ReadTruth(files[1], &record, &error))) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  if (!truth::IdentifyProgram(datagrams, &program)) {
    std::fprintf(stderr, "%s: no init reply\n", files[0].c_str());
    return 1;
  }
  if (team.empty()) {
    team = program.team.empty() ? "Zorv" : program.team;
  }
  // The recording's own parameter lines, where the truth has none.
  if (!record.has_params) {
    for (const truth::SRecordedDatagram& d : datagrams) {
      if (d.received && (d.text.starts_with("(server_param ") || d.text.starts_with("(player_type "))) {
        truth::ReadParamLine(d.text, &record.params);
      }
    }
  }
  truth::SMeasureOptions options;
  options.own_side = program.side;
  options.unum = program.unum;
  options.goalie = program.goalie;
  options.team = team;
  if (files.size() == 3) {
    std::vector<truth::SServerCommand> commands;
    if (!truth::ReadServerCommands(files[2], team, program.unum, &commands, &error)) {
      std::fprintf(stderr, "%s\n", error.c_str());
      return 1;
    }
    for (const truth::SServerCommand& c : commands) {
      options.server_commands[{c.time, c.step}].push_back(c.text);
    }
  }
  std::vector<truth::SCycleFacts> cycles;
  truth::CReplay replay(program, team, strategy, messages);
  if (follow) {
    // The recording's own sent datagrams, else the server's log of them.
    std::map<std::pair<int, int>, std::vector<std::string>> own;
    {
      int last = -32768, sub = 0;
      bool any = false;
      for (const truth::SRecordedDatagram& d : datagrams) {
        if (d.received && d.text.starts_with("(sense_body ")) {
          int t = -1;
          std::sscanf(d.text.c_str(), "(sense_body %d", &t);
          sub = t == last ? sub + 1 : 0;
          last = t;
          any = true;
        } else if (!d.received && any) {
          own[{last, sub}].push_back(d.text);
        }
      }
    }
    const bool has_own = !own.empty();
    replay.FollowRecordedCommands([own, has_own, &options](int time, int sub) {
      const auto& from = has_own ? own : options.server_commands;
      const auto it = from.find({time, sub});
      return it != from.end() ? it->second : std::vector<std::string>();
    });
  }
  if (!replay.Run(
          datagrams,
          [&](const truth::SReplayCycle& c, CZorvClassPointers* registry) {
            cycles.push_back(truth::ReadFacts(c, registry));
          },
          &error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  std::printf("%s: %s %c %d%s, %zu datagrams, %zu cycles replayed, %zu steps of truth\n", files[0].c_str(),
              team.c_str(), program.side, program.unum, program.goalie ? " (goalie)" : "", datagrams.size(),
              cycles.size(), record.steps.size());
  if (from >= 0) {
    truth::PrintTrace(stdout, cycles, record, options, from, to);
    return 0;
  }
  truth::Measure(cycles, record, options).print(stdout, worst);
  return 0;
}
