// Reading the scripted events of a test session.
#include "tools/standin/StandinScript.h"

#include "tools/standin/StandinPlayMode.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace standin {

namespace {

// Turns script text into checked events for a later run. LoadScript reads the file line by line,
// and ParseScriptLine peels words off the front with NextWord: first when, then the number, then
// the target, whose kind decides how the rest is checked. ParseBall serves both ball and
// set_piece. Nothing is carried out here, and one bad line rejects the whole script, so *out is
// filled with all events or left alone.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) {
    s.remove_prefix(1);
  }
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n')) {
    s.remove_suffix(1);
  }
  return s;
}

// Takes the next word off the front of the caller's view, so repeated calls walk along the line.
// An empty result means that no words are left.
std::string_view NextWord(std::string_view& s) {
  s = Trim(s);
  std::size_t n = 0;
  while (n < s.size() && s[n] != ' ' && s[n] != '\t') {
    ++n;
  }
  std::string_view w = s.substr(0, n);
  s.remove_prefix(n);
  return w;
}

// Accepts the group names, or a side letter with a number from 1 to 11: "l11" gives n = 11 and
// passes, "r12" fails, and so does a bare "l".
bool IsClientTarget(std::string_view t) {
  if (t == "coach_l" || t == "coach_r" || t == "team_l" || t == "team_r" || t == "players" || t == "all") {
    return true;
  }
  if (t.size() < 2 || t.size() > 3 || (t[0] != 'l' && t[0] != 'r')) {
    return false;
  }
  int n = 0;
  for (std::size_t i = 1; i < t.size(); ++i) {
    if (t[i] < '0' || t[i] > '9') {
      return false;
    }
    n = n * 10 + (t[i] - '0');
  }
  return n >= 1 && n <= 11;
}

// A number of a ball event: finite and within a few pitches.
bool ParseNumber(std::string_view w, double* out) {
  // strtod needs a terminating NUL, which a view into the line lacks, hence the bounded copy.
  char buf[32];
  if (w.empty() || w.size() >= sizeof buf) {
    return false;
  }
  std::memcpy(buf, w.data(), w.size());
  buf[w.size()] = '\0';
  char* end = nullptr;
  double v = std::strtod(buf, &end);
  // Written as a negated range so that NaN, for which both comparisons are false, is refused as
  // well.
  if (end != buf + w.size() || !(v >= -1000 && v <= 1000)) {
    return false;
  }
  *out = v;
  return true;
}

// "X Y [VX VY [CLIENT]]".
bool ParseBall(std::string_view text, SScriptEvent* e) {
  std::string_view s = text;
  double* fields[] = {&e->ball_x, &e->ball_y, &e->ball_vx, &e->ball_vy};
  int n = 0;
  for (; n < 4; ++n) {
    std::string_view w = NextWord(s);
    if (w.empty()) {
      break;
    }
    if (!ParseNumber(w, fields[n])) {
      return false;
    }
  }
  // A position alone or a position with a full velocity: "10 5" and "10 5 1 0" pass, "10 5 1" does
  // not.
  if (n != 2 && n != 4) {
    return false;
  }
  std::string_view shooter = NextWord(s);
  if (!shooter.empty()) {
    // A digit in second place leaves just single players, since names such as team_l, coach_l and
    // all have a letter there. A shooter also needs the velocity and must end the line.
    if (n != 4 || !IsClientTarget(shooter) || shooter.size() < 2 || (shooter[1] < '0' || shooter[1] > '9') ||
        !Trim(s).empty()) {
      return false;
    }
    e->shooter = std::string(shooter);
  }
  return true;
}

}  // namespace

bool ParseScriptLine(std::string_view line, SScriptEvent* out, bool* skip) {
  std::string_view s = Trim(line);
  *skip = s.empty() || s.front() == '#';
  if (*skip) {
    return true;
  }
  // Filled locally and copied out at the end, so a line that fails halfway does not leave a
  // partial event in *out.
  SScriptEvent e;
  std::string_view when = NextWord(s);
  if (when == "step") {
    e.by_cycle = false;
  } else if (when == "cycle") {
    e.by_cycle = true;
  } else if (when == "play_on") {
    // The number is still a game time here; in_play_on adds a further condition to it.
    e.by_cycle = true;
    e.in_play_on = true;
  } else {
    return false;
  }
  std::string_view num = NextWord(s);
  char buf[24];
  if (num.empty() || num.size() >= sizeof buf) {
    return false;
  }
  std::memcpy(buf, num.data(), num.size());
  buf[num.size()] = '\0';
  char* end = nullptr;
  long at = std::strtol(buf, &end, 10);
  // A number too big for long comes back from strtol as the largest long, which this limit also
  // refuses.
  if (end != buf + num.size() || at < 0 || at > 100000000) {
    return false;
  }
  e.at = at;
  std::string_view target = NextWord(s);
  std::string_view text = Trim(s);
  if (target == "referee") {
    if (text.empty()) {
      return false;
    }
    e.action = EScriptAction::Referee;
  } else if (target == "set_piece") {
    std::string_view rest = text;
    std::string_view mode = NextWord(rest);
    EPlayMode m;
    // The order matters: m is set when FindPlayMode succeeds, and the tests after it read m.
    // Kick-offs are set plays too, so they are excluded by name.
    if (!FindPlayMode(mode, &m) || !IsSetPlay(m) || m == EPlayMode::KickOffL || m == EPlayMode::KickOffR ||
        !ParseBall(rest, &e) || e.ball_vx != 0 || e.ball_vy != 0) {
      return false;
    }
    e.action = EScriptAction::SetPiece;
    e.set_piece = std::string(mode);
  } else if (target == "ball") {
    if (!ParseBall(text, &e)) {
      return false;
    }
    e.action = EScriptAction::Ball;
  } else if (target == "silent" || target == "end" || target == "exit") {
    if (!text.empty()) {
      return false;
    }
    e.action = target == "silent" ? EScriptAction::Silent
               : target == "end"  ? EScriptAction::End
                                  : EScriptAction::Exit;
  } else if (IsClientTarget(target)) {
    if (text.empty() || text.size() >= 8192) {
      return false;
    }
    e.action = EScriptAction::Send;
  } else {
    return false;
  }
  e.target = std::string(target);
  e.text = std::string(text);
  *out = e;
  return true;
}

bool LoadScript(const std::string& path, std::vector<SScriptEvent>* out, std::string* error) {
  std::FILE* f = std::fopen(path.c_str(), "r");
  if (!f) {
    *error = "cannot open " + path;
    return false;
  }
  std::vector<SScriptEvent> events;
  char line[9000];
  int number = 0;
  bool ok = true;
  while (std::fgets(line, sizeof line, f)) {
    ++number;
    std::size_t len = std::strlen(line);
    // A full buffer without a newline means fgets stopped inside a line; going on would parse the
    // remainder as a line of its own.
    if (len == sizeof line - 1 && line[len - 1] != '\n') {
      *error = std::to_string(number) + ": line too long";
      ok = false;
      break;
    }
    SScriptEvent e;
    bool skip = false;
    if (!ParseScriptLine(std::string_view(line, len), &e, &skip)) {
      *error = std::to_string(number) + ": " + std::string(Trim(std::string_view(line, len)));
      ok = false;
      break;
    }
    if (!skip) {
      events.push_back(std::move(e));
    }
  }
  std::fclose(f);
  if (ok) {
    *out = std::move(events);
  }
  return ok;
}

}  // namespace standin
