// Predicates over the cycle's queued commands and the effect of a command's figures.
#include "decision/conditions/ZorvConditions.h"

#include <algorithm>
#include <cmath>

#include "frame/ZorvClassPointers.h"
#include "server/ZorvParameters.h"
#include "world_model/ZorvInfo.h"

namespace {

// The first of the array's records (at most its ten) whose name passes the test;
// -1 when none does.
template <typename Test>
int first_command(const _CommandsArray* commands, Test test) {
  // A null array counts as an empty one, so the predicates built on this answer false for it
  // instead of reading through it.
  if (commands == nullptr) {
    return -1;
  }
  // The stored count is not relied on: a negative one gives no passes, and one above
  // COMMANDS_ARRAY_SIZE cannot lead the loop past the array.
  int count = std::clamp(commands->count, 0, COMMANDS_ARRAY_SIZE);
  for (int i = 0; i < count; i++) {
    if (test(static_cast<int>(commands->commands[i].name))) {
      return i;
    }
  }
  return -1;
}

// Turns a search result into a bool. On -1 the caller's index keeps its old value, and a null
// index is allowed.
bool found(int first, int* index) {
  if (first < 0) {
    return false;
  }
  if (index != nullptr) {
    *index = first;
  }
  return true;
}

// catch, kick or tackle.
bool changes_ball_state(int name) {
  return is_command_in(BALL_COMMANDS_MASK, name);
}

// A range test, so it depends on the enumerators from COMMAND_CATCH to COMMAND_TURN staying
// contiguous; a value inserted between them becomes a main command.
bool is_main(int name) {
  return name >= COMMAND_CATCH && name <= COMMAND_TURN;
}

}  // namespace

bool CZorvConditions::is_one_main_command_which_change_ball_state_this_cycle(
    const _CommandsArray* commands) const {
  return first_command(commands, changes_ball_state) >= 0;
}

bool CZorvConditions::is_one_main_command_which_change_ball_state_this_cycle(const _CommandsArray* commands,
                                                                             int* index) const {
  return found(first_command(commands, changes_ball_state), index);
}

bool CZorvConditions::is_one_main_command_this_cycle(const _CommandsArray* commands) const {
  return first_command(commands, is_main) >= 0;
}

bool CZorvConditions::is_one_main_command_this_cycle(const _CommandsArray* commands, int* index) const {
  return found(first_command(commands, is_main), index);
}

bool CZorvConditions::is_this_command_this_cycle(const _CommandsArray* commands, _CommandName name) const {
  return first_command(commands, [name](int n) { return n == name; }) >= 0;
}

bool CZorvConditions::is_this_command_this_cycle(const _CommandsArray* commands, _CommandName name,
                                                 int* index) const {
  return found(first_command(commands, [name](int n) { return n == name; }), index);
}

// Only the size of the moment counts, and a size equal to the threshold is enough: -5 with
// threshold 5 has effect.
bool CZorvConditions::is_turn_have_effect(double moment, double threshold) const {
  return std::fabs(moment) >= threshold;
}

bool CZorvConditions::is_dash_have_effect(double power, double threshold) const {
  return std::fabs(power) >= threshold;
}

bool CZorvConditions::is_kick_have_effect(double power, double threshold) const {
  return std::fabs(power) >= threshold;
}

// A neck already at exactly 90 or -90 gains nothing from turning further outward, whatever the
// size. With the head at 90 and threshold 1, moment 5 gives false but -5 gives true.
bool CZorvConditions::is_turn_neck_have_effect(double moment, double threshold) const {
  double head = m_pClassPointers->GetInfoPointer()->get_head_angle();
  if ((head == 90.0 && moment > 0.0) || (head == -90.0 && moment < 0.0)) {
    return false;
  }
  return std::fabs(moment) >= threshold;
}

// The margin widens both ends of the neck range, and a negative one narrows them. With a maximum
// of 90, head 80 and moment 15 make 95, which passes from margin 5 upward.
bool CZorvConditions::is_possible_turn_neck_with_dir(double moment, double margin) const {
  const CZorvParameters* params = m_pClassPointers->GetParametersPointer();
  double neck = m_pClassPointers->GetInfoPointer()->get_head_angle() + moment;
  return neck <= params->get_max_neck_ang() + margin && neck >= params->get_min_neck_ang() - margin;
}
