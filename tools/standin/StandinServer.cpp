// The stand-in's sockets and its clock.
#include "tools/standin/StandinServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <ctime>

#include "tools/standin/StandinText.h"

namespace standin {

namespace {

// Runs the game on one thread over non-blocking UDP sockets. Run polls the two listening sockets
// and the sockets of connected clients, hands each datagram to the game, and lets the game advance
// to the current time. The game puts its messages in an outbox, which Flush sends and empties.
// SyncClientSockets has to run before Flush, so that a client admitted a moment ago already has a
// socket for its reply. Open must succeed before Run; Stats reads the samples Run gathers without
// a lock, so it belongs after Run has returned.
constexpr int kBatch = 16;             // datagrams per recvmmsg call
constexpr int kMaxReadsPerSocket = 8;  // calls per socket and pass, so no client starves the clock

int OpenUdp(std::uint16_t port, std::string* error) {
  int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    *error = std::string("socket: ") + std::strerror(errno);
    return -1;
  }
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(port);
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // On failure the message is built before the close, because close may overwrite errno.
  if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
    *error = "bind port " + std::to_string(port) + ": " + std::strerror(errno);
    ::close(fd);
    return -1;
  }
  return fd;
}

// Asks the kernel which port the socket got, since binding to port 0 leaves the choice to it.
// Returns 0 if the query fails.
int BoundPort(int fd) {
  sockaddr_in a{};
  socklen_t len = sizeof a;
  if (::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) != 0) {
    return 0;
  }
  return ntohs(a.sin_port);
}

// Takes the samples by value, so sorting leaves the caller's order alone. The index is rounded
// down without interpolation: with 5 samples and q = 0.99, floor(3.96) = 3 picks the fourth
// smallest, not the largest.
double Percentile(std::vector<double> v, double q) {
  if (v.empty()) {
    return 0;
  }
  std::sort(v.begin(), v.end());
  std::size_t i = static_cast<std::size_t>(std::floor(q * static_cast<double>(v.size() - 1)));
  return v[i];
}

}  // namespace

CStandinServer::CStandinServer(CStandinGame& game) : game_(game) {
  for (int i = 0; i < kClientSlots; ++i) {
    client_fd_[i] = -1;
    client_generation_[i] = 0;
  }
  start_ = std::chrono::steady_clock::now();
}

CStandinServer::~CStandinServer() {
  CloseAll();
}

void CStandinServer::CloseAll() {
  for (int& fd : client_fd_) {
    if (fd >= 0) {
      ::close(fd);
    }
    // The -1 marks the slot as closed, so a second call closes nothing twice.
    fd = -1;
  }
  if (player_fd_ >= 0) {
    ::close(player_fd_);
  }
  if (coach_fd_ >= 0) {
    ::close(coach_fd_);
  }
  player_fd_ = coach_fd_ = -1;
}

bool CStandinServer::Open(int player_port, int coach_port, std::string* error) {
  // Checked before the casts below: 65536 would wrap to 0 as a 16-bit port and silently bind a
  // free one.
  if (player_port < 0 || player_port > 65535 || coach_port < 0 || coach_port > 65535) {
    *error = "port out of range";
    return false;
  }
  player_fd_ = OpenUdp(static_cast<std::uint16_t>(player_port), error);
  if (player_fd_ < 0) {
    return false;
  }
  coach_fd_ = OpenUdp(static_cast<std::uint16_t>(coach_port), error);
  // Open leaves both sockets open or neither, so the player socket is given back here.
  if (coach_fd_ < 0) {
    ::close(player_fd_);
    player_fd_ = -1;
    return false;
  }
  player_port_ = BoundPort(player_fd_);
  coach_port_ = BoundPort(coach_fd_);
  return true;
}

double CStandinServer::ElapsedMs() const {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start_).count();
}

