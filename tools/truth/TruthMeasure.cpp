// The replayed player's belief and choice against the server's record, and the figures of a match.
#include "tools/truth/TruthMeasure.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstring>
#include <sstream>

#include "decision/conditions/ZorvConditions.h"
#include "decision/play/ZorvPlay.h"
#include "frame/ZorvStatics.h"
#include "server/ZorvParameters.h"
#include "world_model/ZorvCache.h"
#include "world_model/ZorvInfo.h"
#include "world_model/ZorvKeepBall.h"
#include "world_model/ZorvWorldModel.h"

namespace truth {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kWorstKept = 400;

std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
std::string format(const char* fmt, ...) {
  char buffer[1024];
  va_list args;
  va_start(args, fmt);
  std::vsnprintf(buffer, sizeof buffer, fmt, args);
  va_end(args);
  return buffer;
}

double dist(SXY a, SXY b) {
  return std::hypot(a.x - b.x, a.y - b.y);
}

double percentile(std::vector<double> v, double p) {
  if (v.empty()) {
    return 0.0;
  }
  std::sort(v.begin(), v.end());
  return v[static_cast<std::size_t>(p * static_cast<double>(v.size() - 1))];
}

std::string joined(const std::vector<std::string>& texts) {
  std::string out;
  for (const std::string& t : texts) {
    if (!out.empty()) {
      out += " | ";
    }
    out += t;
  }
  return out.empty() ? "-" : out;
}

bool is_body(int name) {
  return name == COMMAND_CATCH || name == COMMAND_DASH || name == COMMAND_KICK || name == COMMAND_MOVE ||
         name == COMMAND_TACKLE || name == COMMAND_TURN;
}

// A body command's word as the server reads it, "-" for any other kind.
const char* kind_name(int name) {
  if (is_body(name)) {
    for (const _CommandNameRow& row : CZorvStatics::commandNameTable) {
      if (row.name != nullptr && row.value == name) {
        return row.name;
      }
    }
  }
  return "-";
}

// The bounds, each from the server's parameters (the facts of the protocol):
//  - a see's distance of a moving object is quantised in its logarithm by
//    quantize_step (0.1): a relative error of at most exp(q / 2) - 1, and the
//    rounding to 0.1 m (0.05); a flag's by quantize_step_l (0.01);
//  - a direction is rounded to the degree: 0.5 degree, d x 0.0087 m across;
//  - a move adds noise of length up to player_rand (0.1) or ball_rand (0.05)
//    times the speed, each cycle;
//  - a kick adds noise of length up to kick_rand(type) x power / 100 x (the
//    position factor + the ball's speed factor), each at most 1.
struct SBounds {
  double q_moving = 0.1, q_flag = 0.01, player_rand = 0.1, ball_rand = 0.05;
  // The own position right after a see: the nearest flags lie within some 20 m.
  double self_at_see() const { return 20.0 * (std::exp(q_flag / 2.0) - 1.0) + 0.05 + 20.0 * 0.0087; }
  // An object seen at distance d, the own position's error added.
  double seen_at(double d) const {
    return d * (std::exp(q_moving / 2.0) - 1.0) + 0.05 + d * 0.0087 + self_at_see();
  }
};

SBounds bounds_of(const STruthParams& p) {
  SBounds b;
  b.q_moving = p.quantize_step;
  b.q_flag = p.quantize_step_l;
  b.player_rand = p.player_rand;
  b.ball_rand = p.ball_rand;
  return b;
}

// The ball is in a player's reach: his kickable area, or the goalie's catch area.
bool in_reach(const STruthStep& s, const STruthPlayer& p, const STruthParams& params) {
  return std::hypot(p.x - s.ball_x, p.y - s.ball_y) <= params.kickable_area(p.type);
}

// The command texts the program sent in a cycle: recorded by itself, else as the
// server logged them.
std::vector<std::string> recorded_commands(const SCycleFacts& f, const SMeasureOptions& o) {
  if (!f.cycle.recorded.empty()) {
    return f.cycle.recorded;
  }
  const auto it = o.server_commands.find({f.cycle.time, f.cycle.sub});
  return it != o.server_commands.end() ? it->second : std::vector<std::string>();
}

bool has_command(const std::vector<std::string>& texts, const char* name) {
  const std::string key = std::string("(") + name + " ";
  for (const std::string& t : texts) {
    if (t.find(key) != std::string::npos) {
      return true;
    }
  }
  return false;
}

// The commands of a datagram without the say, attentionto and pointto, which carry
// what the model says rather than what the body does.
std::string body_and_neck(const std::vector<std::string>& texts) {
  std::string out;
  for (const std::string& t : texts) {
    for (const std::string& c : SplitCommands(t)) {
      if (!c.starts_with("(say ") && !c.starts_with("(attentionto ") && !c.starts_with("(pointto ")) {
        out += c;
      }
    }
  }
  return out;
}

}  // namespace

SXY OwnFrame(char own_side, double x, double y) {
  return own_side == 'r' ? SXY{-x, -y} : SXY{x, y};
}

double OwnFrameAngle(char own_side, double degrees) {
  return own_side == 'r' ? AngleDiff(degrees + 180.0, 0.0) : AngleDiff(degrees, 0.0);
}

double AngleDiff(double a, double b) {
  double d = std::fmod(a - b, 360.0);
  if (d > 180.0) {
    d -= 360.0;
  } else if (d <= -180.0) {
    d += 360.0;
  }
  return d;
}

std::string BodyCommandOf(const std::string& datagram) {
  static const char* const kNames[] = {"(dash ", "(turn ", "(kick ", "(tackle ", "(catch ", "(move "};
  std::size_t best = std::string::npos;
  for (const char* n : kNames) {
    const std::size_t at = datagram.find(n);
    if (at < best) {
      best = at;
    }
  }
  if (best == std::string::npos) {
    return "";
  }
  const std::size_t end = datagram.find(')', best);
  return datagram.substr(best, end == std::string::npos ? std::string::npos : end + 1 - best);
}

