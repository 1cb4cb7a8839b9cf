/*
 * Runs the goalie's decision over his recorded match and keeps, for each decision, what his models
 * held and which commands came out. Building a GoalieReplay does the whole run: the recorded
 * messages are replayed, and decide, called back on the way, appends one GoalieCycle at a time.
 * The true positions are loaded apart from the models and are joined to a cycle only when asked
 * for, by time and sub-step. The trace sets truth, model, positioning choice and commands side by
 * side on one line per cycle.
 */
#include "decision/skills/tests/ZorvGoalieReplay_support.h"

#include <cmath>
#include <cstdio>

#include "decision/play/ZorvPlay.h"
#include "decision/skills/tests/ZorvSkillsRig_support.h"
#include "decision/strategy/ZorvStrategy.h"
#include "frame/ZorvSignal.h"
#include "frame/ZorvStatics.h"
#include "world_model/ZorvCache.h"
#include "world_model/ZorvInfo.h"

namespace {

constexpr int GOALIE_UNUM = 1;

// A clock that never moves: the decision's time budgets do not run out on a
// loaded machine, so that every run decides alike.
int64_t still_clock() {
  return 0;
}

}  // namespace

const std::vector<RecordedGoal>& recorded_goals() {
  // Each pair is the goal's cycle first, then the shot's: {766, 758} is a shot at 758 that was in
  // at 766.
  static const std::vector<RecordedGoal> goals = {
      {245, 236},   {628, 623},   {766, 758},   {910, 904},   {1228, 1216}, {1464, 1460},
      {1598, 1589}, {1818, 1810}, {1923, 1917}, {2284, 2271}, {2475, 2469}, {3176, 3171},
      {3317, 3313}, {3461, 3453}, {3741, 3735}, {3907, 3905}, {4044, 4040}, {4485, 4477},
      {4808, 4805}, {5032, 5025}, {5457, 5449}, {5617, 5611}};
  return goals;
}

GoalieReplay::GoalieReplay() {
  info->set_unum(GOALIE_UNUM);
  info->set_player_type(PLAYER_TYPE_GOALIE);
  // The clock and the goalie's identity must be set before replay, since decide already runs
  // inside it.
  registry.GetSignalPointer()->SetClock(&still_clock);
  truth = load_truth_file("strong_opponent/truth.tsv", &play_modes);
  replay(recorded_file("strong_opponent/goalie.tsv"), [this](int sub) { decide(sub); });
}

void GoalieReplay::decide(int sub) {
  if (!m_bReady) {
    // The start-up's tables once the parameters are in, and the strategy.
    prepare_team_strategy(&registry, GOALIE_UNUM);
    // Set again after the preparation, so that the first decision runs with the goalie's type
    // whatever the preparation left there.
    info->set_player_type(PLAYER_TYPE_GOALIE);
    m_bReady = true;
  }
  CZorvPlay* play = registry.GetPlayPointer();
  // The decision runs first; the fields below are read after it, so they pair its commands with
  // the state it left.
  play->Play();
  const _WorldModel* wm = world->get_world_model();
  GoalieCycle c;
  c.time = wm->time;
  c.sub = sub;
  c.mode = wm->play_mode_info.play_mode;
  const _PlayerModel& self = wm->tmates[GOALIE_UNUM - 1];
  c.self = self.pos.value;
  c.body = self.body_angle.value;
  c.self_vel = self.vel.value;
  c.ball = wm->ball_pos.value;
  c.ball_vel = wm->ball_vel.value;
  c.ball_seen = wm->ball_visibility.time;
  c.commands = *play->GetCommandsArray();
  c.catch_ban = info->get_catch_info();
  c.last_touch_team = strategy->GetLastKicker()->team;
  c.ball_in_area = conditions->is_ball_in_our_penalty_area();
  c.positioning =
      c.mode == CZorvStatics::play_mode_value("play_on") && !conditions->is_our_goalie_catch_ball();
  // Outside positioning cycles choice keeps its initial value, so readers must test positioning
  // first.
  if (c.positioning) {
    c.choice = registry.GetSkillsPointer()->goalie_choice();
  }
  cycles.push_back(c);
}

// Several steps can share one time, and sub picks among them: with three steps, sub 0 to 2 find
// one and sub 3 gives null, as does an unknown time.
const TruthStep* GoalieReplay::truth_of(const GoalieCycle& cycle) const {
  const auto it = truth.find(cycle.time);
  if (it == truth.end() || cycle.sub < 0 || cycle.sub >= static_cast<int>(it->second.size())) {
    return nullptr;
  }
  return &it->second[static_cast<size_t>(cycle.sub)];
}

const TruthPlayer* GoalieReplay::goalie_of(const TruthStep& step) {
  for (const TruthPlayer& t : step.players) {
    if (t.side == 0 && t.unum == GOALIE_UNUM) {
      return &t;
    }
  }
  return nullptr;
}

