// truth_replay: a recorded program replayed through the player's own code beside
// the server's record of its match, and the figures of what it believed and chose.
#include <dirent.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "tools/text/ToolsText.h"
#include "tools/truth/TruthMeasure.h"
#include "tools/truth/TruthRecording.h"
#include "tools/truth/TruthReplay.h"

namespace {

// Replays one player's recording, or those of a whole match folder, and prints how the player's
// beliefs and choices compare with the server's record. main reads the options and the truth and
// calls ReplayOne for each recording. ReplayOne gathers the sent commands and the see messages,
// runs the replay, collects the facts of each cycle and then either prints a trace or measures the
// figures. With --match the figures are merged under the player's label, and printed once all
// recordings are through. A wrong command line ends with status 2, a failed read or replay with 1.
constexpr const char* kUsage =
    "usage: truth_replay RECORDING TRUTH [COMMANDS] [options]\n"
    "       truth_replay --match DIR [options]\n"
    "  RECORDING  one program's recording: record/TEAM_N.tsv of a recorded match\n"
    "             (MS DIR CYCLE TEXT), or an older two-column one (MS TEXT)\n"
    "  TRUTH      the match's game record (match.rcg) or a truth table (truth.tsv); \"-\"\n"
    "             for none (only the commands are compared)\n"
    "  COMMANDS   the match's text log (match.rcl) or a command table (commands.tsv):\n"
    "             the commands the player sent, where the recording lacks them\n"
    "  --match DIR      every player of a recorded match's folder (DIR/record/TEAM_N.tsv\n"
    "                   with DIR/match.rcg and DIR/match.rcl): a summary line per figure\n"
    "                   and player, then the whole match's figures with their worst cycles\n"
    "  --trace FROM-TO  every cycle of those times in full: truth, model, choice, commands\n"
    "  --worst N        the N worst cycles of each figure (1 to 100000; default 12)\n"
    "  --summary        one line per figure instead of the worst cycles\n"
    "  --team NAME      our team's name (default: the recording's init, else Zorv)\n"
    "  --own-commands   the model reckons with the replay's own commands, not the recorded\n"
    "                   ones (by default, after each decision, the recorded commands are\n"
    "                   queued as the cycle's last, so that the model follows what the\n"
    "                   server executed)\n"
    "  --strategy FILE, --score-messages FILE  the team files (default: team/ of the source)\n"
    "Prints per figure its samples, median, 95th percentile, the cycles outside its bound\n"
    "(each bound says where it comes from) and the worst of them, and the replay's\n"
    "commands against the recorded ones with the reason of each difference.\n"
    "How to read a worst cycle's line:\n"
    "  x1.7         the cycle's error is 1.7 times its figure's bound (only those above 1)\n"
    "  l7, l1g      the player, in the whole match's figures (side, number, g the goalie)\n"
    "  TIME.STEP    the time and the step within it (a stopped clock has several), then\n"
    "               the play mode\n"
    "  t ...        the truth, the server's record: self(x y bBODY), ball(x y vVX VY), d the\n"
    "               distance between them; in our frame (our goal at x = -52.5), metres\n"
    "               and degrees\n"
    "  m ...        the model, what the player believed: the same, seenN the cycles since\n"
    "               the ball was seen (-1 never)\n"
    "  T7, O7       our number 7, their number 7; t(x y) true, m(x y sN) believed, N the\n"
    "               cycles since seen\n"
    "  | ...        what follows is the figure's own: the commands, the values compared\n";

// The largest time of a match.
constexpr long kMaxTime = 1000000;
// The most worst cycles a figure lists.
constexpr long kMaxWorst = 100000;
// The highest shirt number taken from a recording's file name.
constexpr long kMaxUnum = 11;

// A wrong command line: the reason and where the usage is; exit status 2.
int Refuse(const std::string& why) {
  std::fprintf(stderr, "truth_replay: %s\ntruth_replay --help lists the options\n", why.c_str());
  return 2;
}

// "FROM-TO": two whole times, FROM <= TO.
bool ReadTimes(std::string_view v, int* from, int* to) {
  // Cuts at the first dash, so "-3" has an empty first time and is refused. "100-200" gives 100
  // and 200, and equal times select a single one.
  const std::size_t dash = v.find('-');
  long a = 0, b = 0;
  if (dash == std::string_view::npos || !toolstext::ReadWhole(v.substr(0, dash), kMaxTime, &a) ||
      !toolstext::ReadWhole(v.substr(dash + 1), kMaxTime, &b) || b < a) {
    return false;
  }
  *from = static_cast<int>(a);
  *to = static_cast<int>(b);
  return true;
}

// The defaults of a run without options. A from below 0 means that no trace was asked for, which
// is what the tests of from further down rely on.
struct SOptions {
  int from = -1, to = -1, worst = 12;
  bool follow = true;
  bool summary = false;
  std::string team;
  std::string strategy = std::string(ZORV_SOURCE_DIR) + "/team/zorvstrategy.conf";
  std::string messages = std::string(ZORV_SOURCE_DIR) + "/team/zorvscoremessage.conf";
};

// Replays one recording beside the truth; false with a message on stderr.
bool ReplayOne(const std::string& recording, const truth::STruth& truth_in, const std::string& commands_file,
               const SOptions& o, truth::SMatchFigures* figures, std::string* who) {
  std::string error;
  std::vector<truth::SRecordedDatagram> datagrams;
  truth::SRecordedProgram program;
  if (!truth::ReadRecording(recording, &datagrams, &error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return false;
  }
  if (!truth::IdentifyProgram(datagrams, &program)) {
    std::fprintf(stderr, "%s: no init reply\n", recording.c_str());
    return false;
  }
  // The option wins over the recording's own name, and the fixed name is used if both are empty.
  // The name also selects the player's lines in the command log.
  const std::string team = !o.team.empty() ? o.team : program.team.empty() ? "Zorv" : program.team;
  // A copy, because the parameters filled in below come from this recording, while truth_in is
  // shared by all players of a match.
  truth::STruth record = truth_in;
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
  if (!commands_file.empty()) {
    std::vector<truth::SServerCommand> commands;
    if (!truth::ReadServerCommands(commands_file, team, program.unum, &commands, &error)) {
      std::fprintf(stderr, "%s\n", error.c_str());
      return false;
    }
    for (const truth::SServerCommand& c : commands) {
      // Commands of the same time and step collect under one key, in the order they were read.
      options.server_commands[{c.time, c.step}].push_back(c.text);
    }
  }
  for (const truth::SRecordedDatagram& d : datagrams) {
    if (d.received && d.text.starts_with("(see ")) {
      char* end = nullptr;
      // The offset 5 skips "(see ", so "(see 120 ..." gives 120. strtol leaves end at its start
      // when there is no number, which the next test catches.
      const long time = std::strtol(d.text.c_str() + 5, &end, 10);
      if (end != d.text.c_str() + 5 && time >= 0 && time <= kMaxTime) {
        // A second see of the same time replaces the first.
        options.sees[static_cast<int>(time)] = d.text;
      }
    }
  }
  std::vector<truth::SCycleFacts> cycles;
  truth::CReplay replay(program, team, o.strategy, o.messages);
  if (o.follow) {
    // The recording's own sent datagrams, else the server's log of them.
    const bool has_own = std::any_of(
        datagrams.begin(), datagrams.end(),
        [](const truth::SRecordedDatagram& d) { return !d.received && !d.text.starts_with("(init "); });
    if (has_own) {
      replay.FollowRecordedCommands();
    } else {
      // Looks the commands up by time and step, and gives an empty list where the log has none. It
      // holds options by reference, so options has to outlive the run.
      replay.FollowRecordedCommands([&options](int time, int s) {
        const auto it = options.server_commands.find({time, s});
        return it != options.server_commands.end() ? it->second : std::vector<std::string>();
      });
    }
  }
  if (!replay.Run(
          datagrams,
          [&](const truth::SReplayCycle& c, CZorvClassPointers* registry) {
            // The facts are read inside the callback, while the registry still holds the state of
            // this very cycle; the next one changes it.
            cycles.push_back(truth::ReadFacts(c, registry));
            truth::SCycleFacts& f = cycles.back();
            const truth::STruthStep* step = record.at(c.time, c.sub);
            // The extra estimates need a decided cycle, a step in the record, and play_on in both
            // the model and the record, so that the two speak of the same situation.
            if (f.cycle.decided && f.play_on && step != nullptr && step->mode == "play_on") {
              // Has to run here too, as it works on the live world model and puts it back before
              // the replay goes on.
              f.interception =
                  truth::EstimateInterceptionVariants(registry, *step, record.params, program.side);
            }
          },
          &error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return false;
  }
  char name[32];
  // Side, number and a g for the goalie, as in l7 or l1g; this label marks the player's lines in
  // the match tables.
  std::snprintf(name, sizeof name, "%c%d%s", program.side, program.unum, program.goalie ? "g" : "");
  *who = name;
  std::printf("%s: %s %s, %zu datagrams, %zu cycles replayed, %zu steps of truth\n", recording.c_str(),
              team.c_str(), name, datagrams.size(), cycles.size(), record.steps.size());
  // A trace takes the place of the figures: *figures stays as the caller passed it, and the
  // callers test from again before they use it.
  if (o.from >= 0) {
    truth::PrintTrace(stdout, cycles, record, options, o.from, o.to);
    return true;
  }
  *figures = truth::Measure(cycles, record, options);
  return true;
}

// The players' recordings of a match folder: record/TEAM_N.tsv, by number.
std::vector<std::string> PlayerRecordings(const std::string& dir) {
  // Kept with the number, so that sorting puts 2 before 10; by name alone TEAM_10 would come
  // before TEAM_2.
  std::vector<std::pair<int, std::string>> found;
  DIR* d = opendir((dir + "/record").c_str());
  // A folder that cannot be opened gives the same empty list as one without recordings.
  if (d == nullptr) {
    return {};
  }
  while (const dirent* e = readdir(d)) {
    const std::string n = e->d_name;
    // The last underscore, because a team's name may contain some itself.
    const std::size_t cut = n.rfind('_');
    if (cut == std::string::npos || !n.ends_with(".tsv")) {
      continue;
    }
    long unum = 0;
    // The 4 is the length of ".tsv": "Zorv_7.tsv" has 10 characters with the underscore at 4,
    // which leaves one, "7". The suffix has no underscore, so the length cannot wrap below zero.
    if (toolstext::ReadWhole(std::string_view(n).substr(cut + 1, n.size() - cut - 1 - 4), kMaxUnum, &unum) &&
        unum >= 1 && n.substr(cut + 1) == std::to_string(unum) + ".tsv") {
      found.emplace_back(static_cast<int>(unum), dir + "/record/" + n);
    }
  }
  closedir(d);
  std::sort(found.begin(), found.end());
  std::vector<std::string> out;
  for (const auto& f : found) {
    out.push_back(f.second);
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> files;
  std::string match;
  SOptions o;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--help" || a == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (a == "--own-commands") {
      o.follow = false;
      continue;
    }
    if (a == "--summary") {
      o.summary = true;
      continue;
    }
    if (a == "--trace" || a == "--worst" || a == "--team" || a == "--strategy" || a == "--score-messages" ||
        a == "--match") {
      // A name that looks like an option is a name forgotten, not one given (a number
      // is refused by its own rule below, "-3" among them).
      const bool number = a == "--trace" || a == "--worst";
      // A single "-" passes as a value, while "--team --summary" is refused instead of taking
      // "--summary" for the name.
      if (i + 1 >= argc || (!number && argv[i + 1][0] == '-' && argv[i + 1][1] != '\0')) {
        return Refuse(a + " needs a value");
      }
      // Moves i past the value, so the loop does not see it as a file.
      const std::string v = argv[++i];
      if (a == "--trace") {
        if (!ReadTimes(v, &o.from, &o.to)) {
          return Refuse("--trace " + v +
                        ": FROM-TO, two times, the second not before the first (--trace 100-200)");
        }
      } else if (a == "--worst") {
        long n = 0;
        // ReadWhole takes 0 as well, so the lower bound is tested here.
        if (!toolstext::ReadWhole(v, kMaxWorst, &n) || n < 1) {
          return Refuse("--worst " + v + ": a whole number of cycles from 1 to " + std::to_string(kMaxWorst));
        }
        o.worst = static_cast<int>(n);
      } else if (a == "--team") {
        o.team = v;
      } else if (a == "--strategy") {
        o.strategy = v;
      } else if (a == "--match") {
        match = v;
      } else {
        o.messages = v;
      }
      continue;
    }
    // A lone "-" is a file argument, the one that stands for no truth.
    if (a.starts_with("-") && a != "-") {
      return Refuse("unknown option " + a);
    }
    files.push_back(a);
  }
  std::string error;
  if (!match.empty()) {
    if (!files.empty()) {
      return Refuse("--match takes no other files: " + files[0]);
    }
    truth::STruth record;
    // Read once for all players; ReplayOne makes its own copy.
    if (!truth::ReadTruth(match + "/match.rcg", &record, &error)) {
      std::fprintf(stderr, "%s\n", error.c_str());
      return 1;
    }
    const std::vector<std::string> recordings = PlayerRecordings(match);
    if (recordings.empty()) {
      std::fprintf(stderr, "%s/record holds no player's recording\n", match.c_str());
      return 1;
    }
    truth::SMatchFigures all;
    std::vector<std::pair<std::string, truth::SMatchFigures>> each;
    for (const std::string& r : recordings) {
      truth::SMatchFigures f;
      std::string who;
      // One recording that fails ends the whole run, so no match figures are printed from a part
      // of the players.
      if (!ReplayOne(r, record, match + "/match.rcl", o, &f, &who)) {
        return 1;
      }
      if (o.from < 0) {
        // Merged before the move in the next line, which leaves f without its contents.
        all.merge(f, who);
        each.emplace_back(who, std::move(f));
      }
    }
    if (o.from >= 0) {
      return 0;
    }
    // Taken from the merged figures, so that the header, the players' lines and the match's lines
    // share one column width.
    const std::size_t width = all.name_width();
    std::printf("\n%-10s %-*s %7s %8s %8s %7s %6s\n", "player", static_cast<int>(width), "figure", "samples",
                "median", "95%", "outside", "share");
    for (const auto& [who, f] : each) {
      f.print_summary(stdout, who, width);
    }
    all.print_summary(stdout, "match", width);
    if (!o.summary) {
      std::printf("\n== the whole match\n");
      all.print(stdout, o.worst);
    }
    return 0;
  }
  if (files.size() < 2 || files.size() > 3) {
    return Refuse(files.empty()       ? "no recording given"
                  : files.size() == 1 ? "a recording needs its truth (or \"-\")"
                                      : "at most three files: RECORDING TRUTH COMMANDS");
  }
  truth::STruth record;
  // With "-" the record stays empty and has no steps; the recording and its commands are still
  // replayed.
  if (files[1] != "-" && !truth::ReadTruth(files[1], &record, &error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  truth::SMatchFigures f;
  std::string who;
  // An empty third name means that no command file is read.
  if (!ReplayOne(files[0], record, files.size() == 3 ? files[2] : "", o, &f, &who)) {
    return 1;
  }
  // The trace is already printed by then, and f was not filled.
  if (o.from >= 0) {
    return 0;
  }
  if (o.summary) {
    f.print_summary(stdout, who, f.name_width());
  } else {
    f.print(stdout, o.worst);
  }
  return 0;
}