SCycleFacts ReadFacts(const SReplayCycle& cycle, CZorvClassPointers* p) {
  SCycleFacts f;
  f.cycle = cycle;
  const _WorldModel* wm = p->GetWorldModelPointer()->get_world_model();
  CZorvInfo* info = p->GetInfoPointer();
  CZorvCache* cache = p->GetCachePointer();
  const CZorvParameters* params = p->GetParametersPointer();
  CZorvPlay* play = p->GetPlayPointer();
  const int unum = info->get_unum();
  f.mode = wm->play_mode_info.play_mode;
  f.play_on = f.mode == CZorvStatics::play_mode_value("play_on");
  if (unum < 1 || unum > 11) {
    return f;
  }
  const _PlayerModel& self = wm->tmates[unum - 1];
  f.self_known = self.pos.time != UNKNOWN_TIME;
  f.self = {self.pos.value.x, self.pos.value.y};
  f.self_vel = {self.vel.value.x, self.vel.value.y};
  f.body = self.body_angle.value;
  f.neck = self.head_angle.value;
  f.self_seen = self.pos.time;
  f.type = info->get_player_type();
  f.stamina = info->get_stamina();
  f.effort = info->get_effort();
  f.kickable_area = params->get_h_kickable_area(self.type.value);
  f.ball_known = wm->ball_pos.time != UNKNOWN_TIME;
  f.ball = {wm->ball_pos.value.x, wm->ball_pos.value.y};
  f.ball_vel = {wm->ball_vel.value.x, wm->ball_vel.value.y};
  f.ball_seen = wm->ball_view_cone.time;
  f.ball_vel_time = wm->ball_vel.time;
  f.ball_visible = p->GetConditionsPointer()->is_ball_visible();
  f.ball_at_opponent =
      f.ball_known && p->GetConditionsPointer()->is_pos_in_opp_kickable_area(wm->ball_pos.value, true);
  for (int side = 0; side < 2; ++side) {
    for (int k = 0; k < 11; ++k) {
      const _PlayerModel& m = side == 0 ? wm->tmates[k] : wm->opps[k];
      SModelPlayer& out = side == 0 ? f.tmates[k] : f.opps[k];
      out.known = m.pos.time != UNKNOWN_TIME;
      out.pos = {m.pos.value.x, m.pos.value.y};
      out.seen = m.view_cone.time;
      out.visibility = m.visibility.value;
      out.type = m.type.value;
    }
  }
  if (!cycle.decided) {
    return f;
  }
  const CZorvPlay::_PlayNote& note = play->GetPlayNote();
  f.choice = note.choice;
  f.faced_ball = note.faced_ball;
  f.with_ball = note.with_ball;
  f.with_ball_result = note.with_ball_result;
  f.tmate_cycles = note.tmate_cycles;
  f.opp_cycles = note.opp_cycles;
  const int tmate = cache->get_first_tmate_to_keep_ball()->index;
  const int opp = cache->get_first_opp_to_keep_ball()->index;
  f.first_tmate = tmate >= 0 && tmate < 11 ? tmate : -1;
  f.first_opp = opp >= 0 && opp < 11 ? opp : -1;
  f.opp_offside_line = cache->get_opp_offside_line();
  const _CommandsArray* commands = play->GetCommandsArray();
  for (int k = 0; k < commands->count && k < COMMANDS_ARRAY_SIZE; ++k) {
    const _Command& c = commands->commands[k];
    if (!is_body(c.name)) {
      continue;
    }
    f.body_command = c.name;
    f.power = c.power;
    f.dir = c.dir;
    break;
  }
  if (f.body_command == COMMAND_KICK) {
    // The push the decision reckons with: the kick's power at the rate of the
    // ball's place, along the body plus the kick's direction, onto the model's ball.
    const double max_power = params->get_max_power();
    const double rate = max_power > 0.0 ? cache->get_ball_speed_max_from_kick() / max_power : 0.0;
    const double power = std::clamp(f.power, -max_power, max_power);
    const double a = (info->get_body_angle() + f.dir) * kPi / 180.0;
    const _Pos v = info->get_ball_speed();
    f.kick = true;
    f.kick_vel = {v.x + rate * power * std::cos(a), v.y + rate * power * std::sin(a)};
    const double speed = std::hypot(f.kick_vel.x, f.kick_vel.y);
    const double top = params->get_ball_speed_max();
    if (speed > top && speed > 0.0) {
      f.kick_vel = {f.kick_vel.x * top / speed, f.kick_vel.y * top / speed};
    }
  }
  if (f.self_known && (f.body_command == COMMAND_DASH || f.body_command == COMMAND_TURN)) {
    const _Pos next = info->get_next_self_position(commands);
    f.predicted = next.x != CZorvStatics::UNKNOWN_POSITION.x || next.y != CZorvStatics::UNKNOWN_POSITION.y;
    f.next_self = {next.x, next.y};
    // A turn: the moment sent, at the own speed and type's inertia the model
    // holds, as the server divides it (the array holds the angle wished for; the
    // queue scales and clamps it into the moment).
    f.next_body = f.body;
    double moment = 0.0;
    const std::string sent = BodyCommandOf(joined(cycle.sent));
    if (f.body_command == COMMAND_TURN && std::sscanf(sent.c_str(), "(turn %lf", &moment) == 1) {
      const double speed = std::hypot(f.self_vel.x, f.self_vel.y);
      f.next_body = AngleDiff(f.body + moment / (1.0 + params->get_h_inertia_moment(f.type) * speed), 0.0);
    }
  }
  return f;
}