// The pointers lead into cycles and hold only while that vector does not grow.
std::vector<const GoalieCycle*> GoalieReplay::cycles_at(int time) const {
  std::vector<const GoalieCycle*> out;
  for (const GoalieCycle& c : cycles) {
    if (c.time == time) {
      out.push_back(&c);
    }
  }
  return out;
}

std::string body_and_neck_text(const _CommandsArray& commands) {
  std::string out;
  char buf[96];
  for (int k = 0; k < commands.count && k < COMMANDS_ARRAY_SIZE; k++) {
    const _Command& c = commands.commands[k];
    switch (c.name) {
      case COMMAND_CATCH:
        std::snprintf(buf, sizeof buf, "(catch %.1f)", c.dir);
        break;
      case COMMAND_DASH:
        std::snprintf(buf, sizeof buf, "(dash %.1f %.0f)", c.power, c.dir);
        break;
      case COMMAND_KICK:
        std::snprintf(buf, sizeof buf, "(kick %.1f %.1f)", c.power, c.dir);
        break;
      case COMMAND_MOVE:
        std::snprintf(buf, sizeof buf, "(move %.1f %.1f)", c.x, c.y);
        break;
      case COMMAND_TACKLE:
        std::snprintf(buf, sizeof buf, "(tackle %.1f)", c.dir);
        break;
      case COMMAND_TURN:
        std::snprintf(buf, sizeof buf, "(turn %.1f)", c.dir);
        break;
      case COMMAND_TURN_NECK:
        std::snprintf(buf, sizeof buf, "(turn_neck %.1f)", c.dir);
        break;
      default:
        // Skips the append below, which would otherwise repeat the text left in buf by the command
        // before.
        continue;
    }
    out += buf;
  }
  return out.empty() ? "-" : out;
}

double distance_from_ball_line(_Pos point, _Pos ball, _Pos vel) {
  const double speed = std::hypot(vel.x, vel.y);
  // A ball almost at rest has no line, and the division below would blow up, so the distance to
  // the ball itself is taken.
  if (speed < 1e-10) {
    return std::hypot(point.x - ball.x, point.y - ball.y);
  }
  // The cross product over the speed gives the perpendicular distance: for point (3, 4), ball (0,
  // 0) and velocity (2, 0) it is |3*0 - 4*2| / 2 = 4. The line runs both ways, so a point behind
  // the ball counts alike.
  return std::fabs((point.x - ball.x) * vel.y - (point.y - ball.y) * vel.x) / speed;
}

std::string GoalieReplay::trace(const RecordedGoal& goal, int before) const {
  // Indexed by the choice's rule, so the order must follow the values of that enum.
  static const char* const RULE_NAMES[] = {"ball", "opp-sooner", "wide", "path", "bisector"};
  std::string out;
  char line[512];
  std::snprintf(line, sizeof line, "goal %d, shot %d\n", goal.goal, goal.shot);
  out += line;
  for (const GoalieCycle& c : cycles) {
    // For goal 245 with shot 236 and before 12, cycles 224 to 245 are printed, the last with
    // sub-step 0 only.
    if (c.time < goal.shot - before || c.time > goal.goal || (c.time == goal.goal && c.sub > 0)) {
      continue;
    }
    const TruthStep* step = truth_of(c);
    const TruthPlayer* g = step != nullptr ? goalie_of(*step) : nullptr;
    std::string truth_text = "no truth";
    if (g != nullptr) {
      std::snprintf(line, sizeof line, "G(%.1f %.1f %.0f) B(%.1f %.1f v%.2f %.2f) line %.1f", g->x, g->y,
                    g->body, step->ball_x, step->ball_y, step->ball_vx, step->ball_vy,
                    distance_from_ball_line({g->x, g->y}, {step->ball_x, step->ball_y},
                                            {step->ball_vx, step->ball_vy}));
      // Copied out at once, because line is reused for the choice and for the whole row.
      truth_text = line;
    }
    std::string choice = "-";
    if (c.positioning) {
      std::snprintf(line, sizeof line, "%s T%d O%d P(%.1f %.1f) a%.0f%s%s%s", RULE_NAMES[c.choice.rule],
                    c.choice.tmate_cycles, c.choice.opp_cycles, c.choice.target.x, c.choice.target.y,
                    c.choice.direction, c.choice.in_mouth ? " mouth" : "", c.choice.urgent ? " urgent" : "",
                    c.choice.in_region ? " region" : "");
      choice = line;
    }
    std::snprintf(
        line, sizeof line,
        "%d.%d %-7.7s ban%d lt%d%s | %s | m G(%.1f %.1f %.0f) B(%.1f %.1f v%.2f %.2f s%d) | %s | %s\n",
        c.time, c.sub, CZorvStatics::playModeTable[c.mode].name, c.catch_ban, c.last_touch_team,
        c.ball_in_area ? " A" : "", truth_text.c_str(), c.self.x, c.self.y, c.body, c.ball.x, c.ball.y,
        c.ball_vel.x, c.ball_vel.y, c.ball_seen, choice.c_str(), body_and_neck_text(c.commands).c_str());
    out += line;
  }
  return out;
}
