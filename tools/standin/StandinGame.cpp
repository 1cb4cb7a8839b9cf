// The stand-in's game: clients, init, reconnect, bye and the outbox.
#include "tools/standin/StandinGame.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "tools/standin/StandinCommand.h"
#include "tools/standin/StandinParams.h"
#include "tools/standin/StandinText.h"

namespace standin {

namespace {

// The protocol versions the stand-in speaks, [1, 20) before truncation. An init's
// version becomes an int only once it is known to lie in them: a huge or NaN double
// converted to an int is undefined.
constexpr double kVersionEnd = 20;

// The recorded attacks' match: one half longer than any set of attacks, and the name
// of the other team's puppets unless another is given.
constexpr int kAttacksHalfCycles = 100000;
constexpr const char* kAttacksTeam = "Peer";

bool IsBlankOrNul(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\0';
}

// The test is written as a negated range so that a NaN fails it too. 19.9 gives 19, 20 is refused,
// and *out is left alone on failure. Players pass 1 as the lowest version, coaches 5.
bool ClientVersion(double version, double lowest, int* out) {
  if (!(version >= lowest && version < kVersionEnd)) {
    return false;
  }
  *out = static_cast<int>(std::trunc(version));
  return true;
}

}  // namespace

// Works on its own copy of the options and corrects it before anything uses it. The recorder may
// be null, in which case Record does nothing.
CStandinGame::CStandinGame(const SGameOptions& options, CStandinRecorder* recorder)
    : options_(options), recorder_(recorder) {
  if (options_.half_cycles < 1) {
    options_.half_cycles = 1;
  }
  if (options_.halves < 1) {
    options_.halves = 1;
  }
  for (int i = 0; i < kPlayerSlots; ++i) {
    field_.player(i).side = i / kPlayersPerSide;
    field_.player(i).unum = i % kPlayersPerSide + 1;
  }
  if (options_.extra_halves < 0) {
    options_.extra_halves = 0;
  }
  options_.slow_down = std::clamp(options_.slow_down, 1, kMaxSlowDown);
  field_.SetNoise(options_.noise, options_.noise_seed);
  if (options_.attacks) {
    // The attacks end the match themselves; the other team is the idle team's puppets.
    options_.halves = 1;
    // A half that is already longer is kept.
    options_.half_cycles = std::max(options_.half_cycles, kAttacksHalfCycles);
    if (options_.idle_team.empty()) {
      options_.idle_team = kAttacksTeam;
    }
  }
  // Tested after the attacks block, which may just have filled in the name.
  if (!options_.idle_team.empty()) {
    AddIdleTeam();
  }
}

// The idle team takes the right side before anyone connects: eleven players in a plain
// formation in their own half, the first its goalie, that never command and are sent
// nothing.
void CStandinGame::AddIdleTeam() {
  static constexpr SVector kFormation[kPlayersPerSide] = {
      {50, 0},  {36, -20}, {36, -7}, {36, 7},  {36, 20}, {20, -20},
      {20, -7}, {20, 7},   {20, 20}, {8, -10}, {8, 10},
  };
  // Claiming the right side's name leaves only the left one free, so the first team to connect
  // under another name plays on the left.
  team_names_[1] = options_.idle_team;
  for (int u = 0; u < kPlayersPerSide; ++u) {
    const int slot = kPlayersPerSide + u;
    SClient& c = clients_[slot];
    c = SClient();
    // A used slot is passed over when PlayerInit looks for a free one, and a connected one counts
    // as a player when a coach asks for its team. The idle flag makes Send drop whatever is
    // addressed to it.
    c.used = true;
    c.connected = true;
    c.ever_connected = true;
    c.idle = true;
    c.version = 12;
    c.goalie = u == 0;
    // Enter resets the whole field record, so the formation place and the body angle have to be
    // set after it.
    field_.Enter(slot, 1, u + 1, c.goalie);
    field_.Move(slot, kFormation[u].x, kFormation[u].y);
    field_.player(slot).body = 180;
  }
}

// Ids below kCoachIdBase are player slots: 0 is "l1" and 13 is "r3". The base id itself is the
// left coach.
std::string CStandinGame::ClientName(int id) {
  if (id >= kCoachIdBase) {
    return id == kCoachIdBase ? "coach_l" : "coach_r";
  }
  std::string n = id < kPlayersPerSide ? "l" : "r";
  n += std::to_string(id % kPlayersPerSide + 1);
  return n;
}

void CStandinGame::Record(std::string_view client, std::string_view dir, std::string_view text) {
  if (recorder_) {
    recorder_->Write(now_ms_, steps_, time_, client, dir, text);
  }
}

// Queues a reply in the outbox. Clients that are not connected, replayed or idle are filtered
// first, as is everything while silent_ is set, so what is dropped is neither counted as refused
// nor recorded.
void CStandinGame::Send(int id, std::string text) {
  SClient& c = clients_[id];
  if (!c.connected || silent_ || c.replay || c.idle) {
    return;
  }
  if (text.starts_with("(error ") || text.starts_with("(warning ")) {
    c.tally.refused++;
    NoteRefusal(id, text);
  }
  // A text that reaches the limit is cut to one character less than kMaxDatagram. The refusal
  // above has already been noted with the full text.
  if (text.size() >= kMaxDatagram) {
    text.resize(kMaxDatagram - 1);
  }
  // Recorded before the text is moved into the outgoing entry, which leaves it unusable.
  Record(ClientName(id), "send", text);
  SOutgoing o;
  o.client = id;
  o.text = std::move(text);
  outbox_.push_back(std::move(o));
}

// Pairs a refusal with the datagram that caused it, taken from answering_. Once the list is full
// further refusals are not stored, though Send still counts them in the client's tally.
void CStandinGame::NoteRefusal(int id, const std::string& reply) {
  if (refusals_.size() >= kMaxRefusals) {
    return;
  }
  SRefusal r;
  r.time = time_;
  r.step = steps_;
  r.client = ClientName(id);
  r.mode = PlayModeName(mode_);
  r.reply = reply;
  std::string_view command = answering_;
  while (!command.empty() && IsBlankOrNul(command.front())) {
    command.remove_prefix(1);
  }
  while (!command.empty() && IsBlankOrNul(command.back())) {
    command.remove_suffix(1);
  }
  // Measured after trimming, so blanks or NULs at the ends do not earn a command its "...".
  const bool cut = command.size() > kRefusalCommandChars;
  for (char ch : command.substr(0, kRefusalCommandChars)) {
    // Bytes outside printable ASCII become '?', which keeps line breaks and control characters out
    // of the stored command.
    r.command += ch >= ' ' && ch <= '~' ? ch : '?';
  }
  if (cut) {
    r.command += "...";
  }
  // Nothing is left when the message was not an answer to a datagram, because answering_ is then
  // empty.
  if (r.command.empty()) {
    r.command = "-";
  }
  refusals_.push_back(std::move(r));
}

// For senders that have no client slot, such as a refused init. The entry carries client -1 and
// the address instead, and no tally or refusal list is touched.
void CStandinGame::SendFromPort(EPort port, SEndpoint to, std::string text) {
  if (silent_) {
    return;
  }
  Record(port == EPort::Player ? "player_port" : "coach_port", "send", text);
  SOutgoing o;
  o.client = -1;
  o.port = port;
  o.to = to;
  o.text = std::move(text);
  outbox_.push_back(std::move(o));
}

void CStandinGame::SendToAll(const std::string& text) {
  for (int id = 0; id < kClientSlots; ++id) {
    Send(id, text);
  }
}

// Only connected clients match, so after a disconnect the same endpoint can send an init again.
int CStandinGame::FindByEndpoint(SEndpoint ep) const {
  for (int id = 0; id < kClientSlots; ++id) {
    if (clients_[id].connected && clients_[id].ep == ep) {
      return id;
    }
  }
  return -1;
}

// The datagram's text: up to its first NUL. *terminated tells whether there was one.
static std::string_view DatagramText(std::string_view data, bool* terminated) {
  std::size_t nul = data.find('\0');
  *terminated = nul != std::string_view::npos;
  return *terminated ? data.substr(0, nul) : data;
}

// The reply of a refused init: the errors differ between the two ports. nullptr for Ok.
struct SInitError {
  EInitParse result;
  const char* player;
  const char* coach;
};

constexpr SInitError kInitErrors[] = {
    {EInitParse::Ok, nullptr, nullptr},
    {EInitParse::UnknownCommand, "(error unknown_command)", "(error illegal_command_form)"},
    {EInitParse::IllegalTeamName, "(error illegal_teamname)", "(error no_such_team)"},
    {EInitParse::TeamNameTooLong, "(error illegal_teamname_or_too_long_teamname)", "(error no_such_team)"},
    {EInitParse::IllegalForm, "(error illegal_command_form)", "(error illegal_command_form)"},
    {EInitParse::IllegalCoachName, "(error illegal_command_form)",
     "(error illegal_coachname_or_too_long_coachname)"},
    {EInitParse::IllegalVersion, "(error illegal_command_form)", "(error illegal_client_version)"},
};
// Checks the number of rows only. A new EInitParse value needs its own row and a new count here;
// without a row InitErrorText answers with its general error.
static_assert(sizeof kInitErrors / sizeof kInitErrors[0] == 7);

// Ok yields nullptr, so callers can test the result directly as "is there an error".
static const char* InitErrorText(EInitParse result, EPort port) {
  for (const SInitError& e : kInitErrors) {
    if (e.result == result) {
      return port == EPort::Player ? e.player : e.coach;
    }
  }
  return "(error illegal_command_form)";
}

void CStandinGame::OnListenDatagram(EPort port, SEndpoint from, std::string_view data, double now_ms) {
  // Set before anything else because Record stamps its entries with now_ms_, and StartClient takes
  // it as the time last heard from.
  now_ms_ = now_ms;
  bool terminated = false;
  std::string_view text = DatagramText(data, &terminated);
  Record(port == EPort::Player ? "player_port" : "coach_port", "recv", text);
  int known = FindByEndpoint(from);
  // A client that is already connected cannot init again from the same endpoint. The datagram
  // still counts as a sign of life, and only protocol 8 and later is told of the mistake.
  if (known >= 0) {
    clients_[known].last_recv_ms = now_ms;
    if (clients_[known].version >= 8) {
      answering_ = text;
      Send(known, "(error only_init_allowed_on_init_port)");
      // answering_ is a view into the caller's datagram, so it must not outlive this call.
      answering_ = {};
    }
    return;
  }
  if (port == EPort::Player) {
    PlayerInit(from, text);
  } else {
    CoachInit(from, text);
  }
}

void CStandinGame::OnClientDatagram(int id, std::string_view data, double now_ms) {
  now_ms_ = now_ms;
  if (id < 0 || id >= kClientSlots) {
    return;
  }
  SClient& c = clients_[id];
  bool terminated = false;
  std::string_view text = DatagramText(data, &terminated);
  // Recorded before the connection check, so datagrams that arrive after a disconnect still appear
  // in the record.
  Record(ClientName(id), "recv", text);
  if (!c.connected) {
    return;
  }
  c.last_recv_ms = now_ms;
  // What a replayed client sends only refreshes its time; its commands are not carried out.
  if (c.replay) {
    return;
  }
  c.tally.datagrams++;
  // The text was cut at its first NUL, so a datagram that begins with one counts as empty too.
  if (text.find_first_not_of(" \t\r\n") == std::string_view::npos) {
    // The server cannot parse an empty datagram and answers nothing; it is counted.
    c.tally.empty++;
    Record(ClientName(id), "note", "empty datagram");
    return;
  }
  answering_ = text;
  // Only a warning: the commands are still handled. answering_ is set before it so that the
  // refusal list shows the command concerned.
  if (!terminated && c.version >= 8) {
    Send(id, "(warning message_not_null_terminated)");
  }
  if (id < kCoachIdBase) {
    c.kinds_this_datagram = 0;
    PlayerCommands(id, text);
  } else {
    CoachCommands(id, text);
  }
  answering_ = {};
}

// Handles both init and reconnect. The checks run in a fixed order, which decides the error sent
// when several things are wrong at once, and each failure returns before a client slot is changed.
void CStandinGame::PlayerInit(SEndpoint from, std::string_view text) {
  SInitCommand init;
  if (const char* error = InitErrorText(ParseInitCommand(text, false, &init), EPort::Player)) {
    SendFromPort(EPort::Player, from, error);
    return;
  }
  int side = -1;
  for (int s = 0; s < 2; ++s) {
    if (team_names_[s] == init.team) {
      side = s;
      break;
    }
  }
  // A reconnect does not claim a name: for an unknown team, side stays -1 and it is refused below.
  if (side < 0 && !init.reconnect) {
    // A team's name is claimed even when the init then fails.
    for (int s = 0; s < 2; ++s) {
      if (team_names_[s].empty()) {
        team_names_[s] = std::string(init.team);
        side = s;
        break;
      }
    }
    if (side < 0) {
      SendFromPort(EPort::Player, from, "(error no_more_team)");
      return;
    }
  }
  if (init.reconnect) {
    if (mode_ == EPlayMode::PlayOn) {
      SendFromPort(EPort::Player, from, "(error cannot_reconnect_while_playon)");
      return;
    }
    if (side < 0 || init.unum < 1 || init.unum > kPlayersPerSide) {
      SendFromPort(EPort::Player, from, "(error no_such_team_or_player)");
      return;
    }
    // The inverse of the slot layout: right side, unum 3 gives 11 + 3 - 1 = 13.
    int id = side * kPlayersPerSide + init.unum - 1;
    SClient& c = clients_[id];
    if (!c.used) {
      // A slot that was never used gets the old protocol.
      c = SClient();
      c.used = true;
      c.version = 3;
    }
    c.connected = true;
    c.ep = from;
    c.last_recv_ms = now_ms_;
    // The rest of the client's record, such as its version and goalie flag, is kept from the
    // earlier connection. The new generation sets this connection apart from it.
    c.generation++;
    c.visual_ticks = 0;
    SFieldPlayer& fp = field_.player(id);
    if (!fp.on_field) {
      // Enter resets the type to 0, so it is saved and put back, and the stamina is restored once
      // more to take the effort from the right type. A player still on the field keeps its
      // position and stamina.
      int type = fp.type;
      field_.Enter(id, side, init.unum, c.goalie);
      field_.SetType(id, type);
      field_.RestoreStamina(id);
    }
    std::string reply = "(reconnect ";
    reply += side == 0 ? 'l' : 'r';
    reply += ' ';
    reply += PlayModeName(mode_);
    reply += ')';
    Send(id, reply);
    SendInitBurst(id);
    return;
  }
  int version = 0;
  const bool known_version = ClientVersion(init.version, 1, &version);
  bool goalieTaken = false;
  int free = -1;
  // Slots are judged by used, not connected: a player who has left keeps its number, and a goalie
  // who has left still blocks a second one.
  for (int u = 0; u < kPlayersPerSide; ++u) {
    const SClient& c = clients_[side * kPlayersPerSide + u];
    if (c.used && c.goalie) {
      goalieTaken = true;
    }
    if (!c.used && free < 0) {
      free = side * kPlayersPerSide + u;
    }
  }
  if (!known_version || free < 0 || (init.goalie && goalieTaken)) {
    SendFromPort(EPort::Player, from, "(error no_more_player_or_goalie_or_illegal_client_version)");
    return;
  }
  StartClient(free, from, version);
  // Set after StartClient, which clears the whole client record.
  clients_[free].goalie = init.goalie;
  int unum = free % kPlayersPerSide + 1;
  field_.Enter(free, side, unum, init.goalie);
  // Claimed before the reply, so that Send already drops the init answer and the burst for a
  // replayed client.
  ClaimReplay(free);
  std::string reply = "(init ";
  reply += side == 0 ? 'l' : 'r';
  reply += ' ';
  reply += std::to_string(unum);
  reply += ' ';
  reply += PlayModeName(mode_);
  reply += ')';
  Send(free, reply);
  SendInitBurst(free);
}

void CStandinGame::CoachInit(SEndpoint from, std::string_view text) {
  SInitCommand init;
  if (const char* error = InitErrorText(ParseInitCommand(text, true, &init), EPort::Coach)) {
    SendFromPort(EPort::Coach, from, error);
    return;
  }
  int side = -1;
  for (int s = 0; s < 2; ++s) {
    if (!team_names_[s].empty() && team_names_[s] == init.team) {
      bool anyPlayer = false;
      for (int u = 0; u < kPlayersPerSide; ++u) {
        // A coach is accepted only while its team has at least one connected player; a known name
        // alone is not enough.
        anyPlayer = anyPlayer || clients_[s * kPlayersPerSide + u].connected;
      }
      if (anyPlayer) {
        side = s;
      }
    }
  }
  if (side < 0) {
    SendFromPort(EPort::Coach, from, "(error no_such_team)");
    return;
  }
  int id = kCoachIdBase + side;
  if (clients_[id].used) {
    SendFromPort(EPort::Coach, from, "(error already_have_coach)");
    return;
  }
  int version = 0;
  if (!ClientVersion(init.version, 5, &version)) {
    SendFromPort(EPort::Coach, from, "(error illegal_client_version)");
    return;
  }
  StartClient(id, from, version);
  ClaimReplay(id);
  Send(id, side == 0 ? "(init l ok)" : "(init r ok)");
  SendInitBurst(id);
}

void CStandinGame::StartClient(int id, SEndpoint from, int version) {
  SClient& c = clients_[id];
  // The generation is carried across the reset and raised, so it does not return to an earlier
  // value: a slot at 4 goes on at 5.
  int generation = c.generation;
  c = SClient();
  c.used = true;
  c.connected = true;
  c.generation = generation + 1;
  c.ep = from;
  c.version = version;
  c.last_recv_ms = now_ms_;
  c.ever_connected = true;
}

// The first client of the right kind, player or coach, takes the replay, and only one holds it at
// a time. After Disconnect frees it, the next such init claims it and starts again at entry 0.
void CStandinGame::ClaimReplay(int id) {
  bool coach = id >= kCoachIdBase;
  if (options_.replay.empty() || replay_client_ >= 0 || IsCoachReplay(options_.replay) != coach) {
    return;
  }
  clients_[id].replay = true;
  replay_client_ = id;
  replay_start_ms_ = clock_ms(now_ms_);
  replay_next_ = 0;
}

// Sends what a client receives after its init or reconnect reply: the server and player
// parameters, the player types, then the type changes made so far. A coach also gets the players'
// clang versions.
void CStandinGame::SendInitBurst(int id) {
  std::string server_param = kServerParamText;
  if (options_.slow_down != 1) {
    // The key includes the closing bracket, so it cannot match a longer number such as 10. If the
    // text lacks it, the parameters go out unchanged.
    const std::string key = "(slow_down_factor 1)";
    const std::size_t at = server_param.find(key);
    if (at != std::string::npos) {
      server_param.replace(at, key.size(), "(slow_down_factor " + std::to_string(options_.slow_down) + ")");
    }
  }
  Send(id, server_param);
  Send(id, kPlayerParamText);
  for (const char* t : kPlayerTypeTexts) {
    Send(id, t);
  }
  int side = id < kCoachIdBase ? id / kPlayersPerSide : id - kCoachIdBase;
  for (int slot = 0; slot < kPlayerSlots; ++slot) {
    if (!clients_[slot].used) {
      continue;
    }
    int type = field_.player(slot).type;
    if (type == 0) {
      continue;
    }
    std::string t = "(change_player_type " + std::to_string(slot % kPlayersPerSide + 1);
    // A type is told only to its own side: for number 7 with type 4, teammates and their coach get
    // "(change_player_type 7 4)" and the opponents "(change_player_type 7)".
    if (slot / kPlayersPerSide == side) {
      t += " " + std::to_string(type);
    }
    t += ')';
    Send(id, t);
  }
  if (id >= kCoachIdBase) {
    for (int slot = 0; slot < kPlayerSlots; ++slot) {
      const SClient& p = clients_[slot];
      // A clang_max of 0 marks a player without a version range, and nothing is sent about it.
      // Players of both sides are covered.
      if (!p.connected || p.clang_max == 0) {
        continue;
      }
      std::string t = "(clang (ver (p \"" + team_names_[slot / kPlayersPerSide] + "\" " +
                      std::to_string(slot % kPlayersPerSide + 1) + (p.goalie ? " goalie" : "") + ") " +
                      std::to_string(p.clang_min) + " " + std::to_string(p.clang_max) + "))";
      Send(id, t);
    }
  }
}

// A second call for the same client returns early, so the generation rises once per disconnect.
void CStandinGame::Disconnect(int id) {
  SClient& c = clients_[id];
  if (!c.connected) {
    return;
  }
  c.connected = false;
  c.generation++;
  if (id < kCoachIdBase) {
    // The player's slot stays used, which reserves its number, version and goalie flag for a
    // reconnect. A coach's slot is freed instead, so a new coach init is accepted.
    field_.Leave(id);
  } else {
    c.used = false;
    c.eye = false;
  }
  if (id == replay_client_) {
    replay_client_ = -1;
    // Without this, Send would go on dropping the replies to a player who reconnects to this slot.
    c.replay = false;
  }
}

}  // namespace standin
