// The one-cycle prediction against the real server: every dash (with or without
// a direction), turn and kick of both teams in the recorded match, and every free-running ball, predicted
// from the server's own record of the state before the step and compared with
// its record after it. The gap must stay within the server's noise.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "frame/ZorvStatics.h"
#include "tests/ZorvRecorded_support.h"
#include "world_model/tests/ZorvInfoPrediction_support.h"

namespace {

// One body command as the server's log recorded it.
struct LoggedCommand {
  _CommandName name = COMMAND_UNKNOWN;
  double a = 0.0;  // power or moment
  double b = 0.0;  // direction
  int operands = 0;
};

// The first body command of a player's datagrams of one step: only that one counts.
bool first_body_command(const std::string& text, LoggedCommand* out) {
  static const struct {
    const char* word;
    _CommandName name;
  } kinds[] = {{"(dash ", COMMAND_DASH},     {"(turn ", COMMAND_TURN},   {"(kick ", COMMAND_KICK},
               {"(tackle ", COMMAND_TACKLE}, {"(catch ", COMMAND_CATCH}, {"(move ", COMMAND_MOVE}};
  size_t best = std::string::npos;
  for (const auto& k : kinds) {
    size_t at = text.find(k.word);
    if (at != std::string::npos && (best == std::string::npos || at < best)) {
      best = at;
      out->name = k.name;
      std::istringstream words(text.substr(at + std::string(k.word).size()));
      out->operands = 0;
      if (words >> out->a) {
        out->operands = 1;
        if (words >> out->b) {
          out->operands = 2;
        }
      }
    }
  }
  return best != std::string::npos;
}

struct CommandLog {
  // (time, side, unum) -> the first body command of step 0 of that time.
  std::map<std::tuple<int, int, int>, LoggedCommand> body;
};

CommandLog load_commands() {
  CommandLog log;
  std::map<std::tuple<int, int, int>, std::string> texts;
  std::ifstream in(std::string(ZORV_RECORDED_DIR) + "/commands/match_setplays_commands.tsv");
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') {
      continue;
    }
    std::istringstream cells(line);
    int time = 0;
    int step = 0;
    std::string team;
    int unum = 0;
    if (!(cells >> time >> step >> team >> unum) || step != 0) {
      continue;
    }
    std::string text;
    std::getline(cells, text);
    texts[{time, team == "Zorv" ? 0 : 1, unum}] += text;
  }
  for (const auto& [key, text] : texts) {
    LoggedCommand c;
    if (first_body_command(text, &c)) {
      log.body[key] = c;
    }
  }
  return log;
}

struct Gaps {
  std::vector<double> gap;
  std::vector<double> bound;
  int over = 0;
  void add(double g, double b) {
    gap.push_back(g);
    bound.push_back(b);
    if (g > b) {
      over++;
    }
  }
};

// Last printed digit of the server's record: 4 decimals for positions and
// velocities, 3 for directions. Two values each side of a comparison.
constexpr double POS_ROUNDING = 2 * 0.00005 * 1.5;
constexpr double DIR_ROUNDING = 2 * 0.0005;

}  // namespace

