// What a replayed player believed and chose each cycle, joined with the server's
// record of that step, and the figures over a match, each against the bound the
// server's noise and quantisation allow.
#pragma once

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "frame/ZorvClassPointers.h"
#include "tools/truth/TruthInterception.h"
#include "tools/truth/TruthRecording.h"
#include "tools/truth/TruthReplay.h"

namespace truth {

// A point or a velocity in the frame of our side (our goal at x = -52.5), from the
// server's frame, where the left side attacks towards +x: the right side's picture
// is turned by 180 degrees.
struct SXY {
  double x = 0, y = 0;
};
SXY OwnFrame(char own_side, double x, double y);
double OwnFrameAngle(char own_side, double degrees);
// An angle difference in (-180, 180].
double AngleDiff(double a, double b);

// One player of the model.
struct SModelPlayer {
  bool known = false;  // a position is held
  SXY pos;
  int seen = -32768;  // the time of its last see
  int visibility = 0;
  int type = -1;
};

// One cycle of the replay as the measures read it: the model, the decision and its
// commands, in our frame.
struct SCycleFacts {
  SReplayCycle cycle;
  int mode = 0;  // the model's play mode
  bool play_on = false;
  // Self.
  bool self_known = false;
  SXY self, self_vel;
  double body = 0, neck = 0;
  int self_seen = -32768;  // the time of the last see the position came from
  int type = 0;            // the agent's player type (the goalie's 18 is the goalie's entry)
  double stamina = 0, effort = 0;
  double kickable_area = 0;  // of the own type, as the decision reads it
  // Ball.
  bool ball_known = false;
  SXY ball, ball_vel;
  int ball_seen = -32768;
  int ball_vel_time = -32768;
  bool ball_visible = false;  // the with-ball test's visibility
  // The model's ball in an opponent's kickable area (where the model holds it still).
  bool ball_at_opponent = false;
  // What set the model's ball velocity last (a _BallVelSource) and the time it did.
  int ball_vel_source = 0;
  int ball_vel_source_time = -32768;
  SModelPlayer tmates[11], opps[11];
  // The decision.
  int choice = 0;
  bool faced_ball = false;
  bool with_ball = false;
  int with_ball_result = -1;
  int tmate_cycles = 0, opp_cycles = 0;
  int first_tmate = -1, first_opp = -1;  // indexes 0..10; -1 none
  // The same estimates with parts of the model replaced by the truth (play_on).
  SInterceptionVariants interception;
  double opp_offside_line = 0;
  // The cycle's body command (name 0 none; the _CommandName otherwise) and its values.
  int body_command = 0;
  double power = 0, dir = 0;
  // A kick: the ball velocity the decision chose it for (the model's ball velocity
  // and the kick's push at the decision's own rate), in our frame.
  bool kick = false;
  SXY kick_vel;
  // The own position next cycle that the decision's prediction gives under the
  // cycle's commands, and the body direction after a turn.
  bool predicted = false;
  SXY next_self;
  double next_body = 0;
};

// The facts of a closed cycle, read from the player's objects after its decision.
SCycleFacts ReadFacts(const SReplayCycle& cycle, CZorvClassPointers* registry);

// The first body command of a datagram and its arguments: "dash", "turn", "kick",
// "tackle", "catch", "move"; empty when none.
std::string BodyCommandOf(const std::string& datagram);

// One figure: a count of samples, how many lay outside their bound, and the worst
// ones, each a line of its own for the engineer to trace.
struct SFigure {
  std::string name;
  std::string bound;  // what the bound is and where it comes from
  int samples = 0;
  int outside = 0;
  std::vector<double> values;  // the errors (or ratios) for the median and 95 %
  // (error / bound, line), the largest kept.
  std::vector<std::pair<double, std::string>> worst;
  void add(double value, double bound_value, const std::string& line);
};

struct SMatchFigures {
  std::vector<SFigure> figures;  // in the report's order
  SFigure& figure(const std::string& name, const std::string& bound);
  // Commands of the replay against the recorded ones.
  int cycles = 0, decided = 0, compared = 0, equal = 0, body_equal = 0;
  std::map<std::string, int> differences;  // by reason
  std::vector<std::string> difference_lines;
  // Kickable cycles without a kick or tackle, by what the model and the decision did.
  int kickable_cycles = 0, unplayed = 0;
  std::map<std::string, int> unplayed_by_cause;
  std::vector<std::string> unplayed_lines;  // each such cycle, in match order
  // The ball velocities outside their bound, by what the model did.
  std::map<std::string, int> ball_velocity_by_cause;
  // The same cycles by the ball's true distance.
  std::map<std::string, int> ball_velocity_by_distance;
  std::map<std::string, std::vector<std::string>>
      ball_velocity_examples;  // the first of each cause, in play_on
  std::map<std::string, int> offside_by_cause;
  // The interception estimates outside their bound, by the first part of the model
  // whose truth brings them inside.
  std::map<std::string, int> interception_by_cause;
  std::map<std::string, std::vector<std::string>> interception_examples;  // the first of each cause
  void print(std::FILE* out, int worst) const;
  // One line a figure: samples, median, 95th percentile, outside and its share; the
  // figure's name in a column of name_width characters (never cut).
  void print_summary(std::FILE* out, const std::string& who, std::size_t name_width) const;
  // The longest name of print_summary's lines.
  std::size_t name_width() const;
  // Adds another player's figures (their worst cycles named by prefix).
  void merge(const SMatchFigures& other, const std::string& prefix);
};

struct SMeasureOptions {
  char own_side = 'l';
  int unum = 0;
  bool goalie = false;
  std::string team;
  // The commands the server logged for this player (time, step -> texts), used where
  // the recording holds no sent datagrams.
  std::map<std::pair<int, int>, std::vector<std::string>> server_commands;
  // The last see received of each time, by that time.
  std::map<int, std::string> sees;
};

// The figures of the whole replay.
SMatchFigures Measure(const std::vector<SCycleFacts>& cycles, const STruth& truth,
                      const SMeasureOptions& options);

// Every cycle of [from, to], one block each: truth, model, choice, commands.
void PrintTrace(std::FILE* out, const std::vector<SCycleFacts>& cycles, const STruth& truth,
                const SMeasureOptions& options, int from, int to);

}  // namespace truth
