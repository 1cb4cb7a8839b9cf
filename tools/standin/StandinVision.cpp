// The stand-in's game: the texts of sense_body, see and see_global.
#include <algorithm>
#include <cmath>

#include "tools/standin/StandinGame.h"
#include "tools/standin/StandinLandmarks.h"
#include "tools/standin/StandinText.h"

namespace standin {

namespace {

// Builds the sensor messages as text from the state of the field and the clients, changing
// neither. A player's slot indexes both clients_ and field_, so the ids passed in must be player
// slots. SenseBodyText describes the player itself; SeeText lists landmarks, ball, other players
// and lines relative to the direction of its face; SeeGlobalText gives positions in the pitch's
// own frame. No random noise is added, so the same state gives the same text.
constexpr double kRad = 1.0 / kDeg;  // one radian in degrees
// Objects further than the pitch diagonal are not reported.
constexpr double kMaxSeeDistance = 125.1;
// Without noise, the information dropped with distance is dropped at the distance where
// the server drops it half of the time.
constexpr double kChangeDropDistance = 30;  // flags, goals, ball: distChg and dirChg
constexpr double kUnumDropDistance = 30;    // players: unum, changes and directions
constexpr double kTeamDropDistance = 50;    // players: team

double DirOf(double dx, double dy) {
  // atan2 gives 0 for two coinciding points, so the direction is defined even at distance 0.
  return std::atan2(dy, dx) * kRad;
}

// Directions are sent as integers: rint, half to even.
long RoundInt(double deg) {
  return static_cast<long>(RoundEven(deg));
}

void AppendQuoted(std::string& out, const std::string& s) {
  out += '"';
  out += s;
  out += '"';
}

// "X Y VX VY" of an object in see_global (global frame, without noise).
void AppendPosVel(std::string& out, SVector pos, SVector vel) {
  AppendNumber(out, pos.x);
  out += ' ';
  AppendNumber(out, pos.y);
  out += ' ';
  AppendNumber(out, vel.x);
  out += ' ';
  AppendNumber(out, vel.y);
}

// An object's " DIST DIR" in a see (degrees relative to the face); low quality sends
// the direction only.
void AppendDistDir(std::string& out, bool high, double dist, long dir) {
  if (high) {
    out += ' ';
    AppendNumber(out, dist);
  }
  out += ' ';
  AppendInt(out, dir);
}

// An object's " DISTCHG DIRCHG": rel the object's position and rvel its velocity, both
// relative to the seer, d = |rel| > 0, qd the quantised distance.
void AppendChanges(std::string& out, double qd, double d, SVector rel, SVector rvel) {
  // The unit vector towards the object. The division is why callers must rule out d = 0.
  double ex = rel.x / d;
  double ey = rel.y / d;
  // The speed along the line of sight is divided by the distance before it is quantised, then
  // scaled back by qd. With d = qd = 20 and 0.5 straight away from the seer, 0.025 becomes 0.02
  // and distChg is 0.4.
  double distChg = qd * Quantize((rvel.x * ex + rvel.y * ey) / d, 0.02);
  // The sideways speed over the distance is an angle in radians per step, turned into degrees. At
  // d = 20 a sideways 0.5 gives 1.432, sent as 1.4.
  double dirChg = Quantize(kRad * (rvel.y * ex - rvel.x * ey) / d, 0.1);
  out += ' ';
  AppendNumber(out, distChg);
  out += ' ';
  AppendNumber(out, dirChg);
}

// The lines of a see from pos, facing face (degrees): the one the centre ray of the view
// meets from the front (two when off the pitch).
void AppendSeenLines(std::string& t, SVector pos, double face, bool high) {
  struct SLine {
    const char* name;
    bool vertical;  // x = c
    double c;
    double normal;  // outward normal, degrees
  };
  static constexpr SLine kLines[4] = {{"(l l)", true, -52.5, 180},
                                      {"(l r)", true, 52.5, 0},
                                      {"(l t)", false, -34, -90},
                                      {"(l b)", false, 34, 90}};
  bool inside = std::fabs(pos.x) < 52.5 && std::fabs(pos.y) < 34;
  int maxLines = inside ? 1 : 2;
  int lines = 0;
  // kRad is degrees per radian, so dividing by it turns degrees into radians.
  double fx = std::cos(face / kRad);
  double fy = std::sin(face / kRad);
  for (const SLine& l : kLines) {
    if (lines >= maxLines) {
      break;
    }
    double normal = l.normal;
    // Tells whether the seer is on the outer side of this line. The normal is then turned round,
    // so that a player outside looking in also meets the line from the front: at x = 60 facing
    // 180, the right line's normal becomes 180 and s is 0.
    double beyond =
        l.vertical ? (l.c > 0 ? pos.x > l.c : pos.x < l.c) : (l.c > 0 ? pos.y > l.c : pos.y < l.c);
    if (beyond) {
      normal += 180;
    }
    double s = NormalizeDeg(normal - face);
    // At 90 degrees or more the view runs parallel to the line or away from it. Passing this test
    // also keeps cos(s) positive for the distance below.
    if (std::fabs(s) >= 90) {
      continue;
    }
    // Where the centre ray meets the line.
    double along;
    double p;
    if (l.vertical) {
      if (std::fabs(fx) < 1e-12) {
        continue;
      }
      along = (l.c - pos.x) / fx;
      // A negative value puts the meeting point behind the seer; the second test demands that it
      // lies on the line's actual length, not on its extension.
      if (along < 0 || std::fabs(pos.y + along * fy) > 34) {
        continue;
      }
      p = std::fabs(l.c - pos.x);
    } else {
      if (std::fabs(fy) < 1e-12) {
        continue;
      }
      along = (l.c - pos.y) / fy;
      if (along < 0 || std::fabs(pos.x + along * fx) > 52.5) {
        continue;
      }
      p = std::fabs(l.c - pos.y);
    }
    // p is the perpendicular distance, and dividing it by cos(s) gives the length of the centre
    // ray up to the line.
    double dist = QuantizeDistance(std::fabs(p / std::cos(s / kRad)), param::quantize_step_l);
    t += " (";
    t += l.name;
    // Sends the angle between the ray and the line instead of a bearing: s = 30 gives -60, s = -30
    // gives 60, and a head-on view gives 90.
    AppendDistDir(t, high, dist, RoundInt(s > 0 ? s - 90 : s + 90));
    t += ')';
    ++lines;
  }
}

}  // namespace

std::string CStandinGame::SenseBodyText(int id) const {
  const SClient& c = clients_[id];
  const SFieldPlayer& p = field_.player(id);
  std::string t;
  t.reserve(420);
  t += "(sense_body ";
  AppendInt(t, time_);
  t += c.view_quality == 1 ? " (view_mode high " : " (view_mode low ";
  t += c.view_width == 0 ? "narrow" : c.view_width == 1 ? "normal" : "wide";
  t += ") (stamina ";
  AppendNumber(t, p.stamina);
  t += ' ';
  AppendNumber(t, p.effort);
  t += ") (speed ";
  double speed = std::hypot(p.vel.x, p.vel.y);
  AppendNumber(t, Quantize(speed, 0.01));
  t += ' ';
  // At rest the velocity has no direction, so 0 in the pitch's frame is used before body and neck
  // are subtracted: body 30 and neck 10 then print -40.
  double vdir = speed > 0 ? DirOf(p.vel.x, p.vel.y) : 0.0;
  // Angles here are cut towards zero, unlike those in a see, which are rounded: -40.7 prints as
  // -40.
  AppendInt(t, static_cast<long>(std::trunc(NormalizeDeg(vdir - p.body - p.neck))));
  t += ") (head_angle ";
  AppendInt(t, static_cast<long>(std::trunc(p.neck)));
  const int counts[] = {c.kick, c.dash, c.turn, c.say, c.turn_neck, c.catch_count, c.move, c.change_view};
  // Must stay in step with counts above, entry by entry, as the loop pairs them by index.
  const char* names[] = {"kick", "dash", "turn", "say", "turn_neck", "catch", "move", "change_view"};
  for (int i = 0; i < 8; ++i) {
    // Each section's text begins by closing the one before it, so pieces cannot be moved or
    // dropped singly without unbalancing the parentheses.
    t += ") (";
    t += names[i];
    t += ' ';
    AppendInt(t, counts[i]);
  }
  t += ") (arm (movable ";
  AppendInt(t, c.arm_movable);
  t += ") (expires ";
  AppendInt(t, c.arm_expires);
  t += ") (target ";
  // The target is read only while the arm still points; otherwise two zeros keep the number of
  // fields the same.
  if (c.arm_expires > 0) {
    double dx = c.arm_target.x - p.pos.x;
    double dy = c.arm_target.y - p.pos.y;
    AppendNumber(t, Quantize(std::hypot(dx, dy), 0.1));
    t += ' ';
    // Quantising before the cut matters near whole degrees: 12.96 first becomes 13.0 and prints as
    // 13, not 12.
    AppendInt(t, static_cast<long>(std::trunc(Quantize(NormalizeDeg(DirOf(dx, dy) - p.body - p.neck), 0.1))));
  } else {
    t += "0 0";
  }
  t += ") (count ";
  AppendInt(t, c.arm_count);
  t += ")) (focus (target ";
  if (c.focus_side < 0) {
    t += "none";
  } else {
    t += c.focus_side == 0 ? "l " : "r ";
    AppendInt(t, c.focus_unum);
  }
  t += ") (count ";
  AppendInt(t, c.focus_count);
  t += ")) (tackle (expires ";
  AppendInt(t, p.tackle_expires);
  t += ") (count ";
  AppendInt(t, c.tackle_count);
  t += ")) (collision ";
  if (!p.collided_ball && !p.collided_player) {
    t += "none";
  } else {
    if (p.collided_ball) {
      t += "(ball)";
    }
    if (p.collided_ball && p.collided_player) {
      t += ' ';
    }
    if (p.collided_player) {
      t += "(player)";
    }
  }
  t += "))";
  return t;
}

std::string CStandinGame::SeeText(int id) const {
  const SClient& c = clients_[id];
  const SFieldPlayer& me = field_.player(id);
  const bool high = c.view_quality == 1;
  // Half the view angle, because it is compared with the absolute angle from the face. Narrow,
  // normal and wide views span 60, 120 and 180 degrees with synch_see, and 45, 90 and 180 without.
  const double half = c.synch_see ? (c.view_width == 0   ? 30.0
                                     : c.view_width == 1 ? 60.0
                                                         : 90.0)
                                  : (c.view_width == 0   ? 22.5
                                     : c.view_width == 1 ? 45.0
                                                         : 90.0);
  // The sum may leave the range of one turn; the differences taken from it go through
  // NormalizeDeg.
  const double face = me.body + me.neck;
  std::string t;
  t.reserve(2048);
  t += "(see ";
  AppendInt(t, time_);

  // Appends one object: its name (or close name), then dist dir [distChg dirChg].
  auto object = [&](const char* name, const char* closeName, double x, double y, double vx, double vy,
                    double q, bool withChange) -> int {
    double dx = x - me.pos.x;
    double dy = y - me.pos.y;
    double d = std::hypot(dx, dy);
    double rel = NormalizeDeg(DirOf(dx, dy) - face);
    bool inCone = std::fabs(rel) < half && d <= kMaxSeeDistance;
    // An object outside the cone is still noticed within visible_distance, but only under its
    // close name, which does not say which one it is.
    if (!inCone && d > param::visible_distance) {
      return 0;
    }
    double qd = QuantizeDistance(d, q);
    t += " (";
    t += inCone ? name : closeName;
    AppendDistDir(t, high, qd, RoundInt(rel));
    if (high && inCone && withChange && qd <= kChangeDropDistance && d > 0) {
      // Velocities are relative to the seer, so a fixed landmark still shows changes while the
      // seer moves.
      AppendChanges(t, qd, d, {dx, dy}, {vx - me.vel.x, vy - me.vel.y});
    }
    t += ')';
    return inCone ? 1 : 2;
  };

  for (const SLandmark& l : kLandmarks) {
    object(l.name, l.goal ? "(G)" : "(F)", l.x, l.y, 0, 0, param::quantize_step_l, true);
  }
  const SBall& b = field_.ball();
  object("(b)", "(B)", b.pos.x, b.pos.y, b.vel.x, b.vel.y, param::quantize_step, true);

  for (int slot = 0; slot < kPlayerSlots; ++slot) {
    if (slot == id || !clients_[slot].connected) {
      continue;
    }
    const SFieldPlayer& o = field_.player(slot);
    const SClient& oc = clients_[slot];
    double dx = o.pos.x - me.pos.x;
    double dy = o.pos.y - me.pos.y;
    double d = std::hypot(dx, dy);
    double rel = NormalizeDeg(DirOf(dx, dy) - face);
    bool inCone = std::fabs(rel) < half && d <= kMaxSeeDistance;
    if (!inCone && d > param::visible_distance) {
      continue;
    }
    double qd = QuantizeDistance(d, param::quantize_step);
    t += " (";
    if (!inCone) {
      t += "(P)";
      AppendDistDir(t, high, qd, RoundInt(rel));
      t += ')';
      continue;
    }
    // Detail falls away with the quantised distance, not the true one: at 29 team and number are
    // sent, at 40 only the team, at 60 a bare "(p)". The number is never sent without the team.
    bool team = qd < kTeamDropDistance;
    bool unum = team && qd < kUnumDropDistance;
    t += "(p";
    if (team) {
      t += ' ';
      AppendQuoted(t, team_names_[o.side]);
      if (unum) {
        t += ' ';
        AppendInt(t, o.unum);
        if (oc.goalie) {
          t += " goalie";
        }
      }
    }
    t += ')';
    AppendDistDir(t, high, qd, RoundInt(rel));
    if (high && unum) {
      if (d > 0) {
        AppendChanges(t, qd, d, {dx, dy}, {o.vel.x - me.vel.x, o.vel.y - me.vel.y});
      } else {
        // Without a distance there is no line of sight to measure along, so zeros hold the two
        // places and the fields after them keep their positions.
        t += " 0 0";
      }
      t += ' ';
      // Body and head are given relative to the seer's face: a body at -100 seen with the face at
      // 90 differs by -190, sent as 170.
      AppendInt(t, RoundInt(NormalizeDeg(o.body - face)));
      t += ' ';
      AppendInt(t, RoundInt(NormalizeDeg(o.body + o.neck - face)));
      if (oc.arm_expires > 0) {
        t += ' ';
        AppendInt(t,
                  RoundInt(NormalizeDeg(DirOf(oc.arm_target.x - o.pos.x, oc.arm_target.y - o.pos.y) - face)));
      }
    }
    // Tied to the team distance, so a tackle still shows on a player too far away for its number
    // to be read.
    if (high && team && o.tackle_expires > 0) {
      t += " t";
    }
    t += ')';
  }

  AppendSeenLines(t, me.pos, face, high);
  t += ')';
  return t;
}

// One body serves two messages: the reply to a look and the periodic see_global. The look form
// leaves out the arm direction and the tackle mark.
std::string CStandinGame::SeeGlobalText(bool look) const {
  std::string t;
  t.reserve(2048);
  t += look ? "(ok look " : "(see_global ";
  AppendInt(t, time_);
  // The goals never move, so their places are fixed text.
  t += " ((g r) 52.5 0) ((g l) -52.5 0) ((b) ";
  const SBall& b = field_.ball();
  AppendPosVel(t, b.pos, b.vel);
  t += ')';
  for (int slot = 0; slot < kPlayerSlots; ++slot) {
    const SClient& c = clients_[slot];
    if (!c.connected) {
      continue;
    }
    const SFieldPlayer& p = field_.player(slot);
    t += " ((p ";
    AppendQuoted(t, team_names_[p.side]);
    t += ' ';
    AppendInt(t, p.unum);
    if (c.goalie) {
      t += " goalie";
    }
    t += ") ";
    AppendPosVel(t, p.pos, p.vel);
    t += ' ';
    AppendInt(t, RoundInt(p.body));
    t += ' ';
    // The neck stays relative to the body here; a reader has to add the two for the direction of
    // the face.
    AppendInt(t, RoundInt(p.neck));
    if (!look && c.arm_expires > 0) {
      t += ' ';
      // The arm's direction is measured in the pitch's frame, from the player to the target point,
      // without regard to body or neck.
      AppendInt(t, RoundInt(NormalizeDeg(DirOf(c.arm_target.x - p.pos.x, c.arm_target.y - p.pos.y))));
    }
    if (!look && p.tackle_expires > 0) {
      t += " t";
    }
    t += ')';
  }
  t += ')';
  return t;
}

}  // namespace standin