void SFigure::add(double value, double bound_value, const std::string& line) {
  ++samples;
  values.push_back(value);
  const double ratio = bound_value > 0.0 ? value / bound_value : (value > 0.0 ? 1e9 : 0.0);
  if (ratio > 1.0) {
    ++outside;
  }
  if (ratio > 1.0 || worst.size() < 5) {
    worst.emplace_back(ratio, line);
    if (worst.size() > 2 * kWorstKept) {
      std::sort(worst.begin(), worst.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
      worst.resize(kWorstKept);
    }
  }
}

SFigure& SMatchFigures::figure(const std::string& name, const std::string& bound) {
  for (SFigure& f : figures) {
    if (f.name == name) {
      return f;
    }
  }
  figures.push_back({});
  figures.back().name = name;
  figures.back().bound = bound;
  return figures.back();
}

void SMatchFigures::print(std::FILE* out, int worst_lines) const {
  std::fprintf(out,
               "commands: %d cycles, %d decided, %d compared with the recorded ones: %d equal, %d equal in "
               "body and neck\n",
               cycles, decided, compared, equal, body_equal);
  for (const auto& [why, n] : differences) {
    std::fprintf(out, "  differ: %5d  %s\n", n, why.c_str());
  }
  for (std::size_t i = 0; i < difference_lines.size() && static_cast<int>(i) < worst_lines; ++i) {
    std::fprintf(out, "    %s\n", difference_lines[i].c_str());
  }
  std::vector<const SFigure*> sorted;
  for (const SFigure& f : figures) {
    sorted.push_back(&f);
  }
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const SFigure* a, const SFigure* b) { return a->name < b->name; });
  for (const SFigure* fp : sorted) {
    const SFigure& f = *fp;
    std::fprintf(out,
                 "\n%s: %d samples, median %.3f, 95%% %.3f, outside the bound %d (%.1f %%)\n  bound: %s\n",
                 f.name.c_str(), f.samples, percentile(f.values, 0.5), percentile(f.values, 0.95), f.outside,
                 f.samples > 0 ? 100.0 * f.outside / f.samples : 0.0, f.bound.c_str());
    std::vector<std::pair<double, std::string>> w = f.worst;
    std::sort(w.begin(), w.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (std::size_t i = 0; i < w.size() && static_cast<int>(i) < worst_lines; ++i) {
      if (w[i].first <= 1.0) {
        break;
      }
      std::fprintf(out, "    x%-6.1f %s\n", w[i].first, w[i].second.c_str());
    }
  }
  std::fprintf(out, "\noffside lines outside their bound, by the record that set the model's line:\n");
  for (const auto& [why, n] : offside_by_cause) {
    std::fprintf(out, "  %6d  %s\n", n, why.c_str());
  }
  std::fprintf(out, "\nball velocities outside their bound, by what the model did:\n");
  for (const auto& [why, n] : ball_velocity_by_cause) {
    std::fprintf(out, "  %6d  %s\n", n, why.c_str());
    const auto e = ball_velocity_examples.find(why);
    for (std::size_t k = 0;
         e != ball_velocity_examples.end() && k < e->second.size() && static_cast<int>(k) < worst_lines;
         ++k) {
      std::fprintf(out, "      %s\n", e->second[k].c_str());
    }
  }
  std::fprintf(out, "\nball in the kickable area (truth), no kick or tackle sent: %d of %d cycles\n",
               unplayed, kickable_cycles);
  for (const auto& [why, n] : unplayed_by_cause) {
    std::fprintf(out, "  %5d  %s\n", n, why.c_str());
  }
  for (std::size_t i = 0; i < unplayed_lines.size() && static_cast<int>(i) < 10 * worst_lines; ++i) {
    std::fprintf(out, "    %s\n", unplayed_lines[i].c_str());
  }
}

void SMatchFigures::print_summary(std::FILE* out, const std::string& who) const {
  std::fprintf(out, "%-10s %-96s %7d %8s %8s %7d %5.1f%%\n", who.c_str(),
               "commands: the replay's differing in body or neck from the recorded", compared, "", "",
               compared - body_equal, compared > 0 ? 100.0 * (compared - body_equal) / compared : 0.0);
  std::vector<const SFigure*> sorted;
  for (const SFigure& f : figures) {
    sorted.push_back(&f);
  }
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const SFigure* a, const SFigure* b) { return a->name < b->name; });
  for (const SFigure* f : sorted) {
    std::fprintf(out, "%-10s %-96.96s %7d %8.3f %8.3f %7d %5.1f%%\n", who.c_str(), f->name.c_str(),
                 f->samples, percentile(f->values, 0.5), percentile(f->values, 0.95), f->outside,
                 f->samples > 0 ? 100.0 * f->outside / f->samples : 0.0);
  }
  std::fprintf(out, "%-10s %-96s %7d %8s %8s %7d %5.1f%%\n", who.c_str(),
               "e. ball kickable (truth), no kick or tackle sent", kickable_cycles, "", "", unplayed,
               kickable_cycles > 0 ? 100.0 * unplayed / kickable_cycles : 0.0);
}

void SMatchFigures::merge(const SMatchFigures& other, const std::string& prefix) {
  cycles += other.cycles;
  decided += other.decided;
  compared += other.compared;
  equal += other.equal;
  body_equal += other.body_equal;
  for (const auto& [why, n] : other.differences) {
    differences[why] += n;
  }
  for (const std::string& l : other.difference_lines) {
    difference_lines.push_back(prefix + " " + l);
  }
  kickable_cycles += other.kickable_cycles;
  unplayed += other.unplayed;
  for (const auto& [why, n] : other.unplayed_by_cause) {
    unplayed_by_cause[why] += n;
  }
  for (const auto& [why, n] : other.offside_by_cause) {
    offside_by_cause[why] += n;
  }
  for (const auto& [why, n] : other.ball_velocity_by_cause) {
    ball_velocity_by_cause[why] += n;
  }
  for (const auto& [why, lines] : other.ball_velocity_examples) {
    for (const std::string& l : lines) {
      ball_velocity_examples[why].push_back(prefix + " " + l);
    }
  }
  for (const std::string& l : other.unplayed_lines) {
    unplayed_lines.push_back(prefix + " " + l);
  }
  for (const SFigure& f : other.figures) {
    SFigure& mine = figure(f.name, f.bound);
    mine.samples += f.samples;
    mine.outside += f.outside;
    mine.values.insert(mine.values.end(), f.values.begin(), f.values.end());
    for (const auto& w : f.worst) {
      mine.worst.emplace_back(w.first, prefix + " " + w.second);
    }
  }
}

namespace {

// The next step (after (time, sub)) in which a player has the ball in his reach
// while nobody had it in the step of the decision: who, and how many steps later.
struct SReach {
  char side = 0;
  int unum = 0;
  int steps = 0;
};
bool next_reach(const STruth& truth, const STruthStep& from, SReach* out) {
  const auto it = truth.by_time.find(from.time);
  if (it == truth.by_time.end()) {
    return false;
  }
  std::size_t i =
      it->second[static_cast<std::size_t>(std::min<int>(from.step, static_cast<int>(it->second.size()) - 1))];
  for (int n = 1; n <= 60 && i + static_cast<std::size_t>(n) < truth.steps.size(); ++n) {
    const STruthStep& s = truth.steps[i + static_cast<std::size_t>(n)];
    if (s.mode != "play_on") {
      return false;
    }
    const STruthPlayer* best = nullptr;
    double nearest = 1e9;
    for (const STruthPlayer& p : s.players) {
      const double d = std::hypot(p.x - s.ball_x, p.y - s.ball_y);
      if (in_reach(s, p, truth.params) && d < nearest) {
        nearest = d;
        best = &p;
      }
    }
    if (best != nullptr) {
      *out = {best->side, best->unum, n};
      return true;
    }
  }
  return false;
}

std::string model_line(const SCycleFacts& f) {
  return format("m self(%.2f %.2f b%.0f) ball(%.2f %.2f v%.2f %.2f seen%d)", f.self.x, f.self.y, f.body,
                f.ball.x, f.ball.y, f.ball_vel.x, f.ball_vel.y,
                f.ball_seen == UNKNOWN_TIME ? -1 : f.cycle.time - f.ball_seen);
}

std::string truth_line(const STruthStep& s, const STruthPlayer* me, char side) {
  const SXY b = OwnFrame(side, s.ball_x, s.ball_y);
  const SXY bv = OwnFrame(side, s.ball_vx, s.ball_vy);
  if (me == nullptr) {
    return format("t ball(%.2f %.2f v%.2f %.2f)", b.x, b.y, bv.x, bv.y);
  }
  const SXY m = OwnFrame(side, me->x, me->y);
  return format("t self(%.2f %.2f b%.0f) ball(%.2f %.2f v%.2f %.2f) d%.2f", m.x, m.y,
                OwnFrameAngle(side, me->body), b.x, b.y, bv.x, bv.y, dist(m, b));
}

}  // namespace

