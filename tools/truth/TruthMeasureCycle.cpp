// The figures of each replayed cycle against the record's step, summed over a match.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "decision/play/ZorvPlay.h"
#include "decision/positions/ZorvCalculatePositions.h"
#include "frame/ZorvTypes.h"
#include "tools/truth/TruthMeasure.h"
#include "tools/truth/TruthMeasureCycle.h"
#include "tools/truth/TruthMeasureLines.h"
#include "tools/truth/TruthSightings.h"
#include "world_model/ZorvWorldModelRecords.h"

namespace truth {

namespace {

SBounds BoundsOf(const STruthParams& p) {
  SBounds b;
  b.q_moving = p.quantize_step;
  b.q_flag = p.quantize_step_l;
  b.player_rand = p.player_rand;
  b.ball_rand = p.ball_rand;
  return b;
}

bool HasCommand(const std::vector<std::string>& texts, const char* name) {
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
std::string BodyAndNeck(const std::vector<std::string>& texts) {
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

// Commands: the replay's against the recorded ones (at is the cycle's "TIME.SUB");
// *last_differed says whether the cycle before differed in body or neck.
void CompareCommands(const SCycleFacts& f, const std::vector<std::string>& recorded, const std::string& at,
                     const SMeasureOptions& o, bool* last_differed, SMatchFigures* out) {
  if (f.cycle.decided &&
      (!f.cycle.recorded.empty() || o.server_commands.count({f.cycle.time, f.cycle.sub}) > 0)) {
    ++out->compared;
    const bool equal = Joined(f.cycle.sent) == Joined(recorded);
    const bool body_equal = BodyAndNeck(f.cycle.sent) == BodyAndNeck(recorded);
    out->equal += equal ? 1 : 0;
    out->body_equal += body_equal ? 1 : 0;
    if (!body_equal) {
      std::string why;
      if (*last_differed) {
        why = "follows a cycle that differed (the model's own commands differ)";
      } else if (f.cycle.arrived_before_recorded_send > 0) {
        why = "a datagram arrived while the recorded decision ran (its receive thread filed it meanwhile)";
      } else if (f.cycle.recorded_send_after_ms > 90.0) {
        why = "the recorded decision sent after the kick search's budget (90 ms): the clock cut its search";
      } else if (BodyCommandOf(Joined(f.cycle.sent)).substr(0, 5) !=
                 BodyCommandOf(Joined(recorded)).substr(0, 5)) {
        why = "another body command";
      } else {
        why = "the same body command, other values";
      }
      out->differences[why]++;
      if (out->difference_lines.size() < 200 && !*last_differed) {
        out->difference_lines.push_back(
            Format("%s sent %.0f ms after the sense_body: replay %s | recorded %s", at.c_str(),
                   f.cycle.recorded_send_after_ms, BodyAndNeck(f.cycle.sent).c_str(),
                   BodyAndNeck(recorded).c_str()));
      }
    }
    *last_differed = !body_equal;
  } else if (f.cycle.decided) {
    *last_differed = false;
  } else if (!recorded.empty() && !BodyCommandOf(Joined(recorded)).empty()) {
    out->differences["the replay made no decision where the recorded program sent a body command"]++;
  }
}

// a. The own position and body direction; *turned_since_see is the degrees the body
// was turned since the last see.
void MeasureSelf(const SCycleFacts& f, const SCycleRecord& r, const std::string& see_self,
                 double* turned_since_see, SMatchFigures* out) {
  if (f.self_known) {
    const int age = f.self_seen == UNKNOWN_TIME ? 99 : f.cycle.time - f.self_seen;
    const double speed = std::hypot(r.me.vx, r.me.vy);
    const double bound = r.b.self_at_see() + age * r.b.player_rand * std::max(speed, 0.1);
    out->figure("a. self position (m)", see_self + ", plus player_rand x speed a cycle since the see")
        .add(Dist(f.self, r.true_self), bound, r.line_base);
    if (f.self_seen == f.cycle.time) {
      *turned_since_see = 0.0;
    }
    out->figure(
           "a. self body direction (degrees)",
           "1.5 degrees (the seen line's direction to half a degree, less the sense_body's neck angle, a "
           "whole number of degrees up to 1 off), plus 10 % of every turn since the see (the server's turn "
           "noise)")
        .add(std::fabs(AngleDiff(f.body, r.true_body)), 1.5 + 0.1 * *turned_since_see,
             r.line_base + Format(" | turned %.0f since the see", *turned_since_see));
  }
}

// What set a ball velocity outside its bound: the model's source, when it set it
// (this cycle or carried, then predicted, since), and whether the ball was seen in
// this cycle.
std::string BallVelocityCause(const SCycleFacts& f) {
  std::string source;
  switch (f.ball_vel_source) {
    case BALL_VEL_SEEN_CHANGES:
      source = "a see's distance and direction changes";
      break;
    case BALL_VEL_SEEN_DISPLACEMENT:
      source = "a close ball's move between two sees";
      break;
    case BALL_VEL_SEEN_SIGHTINGS:
      source = "two sightings and the decay";
      break;
    case BALL_VEL_FULLSTATE:
      source = "a fullstate";
      break;
    case BALL_VEL_HEARD:
      source = "a teammate's message (its cycle, predicted on)";
      break;
    case BALL_VEL_OWN_TOUCH:
      source = "the own kick, tackle or catch";
      break;
    case BALL_VEL_REBOUND:
      source = "a felt collision's rebound";
      break;
    case BALL_VEL_STOPPED_AT_OPPONENT:
      source = "stopped: the model's ball in an opponent's kickable area";
      break;
    case BALL_VEL_STOPPED_SET_PIECE:
      source = "stopped: a set piece's ball";
      break;
    default:
      source = "never set";
      break;
  }
  // A stop renewed every cycle keeps the time of the first.
  const bool stop =
      f.ball_vel_source == BALL_VEL_STOPPED_AT_OPPONENT || f.ball_vel_source == BALL_VEL_STOPPED_SET_PIECE;
  const int age = f.cycle.time - f.ball_vel_source_time;
  const std::string when = f.ball_vel_source_time == UNKNOWN_TIME ? ""
                           : age <= 0                             ? ", this cycle"
                           : age == 1                             ? ", a cycle ago"
                           : age <= 5                             ? ", 2-5 cycles ago"
                                                                  : ", 6+ cycles ago";
  const bool seen_now = f.ball_seen == f.cycle.time;
  const bool still = f.ball_vel.x == 0.0 && f.ball_vel.y == 0.0;
  return source + (stop && !when.empty() ? " since" + when.substr(1) : when) +
         (seen_now ? "; the ball seen now" : "; the ball unseen now") + (still ? ", held still" : "");
}

// a. The ball's position and velocity, and what the model did where the velocity
// lies outside its bound.
void MeasureBall(const SCycleFacts& f, const SCycleRecord& r, SMatchFigures* out) {
  if (f.ball_known && f.self_known) {
    const int age = f.ball_seen == UNKNOWN_TIME ? 99 : f.cycle.time - f.ball_seen;
    const double speed = std::hypot(r.true_ball_vel.x, r.true_ball_vel.y);
    const double at_see = r.b.seen_at(r.ball_dist);
    const double vel_bound = 0.011 * r.ball_dist + 0.02 + r.b.ball_rand * speed;
    const double bound = at_see + age * (vel_bound + r.b.ball_rand * speed);
    const std::string bucket = age <= 0 ? "0" : age == 1 ? "1" : age == 2 ? "2" : age <= 5 ? "3-5" : "6+";
    out->figure(
           "a. ball position (m), seen " + bucket + " cycles ago",
           "the see's quantisation at the ball's distance d: d x (exp(quantize_step/2) - 1) + 0.05 m, "
           "direction 0.5 degree x d, the own position's bound; plus a cycle since the see the velocity's "
           "bound and ball_rand x speed")
        .add(Dist(f.ball, r.true_ball), bound, r.line_base);
    if (f.ball_vel_time != UNKNOWN_TIME) {
      const double vel_error = Dist(f.ball_vel, r.true_ball_vel);
      const double vel_limit = vel_bound + (age > 0 ? age * r.b.ball_rand * speed : 0.0);
      out->figure("a. ball velocity (m/cycle)",
                  "distChg quantised to 0.02 x d and dirChg to 0.1 degree: 0.011 x d + 0.02, plus ball_rand "
                  "x speed")
          .add(vel_error, vel_limit, r.line_base);
      if (vel_error > vel_limit) {
        const std::string cause = BallVelocityCause(f);
        out->ball_velocity_by_cause[cause]++;
        out->ball_velocity_by_distance[r.ball_dist < 10.0   ? "ball within 10 m"
                                       : r.ball_dist < 20.0 ? "ball 10-20 m away"
                                       : r.ball_dist < 40.0 ? "ball 20-40 m away"
                                                            : "ball 40 m or more away"]++;
        std::vector<std::string>& examples = out->ball_velocity_examples[cause];
        if (f.play_on && examples.size() < 6) {
          examples.push_back(r.line_base);
        }
      }
    }
  }
}

// a. The other players: their positions, those near the ball the model does not
// hold, and the records seen with the wrong side or number.
void MeasurePlayers(const SCycleFacts& f, const SCycleRecord& r, SMatchFigures* out) {
  // Players of the model against the record; at the own kick, the opponents near
  // the ball it misses, each with where he stands from the kicker (the angle from
  // his body: beyond about 120 degrees a narrow view cannot reach him) and the
  // age and error of his record.
  int missing = 0;
  int opps_missing_at_kick = 0;
  std::string missed_at_kick;
  for (const STruthPlayer& t : r.s.players) {
    if (t.side == r.side && t.unum == r.o.unum) {
      continue;
    }
    const bool ours = t.side == r.side;
    const SModelPlayer& m = ours ? f.tmates[t.unum - 1] : f.opps[t.unum - 1];
    const SXY tp = OwnFrame(r.side, t.x, t.y);
    const double d = Dist(tp, r.true_self);
    if (m.known && m.seen != UNKNOWN_TIME && f.self_known && f.play_on) {
      const int age = f.cycle.time - m.seen;
      const std::string bucket = age <= 0    ? "0"
                                 : age <= 2  ? "1-2"
                                 : age <= 5  ? "3-5"
                                 : age <= 10 ? "6-10"
                                             : "11+";
      out->figure(std::string("a. ") + (ours ? "teammate" : "opponent") + " position (m, play_on), seen " +
                      bucket + " cycles ago",
                  "the see's quantisation at his distance d (as the ball's), plus player_speed_max (1.05) a "
                  "cycle "
                  "since the see")
          .add(Dist(m.pos, tp), r.b.seen_at(d) + 1.05 * age,
               r.line_base + Format(" | %c%d t(%.1f %.1f) m(%.1f %.1f) vis%d", t.side, t.unum, tp.x, tp.y,
                                    m.pos.x, m.pos.y, m.visibility));
    }
    const bool near_ball = Dist(tp, r.true_ball) <= 20.0;
    if (near_ball && f.play_on) {
      // Held: his own record within 5 m, or any record of his side within 2 m.
      bool held = m.known && Dist(m.pos, tp) <= 5.0;
      for (int k = 0; k < 11 && !held; ++k) {
        const SModelPlayer& o2 = ours ? f.tmates[k] : f.opps[k];
        held = o2.known && Dist(o2.pos, tp) <= 2.0 && !(ours && k == r.o.unum - 1);
      }
      missing += held ? 0 : 1;
      if (!held && !ours && f.kick) {
        ++opps_missing_at_kick;
        const double from_body =
            AngleDiff(std::atan2(tp.y - r.true_self.y, tp.x - r.true_self.x) * 180.0 / M_PI, r.true_body);
        missed_at_kick += Format(" %c%d %.1f m at %.0f, seen %d ago, off %.1f m;", t.side, t.unum, d,
                                 from_body, m.known && m.seen != UNKNOWN_TIME ? f.cycle.time - m.seen : -1,
                                 m.known ? Dist(m.pos, tp) : -1.0);
      }
    }
  }
  if (f.play_on && f.kick) {
    out->figure("a. at the own kick: opponents within 20 m of the ball the model does not hold",
                "0: as the players near the ball, in the cycles the player kicks; each missed one with his "
                "distance and direction from the kicker's body, the cycles since his record was seen and its "
                "error")
        .add(opps_missing_at_kick, 0.5, r.line_base + " | missing" + missed_at_kick);
  }
  if (f.play_on) {
    out->figure(
           "a. players within 20 m of the ball the model does not hold (per cycle)",
           "0: every player within 20 m of the ball is in view of someone of ours within a few cycles; a "
           "player is held by his record within 5 m, or any record of his side within 2 m")
        .add(missing, 0.5, r.line_base + Format(" | missing %d", missing));
  }
  // Side or number wrong: a record seen this cycle that holds another player's
  // sighting. The see says whose each of its objects is (its quantised distance and
  // direction from the true self, its names and its order); a record no object lands
  // on is judged by the true player nearest to it. That nearest player alone is the
  // second figure: within the see's rounding he is often another than the one seen.
  std::vector<SSeenPlayerObject> objects;
  std::vector<std::vector<const STruthPlayer*>> sources;
  const auto see = r.o.sees.find(f.cycle.time);
  if (f.self_known && f.play_on && see != r.o.sees.end() &&
      ReadSeenPlayers(see->second, r.o.team, &objects)) {
    sources = SightingSources(objects, r.s, {r.side, r.o.unum, r.true_self, r.true_body + r.me.neck},
                              r.truth.params.quantize_step);
  }
  const double head = f.body + f.neck;
  for (int sideix = 0; sideix < 2 && f.self_known && f.play_on; ++sideix) {
    for (int k = 0; k < 11; ++k) {
      const SModelPlayer& m = sideix == 0 ? f.tmates[k] : f.opps[k];
      if (!m.known || m.seen != f.cycle.time || (sideix == 0 && k == r.o.unum - 1)) {
        continue;
      }
      const STruthPlayer* nearest = nullptr;
      double best = 1e9;
      for (const STruthPlayer& t : r.s.players) {
        const double d = Dist(OwnFrame(r.side, t.x, t.y), m.pos);
        if (d < best && !(t.side == r.side && t.unum == r.o.unum)) {
          best = d;
          nearest = &t;
        }
      }
      const char want = sideix == 0 ? r.side : r.their;
      const bool other_nearest = nearest != nullptr && (nearest->side != want || nearest->unum != k + 1);
      bool judged = false;
      bool right = false;
      for (std::size_t i = 0; i < objects.size(); ++i) {
        const double a = (objects[i].dir + head) * M_PI / 180.0;
        const SXY at = {f.self.x + objects[i].dist * std::cos(a), f.self.y + objects[i].dist * std::sin(a)};
        if (objects[i].dist < 0.0 || sources[i].empty() || Dist(at, m.pos) > 0.01) {
          continue;
        }
        judged = true;
        for (const STruthPlayer* t : sources[i]) {
          right = right || (t->side == want && t->unum == k + 1);
        }
      }
      const bool wrong = judged ? !right : other_nearest;
      const std::string line =
          r.line_base + Format(" | record %c%d vis%d at (%.1f %.1f), nearest %c%d%s", want, k + 1,
                               m.visibility, m.pos.x, m.pos.y, nearest ? nearest->side : '-',
                               nearest ? nearest->unum : 0, judged ? "" : ", no object of the see on it");
      out->figure("a. players seen this cycle whose side or number is wrong (play_on)",
                  "0: the record holds the sighting of the player it names (whose, the see's distance, "
                  "direction, names and order from the true self say; else the nearest true player)")
          .add(wrong ? 1.0 : 0.0, 0.5, line);
      out->figure("a. players seen this cycle whose nearest true player is another (play_on)",
                  "0: the nearest true player to a record seen this cycle is the one it names (another one "
                  "within the see's rounding counts too)")
          .add(other_nearest ? 1.0 : 0.0, 0.5, line);
    }
  }
}

// b. Own type, stamina, effort.
void MeasureOwnState(const SCycleFacts& f, const SCycleRecord& r, SMatchFigures* out) {
  const int model_type = f.type == 18 ? 0 : f.type;  // the goalie's entry is the default type's
  out->figure("b. own player type wrong", "0: the server's change_player_type names it")
      .add(model_type != r.me.type ? 1.0 : 0.0, 0.5,
           r.line_base + Format(" | type m%d t%d", f.type, r.me.type));
  if (r.me.has_stamina) {
    out->figure("b. stamina (model - record)", "1: sense_body prints the stamina to the unit")
        .add(std::fabs(f.stamina - r.me.stamina), 1.0,
             r.line_base + Format(" | stamina m%.1f t%.1f", f.stamina, r.me.stamina));
    out->figure("b. effort (model - record)", "0.001: sense_body prints the effort to 6 digits")
        .add(std::fabs(f.effort - r.me.effort), 0.001,
             r.line_base + Format(" | effort m%.4f t%.4f", f.effort, r.me.effort));
  }
}

// c. A kick the server executed against the ball's move to the next step: the
// chosen velocity, the push, and the sent command on the true ball.
void MeasureKick(const SCycleFacts& f, const SCycleRecord& r, const std::string& sent, SMatchFigures* out) {
  const STruthParams& params = r.truth.params;
  const SXY moved = OwnFrame(r.side, r.next->ball_x - r.s.ball_x, r.next->ball_y - r.s.ball_y);
  const double dir_diff =
      std::fabs(AngleDiff(std::atan2(r.s.ball_y - r.me.y, r.s.ball_x - r.me.x) * 180.0 / PI, r.me.body)) *
      PI / 180.0;
  const auto size = params.type_player_size.find(r.me.type);
  const double psize = size != params.type_player_size.end() ? size->second : params.player_size;
  const double margin = params.kickable_area(r.me.type) - psize - params.ball_size;
  const double dist_ball = std::max(0.0, r.ball_dist - psize - params.ball_size);
  const double v_ball = std::hypot(r.s.ball_vx, r.s.ball_vy);
  const double m_kick =
      params.type_kick_rand_of(r.me.type) * std::fabs(f.power) / 100.0 *
      ((0.5 + 0.25 * (dir_diff / PI + dist_ball / margin)) + (0.5 + 0.5 * v_ball / (3.0 * 0.94)));
  const double bound = m_kick + r.b.ball_rand * std::hypot(f.kick_vel.x, f.kick_vel.y);
  const bool reach = r.ball_dist <= params.kickable_area(r.me.type);
  // Another player with the ball in his reach (a tackle reaches 2 m ahead) may have
  // kicked or tackled it in the same step (a game record says who; a truth table does not).
  bool contested = false;
  for (const STruthPlayer& t : r.s.players) {
    if (!(t.side == r.side && t.unum == r.o.unum) &&
        (std::hypot(t.x - r.s.ball_x, t.y - r.s.ball_y) <= 2.5 || t.kicked || t.tackled)) {
      contested = true;
    }
  }
  // The sent kick on the true ball, body and distance, as the server pushes it: what
  // is left beyond the noise is the kick's own model (rate, frame, the type's
  // figures), apart from what the belief about the ball adds.
  if (reach && !contested) {
    const double rate = params.kick_power_rate * (1.0 - 0.25 * dir_diff / PI -
                                                  0.25 * dist_ball / params.kickable_margin_of(r.me.type));
    const double push =
        std::min(rate * std::clamp(f.power, params.min_power, params.max_power), params.ball_accel_max);
    const SXY along = OwnFrame(r.side, std::cos((r.me.body + f.dir) * PI / 180.0),
                               std::sin((r.me.body + f.dir) * PI / 180.0));
    const SXY true_vel = OwnFrame(r.side, r.s.ball_vx, r.s.ball_vy);
    SXY pushed = {true_vel.x + push * along.x, true_vel.y + push * along.y};
    const double speed = std::hypot(pushed.x, pushed.y);
    if (speed > params.ball_speed_max) {
      pushed = {pushed.x * params.ball_speed_max / speed, pushed.y * params.ball_speed_max / speed};
    }
    out->figure(
           "c. kick, the sent command on the true ball and body against the next step (in kick noise "
           "bounds)",
           "1: as the chosen ball velocity's bound; the push kick_power_rate x power x (1 - 0.25 x "
           "direction/180 - 0.25 x distance/kickable_margin(type)) onto the true ball, at most "
           "ball_accel_max, the speed at most ball_speed_max")
        .add(Dist(pushed, moved) / std::max(bound, 1e-3), 1.0,
             r.line_base + Format(" | %s pushed v(%.2f %.2f) moved (%.2f %.2f)", sent.c_str(), pushed.x,
                                  pushed.y, moved.x, moved.y));
  }
  out->figure(contested
                  ? "c. kick, another player at the ball: chosen ball velocity against the next step (in "
                    "kick noise bounds)"
                  : "c. kick: chosen ball velocity against the next step (in kick noise bounds)",
              "1: kick_rand(type) x power/100 x (position and speed factors, the record's) plus ball_rand x "
              "speed; the ball's move from this step to the next is its velocity after the kick")
      .add(Dist(f.kick_vel, moved) / std::max(bound, 1e-3), 1.0,
           r.line_base + Format(" | %s chosen v(%.2f %.2f) moved (%.2f %.2f)%s", sent.c_str(), f.kick_vel.x,
                                f.kick_vel.y, moved.x, moved.y, reach ? "" : " BALL NOT IN REACH"));
  if (!contested && reach) {
    // The push alone, without the ball's own velocity: the decision's (its
    // chosen velocity less the model's ball velocity) against the record's
    // (the move less the true velocity before the step's decay). A fault of
    // the kick's rate, frame or direction shows here; a belief of the ball's
    // velocity does not.
    const SXY v = {r.true_ball_vel.x, r.true_ball_vel.y};
    const SXY push_true = {moved.x - v.x, moved.y - v.y};
    const SXY push_model = {f.kick_vel.x - f.ball_vel.x, f.kick_vel.y - f.ball_vel.y};
    out->figure("c. kick: the decision's push against the record's (in kick noise bounds)",
                "1: as the kick's velocity, the ball's own velocity taken out of both")
        .add(Dist(push_model, push_true) / std::max(bound, 1e-3), 1.0,
             r.line_base + Format(" | %s push chosen (%.2f %.2f) done (%.2f %.2f)", sent.c_str(),
                                  push_model.x, push_model.y, push_true.x, push_true.y));
  }
}

// c. A dash or turn the server executed: the predicted own move and turn against
// the player's in the next step (me_next).
void MeasureOwnMove(const SCycleFacts& f, const SCycleRecord& r, const std::string& sent,
                    const STruthPlayer& me_next, SMatchFigures* out) {
  const SXY tn = OwnFrame(r.side, me_next.x, me_next.y);
  const SXY step_true = {tn.x - r.true_self.x, tn.y - r.true_self.y};
  const SXY step_pred = {f.next_self.x - f.self.x, f.next_self.y - f.self.y};
  const double speed = std::hypot(step_true.x, step_true.y);
  const std::string what = f.body_command == COMMAND_DASH ? "dash" : "turn";
  out->figure("c. " + what + ": predicted own move against the next step (m)",
              "player_rand x speed (the move's noise) + 0.02 (the own velocity's print to 0.01 a component)")
      .add(Dist(step_pred, step_true), r.b.player_rand * speed + 0.02,
           r.line_base + Format(" | %s predicted step (%.2f %.2f) true (%.2f %.2f)", sent.c_str(),
                                step_pred.x, step_pred.y, step_true.x, step_true.y));
  if (f.body_command == COMMAND_TURN) {
    const double true_turn = AngleDiff(OwnFrameAngle(r.side, me_next.body), r.true_body);
    const double want = AngleDiff(f.next_body, f.body);
    out->figure(
           "c. turn: the turn the model expects of the sent moment against the body's turn in the "
           "record (degrees)",
           "10 % of the turn (the server's turn noise: the moment times 1 + U(-0.1, 0.1)) + 1 degree")
        .add(std::fabs(AngleDiff(want, true_turn)), 0.1 * std::fabs(want) + 1.0,
             r.line_base + Format(" | %s expected %.1f turned %.1f (array angle %.1f)", sent.c_str(), want,
                                  true_turn, f.dir));
  }
}

// Whether an estimate puts the record's first first, and within the cycles' bound.
// c. A kick the server got with the ball out of the kicker's reach: a kick at
// a ball the model held at its feet.
void MeasureKickOutOfReach(const SCycleFacts& f, const SCycleRecord& r, SMatchFigures* out) {
  const std::vector<std::string>& got = r.recorded.empty() ? f.cycle.sent : r.recorded;
  if (r.s.mode == "play_on" && HasCommand(got, "kick")) {
    const double area = r.truth.params.kickable_area(r.me.type);
    out->figure("c. kicks sent with the ball out of the kickable area (truth)",
                "0: the server ignores a kick at a ball beyond player_size + ball_size + "
                "kickable_margin(type)")
        .add(r.ball_dist > area ? 1.0 : 0.0, 0.5,
             r.line_base + Format(" | true distance %.2f, area %.3f, model distance %.2f | %s", r.ball_dist,
                                  area, Dist(f.self, f.ball), BodyCommandOf(Joined(got)).c_str()));
  }
}

// e. The ball in the kickable area, and no kick or tackle: by what the model and
// the decision did.
void MeasureUnplayed(const SCycleFacts& f, const SCycleRecord& r, SMatchFigures* out) {
  const bool kickable = r.ball_dist <= r.truth.params.kickable_area(r.me.type);
  if (kickable && r.s.mode == "play_on" && f.play_on) {
    ++out->kickable_cycles;
    const bool played = HasCommand(r.recorded.empty() ? f.cycle.sent : r.recorded, "kick") ||
                        HasCommand(r.recorded.empty() ? f.cycle.sent : r.recorded, "tackle") ||
                        HasCommand(r.recorded.empty() ? f.cycle.sent : r.recorded, "catch");
    if (!played) {
      ++out->unplayed;
      const double model_dist = Dist(f.self, f.ball);
      const bool model_kickable = f.self_known && f.ball_known && model_dist <= f.kickable_area;
      std::string cause;
      if (!f.cycle.decided) {
        cause = "no decision in the replay (the cycle did not close in time)";
      } else if (!model_kickable && f.self_known && f.ball_known &&
                 model_dist <= r.truth.params.kickable_area(r.me.type)) {
        cause =
            "the model held the ball beyond its own kickable area but within the type's true one (the area "
            "rounded down)";
      } else if (!model_kickable) {
        cause = "the model held the ball out of reach";
      } else if (!f.with_ball && !f.ball_visible) {
        cause = "the model held it in reach, the with-ball test refused it: the ball not visible this cycle";
      } else if (!f.with_ball) {
        cause =
            "the model held it in reach, the with-ball test refused it (another teammate nearer, a fault, "
            "a "
            "second touch)";
      } else {
        const char* const name = kick_result_name(f.with_ball_result);
        const std::string result = name != nullptr ? name : "-";
        const std::string body = BodyCommandOf(Joined(f.cycle.sent));
        cause = std::string("with the ball, the decision chose ") +
                CZorvPlay::play_choice_name(static_cast<CZorvPlay::_PlayChoice>(f.choice)) + " (" + result +
                ") and sent " +
                (body.empty() ? std::string("no body command") : body.substr(1, body.find(' ') - 1));
      }
      out->unplayed_by_cause[cause]++;
      out->unplayed_lines.push_back(
          r.line_base +
          Format(" | model d%.2f area %.2f visible%d with_ball%d choice %s | sent %s | recorded %s | %s",
                 model_dist, f.kickable_area, f.ball_visible ? 1 : 0, f.with_ball ? 1 : 0,
                 CZorvPlay::play_choice_name(static_cast<CZorvPlay::_PlayChoice>(f.choice)),
                 BodyCommandOf(Joined(f.cycle.sent)).c_str(), BodyCommandOf(Joined(r.recorded)).c_str(),
                 cause.c_str()));
      out->figure("e. kickable (truth), no kick or tackle: model distance to the ball - true distance (m)",
                  "the ball's position bound at its distance")
          .add(std::fabs(model_dist - r.ball_dist), r.b.seen_at(r.ball_dist),
               r.line_base +
                   Format(" | model d%.2f area %.2f visible%d with_ball%d choice %s | sent %s | recorded %s",
                          model_dist, f.kickable_area, f.ball_visible ? 1 : 0, f.with_ball ? 1 : 0,
                          CZorvPlay::play_choice_name(static_cast<CZorvPlay::_PlayChoice>(f.choice)),
                          BodyCommandOf(Joined(f.cycle.sent)).c_str(),
                          BodyCommandOf(Joined(r.recorded)).c_str()));
    }
  }
}

// The second largest of xs (at least two).
double SecondLargest(std::vector<double> xs) {
  std::sort(xs.rbegin(), xs.rend());
  return xs[1];
}

// f. The offside line: the second-last opponent or the ball beyond him, never
// behind the halfway line. Its bound is the line a model would hold with every
// opponent and the ball seen this cycle: each seen anywhere within the see's error
// at his own distance from us, the line lies between the line of them all at the
// near ends and at the far ends of their errors (plus 0.5 m).
void MeasureOffside(const SCycleFacts& f, const SCycleRecord& r, SMatchFigures* out) {
  if (f.cycle.decided && f.play_on) {
    std::vector<double> xs, near, far;
    for (const STruthPlayer& t : r.s.players) {
      if (t.side == r.their) {
        const SXY p = OwnFrame(r.side, t.x, t.y);
        const double e = r.b.seen_at(Dist(p, r.true_self));
        xs.push_back(p.x);
        near.push_back(p.x - e);
        far.push_back(p.x + e);
      }
    }
    if (xs.size() >= 2) {
      const double ball_e = r.b.seen_at(r.ball_dist);
      const double line = std::max({SecondLargest(xs), r.true_ball.x, 0.0});
      const double low = std::max({SecondLargest(near), r.true_ball.x - ball_e, 0.0});
      const double high = std::max({SecondLargest(far), r.true_ball.x + ball_e, 0.0});
      // The record that sets the model's line, when one lies on it.
      int setter = -1;
      for (int k = 0; k < 11; ++k) {
        if (f.opps[k].known && std::fabs(f.opps[k].pos.x - f.opp_offside_line) < 1e-6) {
          setter = k;
        }
      }
      const SModelPlayer* held = setter >= 0 ? &f.opps[setter] : nullptr;
      const int setter_age = held != nullptr && held->seen != UNKNOWN_TIME ? f.cycle.time - held->seen : -1;
      const double bound = (f.opp_offside_line > line ? high - line : line - low) + 0.5;
      const double error = std::fabs(f.opp_offside_line - line);
      std::string setter_line =
          Format(" | line m%.2f t%.2f (%.2f..%.2f)", f.opp_offside_line, line, low, high);
      if (held != nullptr) {
        setter_line += Format(", set by O%d seen %d cycles ago, held at (%.1f %.1f) vis%d", setter + 1,
                              setter_age, held->pos.x, held->pos.y, held->visibility);
        if (const STruthPlayer* truly = r.s.find(r.their, setter + 1); truly != nullptr) {
          const SXY at = OwnFrame(r.side, truly->x, truly->y);
          setter_line += Format(", truly at (%.1f %.1f)", at.x, at.y);
        }
      }
      out->figure(
             "f. offside line (m)",
             "the line of every opponent and the ball seen this cycle, each within the see's quantisation "
             "at his own distance from us, plus 0.5 m")
          .add(error, bound, r.line_base + setter_line);
      if (error > bound) {
        out->offside_by_cause[held == nullptr ? "the line at the ball or the halfway line"
                              : held->visibility == VISIBILITY_LOST
                                  ? "set by an opponent a later see missed (lost)"
                              : setter_age > 10 ? "set by an opponent last seen more than 10 cycles ago"
                                                : "set by an opponent seen within 10 cycles"]++;
      }
    }
  }
}

}  // namespace

SMatchFigures Measure(const std::vector<SCycleFacts>& cycles, const STruth& truth, const SMeasureOptions& o) {
  SMatchFigures out;
  const SBounds b = BoundsOf(truth.params);
  const char side = o.own_side;
  const char their = side == 'l' ? 'r' : 'l';
  const std::string see_self = Format(
      "%.2f m: a see's flags within 20 m, their distances quantised in the log by quantize_step_l %.2f and "
      "rounded to 0.1 m, directions rounded to 1 degree",
      b.self_at_see(), b.q_flag);
  bool last_differed = false;
  double turned_since_see = 0.0;  // degrees the own body was turned since the last see
  for (const SCycleFacts& f : cycles) {
    ++out.cycles;
    out.decided += f.cycle.decided ? 1 : 0;
    const STruthStep* s = truth.at(f.cycle.time, f.cycle.sub);
    const std::vector<std::string> recorded = RecordedCommands(f, o);
    const std::string at = Format("%d.%d", f.cycle.time, f.cycle.sub);
    CompareCommands(f, recorded, at, o, &last_differed, &out);
    if (s == nullptr) {
      continue;
    }
    const STruthPlayer* me = s->find(side, o.unum);
    if (me == nullptr) {
      continue;
    }
    const SXY true_self = OwnFrame(side, me->x, me->y);
    const SXY true_ball = OwnFrame(side, s->ball_x, s->ball_y);
    const SCycleRecord r = {
        .truth = truth,
        .o = o,
        .b = b,
        .side = side,
        .their = their,
        .s = *s,
        .next = truth.after(f.cycle.time, f.cycle.sub),
        .me = *me,
        .recorded = recorded,
        .true_self = true_self,
        .true_ball = true_ball,
        .true_ball_vel = OwnFrame(side, s->ball_vx, s->ball_vy),
        .true_body = OwnFrameAngle(side, me->body),
        .ball_dist = Dist(true_self, true_ball),
        .line_base = at + " " + s->mode + " " + TruthLine(*s, me, side) + " | " + ModelLine(f)};
    MeasureSelf(f, r, see_self, &turned_since_see, &out);
    MeasureBall(f, r, &out);
    MeasurePlayers(f, r, &out);
    MeasureOwnState(f, r, &out);
    // c. Kicks, dashes, turns against the next step. Only where the server executed
    // the body command the replay chose: where the recorded program sent another,
    // the record shows that one's effect.
    const std::string sent = BodyCommandOf(Joined(f.cycle.sent));
    const bool executed = recorded.empty() || BodyCommandOf(Joined(recorded)) == sent;
    if (r.next != nullptr && f.cycle.decided && executed) {
      if (f.kick && s->mode == r.next->mode) {
        MeasureKick(f, r, sent, &out);
      }
      const STruthPlayer* me_next = r.next->find(side, o.unum);
      if (f.predicted && me_next != nullptr && s->mode == r.next->mode) {
        MeasureOwnMove(f, r, sent, *me_next, &out);
      }
    }
    if (f.cycle.decided && f.body_command == COMMAND_TURN) {
      turned_since_see += std::fabs(AngleDiff(f.next_body, f.body));
    }
    MeasureInterception(f, r, &out);
    MeasureKickOutOfReach(f, r, &out);
    MeasureUnplayed(f, r, &out);
    MeasureOffside(f, r, &out);
  }
  return out;
}

}  // namespace truth
