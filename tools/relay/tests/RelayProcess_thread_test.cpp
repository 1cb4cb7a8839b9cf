// The relay as a process between a fake server and fake clients on loopback: both
// directions relayed byte for byte, the server's own port after the init followed, the
// records' lines and names, datagrams far over 4096 bytes, hostile ones.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tools/relay/RelayRecord.h"

namespace relay {
namespace {

// A UDP socket on 127.0.0.1 that remembers who last sent to it.
class CSocket {
 public:
  CSocket() {
    m_fd = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in addr = Address(0);
    bind(m_fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    int size = 1 << 20;
    setsockopt(m_fd, SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
    setsockopt(m_fd, SOL_SOCKET, SO_SNDBUF, &size, sizeof size);
  }
  ~CSocket() { close(m_fd); }
  CSocket(const CSocket&) = delete;
  CSocket& operator=(const CSocket&) = delete;

  int port() const {
    sockaddr_in addr{};
    socklen_t len = sizeof addr;
    getsockname(m_fd, reinterpret_cast<sockaddr*>(&addr), &len);
    return ntohs(addr.sin_port);
  }
  int peer() const { return m_peer; }

  bool SendTo(int port, const std::string& bytes) {
    sockaddr_in addr = Address(port);
    return sendto(m_fd, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&addr), sizeof addr) ==
           static_cast<ssize_t>(bytes.size());
  }
  bool Reply(const std::string& bytes) { return SendTo(m_peer, bytes); }

  // The next datagram whole, within ms milliseconds.
  bool Receive(std::string* bytes, int ms = 3000) {
    pollfd p{m_fd, POLLIN, 0};
    if (poll(&p, 1, ms) != 1) {
      return false;
    }
    std::vector<char> buffer(70000);
    sockaddr_in from{};
    socklen_t len = sizeof from;
    ssize_t got = recvfrom(m_fd, buffer.data(), buffer.size(), 0, reinterpret_cast<sockaddr*>(&from), &len);
    if (got < 0) {
      return false;
    }
    m_peer = ntohs(from.sin_port);
    bytes->assign(buffer.data(), static_cast<std::size_t>(got));
    return true;
  }

 private:
  static sockaddr_in Address(int port) {
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<uint16_t>(port));
    return addr;
  }
  int m_fd = -1;
  int m_peer = 0;
};

std::string Nul(const std::string& text) {
  return text + std::string(1, '\0');
}

// The relay started on the fake server's ports, its own ports read from its first line.
struct SRelayProcess {
  int pid = -1;
  int player_port = 0;
  int coach_port = 0;
};

SRelayProcess StartRelay(int server_port, int coach_port, const std::string& dir,
                         const char* truth = nullptr) {
  SRelayProcess relay;
  int out[2];
  if (pipe(out) != 0) {
    return relay;
  }
  std::string program = std::string(ZORV_BINARY_DIR) + "/tools/relay/relay";
  std::string sp = std::to_string(server_port), cp = std::to_string(coach_port);
  relay.pid = fork();
  if (relay.pid == 0) {
    dup2(out[1], 1);
    close(out[0]);
    close(out[1]);
    if (truth != nullptr) {
      execl(program.c_str(), program.c_str(), "--server-port", sp.c_str(), "--server-coach-port", cp.c_str(),
            "--record", dir.c_str(), "--truth", truth, static_cast<char*>(nullptr));
    }
    execl(program.c_str(), program.c_str(), "--server-port", sp.c_str(), "--server-coach-port", cp.c_str(),
          "--record", dir.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  close(out[1]);
  std::string line;
  char c = 0;
  pollfd p{out[0], POLLIN, 0};
  while (line.size() < 200 && poll(&p, 1, 5000) == 1 && read(out[0], &c, 1) == 1 && c != '\n') {
    line += c;
  }
  close(out[0]);
  std::sscanf(line.c_str(), "player_port=%d coach_port=%d", &relay.player_port, &relay.coach_port);
  return relay;
}

// Its exit status within ms milliseconds, -1 when it did not end (then it is killed).
int WaitRelay(int pid, int ms) {
  for (int waited = 0; waited < ms; waited += 20) {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) {
      return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  return -1;
}

std::vector<SRecordLine> ReadRecord(const std::filesystem::path& path) {
  std::vector<SRecordLine> lines;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    SRecordLine parsed;
    EXPECT_TRUE(ParseRecordLine(line, &parsed)) << path << ": " << line;
    lines.push_back(parsed);
  }
  return lines;
}

class RelayProcess : public ::testing::Test {
 protected:
  void SetUp() override {
    m_dir = std::filesystem::path(ZORV_BINARY_DIR) /
            ("relay_process_test_" + std::to_string(::getpid()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(m_dir);
    std::filesystem::create_directories(m_dir);
    m_relay = StartRelay(m_server.port(), m_coach.port(), m_dir.string());
    ASSERT_GT(m_relay.pid, 0);
    ASSERT_GT(m_relay.player_port, 0);
    ASSERT_GT(m_relay.coach_port, 0);
  }
  void TearDown() override {
    if (m_relay.pid > 0 && WaitRelay(m_relay.pid, 0) == -1) {
      m_relay.pid = -1;
    }
    std::filesystem::remove_all(m_dir);
  }
  int Stop() {
    kill(m_relay.pid, SIGTERM);
    int status = WaitRelay(m_relay.pid, 5000);
    m_relay.pid = -1;
    return status;
  }

  CSocket m_server;  // the server's well-known player port
  CSocket m_coach;   // its online coach port
  std::filesystem::path m_dir;
  SRelayProcess m_relay;
};

TEST_F(RelayProcess, RelaysBothWaysThroughTheServersOwnPortAndRecordsEachDatagram) {
  std::string got;
  // A player: its init reaches the well-known port, the reply comes from a port of the
  // server's own, and everything after goes there.
  CSocket player;
  ASSERT_TRUE(player.SendTo(m_relay.player_port, Nul("(init Zorv (version 12.10))")));
  ASSERT_TRUE(m_server.Receive(&got));
  EXPECT_EQ(got, Nul("(init Zorv (version 12.10))"));
  CSocket own;
  ASSERT_TRUE(own.SendTo(m_server.peer(), Nul("(init l 7 before_kick_off)")));
  ASSERT_TRUE(player.Receive(&got));
  EXPECT_EQ(got, Nul("(init l 7 before_kick_off)"));
  EXPECT_EQ(player.peer(), m_relay.player_port);
  ASSERT_TRUE(player.Reply(Nul("(synch_see)")));
  ASSERT_TRUE(own.Receive(&got));
  EXPECT_EQ(got, Nul("(synch_see)"));
  std::string nothing;
  EXPECT_FALSE(m_server.Receive(&nothing, 100));
  ASSERT_TRUE(own.Reply(Nul("(sense_body 5 (view_mode high normal))")));
  ASSERT_TRUE(player.Receive(&got));
  std::string say = "(say \"a\tb\\c\nd\x01\")";
  ASSERT_TRUE(player.Reply(say));  // without its NUL: relayed as it is
  ASSERT_TRUE(own.Receive(&got));
  EXPECT_EQ(got, say);
  // Far over 4096 bytes, every byte value in it: whole, both ways.
  std::string big;
  for (int i = 0; i < 20000; ++i) {
    big += static_cast<char>(i % 256);
  }
  ASSERT_TRUE(own.Reply(big));
  ASSERT_TRUE(player.Receive(&got));
  EXPECT_EQ(got, big);
  ASSERT_TRUE(player.Reply(big));
  ASSERT_TRUE(own.Receive(&got));
  EXPECT_EQ(got, big);

  // The coach, on the coach port; its cycle is the see_global's.
  CSocket coach;
  ASSERT_TRUE(coach.SendTo(m_relay.coach_port, Nul("(init Zorv (version 12.10))")));
  ASSERT_TRUE(m_coach.Receive(&got));
  CSocket coach_own;
  ASSERT_TRUE(coach_own.SendTo(m_coach.peer(), Nul("(init l ok)")));
  ASSERT_TRUE(coach.Receive(&got));
  ASSERT_TRUE(coach_own.SendTo(m_coach.peer(), Nul("(see_global 9 ((g l) -52.5 0))")));
  ASSERT_TRUE(coach.Receive(&got));
  ASSERT_TRUE(coach.Reply(Nul("(eye on)")));
  ASSERT_TRUE(coach_own.Receive(&got));
  EXPECT_EQ(got, Nul("(eye on)"));

  // A player refused at the well-known port keeps its client number.
  CSocket refused;
  ASSERT_TRUE(refused.SendTo(m_relay.player_port, Nul("(init Zorv (version 12.10))")));
  ASSERT_TRUE(m_server.Receive(&got));
  ASSERT_TRUE(m_server.Reply(Nul("(error no_more_player_or_goalie_or_illegal_client_version)")));
  ASSERT_TRUE(refused.Receive(&got));
  EXPECT_EQ(got, Nul("(error no_more_player_or_goalie_or_illegal_client_version)"));

  EXPECT_EQ(Stop(), 0);
  std::vector<SRecordLine> lines = ReadRecord(m_dir / "Zorv_7.tsv");
  ASSERT_EQ(lines.size(), 7u);
  struct Expected {
    char dir;
    int cycle;
    std::string text;
  };
  const Expected expected[] = {
      {'s', -1, "(init Zorv (version 12.10))"},
      {'r', -1, "(init l 7 before_kick_off)"},
      {'s', -1, "(synch_see)"},
      {'r', -1, "(sense_body 5 (view_mode high normal))"},
      {'s', 5, say},
      {'r', 5, big},
      {'s', 5, big},
  };
  for (std::size_t i = 0; i < lines.size(); ++i) {
    EXPECT_EQ(lines[i].dir, expected[i].dir) << i;
    EXPECT_EQ(lines[i].cycle, expected[i].cycle) << i;
    EXPECT_EQ(lines[i].text, expected[i].text) << i;
    if (i > 0) {
      EXPECT_GE(lines[i].ms, lines[i - 1].ms);
    }
  }
  EXPECT_EQ(lines[0].ms, 0);
  std::vector<SRecordLine> coach_lines = ReadRecord(m_dir / "Zorv_coach.tsv");
  ASSERT_EQ(coach_lines.size(), 4u);
  EXPECT_EQ(coach_lines[3].text, "(eye on)");
  EXPECT_EQ(coach_lines[3].cycle, 9);
  std::vector<SRecordLine> refused_lines = ReadRecord(m_dir / "Zorv_client_3.tsv");
  ASSERT_EQ(refused_lines.size(), 2u);
  EXPECT_EQ(refused_lines[1].dir, 'r');
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m_dir), {}), 3);
}

TEST_F(RelayProcess, HostileDatagramsNeverStopIt) {
  std::string got;
  // The largest UDP datagram, of every byte value, from a client that never inits; an
  // empty one; a flood of clients beyond the relay's limit.
  CSocket stranger;
  std::string largest;
  for (int i = 0; i < 65507; ++i) {
    largest += static_cast<char>((i * 7) % 256);
  }
  ASSERT_TRUE(stranger.SendTo(m_relay.player_port, largest));
  ASSERT_TRUE(m_server.Receive(&got));
  EXPECT_EQ(got, largest);
  ASSERT_TRUE(stranger.SendTo(m_relay.player_port, ""));
  ASSERT_TRUE(m_server.Receive(&got));
  EXPECT_EQ(got, "");
  ASSERT_TRUE(m_server.Reply(largest));
  ASSERT_TRUE(stranger.Receive(&got));
  EXPECT_EQ(got, largest);
  // Each flood client keeps its socket to the end: a socket closed at once frees its port
  // for the next, and the relay would take two of them for one client.
  std::vector<std::unique_ptr<CSocket>> flood;
  for (int i = 0; i < 80; ++i) {
    flood.push_back(std::make_unique<CSocket>());
    flood.back()->SendTo(m_relay.coach_port, "(init ../x (version 1))");
  }
  for (int i = 0; i < 63; ++i) {
    ASSERT_TRUE(m_coach.Receive(&got)) << i;
  }
  EXPECT_FALSE(m_coach.Receive(&got, 200));
  // Clients beyond the relay's 64 are not relayed; those it has still are.
  CSocket player;
  ASSERT_TRUE(player.SendTo(m_relay.player_port, Nul("(init Zorv (version 12.10))")));
  ASSERT_TRUE(stranger.SendTo(m_relay.player_port, "(bye)"));
  bool bye = false;
  for (int i = 0; i < 70 && !bye; ++i) {
    ASSERT_TRUE(m_server.Receive(&got)) << "the relay stopped relaying";
    EXPECT_NE(got, Nul("(init Zorv (version 12.10))"));
    bye = got == "(bye)";
  }
  EXPECT_TRUE(bye);
  EXPECT_EQ(Stop(), 0);
  // Never named by an init reply: under its client number, and the line whole.
  std::vector<SRecordLine> lines = ReadRecord(m_dir / "unknown_client_1.tsv");
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0].text, largest);
  EXPECT_EQ(lines[1].text, "");
  EXPECT_EQ(lines[2].text, largest);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m_dir), {}), 64);
}

