// The relay's loop: one upstream socket a client, every datagram forwarded at once and
// written to the client's record.
#include "tools/relay/Relay.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

#include "tools/relay/RelayRecord.h"
#include "tools/relay/RelayTruth.h"

namespace relay {

namespace {

using Clock = std::chrono::steady_clock;

// The largest UDP datagram over IPv4, and one byte more to tell a longer one.
constexpr std::size_t kMaxDatagram = 65507;
// Lines kept in memory while a client's file is not named yet (no init reply): beyond
// it the file is opened under the client's number.
constexpr std::size_t kMaxPending = 1 << 20;
// Datagrams read from one socket before the others get their turn.
constexpr int kBurst = 64;
// Bytes asked for in each direction of each socket: 1 MiB.
constexpr int kSocketBuffer = 1 << 20;

int BindLoopback(int port) {
  int fd = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    return -1;
  }
  // Room for the bursts at the start (parameters and player types to every client at
  // once) should the relay be slow to be scheduled; the system may give less.
  int room = kSocketBuffer;
  setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &room, sizeof room);
  setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &room, sizeof room);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = htons(static_cast<uint16_t>(port));
  if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

// Asks the socket itself, because with port 0 in the options only the system knows the number.
// Returns 0 on failure.
int BoundPort(int fd) {
  sockaddr_in addr{};
  socklen_t len = sizeof addr;
  if (getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
    return 0;
  }
  return ntohs(addr.sin_port);
}

sockaddr_in Loopback(int port) {
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = htons(static_cast<uint16_t>(port));
  return addr;
}

// Both sides are in network byte order, so they compare without conversion.
bool SameAddress(const sockaddr_in& a, const sockaddr_in& b) {
  return a.sin_addr.s_addr == b.sin_addr.s_addr && a.sin_port == b.sin_port;
}

// One program of ours: its address at the relay's port, its socket toward the server,
// and its record.
struct SClient {
  bool coach = false;
  int index = 0;  // 1 for the first client of the relay
  sockaddr_in address{};
  int upstream = -1;
  sockaddr_in target{};  // the server's port that last answered (at first the well-known one)
  // When its first datagram arrived; the record's milliseconds count from here.
  Clock::time_point first;
  // The last cycle sensed from the server, -1 before the first; it goes into the record lines of
  // both directions.
  int cycle = -1;
  std::string team;
  int reconnect_unum = 0;
  // Set once Name has run, even if no file could be opened: named with a null file means that
  // further lines are discarded.
  bool named = false;
  char side = 0;  // 'l' or 'r' once the server accepted the init
  int unum = 0;
  std::string pending;  // lines before the file is named
  std::FILE* file = nullptr;
};

// Works in a single thread, so the buffers and the client list need no lock. Clients are only
// added while it runs; their sockets and files stay open until the destructor. Start must succeed
// before Run.
class CRelay {
 public:
  CRelay(const SRelayOptions& options) : m_options(options) {}
  ~CRelay() {
    for (auto& client : m_clients) {
      Close(*client);
    }
    for (int fd : m_listen) {
      if (fd >= 0) {
        close(fd);
      }
    }
  }

  bool Start(std::FILE* announce) {
    m_listen[0] = BindLoopback(m_options.player_port);
    m_listen[1] = BindLoopback(m_options.coach_port);
    if (m_listen[0] < 0 || m_listen[1] < 0) {
      std::fprintf(stderr, "relay: cannot bind its ports on 127.0.0.1: %s\n", std::strerror(errno));
      return false;
    }
    // Prints the ports really bound, and flushes so that a program reading them through a pipe
    // gets them before the loop begins.
    std::fprintf(announce, "player_port=%d coach_port=%d\n", BoundPort(m_listen[0]), BoundPort(m_listen[1]));
    std::fflush(announce);
    return true;
  }

  void Run(volatile std::sig_atomic_t* stop) {
    std::vector<pollfd> fds;
    std::vector<SClient*> owners;
    Clock::time_point last_flush = Clock::now();
    while (!*stop) {
      fds.clear();
      owners.clear();
      // The listening sockets come first, at positions 0 and 1: the dispatch below tells the coach
      // port by i == 1.
      for (int fd : m_listen) {
        fds.push_back({fd, POLLIN, 0});
        owners.push_back(nullptr);
      }
      for (auto& client : m_clients) {
        fds.push_back({client->upstream, POLLIN, 0});
        owners.push_back(client.get());
      }
      // The timeout keeps the loop turning without traffic, so that the stop flag, the flush and
      // the quiet times are still looked at about five times a second.
      int ready = poll(fds.data(), fds.size(), 200);
      if (ready < 0 && errno != EINTR) {
        std::fprintf(stderr, "relay: poll failed: %s\n", std::strerror(errno));
        break;
      }
      Clock::time_point now = Clock::now();
      if (ready > 0) {
        for (std::size_t i = 0; i < fds.size(); ++i) {
          // A socket with only an error is read too: the failing read takes the pending error
          // away, which would otherwise wake poll again at once.
          if ((fds[i].revents & (POLLIN | POLLERR)) == 0) {
            continue;
          }
          if (owners[i] == nullptr) {
            FromClients(fds[i].fd, i == 1);
          } else {
            // FromClients may have added clients in this same round. The pointer still holds,
            // since the list owns each client through a unique_ptr and growing it moves only
            // those; a new client is polled from the next round on.
            FromServer(*owners[i]);
          }
        }
      }
      if (now - last_flush > std::chrono::seconds(1)) {
        for (auto& client : m_clients) {
          if (client->file != nullptr) {
            std::fflush(client->file);
          }
        }
        last_flush = now;
      }
      // The quiet times count only after a first datagram, so the relay waits for its first client
      // without limit. An idle_seconds of 0 switches the second test off.
      if (m_any) {
        double quiet = std::chrono::duration<double>(now - m_last).count();
        if (m_ended && quiet > m_options.after_end_seconds) {
          break;
        }
        if (m_options.idle_seconds > 0 && quiet > m_options.idle_seconds) {
          break;
        }
      }
    }
  }