// Brings the sockets in line with the game's client slots. The generation is compared rather than
// the connected flag, since one client may leave and another take its slot between two calls, with
// the flag true both times.
void CStandinServer::SyncClientSockets() {
  for (int id = 0; id < kClientSlots; ++id) {
    const SClient& c = game_.client(id);
    if (c.generation == client_generation_[id]) {
      continue;
    }
    // Recorded before the socket is opened, so a failed attempt is not repeated until the
    // generation changes again. Until then the slot stays at -1 and Flush drops its messages.
    client_generation_[id] = c.generation;
    if (client_fd_[id] >= 0) {
      ::close(client_fd_[id]);
      client_fd_[id] = -1;
    }
    if (!c.connected) {
      continue;
    }
    std::string error;
    int fd = OpenUdp(0, &error);
    if (fd < 0) {
      continue;
    }
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(c.ep.port);
    to.sin_addr.s_addr = htonl(c.ep.ip);
    // Connecting a UDP socket fixes its peer: Flush can use send without an address, and the
    // kernel delivers only datagrams from that client.
    if (::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) {
      ::close(fd);
      continue;
    }
    client_fd_[id] = fd;
  }
}

void CStandinServer::ReadSocket(int fd, int client, EPort port) {
  // 16 buffers of 8192 bytes, 128 KiB, kept off the stack. The views given to the game point into
  // them and hold only until the next recvmmsg call.
  static thread_local char buffers[kBatch][kMaxDatagram];
  mmsghdr msgs[kBatch];
  iovec iov[kBatch];
  sockaddr_in from[kBatch];
  for (int round = 0; round < kMaxReadsPerSocket; ++round) {
    for (int i = 0; i < kBatch; ++i) {
      iov[i] = {buffers[i], kMaxDatagram};
      // The headers are set up anew each round because the kernel overwrites the lengths in them.
      std::memset(&msgs[i], 0, sizeof msgs[i]);
      msgs[i].msg_hdr.msg_iov = &iov[i];
      msgs[i].msg_hdr.msg_iovlen = 1;
      msgs[i].msg_hdr.msg_name = &from[i];
      msgs[i].msg_hdr.msg_namelen = sizeof from[i];
    }
    int n = ::recvmmsg(fd, msgs, kBatch, MSG_DONTWAIT, nullptr);
    if (n <= 0) {
      return;  // nothing pending, or an error such as ECONNREFUSED from a vanished client
    }
    double now = ElapsedMs();
    for (int i = 0; i < n; ++i) {
      std::size_t len = std::min<std::size_t>(msgs[i].msg_len, kMaxDatagram);
      std::string_view data(buffers[i], len);
      if (client >= 0) {
        game_.OnClientDatagram(client, data, now);
      } else {
        SEndpoint ep;
        ep.ip = ntohl(from[i].sin_addr.s_addr);
        ep.port = ntohs(from[i].sin_port);
        game_.OnListenDatagram(port, ep, data, now);
      }
      // Done after each datagram, not once per batch, so a reply leaves before the next datagram
      // is handled.
      SyncClientSockets();
      Flush();
    }
    // A batch that is not full means the socket was drained, which saves a call that would find
    // nothing.
    if (n < kBatch) {
      return;
    }
  }
}

