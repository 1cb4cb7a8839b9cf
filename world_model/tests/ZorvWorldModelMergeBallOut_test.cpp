// The see merge's correction "a ball that would lie off the pitch moves the
// player": never during kick-ins and corner kicks, where the ball lies on or
// near a line, nor when the ball's overshoot is within the error of a seen
// distance at that range. Checked on the recordings of a real match's
// kick-ins and with the stand-in's vision, which quantises as the server does.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "frame/ZorvStatics.h"
#include "tools/standin/StandinGame.h"
#include "world_model/tests/ZorvWorldModelReplay_support.h"

namespace {

_PlayMode mode(const char* name) {
  return CZorvStatics::play_mode_value(name);
}

// The truth of match_setplays*.tsv: per time, the steps' positions of one
// player of the left side.
std::map<int, std::vector<_Pos>> setplays_truth(int unum) {
  std::map<int, std::vector<_Pos>> truth;
  std::ifstream in(std::string(ZORV_RECORDED_DIR) + "/truth/match_setplays_truth.tsv");
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') {
      continue;
    }
    std::vector<std::string> f;
    std::stringstream cells(line);
    std::string cell;
    while (std::getline(cells, cell, '\t')) {
      f.push_back(cell);
    }
    for (size_t i = 5; i + 8 < f.size(); i += 9) {
      if (f[i] == "l" && std::stoi(f[i + 1]) == unum) {
        truth[std::stoi(f[0])].push_back({std::stod(f[i + 3]), std::stod(f[i + 4])});
      }
    }
  }
  return truth;
}

struct SelfErrors {
  std::vector<double> set_plays;  // kick-ins and corner kicks, cycles with a see
  std::vector<double> others;     // every other cycle with a see, play_on only
};

SelfErrors replay_self_errors(const char* file, int unum, bool goalie) {
  ReplayRig rig;
  rig.info->set_unum(unum);
  rig.info->set_player_type(goalie ? 18 : 0);
  const std::map<int, std::vector<_Pos>> truth = setplays_truth(unum);
  SelfErrors errors;
  rig.replay(recorded_file(file), [&](int sub) {
    const _WorldModel* wm = rig.world->get_world_model();
    const _PlayerModel& self = wm->tmates[unum - 1];
    auto t = truth.find(wm->time);
    if (!rig.sensors->is_received_see_info_this_cycle() || t == truth.end() ||
        sub >= static_cast<int>(t->second.size()) || self.pos.time != wm->time) {
      return;
    }
    const _Pos real = t->second[sub];
    const double e = std::hypot(self.pos.value.x - real.x, self.pos.value.y - real.y);
    const _PlayMode m = wm->play_mode_info.play_mode;
    if (m == mode("kick_in_l") || m == mode("kick_in_r") || m == mode("corner_kick_l") ||
        m == mode("corner_kick_r")) {
      errors.set_plays.push_back(e);
    } else if (m == mode("play_on")) {
      errors.others.push_back(e);
    }
  });
  return errors;
}

// A field player taking part in six kick-ins of a real match was placed up to
// 1.5 m off by the correction; its own localisation is within a few tenths.
TEST(SeeMergeBallOut, RecordedKickInsDoNotMoveThePlayer) {
  struct Case {
    const char* file;
    int unum;
    bool goalie;
  };
  for (const Case& c : {Case{"match_setplays.tsv", 9, false}, Case{"match_setplays_goalie.tsv", 1, true}}) {
    SCOPED_TRACE(c.file);
    SelfErrors e = replay_self_errors(c.file, c.unum, c.goalie);
    ASSERT_GT(e.set_plays.size(), 20u);
    ASSERT_GT(e.others.size(), 1000u);
    const double worst = percentile(e.set_plays, 1.0);
    std::printf("%s: self error in kick-ins over %zu cycles: p50 %.2f m, max %.2f m; in play_on p99 %.2f m\n",
                c.file, e.set_plays.size(), percentile(e.set_plays, 0.5), worst, percentile(e.others, 0.99));
    EXPECT_LT(worst, 0.8);
    EXPECT_LT(percentile(e.others, 0.99), 1.0);
  }
}

// One see of the stand-in for a player placed by hand, merged into a fresh
// record: the own position the merge finds, and whether the ball of that see,
// placed from the true position, lies off the pitch (the old correction fired).
struct StandinSighting {
  _Pos self;
  bool ball_off_the_pitch;
  bool ball_seen;
};

