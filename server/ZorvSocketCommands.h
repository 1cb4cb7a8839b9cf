// The socket operations on an endpoint: open and bind, send, receive, close.
#pragma once

#include <cstdint>

#include "server/ZorvSocket.h"

class CZorvClassPointers;

// The socket operations on an endpoint record: open and bind, send one text,
// receive one datagram without blocking, close. No state of its own.
class CZorvSocketCommands {
 public:
  explicit CZorvSocketCommands(CZorvClassPointers* pClassPointers);
  virtual ~CZorvSocketCommands();

  // A non-blocking UDP socket bound to a port chosen by the system, addressed to
  // host:port (a dotted IPv4 address or a name), whose datagrams the system
  // stamps with their arrival time. Descriptor -1 on failure, after
  // one of the messages "Cannot resolve host HOST.", "Can't open socket.",
  // "Can't set own socket." or "Can't bind local address.".
  _Socket init_connection(const char* host, int port);
  // Sends the text and its NUL in one datagram; true when all of it went out.
  bool send_message(_Socket* socket, const char* text);
  // Reads one pending datagram into buffer, which must hold size + 1 bytes (the
  // datagram and a NUL after it). Only datagrams from the server's address are
  // taken, and once the port is fixed only from that port; until then the
  // sender's port is adopted. A datagram longer than size is dropped whole. True
  // when a datagram of at least one byte was read.
  bool receive_message(_Socket* socket, char* buffer, int size);
  // The same, and how long the datagram waited in the socket before this read,
  // in microseconds, from the system's stamp of its arrival (0 when there is no
  // stamp, or the wall clock was stepped and the stamp cannot be trusted).
  bool receive_message(_Socket* socket, char* buffer, int size, int64_t* age_microseconds);
  // As receive_message, waiting up to ten times 100 ms for a datagram.
  bool wait_message(_Socket* socket, char* buffer, int size);
  // Closes the descriptor when there is one and marks the record closed (-1).
  void close_connection(_Socket* socket);

 private:
  [[maybe_unused]] CZorvClassPointers* m_pClassPointers;
};