SMatchFigures Measure(const std::vector<SCycleFacts>& cycles, const STruth& truth, const SMeasureOptions& o) {
  SMatchFigures out;
  const SBounds b = bounds_of(truth.params);
  const char side = o.own_side;
  const char their = side == 'l' ? 'r' : 'l';
  const std::string see_self = format(
      "%.2f m: a see's flags within 20 m, their distances quantised in the log by quantize_step_l %.2f and "
      "rounded to 0.1 m, directions rounded to 1 degree",
      b.self_at_see(), b.q_flag);
  bool last_differed = false;
  double turned_since_see = 0.0;  // degrees the own body was turned since the last see
  for (const SCycleFacts& f : cycles) {
    ++out.cycles;
    out.decided += f.cycle.decided ? 1 : 0;
    const STruthStep* s = truth.at(f.cycle.time, f.cycle.sub);
    const STruthStep* next = truth.after(f.cycle.time, f.cycle.sub);
    const std::vector<std::string> recorded = recorded_commands(f, o);
    const std::string at = format("%d.%d", f.cycle.time, f.cycle.sub);

    // Commands: the replay's against the recorded ones.
    if (f.cycle.decided &&
        (!f.cycle.recorded.empty() || o.server_commands.count({f.cycle.time, f.cycle.sub}) > 0)) {
      ++out.compared;
      const bool equal = joined(f.cycle.sent) == joined(recorded);
      const bool body_equal = body_and_neck(f.cycle.sent) == body_and_neck(recorded);
      out.equal += equal ? 1 : 0;
      out.body_equal += body_equal ? 1 : 0;
      if (!body_equal) {
        std::string why;
        if (last_differed) {
          why = "follows a cycle that differed (the model's own commands differ)";
        } else if (f.cycle.arrived_before_recorded_send > 0) {
          why = "a datagram arrived while the recorded decision ran (its receive thread filed it meanwhile)";
        } else if (f.cycle.recorded_send_after_ms > 90.0) {
          why = "the recorded decision sent after the kick search's budget (90 ms): the clock cut its search";
        } else if (BodyCommandOf(joined(f.cycle.sent)).substr(0, 5) !=
                   BodyCommandOf(joined(recorded)).substr(0, 5)) {
          why = "another body command";
        } else {
          why = "the same body command, other values";
        }
        out.differences[why]++;
        if (out.difference_lines.size() < 200 && !last_differed) {
          out.difference_lines.push_back(
              format("%s sent %.0f ms after the sense_body: replay %s | recorded %s", at.c_str(),
                     f.cycle.recorded_send_after_ms, body_and_neck(f.cycle.sent).c_str(),
                     body_and_neck(recorded).c_str()));
        }
      }
      last_differed = !body_equal;
    } else if (f.cycle.decided) {
      last_differed = false;
    } else if (!recorded.empty() && !BodyCommandOf(joined(recorded)).empty()) {
      out.differences["the replay made no decision where the recorded program sent a body command"]++;
    }

    if (s == nullptr) {
      continue;
    }
    const STruthPlayer* me = s->find(side, o.unum);
    if (me == nullptr) {
      continue;
    }
    const SXY true_self = OwnFrame(side, me->x, me->y);
    const SXY true_ball = OwnFrame(side, s->ball_x, s->ball_y);
    const SXY true_ball_vel = OwnFrame(side, s->ball_vx, s->ball_vy);
    const double true_body = OwnFrameAngle(side, me->body);
    const double ball_dist = dist(true_self, true_ball);
    const std::string tl = truth_line(*s, me, side);
    const std::string ml = model_line(f);
    const std::string line_base = at + " " + s->mode + " " + tl + " | " + ml;

    // a. Self, ball, players.
    if (f.self_known) {
      const int age = f.self_seen == UNKNOWN_TIME ? 99 : f.cycle.time - f.self_seen;
      const double speed = std::hypot(me->vx, me->vy);
      const double bound = b.self_at_see() + age * b.player_rand * std::max(speed, 0.1);
      out.figure("a. self position (m)", see_self + ", plus player_rand x speed a cycle since the see")
          .add(dist(f.self, true_self), bound, line_base);
      if (f.self_seen == f.cycle.time) {
        turned_since_see = 0.0;
      }
      out.figure(
             "a. self body direction (degrees)",
             "1.5 degrees (the seen line's direction to half a degree, less the sense_body's neck angle, a "
             "whole number of degrees up to 1 off), plus 10 % of every turn since the see (the server's turn "
             "noise)")
          .add(std::fabs(AngleDiff(f.body, true_body)), 1.5 + 0.1 * turned_since_see,
               line_base + format(" | turned %.0f since the see", turned_since_see));
    }
    if (f.ball_known && f.self_known) {
      const int age = f.ball_seen == UNKNOWN_TIME ? 99 : f.cycle.time - f.ball_seen;
      const double speed = std::hypot(true_ball_vel.x, true_ball_vel.y);
      const double at_see = b.seen_at(ball_dist);
      const double vel_bound = 0.011 * ball_dist + 0.02 + b.ball_rand * speed;
      const double bound = at_see + age * (vel_bound + b.ball_rand * speed);
      const std::string bucket = age <= 0 ? "0" : age == 1 ? "1" : age == 2 ? "2" : age <= 5 ? "3-5" : "6+";
      out.figure(
             "a. ball position (m), seen " + bucket + " cycles ago",
             "the see's quantisation at the ball's distance d: d x (exp(quantize_step/2) - 1) + 0.05 m, "
             "direction 0.5 degree x d, the own position's bound; plus a cycle since the see the velocity's "
             "bound and ball_rand x speed")
          .add(dist(f.ball, true_ball), bound, line_base);
      if (f.ball_vel_time != UNKNOWN_TIME) {
        const double vel_error = dist(f.ball_vel, true_ball_vel);
        const double vel_limit = vel_bound + (age > 0 ? age * b.ball_rand * speed : 0.0);
        out.figure("a. ball velocity (m/cycle)",
                   "distChg quantised to 0.02 x d and dirChg to 0.1 degree: 0.011 x d + 0.02, plus ball_rand "
                   "x speed")
            .add(vel_error, vel_limit, line_base);
        if (vel_error > vel_limit) {
          std::string cause;
          const bool still = f.ball_vel.x == 0.0 && f.ball_vel.y == 0.0;
          if (still && f.ball_at_opponent) {
            cause = "held still: the model's ball in an opponent's kickable area";
          } else if (still) {
            cause = "held still otherwise (a set piece's ball, a catch, never seen moving)";
          } else if (f.ball_vel_time == f.cycle.time && f.ball_seen == f.cycle.time) {
            cause = "from this cycle's see";
          } else if (f.ball_seen == f.cycle.time) {
            cause =
                "seen this cycle without its velocity (a close ball out of the view cone): the prediction "
                "kept";
          } else {
            cause = "predicted since the last see (a touch the model did not know of)";
          }
          out.ball_velocity_by_cause[cause]++;
          std::vector<std::string>& examples = out.ball_velocity_examples[cause];
          if (f.play_on && examples.size() < 6) {
            examples.push_back(line_base);
          }
        }
      }
    }
    // Players of the model against the record.
    int missing = 0;
    for (const STruthPlayer& t : s->players) {
      if (t.side == side && t.unum == o.unum) {
        continue;
      }
      const bool ours = t.side == side;
      const SModelPlayer& m = ours ? f.tmates[t.unum - 1] : f.opps[t.unum - 1];
      const SXY tp = OwnFrame(side, t.x, t.y);
      const double d = dist(tp, true_self);
      if (m.known && m.seen != UNKNOWN_TIME && f.self_known && f.play_on) {
        const int age = f.cycle.time - m.seen;
        const std::string bucket = age <= 0    ? "0"
                                   : age <= 2  ? "1-2"
                                   : age <= 5  ? "3-5"
                                   : age <= 10 ? "6-10"
                                               : "11+";
        out.figure(std::string("a. ") + (ours ? "teammate" : "opponent") + " position (m, play_on), seen " +
                       bucket + " cycles ago",
                   "the see's quantisation at his distance d (as the ball's), plus player_speed_max (1.05) a "
                   "cycle "
                   "since the see")
            .add(dist(m.pos, tp), b.seen_at(d) + 1.05 * age,
                 line_base + format(" | %c%d t(%.1f %.1f) m(%.1f %.1f) vis%d", t.side, t.unum, tp.x, tp.y,
                                    m.pos.x, m.pos.y, m.visibility));
      }
      const bool near_ball = dist(tp, true_ball) <= 20.0;
      if (near_ball && f.play_on) {
        // Held: his own record within 5 m, or any record of his side within 2 m.
        bool held = m.known && dist(m.pos, tp) <= 5.0;
        for (int k = 0; k < 11 && !held; ++k) {
          const SModelPlayer& o2 = ours ? f.tmates[k] : f.opps[k];
          held = o2.known && dist(o2.pos, tp) <= 2.0 && !(ours && k == o.unum - 1);
        }
        missing += held ? 0 : 1;
      }
    }
    if (f.play_on) {
      out.figure(
             "a. players within 20 m of the ball the model does not hold (per cycle)",
             "0: every player within 20 m of the ball is in view of someone of ours within a few cycles; a "
             "player is held by his record within 5 m, or any record of his side within 2 m")
          .add(missing, 0.5, line_base + format(" | missing %d", missing));
    }
    // Side or number wrong: a record seen this cycle with its number whose nearest
    // true player is another.
    for (int sideix = 0; sideix < 2 && f.self_known && f.play_on; ++sideix) {
      for (int k = 0; k < 11; ++k) {
        const SModelPlayer& m = sideix == 0 ? f.tmates[k] : f.opps[k];
        if (!m.known || m.seen != f.cycle.time || (sideix == 0 && k == o.unum - 1)) {
          continue;
        }
        const STruthPlayer* nearest = nullptr;
        double best = 1e9;
        for (const STruthPlayer& t : s->players) {
          const double d = dist(OwnFrame(side, t.x, t.y), m.pos);
          if (d < best && !(t.side == side && t.unum == o.unum)) {
            best = d;
            nearest = &t;
          }
        }
        const char want = sideix == 0 ? side : their;
        const bool wrong = nearest != nullptr && (nearest->side != want || nearest->unum != k + 1);
        out.figure("a. players seen this cycle whose side or number is wrong (play_on)",
                   "0: the nearest true player to a record seen this cycle is the one it names")
            .add(wrong ? 1.0 : 0.0, 0.5,
                 line_base + format(" | record %c%d vis%d at (%.1f %.1f), nearest %c%d", want, k + 1,
                                    m.visibility, m.pos.x, m.pos.y, nearest ? nearest->side : '-',
                                    nearest ? nearest->unum : 0));
      }
    }

    // b. Own type, stamina, effort.
    {
      const int model_type = f.type == 18 ? 0 : f.type;  // the goalie's entry is the default type's
      out.figure("b. own player type wrong", "0: the server's change_player_type names it")
          .add(model_type != me->type ? 1.0 : 0.0, 0.5,
               line_base + format(" | type m%d t%d", f.type, me->type));
      if (me->has_stamina) {
        out.figure("b. stamina (model - record)", "1: sense_body prints the stamina to the unit")
            .add(std::fabs(f.stamina - me->stamina), 1.0,
                 line_base + format(" | stamina m%.1f t%.1f", f.stamina, me->stamina));
        out.figure("b. effort (model - record)", "0.001: sense_body prints the effort to 6 digits")
            .add(std::fabs(f.effort - me->effort), 0.001,
                 line_base + format(" | effort m%.4f t%.4f", f.effort, me->effort));
      }
    }

    // c. Kicks, dashes, turns against the next step.
    // Only where the server executed the body command the replay chose: where the
    // recorded program sent another, the record shows that one's effect.
    const std::string sent = BodyCommandOf(joined(f.cycle.sent));
    const bool executed = recorded.empty() || BodyCommandOf(joined(recorded)) == sent;
    if (next != nullptr && f.cycle.decided && executed) {
      const STruthPlayer* me_next = next->find(side, o.unum);
      if (f.kick && s->mode == next->mode) {
        const SXY moved = OwnFrame(side, next->ball_x - s->ball_x, next->ball_y - s->ball_y);
        const double dir_diff =
            std::fabs(AngleDiff(std::atan2(s->ball_y - me->y, s->ball_x - me->x) * 180.0 / kPi, me->body)) *
            kPi / 180.0;
        const auto size = truth.params.type_player_size.find(me->type);
        const double psize =
            size != truth.params.type_player_size.end() ? size->second : truth.params.player_size;
        const double margin = truth.params.kickable_area(me->type) - psize - truth.params.ball_size;
        const double dist_ball = std::max(0.0, ball_dist - psize - truth.params.ball_size);
        const double v_ball = std::hypot(s->ball_vx, s->ball_vy);
        const double m_kick =
            truth.params.type_kick_rand_of(me->type) * std::fabs(f.power) / 100.0 *
            ((0.5 + 0.25 * (dir_diff / kPi + dist_ball / margin)) + (0.5 + 0.5 * v_ball / (3.0 * 0.94)));
        const double bound = m_kick + b.ball_rand * std::hypot(f.kick_vel.x, f.kick_vel.y);
        const bool reach = ball_dist <= truth.params.kickable_area(me->type);
        // Another player with the ball in his reach (a tackle reaches 2 m ahead) may have
        // kicked or tackled it in the same step (a game record says who; a truth table does not).
        bool contested = false;
        for (const STruthPlayer& t : s->players) {
          if (!(t.side == side && t.unum == o.unum) &&
              (std::hypot(t.x - s->ball_x, t.y - s->ball_y) <= 2.5 || t.kicked || t.tackled)) {
            contested = true;
          }
        }
        // The sent kick on the true ball, body and distance, as the server pushes it: what
        // is left beyond the noise is the kick's own model (rate, frame, the type's
        // figures), apart from what the belief about the ball adds.
        if (reach && !contested) {
          const double rate =
              truth.params.kick_power_rate *
              (1.0 - 0.25 * dir_diff / kPi - 0.25 * dist_ball / truth.params.kickable_margin_of(me->type));
          const double push =
              std::min(rate * std::clamp(f.power, truth.params.min_power, truth.params.max_power),
                       truth.params.ball_accel_max);
          const SXY along = OwnFrame(side, std::cos((me->body + f.dir) * kPi / 180.0),
                                     std::sin((me->body + f.dir) * kPi / 180.0));
          const SXY true_vel = OwnFrame(side, s->ball_vx, s->ball_vy);
          SXY pushed = {true_vel.x + push * along.x, true_vel.y + push * along.y};
          const double speed = std::hypot(pushed.x, pushed.y);
          if (speed > truth.params.ball_speed_max) {
            pushed = {pushed.x * truth.params.ball_speed_max / speed,
                      pushed.y * truth.params.ball_speed_max / speed};
          }
          out.figure(
                 "c. kick, the sent command on the true ball and body against the next step (in kick noise "
                 "bounds)",
                 "1: as the chosen ball velocity's bound; the push kick_power_rate x power x (1 - 0.25 x "
                 "direction/180 - 0.25 x distance/kickable_margin(type)) onto the true ball, at most "
                 "ball_accel_max, the speed at most ball_speed_max")
              .add(dist(pushed, moved) / std::max(bound, 1e-3), 1.0,
                   line_base + format(" | %s pushed v(%.2f %.2f) moved (%.2f %.2f)", sent.c_str(), pushed.x,
                                      pushed.y, moved.x, moved.y));
        }
        out.figure(
               contested
                   ? "c. kick, another player at the ball: chosen ball velocity against the next step (in "
                     "kick noise bounds)"
                   : "c. kick: chosen ball velocity against the next step (in kick noise bounds)",
               "1: kick_rand(type) x power/100 x (position and speed factors, the record's) plus ball_rand x "
               "speed; the ball's move from this step to the next is its velocity after the kick")
            .add(dist(f.kick_vel, moved) / std::max(bound, 1e-3), 1.0,
                 line_base + format(" | %s chosen v(%.2f %.2f) moved (%.2f %.2f)%s", sent.c_str(),
                                    f.kick_vel.x, f.kick_vel.y, moved.x, moved.y,
                                    reach ? "" : " BALL NOT IN REACH"));
        if (!contested && reach) {
          // The push alone, without the ball's own velocity: the decision's (its
          // chosen velocity less the model's ball velocity) against the record's
          // (the move less the true velocity before the step's decay). A fault of
          // the kick's rate, frame or direction shows here; a belief of the ball's
          // velocity does not.
          const SXY v = {true_ball_vel.x, true_ball_vel.y};
          const SXY push_true = {moved.x - v.x, moved.y - v.y};
          const SXY push_model = {f.kick_vel.x - f.ball_vel.x, f.kick_vel.y - f.ball_vel.y};
          out.figure("c. kick: the decision's push against the record's (in kick noise bounds)",
                     "1: as the kick's velocity, the ball's own velocity taken out of both")
              .add(dist(push_model, push_true) / std::max(bound, 1e-3), 1.0,
                   line_base + format(" | %s push chosen (%.2f %.2f) done (%.2f %.2f)", sent.c_str(),
                                      push_model.x, push_model.y, push_true.x, push_true.y));
        }
      }
      if (f.predicted && me_next != nullptr && s->mode == next->mode) {
        const SXY tn = OwnFrame(side, me_next->x, me_next->y);
        const SXY step_true = {tn.x - true_self.x, tn.y - true_self.y};
        const SXY step_pred = {f.next_self.x - f.self.x, f.next_self.y - f.self.y};
        const double speed = std::hypot(step_true.x, step_true.y);
        const std::string what = f.body_command == COMMAND_DASH ? "dash" : "turn";
        out.figure(
               "c. " + what + ": predicted own move against the next step (m)",
               "player_rand x speed (the move's noise) + 0.02 (the own velocity's print to 0.01 a component)")
            .add(dist(step_pred, step_true), b.player_rand * speed + 0.02,
                 line_base + format(" | %s predicted step (%.2f %.2f) true (%.2f %.2f)", sent.c_str(),
                                    step_pred.x, step_pred.y, step_true.x, step_true.y));
        if (f.body_command == COMMAND_TURN) {
          const double true_turn = AngleDiff(OwnFrameAngle(side, me_next->body), true_body);
          const double want = AngleDiff(f.next_body, f.body);
          out.figure(
                 "c. turn: the turn the model expects of the sent moment against the body's turn in the "
                 "record (degrees)",
                 "10 % of the turn (the server's turn noise: the moment times 1 + U(-0.1, 0.1)) + 1 degree")
              .add(std::fabs(AngleDiff(want, true_turn)), 0.1 * std::fabs(want) + 1.0,
                   line_base + format(" | %s expected %.1f turned %.1f (array angle %.1f)", sent.c_str(),
                                      want, true_turn, f.dir));
        }
      }
    }

    if (f.cycle.decided && f.body_command == COMMAND_TURN) {
      turned_since_see += std::fabs(AngleDiff(f.next_body, f.body));
    }

    // d. Who goes for the ball: the estimates against who reached it first.
    bool anyone_at_ball = false;
    for (const STruthPlayer& t : s->players) {
      anyone_at_ball = anyone_at_ball || in_reach(*s, t, truth.params);
    }
    if (f.cycle.decided && f.play_on && s->mode == "play_on" && !anyone_at_ball &&
        (f.first_tmate >= 0 || f.first_opp >= 0)) {
      SReach r;
      if (next_reach(truth, *s, &r)) {
        const bool ours_first = f.tmate_cycles <= f.opp_cycles;
        const char pred_side = ours_first ? side : their;
        const int pred_unum = (ours_first ? f.first_tmate : f.first_opp) + 1;
        const int pred_cycles = ours_first ? f.tmate_cycles : f.opp_cycles;
        const std::string l =
            line_base + format(" | T%d(%d) O%d(%d) -> %c%d after %d", f.first_tmate + 1, f.tmate_cycles,
                               f.first_opp + 1, f.opp_cycles, r.side, r.unum, r.steps);
        out.figure("d. interception: side first at the ball wrong",
                   "0: the first to reach the ball (kickable area) in the record is of the side the "
                   "estimates put "
                   "first")
            .add(pred_side != r.side ? 1.0 : 0.0, 0.5, l);
        if (pred_side == r.side && pred_unum == r.unum) {
          out.figure("d. interception: cycles of the first to the ball, estimate - record",
                     "1 cycle + 10 % of the cycles (player_rand's share of each run)")
              .add(std::fabs(pred_cycles - r.steps), 1.0 + 0.1 * r.steps, l);
        } else if (pred_side == r.side) {
          out.figure("d. interception: the first of the side is another player", "0").add(1.0, 0.5, l);
        }
      }
    }

    // c. A kick the server got with the ball out of the kicker's reach: a kick at
    // a ball the model held at its feet.
    {
      const std::vector<std::string>& got = recorded.empty() ? f.cycle.sent : recorded;
      if (s->mode == "play_on" && has_command(got, "kick")) {
        const double area = truth.params.kickable_area(me->type);
        out.figure("c. kicks sent with the ball out of the kickable area (truth)",
                   "0: the server ignores a kick at a ball beyond player_size + ball_size + "
                   "kickable_margin(type)")
            .add(ball_dist > area ? 1.0 : 0.0, 0.5,
                 line_base + format(" | true distance %.2f, area %.3f, model distance %.2f | %s", ball_dist,
                                    area, dist(f.self, f.ball), BodyCommandOf(joined(got)).c_str()));
      }
    }

    // e. The ball in the kickable area, and no kick or tackle.
    const bool kickable = ball_dist <= truth.params.kickable_area(me->type);
    if (kickable && s->mode == "play_on" && f.play_on) {
      ++out.kickable_cycles;
      const bool played = has_command(recorded.empty() ? f.cycle.sent : recorded, "kick") ||
                          has_command(recorded.empty() ? f.cycle.sent : recorded, "tackle") ||
                          has_command(recorded.empty() ? f.cycle.sent : recorded, "catch");
      if (!played) {
        ++out.unplayed;
        const double model_dist = dist(f.self, f.ball);
        const bool model_kickable = f.self_known && f.ball_known && model_dist <= f.kickable_area;
        std::string cause;
        if (!f.cycle.decided) {
          cause = "no decision in the replay (the cycle did not close in time)";
        } else if (!model_kickable && f.self_known && f.ball_known &&
                   model_dist <= truth.params.kickable_area(me->type)) {
          cause =
              "the model held the ball beyond its own kickable area but within the type's true one (the area "
              "rounded down)";
        } else if (!model_kickable) {
          cause = "the model held the ball out of reach";
        } else if (!f.with_ball && !f.ball_visible) {
          cause =
              "the model held it in reach, the with-ball test refused it: the ball not visible this cycle";
        } else if (!f.with_ball) {
          cause =
              "the model held it in reach, the with-ball test refused it (another teammate nearer, a fault, "
              "a "
              "second touch)";
        } else {
          static const char* const kResults[] = {"shoot", "pass", "dribble", "clear", "none"};
          const std::string result =
              f.with_ball_result >= 0 && f.with_ball_result <= 4 ? kResults[f.with_ball_result] : "-";
          const std::string body = BodyCommandOf(joined(f.cycle.sent));
          cause = std::string("with the ball, the decision chose ") +
                  CZorvPlay::play_choice_name(static_cast<CZorvPlay::_PlayChoice>(f.choice)) + " (" + result +
                  ") and sent " +
                  (body.empty() ? std::string("no body command") : body.substr(1, body.find(' ') - 1));
        }
        out.unplayed_by_cause[cause]++;
        out.unplayed_lines.push_back(
            line_base +
            format(" | model d%.2f area %.2f visible%d with_ball%d choice %s | sent %s | recorded %s | %s",
                   model_dist, f.kickable_area, f.ball_visible ? 1 : 0, f.with_ball ? 1 : 0,
                   CZorvPlay::play_choice_name(static_cast<CZorvPlay::_PlayChoice>(f.choice)),
                   BodyCommandOf(joined(f.cycle.sent)).c_str(), BodyCommandOf(joined(recorded)).c_str(),
                   cause.c_str()));
        out.figure("e. kickable (truth), no kick or tackle: model distance to the ball - true distance (m)",
                   "the ball's position bound at its distance")
            .add(
                std::fabs(model_dist - ball_dist), b.seen_at(ball_dist),
                line_base +
                    format(" | model d%.2f area %.2f visible%d with_ball%d choice %s | sent %s | recorded %s",
                           model_dist, f.kickable_area, f.ball_visible ? 1 : 0, f.with_ball ? 1 : 0,
                           CZorvPlay::play_choice_name(static_cast<CZorvPlay::_PlayChoice>(f.choice)),
                           BodyCommandOf(joined(f.cycle.sent)).c_str(),
                           BodyCommandOf(joined(recorded)).c_str()));
      }
    }

    // f. The offside line: the second-last opponent or the ball beyond him, never
    // behind the halfway line.
    if (f.cycle.decided && f.play_on) {
      std::vector<double> xs;
      for (const STruthPlayer& t : s->players) {
        if (t.side == their) {
          xs.push_back(OwnFrame(side, t.x, t.y).x);
        }
      }
      if (xs.size() >= 2) {
        std::sort(xs.rbegin(), xs.rend());
        const double line = std::max({xs[1], true_ball.x, 0.0});
        // The record that sets the model's line, when one lies on it.
        int setter = -1;
        for (int k = 0; k < 11; ++k) {
          if (f.opps[k].known && std::fabs(f.opps[k].pos.x - f.opp_offside_line) < 1e-6) {
            setter = k;
          }
        }
        const int setter_age =
            setter >= 0 && f.opps[setter].seen != UNKNOWN_TIME ? f.cycle.time - f.opps[setter].seen : -1;
        const double bound = b.seen_at(std::fabs(line - true_self.x)) + 0.5;
        const double error = std::fabs(f.opp_offside_line - line);
        out.figure("f. offside line (m)",
                   "the see's quantisation at the line's distance from us, as a player's position seen this "
                   "cycle")
            .add(error, bound,
                 line_base + format(" | line m%.2f t%.2f, set by O%d seen %d cycles ago", f.opp_offside_line,
                                    line, setter + 1, setter_age));
        if (error > bound) {
          out.offside_by_cause[setter < 0        ? "the line at the ball or the halfway line"
                               : setter_age > 10 ? "set by an opponent last seen more than 10 cycles ago"
                                                 : "set by an opponent seen within 10 cycles"]++;
        }
      }
    }
  }
  return out;
}

