/*
 * Reads recorded text files and drives one game in-process on an invented millisecond clock. An
 * init, a client datagram or a clock step goes into the game, and whatever it puts in its outbox
 * is then moved to a list held by the session. The Take calls pick from that list by client or by
 * endpoint and leave the rest, so replies pile up until a test takes them.
 */
#include "tools/standin/tests/StandinTest_support.h"

#include <fstream>
#include <functional>

namespace standin::test {

std::vector<std::string> ReadLines(const std::string& name) {
  std::ifstream in(std::string(ZORV_RECORDED_DIR) + "/" + name);
  std::vector<std::string> lines;
  std::string line;
  while (std::getline(in, line)) {
    lines.push_back(line);
  }
  return lines;
}

std::vector<std::pair<double, std::string>> ReadTsv(const std::string& name) {
  std::vector<std::pair<double, std::string>> out;
  for (const std::string& l : ReadLines(name)) {
    std::size_t tab = l.find('\t');
    // Blank lines, # lines and lines without a tab are skipped; in the others the text before the
    // tab must be a number, or std::stod throws.
    if (l.empty() || l[0] == '#' || tab == std::string::npos) {
      continue;
    }
    out.emplace_back(std::stod(l.substr(0, tab)), l.substr(tab + 1));
  }
  return out;
}

SGameOptions CSession::Options() {
  SGameOptions o;
  o.auto_kick_off = false;
  o.client_timeout_ms = 0;
  return o;
}

// The game keeps a pointer to the recorder, which is declared first and so is already built here.
CSession::CSession(SGameOptions options) : game_(options, &recorder_) {
  recorder_.KeepInMemory(true);
}

void CSession::Collect() {
  for (SOutgoing& o : game_.outbox()) {
    sent_.push_back(std::move(o));
  }
  game_.outbox().clear();
}

int CSession::Init(EPort port, const std::string& text, std::vector<std::string>* replies) {
  // A fresh port for each init lets the search below tell this client from the earlier ones.
  last_ep_ = {0x7f000001, next_port_++};
  game_.OnListenDatagram(port, last_ep_, text + std::string(1, '\0'), now_);
  game_.Advance(now_);
  Collect();
  int id = -1;
  for (int i = port == EPort::Player ? 0 : kCoachIdBase; i < kClientSlots; ++i) {
    if (game_.client(i).connected && game_.client(i).ep == last_ep_) {
      id = i;
    }
  }
  // An init that gave no client is answered from the port, so its replies are found by endpoint.
  std::vector<std::string> got = id >= 0 ? Take(id) : TakePort(last_ep_);
  if (replies) {
    *replies = std::move(got);
  }
  return id;
}

void CSession::Send(int id, const std::string& text) {
  game_.OnClientDatagram(id, text + std::string(1, '\0'), now_);
  Collect();
}

// A fraction rounds up to a whole step: Run(2.5) from 0 advances to 1, 2 and 3.
void CSession::Run(double ms) {
  double end = now_ + ms;
  while (now_ < end) {
    now_ += 1;
    game_.Advance(now_);
    Collect();
  }
}

std::vector<std::string> CSession::Take(int id) {
  return TakeWhere([id](const SOutgoing& o) { return o.client == id; });
}

std::vector<std::string> CSession::TakePort(SEndpoint ep) {
  return TakeWhere([ep](const SOutgoing& o) { return o.client < 0 && o.to == ep; });
}

std::vector<std::string> CSession::TakeWhere(const std::function<bool(const SOutgoing&)>& pick) {
  Collect();
  std::vector<std::string> out;
  std::vector<SOutgoing> keep;
  for (SOutgoing& o : sent_) {
    if (pick(o)) {
      out.push_back(o.text);
    } else {
      keep.push_back(std::move(o));
    }
  }
  sent_ = std::move(keep);
  return out;
}

SCoachedTeams InitCoachedTeams(CSession& s) {
  SCoachedTeams t;
  t.a = s.InitPlayer("(init Zorv (version 12.10))");
  t.b = s.InitPlayer("(init Zorv (version 12.10))");
  t.o = s.InitPlayer("(init Rival (version 12.10))");
  t.coach = s.InitCoach("(init Zorv (version 12.10))");
  return t;
}

}  // namespace standin::test
