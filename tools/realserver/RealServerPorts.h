// Free loopback ports for a real server started by a test or a script.
#pragma once

namespace realserver {

// True when a UDP socket can bind the loopback port now.
bool UdpPortFree(int port);

// The first of three free ports in a row (the server's player, offline-coach and
// online-coach ports), from a port the system hands out; 0 when none is found.
int FreePortBase();

}  // namespace realserver