StandinSighting standin_sighting(bool goalie, standin::SVector pos, double body, standin::SVector ball,
                                 standin::EPlayMode standin_mode, const char* our_mode,
                                 double ball_dist_added = 0.0) {
  standin::SGameOptions options;
  options.auto_kick_off = false;
  options.client_timeout_ms = 0;
  standin::CStandinGame game(options);
  game.OnListenDatagram(standin::EPort::Player, {0x7f000001, 40001},
                        goalie ? "(init Zorv (version 12) (goalie))" : "(init Zorv (version 12))", 0.0);
  game.outbox().clear();
  const int id = 0;  // left 1
  standin::SFieldPlayer& p = game.field().player(id);
  p.pos = pos;
  p.vel = {};
  p.body = body;
  p.neck = 0;
  game.ChangePlayMode(standin_mode);
  game.field().PlaceBall(ball.x, ball.y);
  game.field().ball().vel = {};
  std::string text = game.SeeText(id);

  ReplayRig rig;
  rig.info->set_unum(1);
  rig.info->set_player_type(goalie ? 18 : 0);
  std::vector<char> buffer(text.begin(), text.end());
  buffer.push_back('\0');
  StandinSighting out = {{-32768.0, -32768.0}, false, false};
  if (!rig.scan->scan_info(buffer.data(), rig.parsed.get(), rig.info->get_our_team_name_with_quotes()) ||
      rig.parsed->kind != SENSOR_SEE) {
    ADD_FAILURE() << "the stand-in's see did not parse: " << text;
    return out;
  }
  _SeeInfo see = rig.parsed->see;
  for (int i = 0; i < see.count; i++) {
    if (see.objects[i].kind == SEE_BALL && see.objects[i].dist != -32768.0) {
      see.objects[i].dist += ball_dist_added;
    }
  }
  const int t = see.time;
  rig.play_mode->set_play_mode_info({t, mode(our_mode)});
  _WorldModel* cur = rig.world->get_world_model();
  cur->time = t;
  _SenseBodyInfo sb = empty_sense_body(t);
  rig.world->make_world_model_with_see_info(cur, cur, &sb, &see);
  out.self = cur->tmates[0].pos.value;
  for (int i = 0; i < see.count; i++) {
    const _SeeObject& o = see.objects[i];
    if (o.kind == SEE_BALL && o.dist != -32768.0 && o.dir != -32768.0) {
      const double a = (o.dir + body) * 3.141592653589793 / 180.0;
      const double bx = pos.x + o.dist * std::cos(a);
      const double by = pos.y + o.dist * std::sin(a);
      out.ball_seen = true;
      out.ball_off_the_pitch = std::fabs(bx) > 52.5 || std::fabs(by) > 34.0;
    }
  }
  return out;
}

// A goalie watching a corner kick at the far end, about 105 m away: the seen
// distance is rounded by up to 5 %, so the ball often appears metres beyond the
// goal line. The corner's spot and the play_on ball at the same place.
TEST(SeeMergeBallOut, StandinCornerKicksAtTheFarEndDoNotMoveTheGoalie) {
  int fired = 0;
  int sightings = 0;
  for (const char* name : {"corner_kick_l", "play_on"}) {
    for (double y = -12.0; y <= 12.0; y += 1.5) {
      for (double corner_y : {33.0, -33.0}) {
        SCOPED_TRACE(std::string(name) + " goalie y " + std::to_string(y) + " corner " +
                     std::to_string(corner_y));
        const standin::SVector pos = {-50.0, y};
        const double body = std::atan2(corner_y - y, 51.5 + 50.0) * 180.0 / 3.141592653589793;
        StandinSighting s = standin_sighting(
            true, pos, body, {51.5, corner_y},
            std::string(name) == "play_on" ? standin::EPlayMode::PlayOn : standin::EPlayMode::CornerKickL,
            name);
        ASSERT_TRUE(s.ball_seen);
        sightings++;
        fired += s.ball_off_the_pitch ? 1 : 0;
        EXPECT_LT(std::hypot(s.self.x - pos.x, s.self.y - pos.y), 0.5);
      }
    }
  }
  std::printf("corner kicks: %d of %d sightings put the ball off the pitch\n", fired, sightings);
  EXPECT_GT(fired, 4) << "the geometry must show the fault";
}

// A field player near the touch line at a kick-in: the ball lies on the line.
TEST(SeeMergeBallOut, StandinKickInsDoNotMoveThePlayer) {
  int fired = 0;
  for (double d = 1.5; d <= 25.0; d += 0.7) {
    for (double side : {34.0, -34.0}) {
      SCOPED_TRACE("distance " + std::to_string(d) + " line " + std::to_string(side));
      const standin::SVector pos = {10.0, side > 0 ? side - d : side + d};
      StandinSighting s = standin_sighting(false, pos, side > 0 ? 80.0 : -80.0, {12.0, side},
                                           standin::EPlayMode::KickInL, "kick_in_l");
      if (!s.ball_seen) {
        continue;
      }
      fired += s.ball_off_the_pitch ? 1 : 0;
      EXPECT_LT(std::hypot(s.self.x - pos.x, s.self.y - pos.y), 0.5);
    }
  }
  EXPECT_GT(fired, 4) << "the geometry must show the fault";
}

// In play_on the correction stays for a sighting that the rounding cannot
// explain: the ball seen farther than it can be, beyond the line, moves the
// player back by the overshoot; an overshoot within the rounding does not.
TEST(SeeMergeBallOut, PlayOnOvershootBeyondTheSightingErrorStillMovesThePlayer) {
  struct Case {
    const char* name;
    double added;  // metres added to the seen distance of a ball 6 m away, on the line
    bool moved;
  };
  const Case cases[] = {
      {"as seen", 0.0, false},
      {"0.3 m more: within the rounding at 6 m", 0.3, false},
      {"3 m more", 3.0, true},
      {"10 m more", 10.0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const standin::SVector pos = {0.0, 28.0};
    StandinSighting s =
        standin_sighting(false, pos, 90.0, {0.0, 34.0}, standin::EPlayMode::PlayOn, "play_on", c.added);
    ASSERT_TRUE(s.ball_seen);
    const double off = std::hypot(s.self.x - pos.x, s.self.y - pos.y);
    if (c.moved) {
      // Moved back by about the overshoot (the ball straight ahead, up the y axis).
      EXPECT_NEAR(s.self.y, pos.y - c.added, 0.5);
    } else {
      EXPECT_LT(off, 0.3);
    }
  }
}

}  // namespace
