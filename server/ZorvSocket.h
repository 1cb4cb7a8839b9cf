// The server connection's endpoint record and its holder.
#pragma once

#include <netinet/in.h>

class CZorvClassPointers;

// The endpoint of the server connection, copied whole.
struct _Socket {
  int descriptor;       // -1 when there is none
  sockaddr_in address;  // the server: IPv4 address and port (network byte order)
  // Set once the init reply came: from then on only datagrams from that port are
  // taken, and the port no longer changes.
  bool port_fixed;
};

// Holds the one endpoint record of the process. The descriptor is -1 from
// construction until the handshake stores a connected record.
class CZorvSocket {
 public:
  explicit CZorvSocket(CZorvClassPointers* pClassPointers);
  virtual ~CZorvSocket();

  // The stored record, read and updated in place by the socket operations.
  _Socket* get_socket() { return &m_Socket; }
  void set_socket(const _Socket& socket) { m_Socket = socket; }

 private:
  [[maybe_unused]] CZorvClassPointers* m_pClassPointers;
  _Socket m_Socket;
};
