// The replayed player's belief and choice read each cycle, the figures' report and the trace.
#include "tools/truth/TruthMeasure.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "decision/conditions/ZorvConditions.h"
#include "decision/play/ZorvPlay.h"
#include "frame/ZorvStatics.h"
#include "server/ZorvParameters.h"
#include "tools/truth/TruthMeasureLines.h"
#include "world_model/ZorvCache.h"
#include "world_model/ZorvInfo.h"
#include "world_model/ZorvKeepBall.h"
#include "world_model/ZorvWorldModel.h"

namespace truth {

namespace {

// Copies the player's model, decision note and queued commands into one flat SCycleFacts per
// cycle, then scores errors against bounds and writes them out as text. ReadFacts takes its values
// from the live objects, so it has to run while they still hold the cycle being read. SFigure::add
// turns an error and its bound into a ratio, SMatchFigures finds figures by name, and merge pools
// several players' figures before print or print_summary writes them. PrintTrace bypasses the
// figures and sets the truth beside the stored facts cycle by cycle. Server coordinates pass
// through OwnFrame first, so that both sides of a comparison share one frame.
constexpr int kWorstKept = 400;

// Takes the values by copy because sorting would otherwise reorder the figure's own list. The
// index is cut down, not interpolated: with 10 values and p = 0.95 it is 0.95 * 9 = 8.55, so entry
// 8, the ninth smallest. The median of 4 values is likewise the lower of the middle two.
double Percentile(std::vector<double> v, double p) {
  if (v.empty()) {
    return 0.0;
  }
  std::sort(v.begin(), v.end());
  return v[static_cast<std::size_t>(p * static_cast<double>(v.size() - 1))];
}

// These are the same six kinds that BodyCommandOf looks for in the sent text. The two lists have
// to agree, or the command taken from the array and the one parsed from the datagram could differ
// in kind.
bool IsBody(int name) {
  return name == COMMAND_CATCH || name == COMMAND_DASH || name == COMMAND_KICK || name == COMMAND_MOVE ||
         name == COMMAND_TACKLE || name == COMMAND_TURN;
}

// A body command's word as the server reads it, "-" for any other kind.
const char* KindName(int name) {
  return IsBody(name) ? CZorvStatics::command_word(static_cast<_CommandName>(name)) : "-";
}

}  // namespace

std::string Format(const char* fmt, ...) {
  char buffer[1024];
  va_list args;
  va_start(args, fmt);
  // The text is cut at 1023 characters plus the terminator. Callers that build long lines, such as
  // the player lists in PrintTrace, therefore append many short pieces instead of formatting the
  // whole line at once.
  std::vsnprintf(buffer, sizeof buffer, fmt, args);
  va_end(args);
  return buffer;
}

double Dist(SXY a, SXY b) {
  return std::hypot(a.x - b.x, a.y - b.y);
}

std::string Joined(const std::vector<std::string>& texts) {
  std::string out;
  for (const std::string& t : texts) {
    if (!out.empty()) {
      out += " | ";
    }
    out += t;
  }
  // An empty list becomes "-", which keeps the report's field filled and contains no command for
  // BodyCommandOf to find.
  return out.empty() ? "-" : out;
}

// The replay's own recording wins; the server's log, keyed by time and step within that time, is
// asked only when the recording is empty. An empty result means that neither source has commands
// for the cycle.
std::vector<std::string> RecordedCommands(const SCycleFacts& f, const SMeasureOptions& o) {
  if (!f.cycle.recorded.empty()) {
    return f.cycle.recorded;
  }
  const auto it = o.server_commands.find({f.cycle.time, f.cycle.sub});
  return it != o.server_commands.end() ? it->second : std::vector<std::string>();
}

std::string ModelLine(const SCycleFacts& f) {
  // The number after "seen" is an age in cycles, not a time: a ball seen at 117 and read at 120
  // prints seen3. An unknown time prints -1, since subtracting it would give a meaningless large
  // age.
  return Format("m self(%.2f %.2f b%.0f) ball(%.2f %.2f v%.2f %.2f seen%d)", f.self.x, f.self.y, f.body,
                f.ball.x, f.ball.y, f.ball_vel.x, f.ball_vel.y,
                f.ball_seen == UNKNOWN_TIME ? -1 : f.cycle.time - f.ball_seen);
}

std::string TruthLine(const STruthStep& s, const STruthPlayer* me, char side) {
  const SXY b = OwnFrame(side, s.ball_x, s.ball_y);
  const SXY bv = OwnFrame(side, s.ball_vx, s.ball_vy);
  // Without the player in the truth there is no own position, so the distance to the ball is left
  // out along with it.
  if (me == nullptr) {
    return Format("t ball(%.2f %.2f v%.2f %.2f)", b.x, b.y, bv.x, bv.y);
  }
  const SXY m = OwnFrame(side, me->x, me->y);
  return Format("t self(%.2f %.2f b%.0f) ball(%.2f %.2f v%.2f %.2f) d%.2f", m.x, m.y,
                OwnFrameAngle(side, me->body), b.x, b.y, bv.x, bv.y, Dist(m, b));
}

// This is a turn by 180 degrees about the centre, not a mirroring, so it serves velocities as well
// as points and applying it twice gives the input back. Sides other than 'r' keep the server's
// frame.
SXY OwnFrame(char own_side, double x, double y) {
  return own_side == 'r' ? SXY{-x, -y} : SXY{x, y};
}

double OwnFrameAngle(char own_side, double degrees) {
  // AngleDiff against 0 serves only to wrap the result: for the right side 90 becomes 270 and then
  // -90.
  return own_side == 'r' ? AngleDiff(degrees + 180.0, 0.0) : AngleDiff(degrees, 0.0);
}

double AngleDiff(double a, double b) {
  // fmod leaves a value strictly between -360 and 360 with the sign of the difference, so one
  // correction by a full turn is enough. For a = 170 and b = -170 the 340 becomes -20, and exactly
  // -180 becomes 180 so that a half turn has one form.
  double d = std::fmod(a - b, 360.0);
  if (d > 180.0) {
    d -= 360.0;
  } else if (d <= -180.0) {
    d += 360.0;
  }
  return d;
}

std::string BodyCommandOf(const std::string& datagram) {
  // The space after the name is part of the match: it keeps "(turn " from matching "(turn_neck ",
  // so "(turn_neck 20)(dash 80)" yields "(dash 80)".
  static const char* const kNames[] = {"(dash ", "(turn ", "(kick ", "(tackle ", "(catch ", "(move "};
  std::size_t best = std::string::npos;
  for (const char* n : kNames) {
    const std::size_t at = datagram.find(n);
    // npos is the largest size_t, so a name that is not found never replaces the best place. The
    // earliest command in the text wins, whatever the order of the names.
    if (at < best) {
      best = at;
    }
  }
  if (best == std::string::npos) {
    return "";
  }
  const std::size_t end = datagram.find(')', best);
  // The result includes both parentheses; if no closing one follows, it runs to the end of the
  // text.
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
  // The number indexes an array of eleven just below. Outside 1 to 11 only the cycle and play mode
  // are filled, and the rest keeps its defaults, including self_known and ball_known as false.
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
  const _BallVelOrigin origin = p->GetWorldModelPointer()->get_ball_vel_origin();
  f.ball_vel_source = origin.source;
  f.ball_vel_source_time = origin.time;
  f.ball_visible = p->GetConditionsPointer()->is_ball_visible();
  // The position is tested only when it is known; otherwise the answer is false without reading a
  // place the model does not hold.
  f.ball_at_opponent =
      f.ball_known && p->GetConditionsPointer()->is_pos_in_opp_kickable_area(wm->ball_pos.value, true);
  // Slot k holds uniform number k + 1 on both teams, and the own player is among the teammates
  // too. The position and the sighting carry separate times, so known may be true while seen is
  // still UNKNOWN_TIME.
  for (_WhichTeam team = TEAM_OUR; team <= TEAM_OPP; ++team) {
    for (int k = 0; k < 11; ++k) {
      const _PlayerModel& m = team == TEAM_OUR ? wm->tmates[k] : wm->opps[k];
      SModelPlayer& out = team == TEAM_OUR ? f.tmates[k] : f.opps[k];
      out.known = m.pos.time != UNKNOWN_TIME;
      out.pos = {m.pos.value.x, m.pos.value.y};
      out.seen = m.view_cone.time;
      out.visibility = m.visibility.value;
      out.type = m.type.value;
    }
  }
  // The model's fields are complete at this point. A cycle without a decision keeps the defaults
  // for the choice and commands, so nothing below is read for it.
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
  // Indexes outside 0 to 10 are folded into -1, which leaves one value for "nobody" and lets
  // PrintTrace add 1 to print a uniform number, or 0 for none.
  const int tmate = cache->get_first_tmate_to_keep_ball()->index;
  const int opp = cache->get_first_opp_to_keep_ball()->index;
  f.first_tmate = tmate >= 0 && tmate < 11 ? tmate : -1;
  f.first_opp = opp >= 0 && opp < 11 ? opp : -1;
  f.opp_offside_line = cache->get_opp_offside_line();
  const _CommandsArray* commands = play->GetCommandsArray();
  // The first body command ends the search and other kinds are passed over. If there is none,
  // body_command stays 0 and both the kick and the prediction blocks are skipped.
  for (int k = 0; k < commands->count && k < COMMANDS_ARRAY_SIZE; ++k) {
    const _Command& c = commands->commands[k];
    if (!IsBody(c.name)) {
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
    // Speed gained per unit of power. With a greatest gain of 2.0 at a maximum power of 100 the
    // rate is 0.02, so a kick of power 50 adds 1.0. A maximum of zero gives no push instead of a
    // division by zero.
    const double rate = max_power > 0.0 ? cache->get_ball_speed_max_from_kick() / max_power : 0.0;
    const double power = std::clamp(f.power, -max_power, max_power);
    const double a = (info->get_body_angle() + f.dir) * PI / 180.0;
    const _Pos v = info->get_ball_speed();
    f.kick = true;
    f.kick_vel = {v.x + rate * power * std::cos(a), v.y + rate * power * std::sin(a)};
    const double speed = std::hypot(f.kick_vel.x, f.kick_vel.y);
    const double top = params->get_ball_speed_max();
    // Both components shrink by the same factor, so the cap changes the speed but keeps the
    // direction: (3, 4) has speed 5, and under a top speed of 2.5 it becomes (1.5, 2).
    if (speed > top && speed > 0.0) {
      f.kick_vel = {f.kick_vel.x * top / speed, f.kick_vel.y * top / speed};
    }
  }
  // The prediction starts from the own position, so it is asked for only when that is known, and
  // only for the two commands whose effect on place or body is recorded here.
  if (f.self_known && (f.body_command == COMMAND_DASH || f.body_command == COMMAND_TURN)) {
    const _Pos next = info->get_next_self_position(commands);
    // One coordinate differing from UNKNOWN_POSITION is enough to count as a prediction. next_self
    // is filled either way, so readers have to check predicted first.
    f.predicted = next.x != CZorvStatics::UNKNOWN_POSITION.x || next.y != CZorvStatics::UNKNOWN_POSITION.y;
    f.next_self = {next.x, next.y};
    // A turn: the moment sent, at the own speed and type's inertia the model
    // holds, as the server divides it (the array holds the angle wished for; the
    // queue scales and clamps it into the moment).
    f.next_body = f.body;
    double moment = 0.0;
    const std::string sent = BodyCommandOf(Joined(cycle.sent));
    // For a dash, or when no turn can be parsed from the sent text, next_body stays the present
    // body direction.
    if (f.body_command == COMMAND_TURN && std::sscanf(sent.c_str(), "(turn %lf", &moment) == 1) {
      const double speed = std::hypot(f.self_vel.x, f.self_vel.y);
      // The faster the player moves, the less of the moment turns him: a moment of 60 with inertia
      // 5 at speed 0.2 is divided by 1 + 5 * 0.2 = 2 and turns him 30 degrees. AngleDiff then
      // brings the sum back into (-180, 180].
      f.next_body = AngleDiff(f.body + moment / (1.0 + params->get_h_inertia_moment(f.type) * speed), 0.0);
    }
  }
  return f;
}

void SFigure::add(double value, double bound_value, const std::string& line) {
  ++samples;
  values.push_back(value);
  // A bound of zero or less allows no error at all: a positive value gets a huge ratio and sorts
  // to the top, while zero counts as inside. A value exactly on its bound has ratio 1 and is
  // inside as well.
  const double ratio = bound_value > 0.0 ? value / bound_value : (value > 0.0 ? 1e9 : 0.0);
  if (ratio > 1.0) {
    ++outside;
  }
  // Samples outside the bound are stored here, and ones inside it only while fewer than five lines
  // are held.
  if (ratio > 1.0 || worst.size() < 5) {
    worst.emplace_back(ratio, line);
    // Trimming waits until the list exceeds 800 entries and then cuts it to the 400 largest
    // ratios, so the sort runs rarely rather than on every add. The counts and values are
    // untouched by this. Between trims the list is unsorted, so print sorts a copy.
    if (worst.size() > 2 * kWorstKept) {
      std::sort(worst.begin(), worst.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
      worst.resize(kWorstKept);
    }
  }
}

// Finds the figure by name or appends a new one. The bound text is stored only on creation; a
// later call with the same name and another text keeps the first. The returned reference lasts
// only until a call appends another figure, because the vector may then move its elements.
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
  // Sorting pointers orders the report by name without copying the samples or disturbing the
  // stored order, which a const method could not change anyway.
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
                 f.name.c_str(), f.samples, Percentile(f.values, 0.5), Percentile(f.values, 0.95), f.outside,
                 f.samples > 0 ? 100.0 * f.outside / f.samples : 0.0, f.bound.c_str());
    std::vector<std::pair<double, std::string>> w = f.worst;
    std::sort(w.begin(), w.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (std::size_t i = 0; i < w.size() && static_cast<int>(i) < worst_lines; ++i) {
      // The list runs from the largest ratio down, so the first one within its bound ends the
      // listing. The lines stored by add from inside the bound are thereby never printed.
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
  std::fprintf(out, "\ninterception estimates outside their bound, by the first truth that mends them:\n");
  for (const auto& [why, n] : interception_by_cause) {
    std::fprintf(out, "  %6d  %s\n", n, why.c_str());
    // find is used because operator[] would insert a missing key and is not available on a const
    // map. A cause without examples still prints its count, and the end test comes first in the
    // loop condition so that the iterator is not followed in that case.
    const auto e = interception_examples.find(why);
    for (std::size_t k = 0;
         e != interception_examples.end() && k < e->second.size() && static_cast<int>(k) < worst_lines; ++k) {
      std::fprintf(out, "      %s\n", e->second[k].c_str());
    }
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
  std::fprintf(out, "\nthe same ball velocities by the ball's true distance:\n");
  for (const auto& [d, n] : ball_velocity_by_distance) {
    std::fprintf(out, "  %6d  %s\n", n, d.c_str());
  }
  std::fprintf(out, "\nball in the kickable area (truth), no kick or tackle sent: %d of %d cycles\n",
               unplayed, kickable_cycles);
  for (const auto& [why, n] : unplayed_by_cause) {
    std::fprintf(out, "  %5d  %s\n", n, why.c_str());
  }
  // This list gets ten times the usual allowance: with worst_lines at 5, up to 50 of these cycles
  // are shown.
  for (std::size_t i = 0; i < unplayed_lines.size() && static_cast<int>(i) < 10 * worst_lines; ++i) {
    std::fprintf(out, "    %s\n", unplayed_lines[i].c_str());
  }
}

namespace {

// Both names are used by print_summary and measured by name_width, so a changed wording widens the
// column by itself.
constexpr const char* kCommandsLine = "commands: the replay's differing in body or neck from the recorded";
constexpr const char* kUnplayedLine = "e. ball kickable (truth), no kick or tackle sent";

}  // namespace

// The two fixed lines count as well as the figures, since print_summary puts them in the same
// column. To line up several players' summaries, the largest of their widths has to be passed to
// all of them.
std::size_t SMatchFigures::name_width() const {
  std::size_t width = std::max(std::strlen(kCommandsLine), std::strlen(kUnplayedLine));
  for (const SFigure& f : figures) {
    width = std::max(width, f.name.size());
  }
  return width;
}

void SMatchFigures::print_summary(std::FILE* out, const std::string& who, std::size_t name_width) const {
  // The * in the format takes an int, so the size has to be converted before it is passed through
  // the variable arguments.
  const int width = static_cast<int>(name_width);
  // The median and percentile columns are filled with empty strings because these are counts
  // without sample values. With 200 cycles compared and 190 equal in body and neck, the line shows
  // 10 outside and 5.0 %.
  std::fprintf(out, "%-10s %-*s %7d %8s %8s %7d %5.1f%%\n", who.c_str(), width, kCommandsLine, compared, "",
               "", compared - body_equal, compared > 0 ? 100.0 * (compared - body_equal) / compared : 0.0);
  std::vector<const SFigure*> sorted;
  for (const SFigure& f : figures) {
    sorted.push_back(&f);
  }
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const SFigure* a, const SFigure* b) { return a->name < b->name; });
  for (const SFigure* f : sorted) {
    std::fprintf(out, "%-10s %-*s %7d %8.3f %8.3f %7d %5.1f%%\n", who.c_str(), width, f->name.c_str(),
                 f->samples, Percentile(f->values, 0.5), Percentile(f->values, 0.95), f->outside,
                 f->samples > 0 ? 100.0 * f->outside / f->samples : 0.0);
  }
  std::fprintf(out, "%-10s %-*s %7d %8s %8s %7d %5.1f%%\n", who.c_str(), width, kUnplayedLine,
               kickable_cycles, "", "", unplayed,
               kickable_cycles > 0 ? 100.0 * unplayed / kickable_cycles : 0.0);
}

// Counts are added and texts are appended with the prefix, so a line can still be traced to its
// player. The other object must not be this one, because the loops append to containers they would
// then be walking through.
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
  for (const auto& [why, n] : other.interception_by_cause) {
    interception_by_cause[why] += n;
  }
  for (const auto& [why, lines] : other.interception_examples) {
    for (const std::string& l : lines) {
      interception_examples[why].push_back(prefix + " " + l);
    }
  }
  for (const auto& [why, n] : other.ball_velocity_by_cause) {
    ball_velocity_by_cause[why] += n;
  }
  for (const auto& [d, n] : other.ball_velocity_by_distance) {
    ball_velocity_by_distance[d] += n;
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
    // The reference is taken anew for each figure, since the lookup may append and move the
    // earlier ones. If the name already exists here, its own bound text stays.
    SFigure& mine = figure(f.name, f.bound);
    mine.samples += f.samples;
    mine.outside += f.outside;
    // The raw values are pooled, so the percentiles printed later are those of all the samples
    // together, not an average of the players' percentiles.
    mine.values.insert(mine.values.end(), f.values.begin(), f.values.end());
    for (const auto& w : f.worst) {
      // The lists are joined without trimming, so a merged figure can hold more than the 800
      // entries add allows.
      mine.worst.emplace_back(w.first, prefix + " " + w.second);
    }
  }
}

void PrintTrace(std::FILE* out, const std::vector<SCycleFacts>& cycles, const STruth& truth,
                const SMeasureOptions& o, int from, int to) {
  const char side = o.own_side;
  for (const SCycleFacts& f : cycles) {
    // Both ends of the range are included, and all the steps that share a time are printed.
    if (f.cycle.time < from || f.cycle.time > to) {
      continue;
    }
    const STruthStep* s = truth.at(f.cycle.time, f.cycle.sub);
    std::fprintf(out, "== %d.%d  opened %.1f ms closed +%.1f ms %s  mode %s\n", f.cycle.time, f.cycle.sub,
                 f.cycle.opened_ms, f.cycle.closed_ms - f.cycle.opened_ms,
                 f.cycle.decided ? "decided" : "NO DECISION", CZorvStatics::playModeTable[f.mode].name);
    // A cycle without a truth step still gets its block; only the truth line and the two player
    // lists are left out.
    if (s != nullptr) {
      const STruthPlayer* me = s->find(side, o.unum);
      std::fprintf(out, "  truth %s  [%s]\n", TruthLine(*s, me, side).c_str(), s->mode.c_str());
      const SXY ball = OwnFrame(side, s->ball_x, s->ball_y);
      std::string near;
      for (const STruthPlayer& t : s->players) {
        const SXY tp = OwnFrame(side, t.x, t.y);
        // Takes players of both teams within 20 of the ball's true place, except the replayed
        // player, who is already in the truth line. The distance uses the truth alone, so a player
        // the model has lost is still listed, with "m-".
        if (Dist(tp, ball) <= 20.0 && !(t.side == side && t.unum == o.unum)) {
          const SModelPlayer& m = t.side == side ? f.tmates[t.unum - 1] : f.opps[t.unum - 1];
          near += Format(" %s%d t(%.1f %.1f)%s", t.side == side ? "T" : "O", t.unum, tp.x, tp.y,
                         m.known ? Format(" m(%.1f %.1f s%d)", m.pos.x, m.pos.y,
                                          m.seen == UNKNOWN_TIME ? -1 : f.cycle.time - m.seen)
                                       .c_str()
                                 : " m-");
        }
      }
      std::fprintf(out, "  near the ball:%s\n", near.c_str());
      std::string theirs;
      // Opponents are listed again without the distance limit and with the model's visibility, so
      // the far ones that can set the offside line are shown too.
      for (const STruthPlayer& t : s->players) {
        if (t.side == side) {
          continue;
        }
        const SXY tp = OwnFrame(side, t.x, t.y);
        const SModelPlayer& m = f.opps[t.unum - 1];
        theirs += Format(" O%d t(%.1f %.1f)%s", t.unum, tp.x, tp.y,
                         m.known ? Format(" m(%.1f %.1f s%d v%d)", m.pos.x, m.pos.y,
                                          m.seen == UNKNOWN_TIME ? -1 : f.cycle.time - m.seen, m.visibility)
                                       .c_str()
                                 : " m-");
      }
      std::fprintf(out, "  opponents:%s\n", theirs.c_str());
    }
    std::fprintf(out, "  model %s vel(%.2f %.2f) visible%d area %.3f type %d stamina %.0f\n",
                 ModelLine(f).c_str(), f.self_vel.x, f.self_vel.y, f.ball_visible ? 1 : 0, f.kickable_area,
                 f.type, f.stamina);
    // The line is built piece by piece and ended once below, so the command, kick and prediction
    // appear only when the cycle had them. An undecided cycle skips it all, because its fields
    // hold only defaults.
    if (f.cycle.decided) {
      std::fprintf(out, "  choice %s%s with_ball%d result %d  T%d(%d) O%d(%d) offside %.1f",
                   CZorvPlay::play_choice_name(static_cast<CZorvPlay::_PlayChoice>(f.choice)),
                   f.faced_ball ? "+face_ball" : "", f.with_ball ? 1 : 0, f.with_ball_result,
                   f.first_tmate + 1, f.tmate_cycles, f.first_opp + 1, f.opp_cycles, f.opp_offside_line);
      if (f.body_command != 0) {
        std::fprintf(out, "  array %s(%.1f %.1f)", KindName(f.body_command), f.power, f.dir);
      }
      if (f.kick) {
        std::fprintf(out, "  kick for v(%.2f %.2f)", f.kick_vel.x, f.kick_vel.y);
      }
      if (f.predicted) {
        std::fprintf(out, "  next self (%.2f %.2f) body %.0f", f.next_self.x, f.next_self.y, f.next_body);
      }
      std::fprintf(out, "\n");
    }
    std::fprintf(out, "  sent     %s\n", Joined(f.cycle.sent).c_str());
    // RecordedCommands may answer from the server's log here, while the send time comes from the
    // cycle itself.
    std::fprintf(out, "  recorded %s (%.1f ms after the sense_body)\n",
                 Joined(RecordedCommands(f, o)).c_str(), f.cycle.recorded_send_after_ms);
  }
}

}  // namespace truth
