#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <string>

// A UDP socket on 127.0.0.1 and an ephemeral port, standing in for the server in
// tests. Every wait is bounded.
class ZorvUdpPeer {
 public:
  ZorvUdpPeer() {
    m_iDescriptor = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in local = {};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    local.sin_port = 0;
    bind(m_iDescriptor, reinterpret_cast<sockaddr*>(&local), sizeof(local));
    socklen_t size = sizeof(local);
    getsockname(m_iDescriptor, reinterpret_cast<sockaddr*>(&local), &size);
    m_iPort = ntohs(local.sin_port);
  }
  ~ZorvUdpPeer() { close(m_iDescriptor); }
  ZorvUdpPeer(const ZorvUdpPeer&) = delete;
  ZorvUdpPeer& operator=(const ZorvUdpPeer&) = delete;

  int port() const { return m_iPort; }

  // The parameter messages a real server sends after its init reply: the
  // recorded server_param, player_param and 18 player_type lines.
  bool send_recorded_parameters_to(const sockaddr_in& to) {
    std::ifstream file(std::string(ZORV_RECORDED_DIR) + "/params_v12.txt");
    std::string line;
    int sent = 0;
    while (std::getline(file, line)) {
      if (line.rfind("(init ", 0) == 0) {
        continue;  // the reply the test gives itself
      }
      if (!send_to(to, line.c_str())) {
        return false;
      }
      ++sent;
    }
    return sent == 20;
  }

  // The next datagram, whole (its NUL included), within timeout_ms.
  bool receive(std::string& datagram, sockaddr_in* from = nullptr, int timeout_ms = 3000) {
    pollfd ready = {m_iDescriptor, POLLIN, 0};
    if (poll(&ready, 1, timeout_ms) != 1) {
      return false;
    }
    char buffer[8192];
    sockaddr_in sender = {};
    socklen_t size = sizeof(sender);
    const ssize_t n =
        recvfrom(m_iDescriptor, buffer, sizeof(buffer), 0, reinterpret_cast<sockaddr*>(&sender), &size);
    if (n < 0) {
      return false;
    }
    datagram.assign(buffer, static_cast<size_t>(n));
    if (from != nullptr) {
      *from = sender;
    }
    return true;
  }

  // The text and its NUL, as the server sends.
  bool send_to(const sockaddr_in& to, const char* text) {
    const size_t length = strlen(text) + 1;
    return sendto(m_iDescriptor, text, length, 0, reinterpret_cast<const sockaddr*>(&to), sizeof(to)) ==
           static_cast<ssize_t>(length);
  }

 private:
  int m_iDescriptor = -1;
  int m_iPort = 0;
};
