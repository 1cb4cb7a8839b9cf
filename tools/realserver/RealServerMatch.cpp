// Judging a match from the real server's text log and game record.
#include "tools/realserver/RealServerMatch.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <sstream>

namespace realserver {

namespace {

constexpr const char* kBodyCommands[] = {"dash", "turn", "kick", "tackle", "catch", "move"};

bool IsBody(const std::string& name) {
  return std::find(std::begin(kBodyCommands), std::end(kBodyCommands), name) != std::end(kBodyCommands);
}

// Referee words that announce a card: the play mode stays as it is.
bool IsCard(const std::string& word) {
  return word.starts_with("yellow_card_") || word.starts_with("red_card_");
}

// "goal_l_3" into its side and number.
bool ReadGoalWord(const std::string& word, char* side, int* number) {
  if (word.size() < 8 || !word.starts_with("goal_") || (word[5] != 'l' && word[5] != 'r') || word[6] != '_') {
    return false;
  }
  int n = 0;
  for (std::size_t i = 7; i < word.size(); ++i) {
    if (word[i] < '0' || word[i] > '9' || n > 9999) {
      return false;
    }
    n = n * 10 + (word[i] - '0');
  }
  *side = word[5];
  *number = n;
  return true;
}

// What a client sent within one cycle.
struct SCycleSent {
  int datagrams = 0;
  int body = 0;
  int views = 0;
  bool kind_twice = false;
  bool tackle = false;
};

// The first two numbers of a "(move X Y)" in the text, in the player's own frame.
bool ReadMove(const std::string& text, double* x, double* y) {
  std::size_t at = text.rfind("(move ");
  if (at == std::string::npos) {
    return false;
  }
  return std::sscanf(text.c_str() + at, "(move %lf %lf)", x, y) == 2;
}

// The game record's change to `mode` at the text log's moment (the record names the
// cycle after a stop by the next time), or nullptr.
const SModeChange* FindRecordedChange(const SGameRecord& record, const std::string& mode, const SMoment& at) {
  for (const SModeChange& m : record.modes) {
    if (m.mode == mode && (m.time == at.time || m.time == at.time + 1)) {
      return &m;
    }
  }
  return nullptr;
}

}  // namespace

std::string PlayerLabel(const SClientTally& c) {
  if (c.side == '?') {
    return c.client;
  }
  return c.unum == 0 ? std::string("coach_") + c.side : c.side + std::to_string(c.unum);
}

double BodyShare(const SClientTally& c) {
  const long open = c.play_on_cycles - c.play_on_frozen;
  return open <= 0 ? 100.0 : 100.0 * c.play_on_with_body / open;
}

double DatagramShare(const SClientTally& c) {
  return c.play_on_cycles == 0 ? 100.0 : 100.0 * c.play_on_with_datagram / c.play_on_cycles;
}

namespace {

// The pitch's half length: the goals' centres at x = -52.5 and 52.5.
constexpr double kGoalLineX = 52.5;

// The distance of (px, py) from the line through (x, y) along (vx, vy); from the point
// itself when the ball does not move.
double DistanceFromLine(double x, double y, double vx, double vy, double px, double py) {
  const double length = std::hypot(vx, vy);
  if (length < 1e-9) {
    return std::hypot(px - x, py - y);
  }
  return std::fabs(vx * (py - y) - vy * (px - x)) / length;
}

const SShowPlayer* FindPlayer(const SShow& show, char side, int unum) {
  for (const SShowPlayer& p : show.players) {
    if (p.side == side && p.unum == unum) {
      return &p;
    }
  }
  return nullptr;
}

// The goalie of a side in a step: the player with the goalie's flag, else number 1.
const SShowPlayer* FindGoalie(const SShow& show, char side) {
  for (const SShowPlayer& p : show.players) {
    if (p.side == side && (p.state & kStateGoalie) != 0) {
      return &p;
    }
  }
  return FindPlayer(show, side, 1);
}

// The state of a match being judged, line by line of the text log.
class CMatchJudge {
 public:
  explicit CMatchJudge(const SGameRecord& record) : record_(record) {
    report_.teams[0] = record.teams[0];
    report_.teams[1] = record.teams[1];
    report_.fullstate[0] = record.fullstate[0];
    report_.fullstate[1] = record.fullstate[1];
    report_.recorded_score[0] = record.score[0];
    report_.recorded_score[1] = record.score[1];
  }

  void TakeRefereeLine(const STextLine& line);
  void TakeDatagram(const STextLine& line);
  SMatchReport Finish();

 private:
  char SideOfTeam(const std::string& team) const;
  void CloseKickOff(const std::string& next);
  void OpenKickOff(const SMoment& at, char side);
  void NoteGoal(const SMoment& at, char side, int number);
  void PlaceFromRecordedStep(SKickOff* k, const SShow& show) const;
  void PlaceFromMoves(SKickOff* k) const;
  void CountCycles(SClientTally* c) const;
  void CountPlayOn(SClientTally* c) const;

