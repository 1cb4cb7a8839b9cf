// The replay of a recorded program through the player's start-up, receive loop and decision.
#include "tools/truth/TruthReplay.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <utility>

#include "decision/play/ZorvPlay.h"
#include "decision/strategy/ZorvStrategy.h"
#include "frame/ZorvCyclesInfo.h"
#include "frame/ZorvMain.h"
#include "frame/ZorvSignal.h"
#include "frame/ZorvStartup.h"
#include "frame/ZorvStatics.h"
#include "frame/ZorvTime.h"
#include "server/ZorvCommandsList.h"
#include "server/ZorvParameters.h"
#include "server/ZorvPlayMode.h"
#include "server/ZorvSensorInfo.h"
#include "server/ZorvSocket.h"
#include "world_model/ZorvInfo.h"
#include "world_model/ZorvWorldModel.h"

namespace truth {

namespace {

// Far from zero, as a monotonic clock is.
constexpr int64_t kClockStart = 5'000'000'000'000;
std::atomic<int64_t> g_now{kClockStart};

int64_t replay_clock() {
  return g_now;
}

int64_t us_of(double ms) {
  return kClockStart + static_cast<int64_t>(ms * 1000.0);
}

double ms_of(int64_t us) {
  return static_cast<double>(us - kClockStart) / 1000.0;
}

bool is_sense_body(const std::string& text) {
  return text.starts_with("(sense_body ");
}

int sense_body_time(const std::string& text) {
  int t = -1;
  return std::sscanf(text.c_str(), "(sense_body %d", &t) == 1 ? t : -1;
}

// The recorded program's sent datagrams by the cycle they followed: the sense_body
// (time, sub) last received before each.
using SentByCycle = std::map<std::pair<int, int>, std::pair<double, std::vector<std::string>>>;

SentByCycle sent_by_cycle(const std::vector<SRecordedDatagram>& datagrams) {
  SentByCycle out;
  int last = -32768;
  int sub = 0;
  bool any = false;
  double opened = 0.0;
  for (const SRecordedDatagram& d : datagrams) {
    if (d.received && is_sense_body(d.text)) {
      const int t = sense_body_time(d.text);
      sub = t == last ? sub + 1 : 0;
      last = t;
      any = true;
      opened = d.ms;
      continue;
    }
    if (!d.received && any) {
      auto& slot = out[{last, sub}];
      if (slot.second.empty()) {
        slot.first = d.ms - opened;
      }
      slot.second.push_back(d.text);
    }
  }
  return out;
}

}  // namespace

std::vector<std::string> SplitCommands(const std::string& t) {
  std::vector<std::string> out;
  std::size_t i = 0;
  while (i < t.size()) {
    if (t[i] != '(') {
      ++i;
      continue;
    }
    int depth = 0;
    bool quoted = false;
    std::size_t j = i;
    for (; j < t.size(); ++j) {
      if (quoted) {
        quoted = t[j] != '"';
        continue;
      }
      if (t[j] == '"') {
        quoted = true;
      } else if (t[j] == '(') {
        ++depth;
      } else if (t[j] == ')' && --depth == 0) {
        break;
      }
    }
    out.push_back(t.substr(i, j + 1 - i));
    i = j + 1;
  }
  return out;
}

int CReplay::QueueCommands(CZorvClassPointers* p, const std::string& datagram) {
  CZorvCommandsList* list = p->GetCommandsListPointer();
  const CZorvInfo* info = p->GetInfoPointer();
  int queued = 0;
  for (const std::string& c : SplitCommands(datagram)) {
    double a = 0.0;
    double b = 0.0;
    char word[16] = {};
    const int dash = std::sscanf(c.c_str(), "(dash %lf %lf", &a, &b);
    if (dash >= 1) {
      // The queue sends a negative power as the power backward, "(dash P 180)".
      queued += list->Dash(dash == 2 && std::fabs(b) > 90.0 ? -a : a);
    } else if (std::sscanf(c.c_str(), "(turn_neck %lf", &a) == 1) {
      queued += list->Turn_Neck(a);
    } else if (std::sscanf(c.c_str(), "(turn %lf", &a) == 1) {
      // The queue scales the angle by the own speed into the moment: the moment
      // sent is the angle the queue gets back.
      const double inertia = p->GetParametersPointer()->get_h_inertia_moment(info->get_player_type());
      queued += list->Turn(a / (1.0 + info->get_speed_value() * inertia));
    } else if (std::sscanf(c.c_str(), "(kick %lf %lf", &a, &b) == 2) {
      queued += list->Kick(a, b);
    } else if (std::sscanf(c.c_str(), "(tackle %lf", &a) == 1) {
      queued += list->Tackle(a);
    } else if (std::sscanf(c.c_str(), "(catch %lf", &a) == 1) {
      queued += list->Catch(a);
    } else if (std::sscanf(c.c_str(), "(move %lf %lf", &a, &b) == 2) {
      queued += list->Move(a, b);
    } else if (std::sscanf(c.c_str(), "(%15[a-z_]", word) == 1) {
      // say, attentionto, pointto, change_view and the rest: not what the
      // prediction applies.
    }
  }
  return queued;
}

int64_t ReplayClock() {
  return g_now;
}

// A pair of loopback sockets: the player's "server" address is the catcher's.
struct CReplay::SLoopback {
  int sender = -1;
  int catcher = -1;
  ~SLoopback() {
    if (sender != -1) {
      close(sender);
    }
    if (catcher != -1) {
      close(catcher);
    }
  }
  bool open(_Socket* socket) {
    catcher = ::socket(AF_INET, SOCK_DGRAM, 0);
    sender = ::socket(AF_INET, SOCK_DGRAM, 0);
    if (catcher == -1 || sender == -1) {
      return false;
    }
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t length = sizeof address;
    // A large buffer: a cycle sends a few datagrams, drained after each step.
    const int size = 1 << 20;
    setsockopt(catcher, SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
    if (bind(catcher, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        getsockname(catcher, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
      return false;
    }
    fcntl(catcher, F_SETFL, fcntl(catcher, F_GETFL) | O_NONBLOCK);
    socket->descriptor = sender;
    socket->address = address;
    socket->port_fixed = true;
    return true;
  }
  // The next caught datagram, its NUL cut; false when none is waiting.
  bool next(std::string* text) const {
    char buffer[4096 + 1];
    const ssize_t n = recv(catcher, buffer, sizeof buffer - 1, MSG_DONTWAIT);
    if (n <= 0) {
      return false;
    }
    buffer[n] = '\0';
    *text = buffer;  // up to the NUL the player sends
    return true;
  }
};

CReplay::CReplay(const SRecordedProgram& program, const std::string& team, const std::string& strategy_file,
                 const std::string& score_message_file)
    : m_Program(program),
      m_strTeam(team),
      m_strStrategy(strategy_file),
      m_strScoreMessage(score_message_file) {
  CZorvMain::CreateZorvPlayerClasses(&m_Registry);
  m_Created = m_Registry;
}

CReplay::~CReplay() {
  // The socket record goes before its descriptor is closed with the loopback.
  _Socket none = {};
  none.descriptor = -1;
  m_Registry.GetSocketPointer()->set_socket(none);
  CZorvMain::DeleteZorvPlayerClasses(&m_Created);
  if (CZorvMain::m_hSCCEvent.is_initialised()) {
    CZorvMain::m_hSCCEvent.destroy();
  }
}

void CReplay::drain_sent() {
  std::string text;
  while (m_pLoopback->next(&text)) {
    m_Pending.push_back(text);
  }
}

bool CReplay::start_up(const std::vector<SRecordedDatagram>& datagrams, std::size_t* next,
                       std::string* error) {
  CZorvClassPointers* p = &m_Registry;
  CZorvInfo* info = p->GetInfoPointer();
  // The settings of the start-up (the team name, the type, the files).
  CZorvStartup::store_settings(info, m_strTeam.c_str(), "127.0.0.1", "12.10", "");
  info->set_player_type(m_Program.goalie ? PLAYER_TYPE_GOALIE : PLAYER_TYPE_DEFAULT);
  info->set_team_strategy_path(m_strStrategy.c_str());
  info->set_team_score_message_path(m_strScoreMessage.c_str());

  // Up to the init reply: the handshake.
  std::size_t i = 0;
  for (; i < datagrams.size(); ++i) {
    const SRecordedDatagram& d = datagrams[i];
    if (d.received && d.text.starts_with("(init ")) {
      break;
    }
  }
  if (i == datagrams.size()) {
    *error = "no init reply in the recording";
    return false;
  }
  const SRecordedDatagram& init = datagrams[i];
  g_now = us_of(init.ms);
  char mode[64] = {};
  char side = 'l';
  int unum = 0;
  if (std::sscanf(init.text.c_str(), "(init %c %d %63[a-z_]", &side, &unum, mode) != 3) {
    *error = "an init reply of another form: " + init.text;
    return false;
  }
  info->set_unum(unum);
  info->set_init_side(side == 'l' ? SIDE_LEFT : SIDE_RIGHT);
  info->set_current_side(side == 'l' ? SIDE_LEFT : SIDE_RIGHT);
  p->GetPlayModePointer()->set_play_mode_info(
      {p->GetTimePointer()->get_time(), CZorvStatics::play_mode_value(mode)});
  CZorvMain::m_bServerIsAlive = true;

  // The strategy files, then the parameters as the start-up collects them: one
  // datagram a pass of 10 ms, from what had arrived by then.
  info->set_player_role_when_defends(512);
  info->set_player_role_when_attacks(512);
  p->GetStrategyPointer()->LoadTeamStrategyFile(info->get_team_strategy_path());
  p->GetStrategyPointer()->LoadTeamScoreMessageFile(info->get_team_score_message_path());
  struct Source {
    const std::vector<SRecordedDatagram>* datagrams;
    std::size_t next;
  } source = {&datagrams, i + 1};
  auto receive = [](void* context, char* buffer, int size) {
    auto* s = static_cast<Source*>(context);
    while (s->next < s->datagrams->size()) {
      const SRecordedDatagram& d = (*s->datagrams)[s->next];
      if (!d.received) {
        s->next++;
        continue;
      }
      if (us_of(d.ms) > g_now) {
        return false;  // not arrived yet
      }
      s->next++;
      const std::size_t n = d.text.size() < static_cast<std::size_t>(size) ? d.text.size() : size;
      std::memcpy(buffer, d.text.data(), n);
      buffer[n] = '\0';
      return true;
    }
    return false;
  };
  auto pause = [](void*) { g_now += 10'000; };
  p->GetParametersPointer()->GetParameters({receive, pause, &source});
  p->GetSensorInfoPointer()->init_sensor_info();
  p->GetWorldModelPointer()->init_world_model();
  CZorvStrategy* strategy = p->GetStrategyPointer();
  strategy->SetDashesDistanceArray();
  strategy->SetAdditionalCyclesArray(0);
  strategy->SetDistanceAverageInOneCycle(3, 1);
  strategy->SetKickableAreaDifference(0);
  *next = source.next;
  return true;
}

void CReplay::finish_cycle(bool decided) {
  drain_sent();
  m_Open.closed_ms = ms_of(g_now);
  m_Open.decided = decided;
  if (m_pDatagrams != nullptr && m_Open.recorded_send_after_ms >= 0.0) {
    const double send = m_Open.opened_ms + m_Open.recorded_send_after_ms;
    for (std::size_t k = m_iNext; k < m_pDatagrams->size() && (*m_pDatagrams)[k].ms < send; ++k) {
      m_Open.arrived_before_recorded_send += (*m_pDatagrams)[k].received ? 1 : 0;
    }
  }
  m_Open.sent = std::move(m_Pending);
  m_Pending.clear();
  m_bOpen = false;
  if (*m_pObserver) {
    (*m_pObserver)(m_Open, &m_Registry);
  }
}

void CReplay::try_close() {
  CZorvPlay* play = m_Registry.GetPlayPointer();
  const int woken = play->GetReceiveCounts().woken_decisions;
  if (!play->CloseCycle()) {
    return;
  }
  const bool decided = play->GetReceiveCounts().woken_decisions > woken;
  if (decided) {
    // The decision thread's turn, at once: the receive loop marked it busy.
    play->SetSemaphoreState(1);
    play->Play();
    play->SetSemaphoreState(0);
  }
  if (m_bFollow) {
    drain_sent();
    // A command the replay sent as the recording has it is on the record already,
    // with its exact values (the text has them to a tenth): only the others are
    // queued.
    std::vector<std::string> own;
    for (const std::string& datagram : m_Pending) {
      for (const std::string& c : SplitCommands(datagram)) {
        own.push_back(c);
      }
    }
    int queued = 0;
    for (const std::string& datagram : m_Follow ? m_Follow(m_Open.time, m_Open.sub) : m_Open.recorded) {
      for (const std::string& c : SplitCommands(datagram)) {
        if (std::find(own.begin(), own.end(), c) == own.end()) {
          queued += QueueCommands(&m_Registry, c);
        }
      }
    }
    if (queued > 0) {
      int time = 0;
      int cycle = 0;
      m_Registry.GetCyclesInfoPointer()->get_current_time_and_cycle(time, cycle);
      m_Registry.GetCommandsListPointer()->Send_Commands(time, cycle);
      // Sent only to be on the record as sent: not the replay's own.
      std::string text;
      while (m_pLoopback->next(&text)) {
      }
    }
  }
  finish_cycle(decided);
}

void CReplay::run_until(int64_t us) {
  CZorvPlay* play = m_Registry.GetPlayPointer();
  CZorvSignal* signal = m_Registry.GetSignalPointer();
  // A cycle closes within a step; the bound only guards against a loop that
  // makes no progress.
  for (int guard = 0; guard < 1000 && signal->IsReceivedSenseBodyInfo(); ++guard) {
    const int wait = play->GetWaitTime();
    const int64_t wake = g_now + static_cast<int64_t>(wait > 0 ? wait : 1) * 1000;
    if (wake >= us) {
      break;
    }
    g_now = wake;
    try_close();
  }
  if (us > g_now) {
    g_now = us;
  }
}

bool CReplay::Run(const std::vector<SRecordedDatagram>& datagrams, const Observer& observer,
                  std::string* error) {
  m_pObserver = &observer;
  m_pLoopback = std::make_unique<SLoopback>();
  _Socket socket = {};
  if (!m_pLoopback->open(&socket)) {
    *error = "cannot open the loopback sockets that catch the commands";
    return false;
  }
  m_Registry.GetSocketPointer()->set_socket(socket);
  m_Registry.GetSignalPointer()->SetClock(replay_clock);
  if (!CZorvMain::m_hSCCEvent.is_initialised()) {
    CZorvMain::m_hSCCEvent.init(false, false);
  }
  CZorvStatics::SECURE_TIME = 30;
  std::size_t i = 0;
  if (!start_up(datagrams, &i, error)) {
    return false;
  }
  m_Registry.GetPlayPointer()->SetSemaphoreState(0);
  // The receive loop starts once the threads run, a few hundred milliseconds after
  // the init reply; what came before waits in the socket and is read in one pass,
  // its cycles too late for a decision but the last. With the program's own sends
  // recorded, the loop began just before its first decision sent.
  for (std::size_t k = i; k < datagrams.size(); ++k) {
    if (!datagrams[k].received) {
      const int64_t start = us_of(datagrams[k].ms) - 1000;
      if (start > g_now) {
        g_now = start;
      }
      break;
    }
  }
  const SentByCycle recorded = sent_by_cycle(datagrams);
  CZorvPlay* play = m_Registry.GetPlayPointer();
  const _PlayMode time_over = CZorvStatics::play_mode_value("time_over");
  m_pDatagrams = &datagrams;
  for (; i < datagrams.size(); ++i) {
    const SRecordedDatagram& d = datagrams[i];
    m_iNext = i;
    if (!d.received) {
      continue;
    }
    const int64_t arrival = us_of(d.ms);
    run_until(arrival);
    const int64_t age = g_now > arrival ? g_now - arrival : 0;
    if (is_sense_body(d.text)) {
      const int t = sense_body_time(d.text);
      m_iSub = t == m_iLastTime ? m_iSub + 1 : 0;
      m_iLastTime = t;
      drain_sent();
      if (m_bOpen) {
        // The last cycle never closed (its decision came after this sense_body):
        // its account ends here, without a decision.
        finish_cycle(false);
      }
      m_Open = SReplayCycle();
      m_Open.time = t;
      m_Open.sub = m_iSub;
      m_Open.opened_ms = d.ms;
      const auto found = recorded.find({t, m_iSub});
      if (found != recorded.end()) {
        m_Open.recorded_send_after_ms = found->second.first;
        m_Open.recorded = found->second.second;
      }
      m_bOpen = true;
    }
    std::vector<char> text(d.text.begin(), d.text.end());
    text.push_back('\0');
    play->HandleMessage(text.data(), age);
    m_iNext = i + 1;
    drain_sent();
    // The pass drains what came together, then tries the close.
    const bool more_now =
        i + 1 < datagrams.size() && datagrams[i + 1].received && us_of(datagrams[i + 1].ms) <= g_now;
    if (!more_now && m_Registry.GetSignalPointer()->IsReceivedSenseBodyInfo()) {
      try_close();
    }
    if (m_Registry.GetPlayModePointer()->get_play_mode_info().play_mode == time_over) {
      break;
    }
  }
  run_until(g_now + 1'000'000);
  if (m_bOpen) {
    finish_cycle(false);
  }
  return true;
}

}  // namespace truth