TEST_F(RelayProcess, EndsByItselfAfterTheMatchsTimeOver) {
  std::string got;
  CSocket player;
  ASSERT_TRUE(player.SendTo(m_relay.player_port, Nul("(init Zorv (version 12.10))")));
  ASSERT_TRUE(m_server.Receive(&got));
  ASSERT_TRUE(m_server.Reply(Nul("(init r 2 before_kick_off)")));
  ASSERT_TRUE(player.Receive(&got));
  ASSERT_TRUE(m_server.Reply(Nul("(hear 6000 referee time_over)")));
  ASSERT_TRUE(player.Receive(&got));
  EXPECT_EQ(WaitRelay(m_relay.pid, 10000), 0);
  m_relay.pid = -1;
  EXPECT_EQ(ReadRecord(m_dir / "Zorv_2.tsv").size(), 3u);
}

// The relay's exit status for a command line, its outputs dropped.
int RunRelayWith(const std::vector<std::string>& args) {
  std::string program = std::string(ZORV_BINARY_DIR) + "/tools/relay/relay";
  int pid = fork();
  if (pid == 0) {
    std::FILE* null = std::fopen("/dev/null", "w");
    if (null != nullptr) {
      dup2(fileno(null), 1);
      dup2(fileno(null), 2);
    }
    std::vector<char*> argv{program.data()};
    for (const std::string& a : args) {
      argv.push_back(const_cast<char*>(a.c_str()));
    }
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  return WaitRelay(pid, 5000);
}

// With --truth each player is handed, and its record keeps, the fullstate of the parts
// only; whatever else the server sends, and every fullstate before the init's side is
// known, or with nothing of the parts, is not handed on as it came.
TEST(RelayTruthProcess, HandsEachPlayerItsPartsOfTheFullStateAndRecordsWhatItHanded) {
  const std::filesystem::path dir =
      std::filesystem::path(ZORV_BINARY_DIR) / ("relay_truth_test_" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  CSocket server, coach, player, own;
  SRelayProcess relay = StartRelay(server.port(), coach.port(), dir.string(), "self,ball");
  ASSERT_GT(relay.player_port, 0);
  const std::string l9 = "((p l 9 0) -27 -37 0 0 0 0 (stamina 8000 1 1))";
  const std::string head = "(fullstate 3 (pmode play_on) (score 0 0) ((b) 1 2 0.5 0) ";
  const std::string full = Nul(head + "((p l 2 0) -6 -37 0 0 0 0 (stamina 8000 1 1)) " + l9 +
                               " ((p r 1 g) 49 0 0 0 0 0 (stamina 8000 1 1)))");
  const std::string nothing =
      Nul("(fullstate 4 (pmode play_on) ((p r 1 g) 49 0 0 0 0 0 (stamina 8000 1 1)))");
  std::string got;
  ASSERT_TRUE(player.SendTo(relay.player_port, Nul("(init Zorv (version 12.10))")));
  ASSERT_TRUE(server.Receive(&got));
  // Before the init reply the side is not known: nothing of a fullstate goes through.
  ASSERT_TRUE(own.SendTo(server.peer(), full));
  ASSERT_TRUE(own.SendTo(server.peer(), Nul("(init l 9 before_kick_off)")));
  ASSERT_TRUE(player.Receive(&got));
  EXPECT_EQ(got, Nul("(init l 9 before_kick_off)"));
  ASSERT_TRUE(own.SendTo(server.peer(), Nul("(sense_body 3 (view_mode high normal))")));
  ASSERT_TRUE(own.SendTo(server.peer(), full));
  ASSERT_TRUE(own.SendTo(server.peer(), nothing));
  ASSERT_TRUE(own.SendTo(server.peer(), Nul("(see 3 ((b) 10 0))")));
  const std::string handed = Nul(head.substr(0, head.size() - 1) + " " + l9 + ")");
  const std::vector<std::string> expected = {Nul("(sense_body 3 (view_mode high normal))"), handed,
                                             Nul("(see 3 ((b) 10 0))")};
  for (const std::string& e : expected) {
    ASSERT_TRUE(player.Receive(&got));
    EXPECT_EQ(got, e);
  }
  EXPECT_FALSE(player.Receive(&got, 300)) << got;
  kill(relay.pid, SIGTERM);
  EXPECT_EQ(WaitRelay(relay.pid, 5000), 0);
  std::vector<std::string> received;
  for (const SRecordLine& line : ReadRecord(dir / "Zorv_9.tsv")) {
    if (line.dir == 'r') {
      received.push_back(line.text);
    }
  }
  ASSERT_EQ(received.size(), 4u);
  EXPECT_EQ(Nul(received[2]), handed);
  std::filesystem::remove_all(dir);
}

TEST(RelayCommandLine, RefusesWhatItCannotUseBeforeListening) {
  const std::vector<std::string> wrong[] = {
      {"--bogus", "1"},
      {"--server-port", "6000", "--server-coach-port", "6002"},
      {"--server-port", "6000", "--record", "/tmp"},
      {"--server-port", "0", "--server-coach-port", "6002", "--record", "/tmp"},
      {"--server-port", "70000", "--server-coach-port", "6002", "--record", "/tmp"},
      {"--server-port", "6000x", "--server-coach-port", "6002", "--record", "/tmp"},
      {"--server-port", "+6000", "--server-coach-port", "6002", "--record", "/tmp"},
      {"--server-port", " 6000", "--server-coach-port", "6002", "--record", "/tmp"},
      {"--server-port", "6000", "--server-coach-port", "6002", "--record", "/tmp", "--idle-seconds", "-1"},
      {"--server-port", "6000", "--server-coach-port", "6002", "--record"},
      {"--server-port", "6000", "--server-coach-port", "6002", "--record", "/tmp", "--truth", "self,bal"},
      {"--server-port", "6000", "--server-coach-port", "6002", "--record", "/tmp", "--truth", ""},
  };
  for (const auto& args : wrong) {
    std::string line;
    for (const std::string& a : args) {
      line += a + " ";
    }
    EXPECT_EQ(RunRelayWith(args), 2) << line;
  }
  EXPECT_EQ(RunRelayWith({"--help"}), 0);
}

}  // namespace
}  // namespace relay
