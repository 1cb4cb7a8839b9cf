/*
 * Loads a recorded match and replays a stretch of it on an in-process game, to compare the
 * referee's messages. Truth steps, commands and referee messages come from three files and are
 * joined by the pair of time and sub, the count of steps at the same time. The replay sets the
 * game to the state of one recorded step, rebuilding from the earlier steps what the truth lines
 * do not hold, such as touches and the stuck ball's count. It then feeds the recorded commands
 * step by step and collects what one client hears, and the comparison allows the times some slack.
 */
#include "tools/standin/tests/StandinTruthReplay_support.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <sstream>

#include "tools/standin/tests/StandinTest_support.h"

namespace standin::test {

namespace {

// A whole number of a recorded file, range-checked; fallback when it is none.
long ToLong(const std::string& text, long min, long max, long fallback) {
  char* end = nullptr;
  errno = 0;
  long v = std::strtol(text.c_str(), &end, 10);
  // Text after the digits is accepted, which the sense_body parsing needs: "120 (view_mode" gives
  // 120. Only text with no number at its start, or a value out of range, gives the fallback.
  if (end == text.c_str() || errno == ERANGE || v < min || v > max) {
    return fallback;
  }
  return v;
}

int ToInt(const std::string& text, int min, int max, int fallback) {
  return static_cast<int>(ToLong(text, min, max, fallback));
}

// Empty fields in the middle are kept, so the columns hold their places, but an empty last field
// is dropped: "a", tab, tab, "b" gives three fields, "a", tab only one.
std::vector<std::string> Split(const std::string& line, char sep) {
  std::vector<std::string> out;
  std::string cur;
  std::istringstream in(line);
  while (std::getline(in, cur, sep)) {
    out.push_back(cur);
  }
  return out;
}

}  // namespace

SRecordedMatch LoadRecordedMatch(const std::string& name, const std::string& player) {
  SRecordedMatch m;
  std::string mode = "before_kick_off";
  int goals[2] = {0, 0};
  for (const std::string& line : ReadLines("truth/" + name + "_truth.tsv")) {
    if (line.rfind("# playmode ", 0) == 0) {
      std::vector<std::string> w = Split(line, ' ');
      if (w.size() == 4) {
        mode = w[3];
        if (mode == "goal_l" || mode == "goal_r") {
          // The score is counted from the goal modes, so a step carries the goals announced on the
          // lines above it.
          ++goals[mode == "goal_l" ? 0 : 1];
        }
      }
      continue;
    }
    if (line.empty() || line[0] == '#') {
      continue;
    }
    std::vector<std::string> f = Split(line, '\t');
    if (f.size() < 5) {
      continue;
    }
    STruthStep s;
    s.time = ToLong(f[0], 0, 1000000, 0);
    // Steps that share a time, as when the clock stands, are numbered from 0: times 300, 300, 301
    // get subs 0, 1, 0.
    s.sub = !m.truth.empty() && m.truth.back().time == s.time ? m.truth.back().sub + 1 : 0;
    s.bx = std::atof(f[1].c_str());
    s.by = std::atof(f[2].c_str());
    s.bvx = std::atof(f[3].c_str());
    s.bvy = std::atof(f[4].c_str());
    // Nine fields a player follow the five of time and ball; an incomplete group at the end is
    // left out.
    for (std::size_t i = 5; i + 9 <= f.size(); i += 9) {
      int side = f[i] == "l" ? 0 : 1;
      int unum = ToInt(f[i + 1], 0, kPlayersPerSide, 0);
      if (unum < 1 || unum > kPlayersPerSide) {
        continue;
      }
      // Left players come first: with eleven a side, left 1 is slot 0 and right 3 is slot 13.
      int slot = side * kPlayersPerSide + unum - 1;
      STruthPlayer& p = s.players[slot];
      s.present[slot] = true;
      p.type = ToInt(f[i + 2], 0, kPlayerTypeCount - 1, 0);
      p.x = std::atof(f[i + 3].c_str());
      p.y = std::atof(f[i + 4].c_str());
      p.vx = std::atof(f[i + 5].c_str());
      p.vy = std::atof(f[i + 6].c_str());
      p.body = std::atof(f[i + 7].c_str());
      p.neck = std::atof(f[i + 8].c_str());
    }
    s.mode = mode;
    s.goals[0] = goals[0];
    s.goals[1] = goals[1];
    m.truth.push_back(s);
  }
  std::string left;
  for (const std::string& line : ReadLines("commands/" + name + "_commands.tsv")) {
    if (line.empty() || line[0] == '#') {
      continue;
    }
    std::vector<std::string> f = Split(line, '\t');
    if (f.size() < 5) {
      continue;
    }
    // The first usable line decides which team is the left one; any other team name counts as
    // right.
    if (left.empty()) {
      left = f[2];
    }
    int unum = ToInt(f[3], 0, kPlayersPerSide, 0);
    if (unum < 1 || unum > kPlayersPerSide) {
      continue;
    }
    int slot = (f[2] == left ? 0 : kPlayersPerSide) + unum - 1;
    // Inits only tell who is a goalie. They are not kept as commands, because the replay sends
    // inits of its own.
    if (f[4].rfind("(init ", 0) == 0) {
      m.goalie[slot] = f[4].find("(goalie)") != std::string::npos;
      continue;
    }
    // A time that cannot be read becomes -1, a key that no truth step has, so such a command is
    // never replayed.
    m.commands[{ToLong(f[0], 0, 1000000, -1), ToInt(f[1], 0, 1000000, -1)}].push_back({slot, f[4]});
  }
  // The player's sense_bodies, each with the referee messages that followed it.
  std::pair<long, int> last = {-1, -1};
  for (const auto& [ms, text] : ReadTsv(player + ".tsv")) {
    (void)ms;
    if (text.rfind("(sense_body ", 0) == 0) {
      long t = ToLong(text.substr(12), 0, 1000000, -1);
      // Sense_bodies at the same time count up just as the truth steps do, which makes the keys
      // meet. Messages heard before the first one stay under {-1, -1} and match no step.
      last = {t, last.first == t ? last.second + 1 : 0};
      m.last_heard_time = t;
    } else if (text.rfind("(hear ", 0) == 0 && text.find(" referee ") != std::string::npos) {
      // Without its outer brackets "(hear 120 referee play_on)" splits into four words, of which
      // the second is the time and the fourth the message.
      std::vector<std::string> w = Split(text.substr(1, text.size() - 2), ' ');
      if (w.size() == 4) {
        m.referee[last].push_back({ToLong(w[1], 0, 1000000, -1), w[3]});
      }
    }
  }
  return m;
}

// Step last is not included, and steps without messages add nothing.
std::vector<SRefereeMessage> RecordedReferee(const SRecordedMatch& m, std::size_t first, std::size_t last) {
  std::vector<SRefereeMessage> out;
  for (std::size_t i = first; i < last && i < m.truth.size(); ++i) {
    auto it = m.referee.find({m.truth[i].time, m.truth[i].sub});
    if (it != m.referee.end()) {
      out.insert(out.end(), it->second.begin(), it->second.end());
    }
  }
  return out;
}

// Walks back from the step before `before` and returns the slots latest first, at most four,
// looking at no more than 2999 steps. Touches in a row by one player count once: 5, 5, 7 gives 5,
// 7. `before` may be at most the number of truth steps.
std::vector<int> RecordedTouches(const SRecordedMatch& m, std::size_t before) {
  std::vector<int> touches;
  for (std::size_t i = before; i-- > 0 && touches.size() < 4 && before - i < 3000;) {
    auto it = m.commands.find({m.truth[i].time, m.truth[i].sub});
    if (it == m.commands.end()) {
      continue;
    }
    const STruthStep& t = m.truth[i];
    for (auto c = it->second.rbegin(); c != it->second.rend(); ++c) {
      const auto& [slot, text] = *c;
      if (text.find("(kick ") == std::string::npos && text.find("(tackle ") == std::string::npos) {
        continue;
      }
      const STruthPlayer& p = t.players[slot];
      // The recording holds commands, not their effect, so a touch is inferred from the distance
      // to the ball: within kickable reach plus 0.05, or up to 2.0 for a tackle.
      double reach =
          kPlayerTypes[p.type].player_size + param::ball_size + kPlayerTypes[p.type].kickable_margin;
      bool near = std::hypot(t.bx - p.x, t.by - p.y) <= reach + 0.05;
      bool tackle = text.find("(tackle ") != std::string::npos && std::hypot(t.bx - p.x, t.by - p.y) <= 2.0;
      if ((near || tackle) && (touches.empty() || touches.back() != slot)) {
        touches.push_back(slot);
      }
    }
  }
  return touches;
}

// `first` must be a step of the recording. Its state is loaded, not played, so the messages
// returned come from the steps after it.
std::vector<SRefereeMessage> ReplayOnStandin(const SRecordedMatch& m, SGameOptions options, std::size_t first,
                                             std::size_t last) {
  options.auto_kick_off = true;
  // Players without recorded commands stay silent, and a timeout could drop them in a long replay.
  options.client_timeout_ms = 0;
  CSession s(options);
  int ids[kPlayerSlots];
  // Joining in slot order is meant to give each player the id of its slot; the commands below are
  // sent with the slot as the client id.
  for (int slot = 0; slot < kPlayerSlots; ++slot) {
    std::string init = std::string("(init ") + (slot < kPlayersPerSide ? "Zorv" : "Rival") +
                       " (version 12.10)" + (m.goalie[slot] ? " (goalie))" : ")");
    ids[slot] = s.InitPlayer(init);
  }
  // Up to a step boundary, then the recorded state.
  s.Run(100);
  const STruthStep& t = m.truth[first];
  CStandinField& f = s.game().field();
  for (int slot = 0; slot < kPlayerSlots; ++slot) {
    if (!t.present[slot] || ids[slot] != slot) {
      continue;
    }
    const STruthPlayer& tp = t.players[slot];
    f.SetType(slot, tp.type);
    SFieldPlayer& p = f.player(slot);
    p.pos = {tp.x, tp.y};
    p.vel = {tp.vx, tp.vy};
    p.body = tp.body;
    p.neck = tp.neck;
  }
  f.ball().pos = {t.bx, t.by};
  f.ball().vel = {t.bvx, t.bvy};
  EPlayMode mode = EPlayMode::PlayOn;
  // The two goal modes are mapped by hand to the modes after a goal; a name that FindPlayMode does
  // not know is played as play_on.
  if (t.mode == "goal_l" || t.mode == "goal_r") {
    mode = t.mode == "goal_l" ? EPlayMode::AfterGoalL : EPlayMode::AfterGoalR;
  } else if (!FindPlayMode(t.mode, &mode)) {
    mode = EPlayMode::PlayOn;
  }
  SRecordedState st;
  st.time = t.time;
  st.score[0] = t.goals[0];
  st.score[1] = t.goals[1];
  st.mode = mode;
  std::size_t start = first;
  // Goes back to the first step of the current mode. The count includes both ends: first 120 and
  // start 118 give 3 steps.
  while (start > 0 && m.truth[start - 1].mode == t.mode) {
    --start;
  }
  st.mode_steps = static_cast<long>(first - start) + 1;
  st.touches = RecordedTouches(m, first);
  // A goalie's free kick after its catch: the goalie next to the ball holds it.
  int kicker = SetPlaySide(mode);
  // Without a kicking side (kicker below 0) nobody is looked for.
  for (int slot = 0; slot < kPlayerSlots && kicker >= 0; ++slot) {
    const STruthPlayer& p = t.players[slot];
    if (m.goalie[slot] && slot / kPlayersPerSide == kicker &&
        mode == ModeOfSide(EPlayMode::FreeKickL, kicker) && std::hypot(p.x - t.bx, p.y - t.by) < 1.0) {
      st.ball_holder = slot;
    }
  }
  // The stuck ball's count, as the rule would have kept it since the mode began.
  st.stuck_anchor = {m.truth[start].bx, m.truth[start].by};
  // The distance is measured from the anchor, not from the step before, so a slow drift adds up
  // and in the end resets the count. With start 10, first 14 and the ball leaving the area at 12,
  // the count runs 1, 0, 1, 2.
  for (std::size_t i = start; i <= first; ++i) {
    if (std::hypot(m.truth[i].bx - st.stuck_anchor.x, m.truth[i].by - st.stuck_anchor.y) >
        param::ball_stuck_area) {
      st.stuck_anchor = {m.truth[i].bx, m.truth[i].by};
      st.stuck_steps = 0;
    } else if (i > start) {
      ++st.stuck_steps;
    }
  }
  // The shoot-out so far, from what the recorded player heard.
  for (const auto& [key, messages] : m.referee) {
    // The keys run by time and then sub, so the loop can stop at the first one that is not before
    // the loaded step.
    if (key.first > t.time || (key.first == t.time && key.second >= t.sub)) {
      break;
    }
    for (const SRefereeMessage& r : messages) {
      const std::string& x = r.text;
      // The side is read from the ending: "penalty_miss_r" gives 1, and any ending but "_r" gives
      // 0.
      int side = x.size() > 2 && x[x.size() - 1] == 'r' && x[x.size() - 2] == '_' ? 1 : 0;
      if (x.rfind("penalty_onfield_", 0) == 0) {
        st.penalty = true;
        st.penalty_goal = side;
      } else if (x.rfind("penalty_setup_", 0) == 0) {
        st.penalty_kicker = side;
      } else if (x.rfind("penalty_miss_", 0) == 0 || x.rfind("penalty_score_", 0) == 0) {
        // A miss and a score both use up a kick; only a score adds to the goals.
        st.penalty_taken[side]++;
        st.penalty_scored[side] += x.rfind("penalty_score_", 0) == 0 ? 1 : 0;
      }
    }
  }
  if (st.penalty && mode == ModeOfSide(EPlayMode::PenaltyTakenL, st.penalty_kicker)) {
    // The touches are latest first, so the first one from the kicking side is its most recent.
    for (int slot : st.touches) {
      if (slot / kPlayersPerSide == st.penalty_kicker) {
        st.penalty_taker = slot;
        break;
      }
    }
  }
  s.game().SetState(st);
  // Throws away the replies to the inits and all else sent so far, so that only messages of the
  // replay are collected.
  for (int id = 0; id < kClientSlots; ++id) {
    s.Take(id);
  }
  std::vector<SRefereeMessage> out;
  // The commands of step i lead to step i + 1, so the last ones sent are those of step last - 2.
  for (std::size_t i = first; i + 1 < last && i + 1 < m.truth.size(); ++i) {
    auto it = m.commands.find({m.truth[i].time, m.truth[i].sub});
    if (it != m.commands.end()) {
      for (const auto& [slot, text] : it->second) {
        s.Send(slot, text);
      }
    }
    s.Run(100);
    for (int id = 0; id < kClientSlots; ++id) {
      // Taken for every client, also those not read, or their messages would pile up in the
      // session.
      std::vector<std::string> got = s.Take(id);
      if (id != 1) {
        continue;  // one listener is enough: every player hears the referee
      }
      for (const std::string& text : got) {
        if (text.rfind("(hear ", 0) != 0 || text.find(" referee ") == std::string::npos) {
          continue;
        }
        std::vector<std::string> w = Split(text.substr(1, text.size() - 2), ' ');
        if (w.size() == 4) {
          out.push_back({ToLong(w[1], 0, 1000000, -1), w[3]});
        }
      }
    }
  }
  return out;
}

// Order and number must agree and the texts be equal; only the times may differ, by up to slack:
// with slack 1, 300 matches 301 but not 302. On a difference both lists are written to *why, which
// must not be null; on a match it is left as it was.
bool SameMessages(const std::vector<SRefereeMessage>& want, const std::vector<SRefereeMessage>& got,
                  long slack, std::string* why) {
  auto list = [](const std::vector<SRefereeMessage>& v) {
    std::string s;
    for (const SRefereeMessage& r : v) {
      s += std::to_string(r.time) + " " + r.text + "; ";
    }
    return s;
  };
  if (want.size() != got.size()) {
    *why = "want " + list(want) + "got " + list(got);
    return false;
  }
  for (std::size_t i = 0; i < want.size(); ++i) {
    if (want[i].text != got[i].text || std::labs(want[i].time - got[i].time) > slack) {
      *why = "want " + list(want) + "got " + list(got);
      return false;
    }
  }
  return true;
}

}  // namespace standin::test