  const SGameRecord& record_;
  SMatchReport report_;
  std::map<std::string, SClientTally> clients_;
  std::map<std::string, std::map<SMoment, SCycleSent>> sent_;
  std::map<SMoment, std::string> cycle_mode_;  // the mode in force at a cycle's first datagram
  std::string mode_ = "before_kick_off";
  std::string last_kicker_[2];  // by the text log: the last player of a side who sent a kick or tackle
  // Each player's last move since the clock last stopped, in his own frame.
  std::map<std::string, std::pair<double, double>> moves_;
  bool kick_off_open_ = false;
  SKickOff kick_off_;
};

char CMatchJudge::SideOfTeam(const std::string& team) const {
  if (!team.empty() && team == report_.teams[0]) {
    return 'l';
  }
  if (!team.empty() && team == report_.teams[1]) {
    return 'r';
  }
  return '?';
}

void CMatchJudge::CloseKickOff(const std::string& next) {
  if (!kick_off_open_) {
    return;
  }
  kick_off_.taken = next == "play_on";
  kick_off_.cut_by_end = next == "half_time" || next == "time_up";
  report_.kick_offs.push_back(kick_off_);
  kick_off_open_ = false;
}

// Every player outside his own half in the game record's step before the kick-off.
void CMatchJudge::PlaceFromRecordedStep(SKickOff* k, const SShow& show) const {
  for (const SShowPlayer& p : show.players) {
    bool inside = p.side == 'l' ? p.x <= 0 : p.x >= 0;
    if (!inside) {
      k->outside.push_back(p.side + std::to_string(p.unum));
    }
  }
}

// Without a recorded step before it (a half's kick-off): each player's last move sent
// while the clock stood, else where the last recorded step left him (none before the
// first kick-off), else his place is not known.
void CMatchJudge::PlaceFromMoves(SKickOff* k) const {
  const SShow* last_show = nullptr;
  for (const SShow& s : record_.shows) {
    if (s.time <= k->at.time) {
      last_show = &s;
    }
  }
  for (const auto& [name, c] : clients_) {
    if (c.unum == 0) {
      continue;
    }
    auto m = moves_.find(name);
    const SShowPlayer* p = last_show == nullptr ? nullptr : FindPlayer(*last_show, c.side, c.unum);
    if (m != moves_.end()) {
      if (m->second.first > 0) {
        k->outside.push_back(PlayerLabel(c));
      }
    } else if (p != nullptr) {
      if (p->side == 'l' ? p->x > 0 : p->x < 0) {
        k->outside.push_back(PlayerLabel(c));
      }
    } else {
      k->unknown.push_back(PlayerLabel(c));
    }
  }
}

void CMatchJudge::OpenKickOff(const SMoment& at, char side) {
  kick_off_ = SKickOff{};
  kick_off_.at = at;
  kick_off_.side = side;
  kick_off_.half_start = mode_ == "before_kick_off";
  const SModeChange* change =
      kick_off_.half_start ? nullptr : FindRecordedChange(record_, std::string("kick_off_") + side, at);
  if (change != nullptr && change->shows_before > 0) {
    PlaceFromRecordedStep(&kick_off_, record_.shows[change->shows_before - 1]);
  } else {
    PlaceFromMoves(&kick_off_);
  }
  kick_off_open_ = true;
}

// The scorer is the last of the scoring side to touch the ball in the game record, or
// by the text log the last of that side to send a kick or tackle.
void CMatchJudge::NoteGoal(const SMoment& at, char side, int number) {
  SGoal goal{at, side, number, last_kicker_[side == 'l' ? 0 : 1], {}};
  const SModeChange* change = FindRecordedChange(record_, std::string("goal_") + side, at);
  if (change != nullptr) {
    goal.scorer.clear();
    FindShot(record_, change->shows_before, side, &goal.scorer, &goal.shot);
  }
  report_.goals.push_back(goal);
  report_.score[side == 'l' ? 0 : 1]++;
}

void CMatchJudge::TakeRefereeLine(const STextLine& line) {
  const std::string& word = line.text;
  report_.modes.emplace_back(line.at, word);
  if (IsCard(word)) {
    return;
  }
  CloseKickOff(word);
  char side = 'l';
  int number = 0;
  if (ReadGoalWord(word, &side, &number)) {
    NoteGoal(line.at, side, number);
  }
  if (word == "kick_off_l" || word == "kick_off_r") {
    OpenKickOff(line.at, word.back());
  }
  if (word == "before_kick_off" || word.starts_with("goal_")) {
    moves_.clear();
  }
  mode_ = word;
}

void CMatchJudge::TakeDatagram(const STextLine& line) {
  SClientTally& c = clients_[line.client];
  if (c.client.empty()) {
    c.client = line.client;
    SplitClientName(line.client, &c.team, &c.unum);
    c.side = SideOfTeam(c.team);
    c.first = line.at;
  }
  c.last = line.at;
  c.datagrams++;
  cycle_mode_.emplace(line.at, mode_);
  SCycleSent& cycle = sent_[line.client][line.at];
  cycle.datagrams++;
  if (line.text.find_first_not_of(' ') == std::string::npos) {
    c.empty++;
    return;
  }
  std::vector<std::string> names;
  if (!CommandNames(line.text, &names)) {
    c.unreadable++;
    return;
  }
  std::map<std::string, int> kinds;
  for (const std::string& n : names) {
    if (n == "tackle") {
      cycle.tackle = true;
    }
    if (IsBody(n)) {
      cycle.body++;
      c.body_commands++;
    } else if (n == "change_view") {
      cycle.views++;
    } else if (++kinds[n] > 1) {
      cycle.kind_twice = true;
    }
    if ((n == "kick" || n == "tackle") && c.unum != 0 && c.side != '?') {
      last_kicker_[c.side == 'l' ? 0 : 1] = PlayerLabel(c);
      if (kick_off_open_ && c.side == kick_off_.side) {
        kick_off_.taker = PlayerLabel(c);
      }
    }
  }
  double x = 0, y = 0;
  if (c.unum != 0 && ReadMove(line.text, &x, &y)) {
    moves_[line.client] = {x, y};
  }
}

void CMatchJudge::CountCycles(SClientTally* c) const {
  auto found = sent_.find(c->client);
  if (found == sent_.end()) {
    return;
  }
  for (const auto& [at, s] : found->second) {
    c->cycles++;
    if (s.body > 1) {
      c->body_twice++;
    }
    if (s.views > 1) {
      c->views_twice++;
    }
    if (s.kind_twice) {
      c->kind_twice++;
    }
  }
}

// A player's play_on cycles from his first datagram to his last, and those the
// freeze after his own tackle takes from him.
void CMatchJudge::CountPlayOn(SClientTally* c) const {
  static const std::map<SMoment, SCycleSent> kNone;
  auto found = sent_.find(c->client);
  const auto& cycles = found == sent_.end() ? kNone : found->second;
  int tackled_at = -kTackleFreezeCycles;  // the time of its last tackle
  for (auto it = cycle_mode_.lower_bound(c->first); it != cycle_mode_.end() && it->first <= c->last; ++it) {
    auto s = cycles.find(it->first);
    const bool frozen = it->first.time > tackled_at && it->first.time < tackled_at + kTackleFreezeCycles;
    if (s != cycles.end() && s->second.tackle && !frozen) {
      tackled_at = it->first.time;
    }
    if (it->second != "play_on") {
      continue;
    }
    c->play_on_cycles++;
    if (frozen) {
      c->play_on_frozen++;
    }
    if (s != cycles.end()) {
      c->play_on_with_datagram++;
      if (s->second.body > 0 && !frozen) {
        c->play_on_with_body++;
      }
    }
  }
}

// Left team, then right, each by uniform number, the coach last.
bool ClientOrder(const SClientTally& a, const SClientTally& b) {
  auto rank = [](const SClientTally& c) { return c.side == 'l' ? 0 : c.side == 'r' ? 1 : 2; };
  auto order = [](const SClientTally& c) { return c.unum == 0 ? 99 : c.unum; };
  if (rank(a) != rank(b)) {
    return rank(a) < rank(b);
  }
  if (a.team != b.team) {
    return a.team < b.team;
  }
  return order(a) < order(b);
}

SMatchReport CMatchJudge::Finish() {
  CloseKickOff("");
  for (auto& [name, c] : clients_) {
    CountCycles(&c);
    if (c.unum != 0) {
      CountPlayOn(&c);
    }
    report_.clients.push_back(c);
  }
  std::sort(report_.clients.begin(), report_.clients.end(), ClientOrder);
  return std::move(report_);
}

}  // namespace

bool FindShot(const SGameRecord& record, std::size_t shows_before, char side, std::string* scorer,
              SShot* shot) {
  shows_before = std::min(shows_before, record.shows.size());
  for (std::size_t i = shows_before; i > 0; --i) {
    const SShow& show = record.shows[i - 1];
    const SShowPlayer* shooter = nullptr;
    for (const SShowPlayer& p : show.players) {
      if (p.side == side && TouchedBall(p.state)) {
        shooter = &p;
      }
    }
    if (shooter == nullptr) {
      continue;
    }
    *scorer = shooter->side + std::to_string(shooter->unum);
    SShot s;
    s.known = true;
    s.time = show.time;
    s.x = show.ball_x;
    s.y = show.ball_y;
    s.speed = std::hypot(show.ball_vx, show.ball_vy);
    s.to_goal = std::hypot(s.x - (side == 'l' ? kGoalLineX : -kGoalLineX), s.y);
    const char defending = side == 'l' ? 'r' : 'l';
    const SShowPlayer* keeper = FindGoalie(show, defending);
    for (const SShowPlayer& p : show.players) {
      if (p.side != defending || &p == keeper) {
        continue;
      }
      const double d = std::hypot(p.x - shooter->x, p.y - shooter->y);
      s.near3 += d <= kNearShooter;
      s.near6 += d <= kAroundShooter;
    }
    // The goalie one step after the shot: the next recorded step, when it is the next cycle.
    if (i < record.shows.size() && record.shows[i].time == show.time + 1 && keeper != nullptr) {
      const SShowPlayer* later = FindPlayer(record.shows[i], defending, keeper->unum);
      if (later != nullptr) {
        s.goalie_off = DistanceFromLine(s.x, s.y, show.ball_vx, show.ball_vy, later->x, later->y);
      }
    }
    *shot = s;
    return true;
  }
  return false;
}

SMatchReport JudgeMatch(const std::vector<STextLine>& log, const SGameRecord& record) {
  CMatchJudge judge(record);
  for (const STextLine& line : log) {
    if (line.kind == STextLine::kReferee) {
      judge.TakeRefereeLine(line);
    } else {
      judge.TakeDatagram(line);
    }
  }
  return judge.Finish();
}

bool ReadPrintedScore(const std::string& server_output, int* left, int* right) {
  bool found = false;
  std::istringstream in(server_output);
  std::string line;
  while (std::getline(in, line)) {
    int l = 0, r = 0;
    std::size_t at = line.find("Score: ");
    if (at != std::string::npos && std::sscanf(line.c_str() + at, "Score: %d - %d", &l, &r) == 2 && l >= 0 &&
        r >= 0) {
      *left = l;
      *right = r;
      found = true;
    }
  }
  return found;
}

std::string FormatReport(const SMatchReport& report) {
  std::ostringstream out;
  auto moment = [](const SMoment& m) { return std::to_string(m.time) + "," + std::to_string(m.step); };
  auto list = [](const std::vector<std::string>& v) {
    std::string s;
    for (const std::string& e : v) {
      s += (s.empty() ? "" : ",") + e;
    }
    return s.empty() ? std::string("-") : s;
  };
  out << "teams " << (report.teams[0].empty() ? "-" : report.teams[0]) << ' '
      << (report.teams[1].empty() ? "-" : report.teams[1]) << '\n';
  out << "score " << report.score[0] << ' ' << report.score[1] << '\n';
  out << "recorded_score " << report.recorded_score[0] << ' ' << report.recorded_score[1] << '\n';
  for (const SClientTally& c : report.clients) {
    char share[64];
    std::snprintf(share, sizeof share, "%.1f", BodyShare(c));
    out << "client " << PlayerLabel(c) << ' ' << c.client << " datagrams " << c.datagrams << " cycles "
        << c.cycles << " last " << c.last.time << " body_sent " << c.body_commands << " refused "
        << c.unreadable << " empty " << c.empty << " twice " << c.body_twice + c.kind_twice << " views_twice "
        << c.views_twice << " play_on " << c.play_on_cycles << " play_on_body " << c.play_on_with_body
        << " play_on_body_share " << (c.unum == 0 ? "-" : share) << '\n';
  }
  for (const auto& [at, word] : report.modes) {
    out << "mode " << moment(at) << ' ' << word << '\n';
  }
  for (const SGoal& g : report.goals) {
    out << "goal " << moment(g.at) << ' ' << g.side << ' ' << g.number << ' '
        << (g.scorer.empty() ? "-" : g.scorer);
    if (g.shot.known) {
      char shot[160];
      std::snprintf(shot, sizeof shot,
                    " shot %d %.2f %.2f speed %.2f to_goal %.1f goalie_off %.2f near %d %d", g.shot.time,
                    g.shot.x, g.shot.y, g.shot.speed, g.shot.to_goal, g.shot.goalie_off, g.shot.near3,
                    g.shot.near6);
      out << shot;
    }
    out << '\n';
  }
  for (const SKickOff& k : report.kick_offs) {
    out << "kick_off " << moment(k.at) << ' ' << k.side << (k.half_start ? " half_start" : " after_goal")
        << (k.taken        ? " taken "
            : k.cut_by_end ? " cut_by_end "
                           : " not_taken ")
        << (k.taker.empty() ? "-" : k.taker) << " outside " << list(k.outside) << " unknown "
        << list(k.unknown) << '\n';
  }
  return out.str();
}

}  // namespace realserver