 private:
  // Datagrams from our programs at the relay's player (coach false) or coach port.
  void FromClients(int fd, bool coach) {
    // What is left after a full burst stays in the socket, and the next poll returns for it at
    // once.
    for (int n = 0; n < kBurst; ++n) {
      sockaddr_in from{};
      socklen_t len = sizeof from;
      // With MSG_TRUNC the result is the datagram's real length even when it did not fit, which is
      // how the size test below can notice one that was cut.
      ssize_t got =
          recvfrom(fd, m_buffer, sizeof m_buffer, MSG_TRUNC, reinterpret_cast<sockaddr*>(&from), &len);
      if (got < 0) {
        return;
      }
      Clock::time_point now = Clock::now();
      if (static_cast<std::size_t>(got) > kMaxDatagram || from.sin_family != AF_INET) {
        continue;
      }
      std::string_view data(m_buffer, static_cast<std::size_t>(got));
      SClient* client = Find(from, coach);
      if (client == nullptr) {
        client = Add(from, coach, data, now);
      }
      // The client limit is reached or no socket could be had: the datagram is neither forwarded
      // nor recorded, and the next one from this address tries again.
      if (client == nullptr) {
        continue;
      }
      // Forwarded before it is recorded, so that formatting and writing the line do not delay it.
      sendto(client->upstream, data.data(), data.size(), 0,
             reinterpret_cast<const sockaddr*>(&client->target), sizeof client->target);
      Write(*client, now, 's', data);
    }
  }

  // Datagrams from the server to one of our programs.
  void FromServer(SClient& client) {
    for (int n = 0; n < kBurst; ++n) {
      sockaddr_in from{};
      socklen_t len = sizeof from;
      ssize_t got = recvfrom(client.upstream, m_buffer, sizeof m_buffer, MSG_TRUNC,
                             reinterpret_cast<sockaddr*>(&from), &len);
      if (got < 0) {
        return;
      }
      Clock::time_point now = Clock::now();
      // The server is on the loopback address; nothing else is taken for it.
      if (static_cast<std::size_t>(got) > kMaxDatagram || from.sin_family != AF_INET ||
          from.sin_addr.s_addr != htonl(INADDR_LOOPBACK)) {
        continue;
      }
      std::string_view data(m_buffer, static_cast<std::size_t>(got));
      client.target = from;
      // Until the client is named, each datagram is tried as the init reply. An accepted one gives
      // the file its name and also the side and number the filter below uses, so this must come
      // first.
      if (!client.named) {
        int unum = 0;
        EInitReply reply = ReadInitReply(data, client.coach, client.reconnect_unum, &unum);
        if (reply == EInitReply::kAccepted) {
          client.side = ReplySide(data);
          client.unum = unum;
          Name(client, unum);
        } else if (reply == EInitReply::kRefused) {
          Name(client, -1);
        }
      }
      if (m_options.truth && !client.coach) {
        EFullState filtered =
            FilterFullState(data, client.side, client.unum, m_options.truth_parts, &m_filtered);
        // A dropped datagram leaves no trace: not sent, not recorded, its cycle not read and the
        // quiet time not restarted.
        if (filtered == EFullState::kDropped) {
          continue;
        }
        if (filtered == EFullState::kFiltered) {
          // From here on the filtered text stands for the datagram, so the record shows what the
          // program received. The view holds until m_filtered is written again.
          data = m_filtered;
        }
      }
      // The answer leaves from the port the program sent to, so to the program the relay looks
      // like the server.
      int fd = m_listen[client.coach ? 1 : 0];
      sendto(fd, data.data(), data.size(), 0, reinterpret_cast<const sockaddr*>(&client.address),
             sizeof client.address);
      // Written before the cycle is updated: the datagram that brings cycle 13 is still recorded
      // under 12, and the lines after it under 13.
      Write(client, now, 'r', data);
      int cycle = 0;
      std::string_view text = data;
      if (SensedCycle(text, client.coach, &cycle)) {
        client.cycle = cycle;
      }
      // One client hearing of the end is enough for all; Run then leaves once after_end_seconds
      // pass without traffic.
      if (!m_ended && text.find("time_over") != std::string_view::npos &&
          (text.starts_with("(hear ") || text.starts_with("(see_global "))) {
        m_ended = true;
      }
    }
  }

