// Reading the stand-in's command line, and its usage text.
#include "tools/standin/StandinOptions.h"

#include "tools/text/ToolsText.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace standin {

namespace {

// A whole number from min (0 or more) to max, by the tools' one rule.
bool ReadInt(const char* text, long min, long max, long* out) {
  long v = 0;
  // The null test comes first because an option at the end of the line has no value to read. The
  // reader takes just the upper bound, so min is checked here, and *out is written only on
  // success.
  if (text == nullptr || !toolstext::ReadWhole(text, max, &v) || v < min) {
    return false;
  }
  *out = v;
  return true;
}

// Options that take a file name.
struct STextOption {
  const char* name;
  // A pointer to a member, so that one assignment in ParseOptions can fill whichever path the row
  // names.
  std::string SOptions::*field;
};

constexpr STextOption kTextOptions[] = {
    {"--record", &SOptions::record_path},
    {"--script", &SOptions::script_path},
    {"--replay", &SOptions::replay_path},
    {"--stats", &SOptions::stats_path},
    {"--summary", &SOptions::summary_path},
    {"--attacks", &SOptions::attacks_path},
    {"--attacks-truth", &SOptions::attacks_truth_path},
};
// The count is written out by hand: adding or removing a row means changing it here too.
static_assert(sizeof kTextOptions / sizeof kTextOptions[0] == 7);

// Options that take a whole number from min to max.
struct SIntOption {
  const char* name;
  long min;
  long max;
  // A plain function pointer: the rows' lambdas capture nothing and so convert to it, which lets
  // the table be constexpr. Each setter casts to its field's own type, after the range has been
  // checked.
  void (*set)(SOptions& o, long v);
};

// The bounds are inclusive. Port 0 is accepted because it is also the value --free-ports sets.
// Defaults are not kept here: an option that isn't given leaves its field as SOptions initialises
// it.
constexpr SIntOption kIntOptions[] = {
    {"--player-port", 0, 65535, [](SOptions& o, long v) { o.player_port = static_cast<int>(v); }},
    {"--coach-port", 0, 65535, [](SOptions& o, long v) { o.coach_port = static_cast<int>(v); }},
    {"--replay-exit-ms", 0, 100000000,
     [](SOptions& o, long v) { o.game.exit_after_replay_ms = static_cast<double>(v); }},
    {"--half-cycles", 1, 100000, [](SOptions& o, long v) { o.game.half_cycles = static_cast<int>(v); }},
    {"--halves", 1, 10, [](SOptions& o, long v) { o.game.halves = static_cast<int>(v); }},
    {"--kick-off-wait", 0, 100000, [](SOptions& o, long v) { o.game.kick_off_wait = static_cast<int>(v); }},
    {"--connect-wait", 0, 100000, [](SOptions& o, long v) { o.game.connect_wait = static_cast<int>(v); }},
    {"--game-over-wait", 0, 100000, [](SOptions& o, long v) { o.game.game_over_wait = static_cast<int>(v); }},
    {"--client-timeout-ms", 0, 100000000,
     [](SOptions& o, long v) { o.game.client_timeout_ms = static_cast<double>(v); }},
    {"--extra-halves", 0, 10, [](SOptions& o, long v) { o.game.extra_halves = static_cast<int>(v); }},
    {"--noise", 0, 2147483647,
     [](SOptions& o, long v) {
       // The switch is separate from the seed because 0 is a valid seed: "--noise 0" turns the
       // noise on.
       o.game.noise = true;
       o.game.noise_seed = static_cast<unsigned long long>(v);
     }},
    {"--wait-for-commands", 0, 60000,
     [](SOptions& o, long v) { o.game.command_wait_ms = static_cast<double>(v); }},
    {"--slow-down", 1, kMaxSlowDown, [](SOptions& o, long v) { o.game.slow_down = static_cast<int>(v); }},
};
static_assert(sizeof kIntOptions / sizeof kIntOptions[0] == 13);

// The row of an option's name, or nullptr.
template <typename Row, std::size_t N>
const Row* Find(const Row (&rows)[N], const std::string& name) {
  // Compares whole names, so an abbreviation such as "--half" finds nothing. The pointer returned
  // leads into the table itself, which lives as long as the program.
  for (const Row& r : rows) {
    if (name == r.name) {
      return &r;
    }
  }
  return nullptr;
}

// 1 to 15 letters, digits, '-' and '_', as a team name must be.
bool IsTeamName(const char* text) {
  // The text must not be null; ParseOptions tests for that before it calls.
  std::size_t n = std::strlen(text);
  if (n < 1 || n > 15) {
    return false;
  }
  for (std::size_t i = 0; i < n; ++i) {
    char c = text[i];
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
          c == '_')) {
      return false;
    }
  }
  return true;
}

}  // namespace

