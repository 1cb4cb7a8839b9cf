// Judging a match from the real server's text log and game record.
#include "tools/realserver/RealServerMatch.h"

#include <algorithm>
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
  if (word.size() < 8 || !word.starts_with("goal_") || (word[5] != 'l' && word[5] != 'r') || word[6] != '_')
    return false;
  int n = 0;
  for (std::size_t i = 7; i < word.size(); ++i) {
    if (word[i] < '0' || word[i] > '9' || n > 9999)
      return false;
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
  if (at == std::string::npos)
    return false;
  return std::sscanf(text.c_str() + at, "(move %lf %lf)", x, y) == 2;
}

// The game record's change to `mode` at the text log's moment (the record names the
// cycle after a stop by the next time), or nullptr.
const SModeChange* FindRecordedChange(const SGameRecord& record, const std::string& mode, const SMoment& at) {
  for (const SModeChange& m : record.modes) {
    if (m.mode == mode && (m.time == at.time || m.time == at.time + 1))
      return &m;
  }
  return nullptr;
}

}  // namespace

std::string PlayerLabel(const SClientTally& c) {
  if (c.side == '?')
    return c.client;
  return c.unum == 0 ? std::string("coach_") + c.side : c.side + std::to_string(c.unum);
}

double BodyShare(const SClientTally& c) {
  const long open = c.play_on_cycles - c.play_on_frozen;
  return open <= 0 ? 100.0 : 100.0 * c.play_on_with_body / open;
}

double DatagramShare(const SClientTally& c) {
  return c.play_on_cycles == 0 ? 100.0 : 100.0 * c.play_on_with_datagram / c.play_on_cycles;
}

