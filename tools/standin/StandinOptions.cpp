#include "tools/standin/StandinOptions.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace standin {

namespace {

bool ReadInt(const char* text, long min, long max, long* out) {
  if (!text || !*text)
    return false;
  char* end = nullptr;
  errno = 0;
  long v = std::strtol(text, &end, 10);
  if (*end != '\0' || errno == ERANGE || v < min || v > max)
    return false;
  *out = v;
  return true;
}

}  // namespace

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
         "  --client-timeout-ms MS drop a client silent for longer (default 30000; 0 never)\n"
         "  --stats FILE           write the clock statistics at the end (\"-\": standard error)\n"
         "  --help                 this text\n";
}

bool ParseOptions(int argc, const char* const* argv, SOptions* out, std::string* error) {
  SOptions o;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    const char* next = i + 1 < argc ? argv[i + 1] : nullptr;
    long v = 0;
    auto needInt = [&](long min, long max) -> bool {
      if (!ReadInt(next, min, max, &v)) {
        *error = "bad value for " + a;
        return false;
      }
      ++i;
      return true;
    };
    auto needText = [&](std::string* dst) -> bool {
      if (!next || !*next) {
        *error = "missing value for " + a;
        return false;
      }
      *dst = next;
      ++i;
      return true;
    };
    if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a == "--player-port") {
      if (!needInt(0, 65535))
        return false;
      o.player_port = static_cast<int>(v);
    } else if (a == "--coach-port") {
      if (!needInt(0, 65535))
        return false;
      o.coach_port = static_cast<int>(v);
    } else if (a == "--free-ports") {
      o.free_ports = true;
    } else if (a == "--record") {
      if (!needText(&o.record_path))
        return false;
    } else if (a == "--script") {
      if (!needText(&o.script_path))
        return false;
    } else if (a == "--replay") {
      if (!needText(&o.replay_path))
        return false;
    } else if (a == "--stats") {
      if (!needText(&o.stats_path))
        return false;
    } else if (a == "--replay-exit-ms") {
      if (!needInt(0, 100000000))
        return false;
      o.game.exit_after_replay_ms = static_cast<double>(v);
    } else if (a == "--half-cycles") {
      if (!needInt(1, 100000))
        return false;
      o.game.half_cycles = static_cast<int>(v);
    } else if (a == "--halves") {
      if (!needInt(1, 10))
        return false;
      o.game.halves = static_cast<int>(v);
    } else if (a == "--no-auto-kick-off") {
      o.game.auto_kick_off = false;
    } else if (a == "--kick-off-wait") {
      if (!needInt(0, 100000))
        return false;
      o.game.kick_off_wait = static_cast<int>(v);
    } else if (a == "--connect-wait") {
      if (!needInt(0, 100000))
        return false;
      o.game.connect_wait = static_cast<int>(v);
    } else if (a == "--game-over-wait") {
      if (!needInt(0, 100000))
        return false;
      o.game.game_over_wait = static_cast<int>(v);
    } else if (a == "--client-timeout-ms") {
      if (!needInt(0, 100000000))
        return false;
      o.game.client_timeout_ms = static_cast<double>(v);
    } else {
      *error = "unknown option " + a;
      return false;
    }
  }
  if (o.free_ports) {
    o.player_port = 0;
    o.coach_port = 0;
  }
  *out = std::move(o);
  return true;
}

}  // namespace standin
