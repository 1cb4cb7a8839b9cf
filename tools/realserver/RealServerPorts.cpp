// Free loopback ports for a real server started by a test or a script.
#include "tools/realserver/RealServerPorts.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>

namespace realserver {

namespace {

// Binds a UDP socket to the loopback port (0: any); the port bound, or 0.
int BindLoopback(int port) {
  int fd = socket(AF_INET, SOCK_DGRAM, 0);
  if (fd < 0) {
    return 0;
  }
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = htons(static_cast<uint16_t>(port));
  socklen_t len = sizeof addr;
  int bound = 0;
  if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
      getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0) {
    bound = ntohs(addr.sin_port);
  }
  close(fd);
  return bound;
}

}  // namespace

bool UdpPortFree(int port) {
  return port > 0 && port < 65536 && BindLoopback(port) == port;
}

int FreePortBase() {
  for (int attempt = 0; attempt < 200; ++attempt) {
    int port = BindLoopback(0);
    if (port > 0 && port < 65533 && UdpPortFree(port + 1) && UdpPortFree(port + 2)) {
      return port;
    }
  }
  return 0;
}

}  // namespace realserver