TEST(InfoPredictionRecorded, EveryRecordedDashTurnKickAndBallStepStaysWithinTheServersNoise) {
  PredictionRig rig;
  rig.load_recorded_parameters("match_setplays.tsv");
  std::map<int, std::string> modes;
  const auto truth = load_truth_file("truth/match_setplays_truth.tsv", &modes);
  ASSERT_GT(truth.size(), 5000u);
  const CommandLog log = load_commands();
  ASSERT_GT(log.body.size(), 50000u);
  const CZorvParameters* params = rig.params;
  const double player_rand = 0.1;  // the server's noise rates (server_param player_rand, ball_rand)
  const double ball_rand = 0.05;
  const double collision = params->get_collision_area();
  Gaps dash, dash_vel, dir_dash, dir_dash_vel, turn, turn_pos, kick, ball;
  int backward_dashes = 0;  // of the directional ones, straight back
  std::map<std::pair<int, int>, int> last_tackle;
  std::string mode = "before_kick_off";
  int placed = 0;
  int refused_kicks = 0;
  for (auto it = truth.begin(); it != truth.end(); ++it) {
    int t = it->first;
    if (modes.count(t) != 0) {
      mode = modes.at(t);
    }
    auto next = truth.find(t + 1);
    // Stopped time, a new mode at the next step or a mode other than play_on: the
    // referee moves things.
    if (next == truth.end() || it->second.size() != 1 || next->second.size() != 1 || mode != "play_on" ||
        modes.count(t + 1) != 0) {
      continue;
    }
    const TruthStep& now = it->second[0];
    const TruthStep& after = next->second[0];
    // The referee placed the ball (a mode change the record does not mark): no
    // kick moves a ball 5 m in a cycle.
    if (std::hypot(after.ball_x - now.ball_x, after.ball_y - now.ball_y) > 5.0) {
      placed++;
      continue;
    }
    // Who acts on the ball this step.
    int ball_commands = 0;
    for (const TruthPlayer& p : now.players) {
      auto c = log.body.find({t, p.side, p.unum});
      if (c != log.body.end() && (c->second.name == COMMAND_KICK || c->second.name == COMMAND_TACKLE ||
                                  c->second.name == COMMAND_CATCH)) {
        ball_commands++;
      }
      if (c != log.body.end() && c->second.name == COMMAND_TACKLE) {
        last_tackle[{p.side, p.unum}] = t;
      }
    }
    // Collisions push objects apart: leave out whatever touches something after the step.
    auto touches = [&](const TruthPlayer& q, bool with_ball) {
      for (const TruthPlayer& o : after.players) {
        if ((o.side != q.side || o.unum != q.unum) &&
            std::hypot(o.x - q.x, o.y - q.y) < 2 * params->get_player_size() + 0.2) {
          return true;
        }
      }
      return with_ball && std::hypot(after.ball_x - q.x, after.ball_y - q.y) < collision + 0.2;
    };
    auto ball_touches = [&]() {
      for (const TruthPlayer& o : after.players) {
        if (std::hypot(after.ball_x - o.x, after.ball_y - o.y) < collision + 0.2) {
          return true;
        }
      }
      return false;
    };
    if (ball_commands == 0 && !ball_touches()) {
      rig.set_ball(now);
      _Pos p = rig.info->get_next_ball_pos_without_kick();
      _Pos v = rig.info->get_next_ball_speed_without_kick();
      double speed = std::hypot(now.ball_vx, now.ball_vy);
      ball.add(std::hypot(p.x - after.ball_x, p.y - after.ball_y), ball_rand * speed + POS_ROUNDING);
      (void)v;
    }
    for (size_t k = 0; k < now.players.size(); k++) {
      const TruthPlayer& p = now.players[k];
      auto c = log.body.find({t, p.side, p.unum});
      if (c == log.body.end()) {
        continue;
      }
      auto tackled = last_tackle.find({p.side, p.unum});
      if (tackled != last_tackle.end() && tackled->second < t && t - tackled->second < 10) {
        continue;  // still frozen by its tackle
      }
      const TruthPlayer* q = nullptr;
      for (const TruthPlayer& o : after.players) {
        if (o.side == p.side && o.unum == p.unum) {
          q = &o;
        }
      }
      if (q == nullptr || touches(*q, true) || std::hypot(q->x - p.x, q->y - p.y) > 2.0) {
        continue;
      }
      rig.set_self(p, now);
      const LoggedCommand& lc = c->second;
      _CommandsArray commands = {};
      commands.count = 1;
      commands.commands[0].name = lc.name;
      if (lc.name == COMMAND_DASH && lc.operands >= 1) {
        // The dash as the server reads its text: the power clamped to
        // 0..max_power, the direction to +-180 and rounded. Straight back is our
        // backward dash, a negative power in the array; any other direction is
        // the same push as a straight dash of power P r_dir(D) along body + D,
        // where the body matters for nothing else in a dash's step.
        const double power = std::clamp(lc.a, 0.0, params->get_max_power());
        const double dir = lc.operands == 2 ? std::round(std::clamp(lc.b, -180.0, 180.0)) : 0.0;
        const bool directional = dir != 0.0;
        if (std::fabs(dir) == CZorvStatics::BACKWARD_DASH_DIR) {
          commands.commands[0].power = -power;
          backward_dashes++;
        } else {
          commands.commands[0].power = power * CZorvStatics::dash_dir_rate(dir);
          rig.set_self({p.x, p.y}, {p.vx, p.vy}, rig.utility->add_dir(p.body, dir), p.type);
        }
        _Pos np = rig.info->get_next_self_position(&commands);
        _Pos v = {np.x - p.x, np.y - p.y};
        double decay = params->get_h_player_decay(p.type);
        double speed = std::hypot(v.x, v.y);
        Gaps& position = directional ? dir_dash : dash;
        Gaps& velocity = directional ? dir_dash_vel : dash_vel;
        position.add(std::hypot(np.x - q->x, np.y - q->y), player_rand * speed + POS_ROUNDING);
        velocity.add(std::hypot(v.x * decay - q->vx, v.y * decay - q->vy),
                     decay * player_rand * speed + POS_ROUNDING);
      } else if (lc.name == COMMAND_TURN) {
        double moment = std::clamp(lc.a, params->get_min_moment(), params->get_max_moment());
        double speed = std::hypot(p.vx, p.vy);
        double turned = moment >= 0
                            ? moment / params->get_max_moment() * rig.info->get_max_turn_dir(speed, p.type)
                            : moment / params->get_min_moment() * rig.info->get_min_turn_dir(speed, p.type);
        double body = rig.utility->add_dir(p.body, turned);
        // The record's speed is rounded too: the turn changes by |M| I / (1 + I |v|)^2 per m/s.
        double inertia = params->get_h_inertia_moment(p.type);
        double speed_rounding =
            std::fabs(moment) * inertia / std::pow(1.0 + inertia * speed, 2) * POS_ROUNDING;
        turn.add(std::fabs(rig.utility->sub_dir(body, q->body)),
                 player_rand * std::fabs(turned) + DIR_ROUNDING + speed_rounding);
        _Pos np = rig.info->get_next_self_position(&commands);
        turn_pos.add(std::hypot(np.x - q->x, np.y - q->y), player_rand * speed + POS_ROUNDING);
      } else if (lc.name == COMMAND_KICK && ball_commands == 1 && !ball_touches()) {
        commands.commands[0].power = lc.a;
        commands.commands[0].dir = lc.operands == 2 ? lc.b : 0.0;
        rig.set_ball(now);
        double dist = std::hypot(now.ball_x - p.x, now.ball_y - p.y);
        _Pos nb = rig.info->get_next_ball_position(&commands);
        // Kick noise: kick_rand(type) * power/100 * ((0.5 + 0.25 (dir_diff/pi + dist_ball/margin)) +
        // (0.5 + 0.5 |v_ball| / (ball_speed_max * ball_decay))), then the ball's movement noise.
        double rel = std::fabs(
            rig.utility->sub_dir(rig.utility->pp_dir({p.x, p.y}, {now.ball_x, now.ball_y}), p.body));
        double dist_ball = dist - params->get_player_size() - params->get_ball_size();
        double m = params->get_h_kick_rand(p.type) * std::fabs(lc.a) / 100.0 *
                   ((0.5 + 0.25 * (rel / 180.0 + dist_ball / params->get_h_kickable_margin(p.type))) +
                    (0.5 + 0.5 * std::hypot(now.ball_vx, now.ball_vy) / (3.0 * 0.94)));
        // The store keeps each type's kickable area rounded down to a tenth of a
        // metre; the server kicks up to the margin it sent.
        double raw_margin = rig.raw_kickable_margin[p.type];
        if (dist > params->get_player_size() + params->get_ball_size() + raw_margin) {
          continue;  // out of reach: the server ignored it, as the prediction does
        }
        if (dist > params->get_h_kickable_area(p.type)) {
          refused_kicks++;  // kicked by the server, refused by the store's rounded area
          continue;
        }
        // The effect uses the rounded margin where the server uses the sent one.
        double rounding = std::fabs(lc.a) * params->get_kick_power_rate() * 0.25 * dist_ball *
                          std::fabs(1.0 / params->get_h_kickable_margin(p.type) - 1.0 / raw_margin);
        _Pos v = {nb.x - now.ball_x, nb.y - now.ball_y};
        kick.add(std::hypot(nb.x - after.ball_x, nb.y - after.ball_y),
                 m + rounding + ball_rand * (std::hypot(v.x, v.y) + m + rounding) + POS_ROUNDING);
      }
    }
  }
  auto report = [](const char* what, const Gaps& g) {
    double worst_excess = 0.0;
    std::vector<double> excess;
    for (size_t i = 0; i < g.gap.size(); i++) {
      excess.push_back(g.gap[i] - g.bound[i]);
    }
    if (!excess.empty()) {
      worst_excess = *std::max_element(excess.begin(), excess.end());
    }
    std::printf("%-14s n=%6zu median=%.4f p95=%.4f bound median=%.4f over=%d worst excess=%.4f\n", what,
                g.gap.size(), percentile(g.gap, 0.5), percentile(g.gap, 0.95), percentile(g.bound, 0.5),
                g.over, worst_excess);
  };
  report("dash position", dash);
  report("dash velocity", dash_vel);
  report("dash with dir", dir_dash);
  report("dir dash vel", dir_dash_vel);
  std::printf("dashes with a direction: %zu, of which straight back (180): %d\n", dir_dash.gap.size(),
              backward_dashes);
  report("turn body", turn);
  report("turn position", turn_pos);
  report("kick ball", kick);
  report("free ball", ball);
  std::printf("steps with the ball placed by the referee: %d; kicks beyond the rounded kickable area: %d\n",
              placed, refused_kicks);
  EXPECT_GT(dash.gap.size(), 50000u);
  EXPECT_GT(turn.gap.size(), 30000u);
  EXPECT_GT(kick.gap.size(), 1000u);
  EXPECT_GT(ball.gap.size(), 3000u);
  EXPECT_GT(dir_dash.gap.size(), 1000u);
  for (const Gaps* g : {&dash, &dash_vel, &dir_dash, &dir_dash_vel, &turn, &turn_pos, &kick, &ball}) {
    EXPECT_EQ(g->over, 0);
  }
}