void CStandinServer::Flush() {
  std::vector<SOutgoing>& out = game_.outbox();
  std::string buf;
  for (SOutgoing& o : out) {
    buf.assign(o.text);
    // The terminating NUL is part of the datagram and counts in its length.
    buf.push_back('\0');
    if (o.client >= 0) {
      int fd = client_fd_[o.client];
      if (fd >= 0) {
        (void)::send(fd, buf.data(), buf.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
      }
    } else {
      // A message without a client slot leaves from the listening socket named by its port.
      int fd = o.port == EPort::Player ? player_fd_ : coach_fd_;
      sockaddr_in to{};
      to.sin_family = AF_INET;
      to.sin_port = htons(o.to.port);
      to.sin_addr.s_addr = htonl(o.to.ip);
      (void)::sendto(fd, buf.data(), buf.size(), MSG_DONTWAIT | MSG_NOSIGNAL,
                     reinterpret_cast<sockaddr*>(&to), sizeof to);
    }
  }
  out.clear();
}

void CStandinServer::Run() {
  // Restarts the clock, so time spent between construction and Run does not count as lateness.
  start_ = std::chrono::steady_clock::now();
  std::vector<pollfd> fds;
  std::vector<int> fd_client;
  while (!stop_.load() && !game_.finished()) {
    fds.clear();
    fd_client.clear();
    fds.push_back({player_fd_, POLLIN, 0});
    // fd_client runs parallel to fds: a client's slot, or -1 for the player port and -2 for the
    // coach port.
    fd_client.push_back(-1);
    fds.push_back({coach_fd_, POLLIN, 0});
    fd_client.push_back(-2);
    for (int id = 0; id < kClientSlots; ++id) {
      if (client_fd_[id] >= 0) {
        fds.push_back({client_fd_[id], POLLIN, 0});
        fd_client.push_back(id);
      }
    }
    // If the deadline has passed, polling is skipped and the step comes first; waiting datagrams
    // stay queued in the kernel.
    double wait = game_.NextDeadline() - ElapsedMs();
    if (wait > 0) {
      // Never sleep longer than 50 ms, so that Stop is seen soon.
      wait = std::min(wait, 50.0);
      timespec ts;
      ts.tv_sec = static_cast<time_t>(wait / 1000);
      ts.tv_nsec = static_cast<long>(std::fmod(wait, 1000.0) * 1e6);
      int r = ::ppoll(fds.data(), fds.size(), &ts, nullptr);
      if (r > 0) {
        for (std::size_t i = 0; i < fds.size(); ++i) {
          if (fds[i].revents == 0) {
            continue;
          }
          int c = fd_client[i];
          // A client socket closed (and its number reused) while this pass ran is skipped.
          if (c >= 0 && client_fd_[c] != fds[i].fd) {
            continue;
          }
          ReadSocket(fds[i].fd, c >= 0 ? c : -1, c == -2 ? EPort::Coach : EPort::Player);
        }
      }
    }
    long before = game_.steps();
    game_.Advance(ElapsedMs());
    SyncClientSockets();
    Flush();
    long after = game_.steps();
    if (after > before) {
      // On the game's clock, which stands still while a step waits for commands.
      double sent = game_.clock_ms(ElapsedMs());
      // One Advance may make several steps, each measured against its own schedule. With 100 ms
      // steps, going from 4 to 6 at 612 ms records 112 ms for step 5 and 12 ms for step 6.
      for (long s = before + 1; s <= after; ++s) {
        late_ms_.push_back(sent - static_cast<double>(s) * param::simulator_step);
      }
      if (last_step_sent_ms_ >= 0) {
        // The gap is shared evenly among the steps made, so a catch-up of two steps after 200 ms
        // counts as two intervals of 100 ms.
        double interval = (sent - last_step_sent_ms_) / static_cast<double>(after - before);
        interval_error_ms_.push_back(std::fabs(interval - param::simulator_step));
      }
      last_step_sent_ms_ = sent;
    }
  }
  SyncClientSockets();
  Flush();
}

SClockStats CStandinServer::Stats() const {
  SClockStats s;
  s.steps = static_cast<long>(late_ms_.size());
  double sum = 0;
  for (double l : late_ms_) {
    sum += l;
    // The maximum starts at 0, so steps sent early never make it negative.
    s.max_late_ms = std::max(s.max_late_ms, l);
  }
  s.mean_late_ms = late_ms_.empty() ? 0 : sum / static_cast<double>(late_ms_.size());
  s.p99_late_ms = Percentile(late_ms_, 0.99);
  for (double e : interval_error_ms_) {
    s.max_interval_error_ms = std::max(s.max_interval_error_ms, e);
  }
  s.p99_interval_error_ms = Percentile(interval_error_ms_, 0.99);
  return s;
}

}  // namespace standin