  // The port counts as well as the address: the same sender on the player and the coach port would
  // be two clients.
  SClient* Find(const sockaddr_in& from, bool coach) {
    for (auto& client : m_clients) {
      if (client->coach == coach && SameAddress(client->address, from)) {
        return client.get();
      }
    }
    return nullptr;
  }

  SClient* Add(const sockaddr_in& from, bool coach, std::string_view first, Clock::time_point now) {
    if (static_cast<int>(m_clients.size()) >= m_options.max_clients) {
      return nullptr;
    }
    // A socket and port of its own for each client, so that the server can tell them apart and its
    // answers come back sorted by client.
    int upstream = BindLoopback(0);
    if (upstream < 0) {
      return nullptr;
    }
    auto client = std::make_unique<SClient>();
    client->coach = coach;
    client->index = ++m_count;
    client->address = from;
    client->upstream = upstream;
    client->target = Loopback(coach ? m_options.server_coach_port : m_options.server_player_port);
    client->first = now;
    std::string_view text = first;
    // A closing zero byte is cut only from the text read for the team; the datagram is forwarded
    // with it.
    if (!text.empty() && text.back() == '\0') {
      text.remove_suffix(1);
    }
    client->team = ClientTeam(text, &client->reconnect_unum);
    m_clients.push_back(std::move(client));
    return m_clients.back().get();
  }

  void Write(SClient& client, Clock::time_point now, char dir, std::string_view data) {
    // Datagrams of both directions pass here, so this is also what restarts the quiet time.
    m_any = true;
    m_last = now;
    double ms = std::chrono::duration<double, std::milli>(now - client.first).count();
    std::string line = FormatRecordLine(ms, dir, client.cycle, data);
    line += '\n';
    if (client.file != nullptr) {
      std::fwrite(line.data(), 1, line.size(), client.file);
      return;
    }
    if (client.named) {
      return;  // its file could not be opened
    }
    client.pending += line;
    if (client.pending.size() > kMaxPending) {
      Name(client, -1);
    }
  }

  // Opens the client's file (unum -1: under its number) and writes what it kept.
  void Name(SClient& client, int unum) {
    // Set before the attempt, so that a failure is not tried again with every datagram.
    client.named = true;
    // The second name is the fallback. O_EXCL refuses a name that exists, so a second client with
    // the same team and number gets a file under its index instead of overwriting the first one's.
    std::string names[2] = {RecordFileName(client.team, client.coach, unum, client.index),
                            RecordFileName(client.team, client.coach, -1, client.index)};
    for (const std::string& name : names) {
      std::string path = m_options.record_dir + "/" + name;
      int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
      if (fd < 0) {
        continue;
      }
      client.file = fdopen(fd, "w");
      if (client.file == nullptr) {
        close(fd);
        continue;
      }
      // Must come before the first write to the stream. Run flushes about once a second, which
      // limits how long lines wait in these 64 KiB.
      std::setvbuf(client.file, nullptr, _IOFBF, 1 << 16);
      break;
    }
    if (client.file == nullptr) {
      std::fprintf(stderr, "relay: cannot write the record of client %d in %s: %s\n", client.index,
                   m_options.record_dir.c_str(), std::strerror(errno));
    } else {
      // The kept lines go in before any new one, so the record stays in order of arrival.
      std::fwrite(client.pending.data(), 1, client.pending.size(), client.file);
    }
    client.pending.clear();
    // clear alone would keep the memory, which can be over 1 MiB a client.
    client.pending.shrink_to_fit();
  }

  void Close(SClient& client) {
    if (!client.named) {
      // A client that never got an init reply still has its kept lines written, under its index.
      Name(client, -1);
    }
    if (client.file != nullptr) {
      std::fclose(client.file);
    }
    client.file = nullptr;
    if (client.upstream >= 0) {
      close(client.upstream);
    }
    client.upstream = -1;
  }

  SRelayOptions m_options;
  int m_listen[2] = {-1, -1};
  std::vector<std::unique_ptr<SClient>> m_clients;
  int m_count = 0;
  bool m_any = false;
  bool m_ended = false;
  // Means nothing until m_any is true.
  Clock::time_point m_last;
  // Shared by both directions: a view into it holds only until the next recvfrom.
  char m_buffer[kMaxDatagram + 1];
  std::string m_filtered;
};

}  // namespace

int RunRelay(const SRelayOptions& options, std::FILE* announce, volatile std::sig_atomic_t* stop) {
  // On the heap because the object carries its 64 KB datagram buffer. Its destruction on return is
  // what closes the records and sockets.
  auto relay = std::make_unique<CRelay>(options);
  if (!relay->Start(announce)) {
    return 1;
  }
  relay->Run(stop);
  return 0;
}

}  // namespace relay