// The defaults in this text are typed in, not taken from SOptions, so a change of a default or an
// option has to be made here as well.
const char* UsageText() {
  return "usage: standin [options]\n"
         "  --player-port N        players' port (default 6000)\n"
         "  --coach-port N         online coaches' port (default 6002)\n"
         "  --free-ports           bind free ports; print \"player_port=N coach_port=M\" as the first line\n"
         "  --record FILE          record every datagram sent and received (\"-\": standard output)\n"
         "  --script FILE          scripted events (see tools/standin/README.md)\n"
         "  --replay FILE          send a recorded tsv file to the first client of its kind\n"
         "  --replay-exit-ms MS    finish MS milliseconds after the last replayed line\n"
         "  --half-cycles N        cycles of a half (default 600)\n"
         "  --halves N             halves of the match (default 2)\n"
         "  --no-auto-kick-off     wait for a scripted kick-off instead of the auto mode\n"
         "  --kick-off-wait N      steps before the kick-off once all 22 players are in (default 50)\n"
         "  --connect-wait N       steps after the first player before the kick-off otherwise (default 300)\n"
         "  --game-over-wait N     steps after time_over before the stand-in exits (default 20)\n"
         "  --client-timeout-ms MS drop a player silent for longer (default 30000; 0 never)\n"
         "  --stats FILE           write the clock statistics at the end (\"-\": standard error)\n"
         "  --summary FILE         write the match summary at the end (\"-\": standard output)\n"
         "  --extra-halves N       halves of extra time when the score is level (default 0)\n"
         "  --penalty-shoot-outs   a penalty shoot-out when the score is level at the end\n"
         "  --noise SEED           the server's noise, seeded (default: no noise)\n"
         "  --idle-team NAME       the right team: eleven idle players of the stand-in\n"
         "  --wait-for-commands MS for tests: each step waits until the players that commanded\n"
         "                         in the last cycles sent this cycle's commands, at most MS ms\n"
         "                         (default 0: real time)\n"
         "  --slow-down N          the server's slow_down_factor: steps and sees N times as long\n"
         "                         (default 1)\n"
         "  --attacks FILE         play the recorded attacks of FILE (see tools/standin/README.md)\n"
         "  --attacks-truth FILE   the attacks' truth, instead of the one FILE names\n"
         "  --attacks-goalie-only  before a shot only our goalie's touch releases the ball\n"
         "  --help                 this text\n";
}

// Fills a local copy and hands it over only at the end, so a failed parse leaves *out untouched
// and sets *error. Plain switches are tried first, then the two tables. An option given twice
// keeps its last value, and one that takes a value steps i once more to skip it.
bool ParseOptions(int argc, const char* const* argv, SOptions* out, std::string* error) {
  SOptions o;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // Null when the option is the last word; each branch that takes a value has to allow for it.
    const char* next = i + 1 < argc ? argv[i + 1] : nullptr;
    if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a == "--free-ports") {
      o.free_ports = true;
    } else if (a == "--no-auto-kick-off") {
      o.game.auto_kick_off = false;
    } else if (a == "--penalty-shoot-outs") {
      o.game.penalty_shoot_outs = true;
    } else if (a == "--attacks-goalie-only") {
      o.game.attacks_goalie_only = true;
    } else if (a == "--idle-team") {
      if (!next || !IsTeamName(next)) {
        *error = "bad value for " + a;
        return false;
      }
      o.game.idle_team = next;
      ++i;
    } else if (const STextOption* t = Find(kTextOptions, a)) {
      // Any word that isn't empty is taken as the file name, even one that looks like an option:
      // "--record --help" records to a file called "--help".
      if (!next || !*next) {
        *error = "missing value for " + a;
        return false;
      }
      o.*(t->field) = next;
      ++i;
    } else if (const SIntOption* n = Find(kIntOptions, a)) {
      long v = 0;
      // The row's own bounds apply: "--halves 10" passes, while "--halves 0" and "--halves 11" are
      // refused with "bad value for --halves".
      if (!ReadInt(next, n->min, n->max, &v)) {
        *error = "bad value for " + a;
        return false;
      }
      n->set(o, v);
      ++i;
    } else {
      *error = "unknown option " + a;
      return false;
    }
  }
  // Done after the loop so that the order of the options doesn't matter: "--free-ports
  // --player-port 6000" still ends with port 0.
  if (o.free_ports) {
    o.player_port = 0;
    o.coach_port = 0;
  }
  *out = std::move(o);
  return true;
}

}  // namespace standin
