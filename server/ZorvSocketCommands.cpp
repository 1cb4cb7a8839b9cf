// The UDP link: connect, send, receive with its arrival stamp, wait and close.
#include "server/ZorvSocketCommands.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// Datagrams from strangers dropped in one call before it gives up for now.
constexpr int MAX_DROPPED_PER_CALL = 64;

// A datagram that seems to have waited longer than this was stamped before a
// step of the wall clock: its age is not known.
constexpr int64_t LONGEST_BELIEVED_AGE_MICROSECONDS = 1000000;

// Microseconds from the arrival stamp of the datagram just read to now, or 0
// when the message carries no stamp.
int64_t age_from_stamp(msghdr* message) {
  for (cmsghdr* c = CMSG_FIRSTHDR(message); c != nullptr; c = CMSG_NXTHDR(message, c)) {
    if (c->cmsg_level != SOL_SOCKET || c->cmsg_type != SCM_TIMESTAMP ||
        c->cmsg_len < CMSG_LEN(sizeof(timeval))) {
      continue;
    }
    timeval stamp = {};
    std::memcpy(&stamp, CMSG_DATA(c), sizeof(stamp));
    timespec now = {};
    clock_gettime(CLOCK_REALTIME, &now);
    const int64_t age =
        (static_cast<int64_t>(now.tv_sec) - stamp.tv_sec) * 1000000 + now.tv_nsec / 1000 - stamp.tv_usec;
    return age >= 0 && age <= LONGEST_BELIEVED_AGE_MICROSECONDS ? age : 0;
  }
  return 0;
}

_Socket no_socket() {
  _Socket socket = {};
  socket.descriptor = -1;
  socket.port_fixed = false;
  return socket;
}

}  // namespace

CZorvSocketCommands::CZorvSocketCommands(CZorvClassPointers* pClassPointers)
    : m_pClassPointers(pClassPointers) {}

CZorvSocketCommands::~CZorvSocketCommands() = default;

_Socket CZorvSocketCommands::init_connection(const char* host, int port) {
  _Socket result = no_socket();
  if (host == nullptr || port < 1 || port > 65535) {
    return result;
  }
  in_addr address = {};
  if (inet_pton(AF_INET, host, &address) != 1) {
    addrinfo hints = {};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(host, nullptr, &hints, &found) != 0 || found == nullptr) {
      printf("Cannot resolve host %s.\n", host);
      fflush(stdout);
      return result;
    }
    address = reinterpret_cast<sockaddr_in*>(found->ai_addr)->sin_addr;
    freeaddrinfo(found);
  }

  // SIGIO stays blocked in this thread and the threads it creates. The socket is
  // not put in asynchronous mode, so no SIGIO is raised for it at all.
  sigset_t sigio;
  sigemptyset(&sigio);
  sigaddset(&sigio, SIGIO);
  pthread_sigmask(SIG_BLOCK, &sigio, nullptr);

  const int descriptor = socket(AF_INET, SOCK_DGRAM, 0);
  if (descriptor < 0) {
    printf("Can't open socket.\n");
    fflush(stdout);
    return result;
  }
  if (fcntl(descriptor, F_SETOWN, getpid()) < 0) {
    printf("Can't set own socket.\n");
    fflush(stdout);
    close(descriptor);
    return result;
  }
  const int flags = fcntl(descriptor, F_GETFL, 0);
  fcntl(descriptor, F_SETFL, (flags < 0 ? 0 : flags) | O_NONBLOCK);

  sockaddr_in local = {};
  local.sin_family = AF_INET;
  local.sin_addr.s_addr = htonl(INADDR_ANY);
  local.sin_port = htons(0);
  if (bind(descriptor, reinterpret_cast<sockaddr*>(&local), sizeof(local)) < 0) {
    printf("Can't bind local address.\n");
    fflush(stdout);
    close(descriptor);
    return result;
  }

  // Without the stamps the loop takes each datagram as just arrived.
  const int stamp = 1;
  setsockopt(descriptor, SOL_SOCKET, SO_TIMESTAMP, &stamp, sizeof(stamp));

  result.descriptor = descriptor;
  result.address.sin_family = AF_INET;
  result.address.sin_addr = address;
  result.address.sin_port = htons(static_cast<uint16_t>(port));
  return result;
}

bool CZorvSocketCommands::send_message(_Socket* socket, const char* text) {
  if (socket == nullptr || text == nullptr) {
    return false;
  }
  const size_t length = strlen(text) + 1;
  const ssize_t sent = sendto(socket->descriptor, text, length, 0,
                              reinterpret_cast<const sockaddr*>(&socket->address), sizeof(socket->address));
  return sent == static_cast<ssize_t>(length);
}

bool CZorvSocketCommands::receive_message(_Socket* socket, char* buffer, int size) {
  return receive_message(socket, buffer, size, nullptr);
}

bool CZorvSocketCommands::receive_message(_Socket* socket, char* buffer, int size,
                                          int64_t* age_microseconds) {
  if (age_microseconds != nullptr) {
    *age_microseconds = 0;
  }
  if (socket == nullptr || socket->descriptor == -1 || buffer == nullptr || size <= 0) {
    return false;
  }
  for (int dropped = 0; dropped < MAX_DROPPED_PER_CALL; ++dropped) {
    sockaddr_in sender = {};
    iovec data = {buffer, static_cast<size_t>(size)};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(timeval))];
    msghdr message = {};
    message.msg_name = &sender;
    message.msg_namelen = sizeof(sender);
    message.msg_iov = &data;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof(control);
    // MSG_TRUNC makes the call report the datagram's real length.
    const ssize_t received = recvmsg(socket->descriptor, &message, MSG_DONTWAIT | MSG_TRUNC);
    if (received < 0) {
      if (errno != EAGAIN && errno != EWOULDBLOCK) {
        fflush(stderr);
      }
      return false;
    }
    if (received > size) {
      continue;  // too long for the buffer: a cut message must not be parsed
    }
    if (sender.sin_family != AF_INET || sender.sin_addr.s_addr != socket->address.sin_addr.s_addr) {
      continue;  // not from the server
    }
    if (socket->port_fixed && sender.sin_port != socket->address.sin_port) {
      continue;  // from the server's address but not from our connection's port
    }
    buffer[received] = '\0';
    if (!socket->port_fixed) {
      socket->address.sin_port = sender.sin_port;
    }
    if (age_microseconds != nullptr) {
      *age_microseconds = age_from_stamp(&message);
    }
    return received >= 1;
  }
  return false;
}

bool CZorvSocketCommands::wait_message(_Socket* socket, char* buffer, int size) {
  if (socket == nullptr || socket->descriptor == -1) {
    return false;
  }
  for (int i = 0; i < 10; ++i) {
    pollfd ready = {socket->descriptor, POLLIN, 0};
    const int result = poll(&ready, 1, 100);
    if (result != 0) {
      return receive_message(socket, buffer, size);
    }
  }
  return false;
}

void CZorvSocketCommands::close_connection(_Socket* socket) {
  if (socket != nullptr && socket->descriptor != -1) {
    close(socket->descriptor);
    socket->descriptor = -1;  // a later send must not reach a reused descriptor
  }
}
