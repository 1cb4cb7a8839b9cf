// relay: between our team and the real server on loopback, recording every datagram.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "tools/relay/Relay.h"
#include "tools/relay/RelayTruth.h"
#include "tools/text/ToolsText.h"

namespace {

// A signal handler may portably write only an object of this type. RunRelay gets its address and
// ends once it is nonzero.
volatile std::sig_atomic_t g_stop = 0;

void OnSignal(int) {
  g_stop = 1;
}

void Usage(std::FILE* out) {
  std::fprintf(out,
               "usage: relay --server-port P --server-coach-port C --record DIR\n"
               "             [--player-port P] [--coach-port C] [--idle-seconds S] [--truth PARTS]\n"
               "Relays our programs' datagrams on 127.0.0.1 to the server's player port P\n"
               "and online coach port C, and the server's back; writes one record a\n"
               "program in DIR (TEAM_N.tsv, TEAM_coach.tsv, TEAM_client_K.tsv).\n"
               "Prints \"player_port=P coach_port=C\" (its own ports: any free ones unless\n"
               "given) once it listens. Stops on SIGTERM or SIGINT, 5 s after the last\n"
               "datagram once the referee called time_over, or after S seconds without\n"
               "a datagram (default 60; 0 never).\n"
               "--truth PARTS: each player gets the server's fullstates holding only PARTS,\n"
               "a comma list of self, ball, teammates, opponents or all (one object kept\n"
               "is given twice: the player takes a fullstate of two objects at least).\n");
}

// Zero passes only for the relay's own ports, where it asks for any free one; the server's ports
// must be 1 to 65535. On a refusal *out keeps its value.
bool ReadPort(const char* text, bool zero_allowed, int* out) {
  long v = 0;
  if (!toolstext::ReadWhole(text, 65535, &v) || v < (zero_allowed ? 0 : 1)) {
    return false;
  }
  *out = static_cast<int>(v);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  relay::SRelayOptions options;
  bool server = false, coach = false;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (arg == "-h" || arg == "--help") {
      Usage(stdout);
      return 0;
    }
    // Apart from help, an option always takes a value, so this comes before its name is looked at:
    // an unknown option standing last is reported as lacking a value.
    if (i + 1 >= argc) {
      std::fprintf(stderr, "relay: %s needs a value\n", argv[i]);
      return 2;
    }
    // From here i is at the value, so the messages below find the option's name at argv[i - 1].
    const char* value = argv[++i];
    bool ok = true;
    if (arg == "--server-port") {
      ok = ReadPort(value, false, &options.server_player_port);
      server = true;
    } else if (arg == "--server-coach-port") {
      ok = ReadPort(value, false, &options.server_coach_port);
      coach = true;
    } else if (arg == "--player-port") {
      ok = ReadPort(value, true, &options.player_port);
    } else if (arg == "--coach-port") {
      ok = ReadPort(value, true, &options.coach_port);
    } else if (arg == "--record") {
      options.record_dir = value;
      ok = !options.record_dir.empty();
    } else if (arg == "--idle-seconds") {
      char* end = nullptr;
      options.idle_seconds = std::strtod(value, &end);
      // The end pointer refuses text without a number and text with something after it, such as
      // "5x". The two comparisons also refuse NaN, for which both are false, and infinity.
      ok = end != value && *end == '\0' && options.idle_seconds >= 0 && options.idle_seconds <= 86400;
    } else if (arg == "--truth") {
      std::string bad;
      options.truth = true;
      // This returns by itself instead of through ok, because its message names the one word of
      // the list that was not taken.
      if (!relay::ReadTruthParts(value, &options.truth_parts, &bad)) {
        std::fprintf(stderr, "relay: --truth %s: \"%s\" is none of self, ball, teammates, opponents, all\n",
                     value, bad.c_str());
        return 2;
      }
    } else {
      std::fprintf(stderr, "relay: unknown option %s\n", argv[i - 1]);
      return 2;
    }
    if (!ok) {
      std::fprintf(stderr, "relay: %s %s: not a value it takes\n", argv[i - 1], value);
      return 2;
    }
  }
  // Both server ports have defaults in the options, so only the two flags tell whether they were
  // given.
  if (!server || !coach || options.record_dir.empty()) {
    std::fprintf(stderr, "relay: --server-port, --server-coach-port and --record are needed\n");
    Usage(stderr);
    return 2;
  }
  // The handlers stand before the ports are announced, so a caller may send SIGTERM as soon as it
  // has read them. The empty braces leave sa_flags at 0, without SA_RESTART, so a blocking call
  // that a signal interrupts fails with EINTR instead of being resumed.
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGINT, &action, nullptr);
  return relay::RunRelay(options, stdout, &g_stop);
}