void PrintTrace(std::FILE* out, const std::vector<SCycleFacts>& cycles, const STruth& truth,
                const SMeasureOptions& o, int from, int to) {
  const char side = o.own_side;
  for (const SCycleFacts& f : cycles) {
    if (f.cycle.time < from || f.cycle.time > to) {
      continue;
    }
    const STruthStep* s = truth.at(f.cycle.time, f.cycle.sub);
    std::fprintf(out, "== %d.%d  opened %.1f ms closed +%.1f ms %s  mode %s\n", f.cycle.time, f.cycle.sub,
                 f.cycle.opened_ms, f.cycle.closed_ms - f.cycle.opened_ms,
                 f.cycle.decided ? "decided" : "NO DECISION", CZorvStatics::playModeTable[f.mode].name);
    if (s != nullptr) {
      const STruthPlayer* me = s->find(side, o.unum);
      std::fprintf(out, "  truth %s  [%s]\n", truth_line(*s, me, side).c_str(), s->mode.c_str());
      const SXY ball = OwnFrame(side, s->ball_x, s->ball_y);
      std::string near;
      for (const STruthPlayer& t : s->players) {
        const SXY tp = OwnFrame(side, t.x, t.y);
        if (dist(tp, ball) <= 20.0 && !(t.side == side && t.unum == o.unum)) {
          const SModelPlayer& m = t.side == side ? f.tmates[t.unum - 1] : f.opps[t.unum - 1];
          near += format(" %s%d t(%.1f %.1f)%s", t.side == side ? "T" : "O", t.unum, tp.x, tp.y,
                         m.known ? format(" m(%.1f %.1f s%d)", m.pos.x, m.pos.y,
                                          m.seen == UNKNOWN_TIME ? -1 : f.cycle.time - m.seen)
                                       .c_str()
                                 : " m-");
        }
      }
      std::fprintf(out, "  near the ball:%s\n", near.c_str());
      std::string theirs;
      for (const STruthPlayer& t : s->players) {
        if (t.side == side) {
          continue;
        }
        const SXY tp = OwnFrame(side, t.x, t.y);
        const SModelPlayer& m = f.opps[t.unum - 1];
        theirs += format(" O%d t(%.1f %.1f)%s", t.unum, tp.x, tp.y,
                         m.known ? format(" m(%.1f %.1f s%d v%d)", m.pos.x, m.pos.y,
                                          m.seen == UNKNOWN_TIME ? -1 : f.cycle.time - m.seen, m.visibility)
                                       .c_str()
                                 : " m-");
      }
      std::fprintf(out, "  opponents:%s\n", theirs.c_str());
    }
    std::fprintf(out, "  model %s vel(%.2f %.2f) visible%d area %.3f type %d stamina %.0f\n",
                 model_line(f).c_str(), f.self_vel.x, f.self_vel.y, f.ball_visible ? 1 : 0, f.kickable_area,
                 f.type, f.stamina);
    if (f.cycle.decided) {
      std::fprintf(out, "  choice %s%s with_ball%d result %d  T%d(%d) O%d(%d) offside %.1f",
                   CZorvPlay::play_choice_name(static_cast<CZorvPlay::_PlayChoice>(f.choice)),
                   f.faced_ball ? "+face_ball" : "", f.with_ball ? 1 : 0, f.with_ball_result,
                   f.first_tmate + 1, f.tmate_cycles, f.first_opp + 1, f.opp_cycles, f.opp_offside_line);
      if (f.body_command != 0) {
        std::fprintf(out, "  array %s(%.1f %.1f)", kind_name(f.body_command), f.power, f.dir);
      }
      if (f.kick) {
        std::fprintf(out, "  kick for v(%.2f %.2f)", f.kick_vel.x, f.kick_vel.y);
      }
      if (f.predicted) {
        std::fprintf(out, "  next self (%.2f %.2f) body %.0f", f.next_self.x, f.next_self.y, f.next_body);
      }
      std::fprintf(out, "\n");
    }
    std::fprintf(out, "  sent     %s\n", joined(f.cycle.sent).c_str());
    std::fprintf(out, "  recorded %s (%.1f ms after the sense_body)\n",
                 joined(recorded_commands(f, o)).c_str(), f.cycle.recorded_send_after_ms);
  }
}

}  // namespace truth
