// A loopback relay between our team's programs and the server that records every
// datagram both ways (tools/relay/RelayRecord.h has the format).
#pragma once

#include <csignal>
#include <cstdio>
#include <string>

namespace relay {

struct SRelayOptions {
  int player_port = 0;  // the relay's own ports on 127.0.0.1 (0: any free one)
  int coach_port = 0;
  int server_player_port = 6000;  // the server's on 127.0.0.1
  int server_coach_port = 6002;
  std::string record_dir;  // one file a client; the folder must exist
  // It stops by itself this long after the last datagram, once a referee's time_over
  // went by (after_end_seconds) or else (idle_seconds; 0: never).
  double after_end_seconds = 5;
  double idle_seconds = 60;
  int max_clients = 64;  // clients beyond it are not relayed
  // When set, each player is handed the server's fullstates filtered to these parts
  // (ETruthPart bits; tools/relay/RelayTruth.h), and its record keeps what it was
  // handed. Unset, fullstates pass as they come.
  bool truth = false;
  unsigned truth_parts = 0;
};

// Binds the relay's ports and writes "player_port=P coach_port=C" and a newline to
// announce (flushed), then relays until *stop is set (a signal handler's flag), or it
// stops by itself. Returns the exit status: 0, or 1 when it could not start (the reason
// on stderr).
int RunRelay(const SRelayOptions& options, std::FILE* announce, volatile std::sig_atomic_t* stop);

}  // namespace relay