SMatchReport JudgeMatch(const std::vector<STextLine>& log, const SGameRecord& record) {
  SMatchReport report;
  report.teams[0] = record.teams[0];
  report.teams[1] = record.teams[1];
  report.recorded_score[0] = record.score[0];
  report.recorded_score[1] = record.score[1];
  auto side_of = [&](const std::string& team) {
    if (!team.empty() && team == report.teams[0])
      return 'l';
    if (!team.empty() && team == report.teams[1])
      return 'r';
    return '?';
  };

  std::map<std::string, SClientTally> clients;
  std::map<std::string, std::map<SMoment, SCycleSent>> sent;
  std::map<SMoment, std::string> cycle_mode;  // the mode in force at a cycle's first datagram
  std::string mode = "before_kick_off";
  std::string last_kicker[2];  // by the text log: the last player of a side who sent a kick or tackle
  // Each player's last move since the clock last stopped, in his own frame.
  std::map<std::string, std::pair<double, double>> moves;
  bool kick_off_open = false;
  SKickOff kick_off;

  auto label_of = [&](const std::string& client) { return PlayerLabel(clients[client]); };
  auto close_kick_off = [&](const std::string& next) {
    if (!kick_off_open)
      return;
    kick_off.taken = next == "play_on";
    kick_off.cut_by_end = next == "half_time" || next == "time_up";
    report.kick_offs.push_back(kick_off);
    kick_off_open = false;
  };
  // Where each player stood before the kick-off: the game record's last step before it
  // when it has one, else the last moves sent while the clock stood.
  auto place_players = [&](SKickOff* k) {
    const SModeChange* change =
        k->half_start ? nullptr : FindRecordedChange(record, std::string("kick_off_") + k->side, k->at);
    if (change != nullptr && change->shows_before > 0) {
      for (const SShowPlayer& p : record.shows[change->shows_before - 1].players) {
        bool inside = p.side == 'l' ? p.x <= 0 : p.x >= 0;
        if (!inside)
          k->outside.push_back(p.side + std::to_string(p.unum));
      }
      return;
    }
    // A player who sent no move since the half's before_kick_off stands where the last
    // recorded step left him (none before the first kick-off).
    const SShow* last_show = nullptr;
    for (const SShow& s : record.shows) {
      if (s.time <= k->at.time)
        last_show = &s;
    }
    auto recorded_place = [&](const SClientTally& c) -> const SShowPlayer* {
      if (last_show == nullptr)
        return nullptr;
      for (const SShowPlayer& p : last_show->players) {
        if (p.side == c.side && p.unum == c.unum)
          return &p;
      }
      return nullptr;
    };
    for (auto& [name, c] : clients) {
      if (c.unum == 0)
        continue;
      auto m = moves.find(name);
      if (m != moves.end()) {
        if (m->second.first > 0)
          k->outside.push_back(PlayerLabel(c));
      } else if (const SShowPlayer* p = recorded_place(c)) {
        if (p->side == 'l' ? p->x > 0 : p->x < 0)
          k->outside.push_back(PlayerLabel(c));
      } else {
        k->unknown.push_back(PlayerLabel(c));
      }
    }
  };

  for (const STextLine& line : log) {
    if (line.kind == STextLine::kReferee) {
      const std::string& word = line.text;
      report.modes.emplace_back(line.at, word);
      if (IsCard(word))
        continue;
      close_kick_off(word);
      char side = 'l';
      int number = 0;
      if (ReadGoalWord(word, &side, &number)) {
        SGoal goal{line.at, side, number, last_kicker[side == 'l' ? 0 : 1]};
        const SModeChange* change = FindRecordedChange(record, std::string("goal_") + side, line.at);
        if (change != nullptr) {
          goal.scorer.clear();
          for (std::size_t i = change->shows_before; i > 0 && goal.scorer.empty(); --i) {
            for (const SShowPlayer& p : record.shows[i - 1].players) {
              if (p.side == side && TouchedBall(p.state))
                goal.scorer = p.side + std::to_string(p.unum);
            }
          }
        }
        report.goals.push_back(goal);
        report.score[side == 'l' ? 0 : 1]++;
      }
      if (word == "kick_off_l" || word == "kick_off_r") {
        kick_off = SKickOff{};
        kick_off.at = line.at;
        kick_off.side = word.back();
        kick_off.half_start = mode == "before_kick_off";
        place_players(&kick_off);
        kick_off_open = true;
      }
      if (word == "before_kick_off" || word.starts_with("goal_"))
        moves.clear();
      mode = word;
      continue;
    }
    SClientTally& c = clients[line.client];
    if (c.client.empty()) {
      c.client = line.client;
      SplitClientName(line.client, &c.team, &c.unum);
      c.side = side_of(c.team);
      c.first = line.at;
    }
    c.last = line.at;
    c.datagrams++;
    cycle_mode.emplace(line.at, mode);
    SCycleSent& cycle = sent[line.client][line.at];
    cycle.datagrams++;
    if (line.text.find_first_not_of(' ') == std::string::npos) {
      c.empty++;
      continue;
    }
    std::vector<std::string> names;
    if (!CommandNames(line.text, &names)) {
      c.unreadable++;
      continue;
    }
    std::map<std::string, int> kinds;
    for (const std::string& n : names) {
      if (n == "tackle")
        cycle.tackle = true;
      if (IsBody(n)) {
        cycle.body++;
        c.body_commands++;
      } else if (n == "change_view") {
        cycle.views++;
      } else if (++kinds[n] > 1) {
        cycle.kind_twice = true;
      }
      if ((n == "kick" || n == "tackle") && c.unum != 0 && c.side != '?') {
        last_kicker[c.side == 'l' ? 0 : 1] = label_of(line.client);
        if (kick_off_open && c.side == kick_off.side)
          kick_off.taker = label_of(line.client);
      }
    }
    double x = 0, y = 0;
    if (c.unum != 0 && ReadMove(line.text, &x, &y))
      moves[line.client] = {x, y};
  }
  close_kick_off("");

  for (auto& [name, c] : clients) {
    const auto& cycles = sent[name];
    for (const auto& [at, s] : cycles) {
      c.cycles++;
      if (s.body > 1)
        c.body_twice++;
      if (s.views > 1)
        c.views_twice++;
      if (s.kind_twice)
        c.kind_twice++;
    }
    if (c.unum == 0)
      continue;
    int tackled_at = -kTackleFreezeCycles;  // the time of its last tackle
    for (auto it = cycle_mode.lower_bound(c.first); it != cycle_mode.end() && it->first <= c.last; ++it) {
      auto s = cycles.find(it->first);
      const bool frozen = it->first.time > tackled_at && it->first.time < tackled_at + kTackleFreezeCycles;
      if (s != cycles.end() && s->second.tackle && !frozen)
        tackled_at = it->first.time;
      if (it->second != "play_on")
        continue;
      c.play_on_cycles++;
      if (frozen)
        c.play_on_frozen++;
      if (s != cycles.end()) {
        c.play_on_with_datagram++;
        if (s->second.body > 0 && !frozen)
          c.play_on_with_body++;
      }
    }
  }
  for (auto& [name, c] : clients)
    report.clients.push_back(c);
  std::sort(report.clients.begin(), report.clients.end(), [](const SClientTally& a, const SClientTally& b) {
    auto rank = [](const SClientTally& c) { return c.side == 'l' ? 0 : c.side == 'r' ? 1 : 2; };
    auto order = [](const SClientTally& c) { return c.unum == 0 ? 99 : c.unum; };
    if (rank(a) != rank(b))
      return rank(a) < rank(b);
    if (a.team != b.team)
      return a.team < b.team;
    return order(a) < order(b);
  });
  return report;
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
    for (const std::string& e : v)
      s += (s.empty() ? "" : ",") + e;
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
  for (const auto& [at, word] : report.modes)
    out << "mode " << moment(at) << ' ' << word << '\n';
  for (const SGoal& g : report.goals)
    out << "goal " << moment(g.at) << ' ' << g.side << ' ' << g.number << ' '
        << (g.scorer.empty() ? "-" : g.scorer) << '\n';
  for (const SKickOff& k : report.kick_offs)
    out << "kick_off " << moment(k.at) << ' ' << k.side << (k.half_start ? " half_start" : " after_goal")
        << (k.taken        ? " taken "
            : k.cut_by_end ? " cut_by_end "
                           : " not_taken ")
        << (k.taker.empty() ? "-" : k.taker) << " outside " << list(k.outside) << " unknown "
        << list(k.unknown) << '\n';
  return out.str();
}

}  // namespace realserver
