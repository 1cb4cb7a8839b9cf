// The command predicates over a cycle's array and the effect thresholds of a command's figures.
#include <gtest/gtest.h>

#include "decision/conditions/tests/ZorvConditionsRig_support.h"

namespace {

// Exercises the command predicates on hand-built arrays in which only the names and the count are
// set. The first test compares each predicate's result and reported index with the position
// expected for that array. The second sets counts that disagree with the storage, and the third
// probes the turn, dash, kick and neck limits from both sides.
_CommandsArray array_of(std::initializer_list<_CommandName> names) {
  _CommandsArray a = {};
  for (_CommandName n : names) {
    a.commands[a.count++].name = n;
  }
  return a;
}

}  // namespace

TEST(ConditionsCommands, FirstPositionsOfBallCommandsMainCommandsAndANamedOne) {
  ConditionsRig rig;
  const CZorvConditions& c = *rig.conditions;
  // Positions count from 0 and the first match wins: for change_view, move, kick the first body
  // command is move at 1, while the first one touching the ball is the kick at 2.
  struct Row {
    _CommandsArray commands;
    int ball_state;  // first catch, kick or tackle; -1 none
    int main;        // first body command; -1 none
    int turn_neck;   // first turn_neck; -1 none
  } rows[] = {
      {array_of({}), -1, -1, -1},
      {array_of({COMMAND_SAY, COMMAND_TURN_NECK}), -1, -1, 1},
      {array_of({COMMAND_TURN_NECK, COMMAND_DASH}), -1, 1, 0},
      {array_of({COMMAND_CHANGE_VIEW, COMMAND_MOVE, COMMAND_KICK}), 2, 1, -1},
      {array_of({COMMAND_TURN, COMMAND_TACKLE}), 1, 0, -1},
      {array_of({COMMAND_CATCH}), 0, 0, -1},
      {array_of({COMMAND_POINT_TO, COMMAND_ATTENTION_TO, COMMAND_UNKNOWN}), -1, -1, -1},
  };
  for (const Row& r : rows) {
    // No row expects 99, so finding it afterwards proves the predicate left the index alone. It is
    // reset before each group because the previous predicate may have written it.
    int index = 99;
    EXPECT_EQ(c.is_one_main_command_which_change_ball_state_this_cycle(&r.commands), r.ball_state >= 0);
    EXPECT_EQ(c.is_one_main_command_which_change_ball_state_this_cycle(&r.commands, &index),
              r.ball_state >= 0);
    EXPECT_EQ(index, r.ball_state >= 0 ? r.ball_state : 99) << "unchanged when none";
    index = 99;
    EXPECT_EQ(c.is_one_main_command_this_cycle(&r.commands), r.main >= 0);
    EXPECT_EQ(c.is_one_main_command_this_cycle(&r.commands, &index), r.main >= 0);
    EXPECT_EQ(index, r.main >= 0 ? r.main : 99);
    index = 99;
    EXPECT_EQ(c.is_this_command_this_cycle(&r.commands, COMMAND_TURN_NECK), r.turn_neck >= 0);
    EXPECT_EQ(c.is_this_command_this_cycle(&r.commands, COMMAND_TURN_NECK, &index), r.turn_neck >= 0);
    EXPECT_EQ(index, r.turn_neck >= 0 ? r.turn_neck : 99);
  }
}

TEST(ConditionsCommands, AnArrayIsNeverReadPastItsTenRecords) {
  ConditionsRig rig;
  // Followed in memory by a kick: a count above ten must not reach it.
  struct {
    _CommandsArray a;
    _Command beyond;
  } block = {};
  // All ten real records hold a say, which neither predicate matches, so a true result could only
  // come from the kick behind them.
  for (int i = 0; i < COMMANDS_ARRAY_SIZE; i++) {
    block.a.commands[i].name = COMMAND_SAY;
  }
  block.beyond.name = COMMAND_KICK;
  // 11 would reach exactly the kick, 1000 runs far past it, and a negative count must find
  // nothing.
  for (int count : {11, 1000, -3}) {
    block.a.count = count;
    EXPECT_FALSE(rig.conditions->is_one_main_command_which_change_ball_state_this_cycle(&block.a)) << count;
    EXPECT_FALSE(rig.conditions->is_one_main_command_this_cycle(&block.a)) << count;
  }
  EXPECT_FALSE(rig.conditions->is_one_main_command_this_cycle(nullptr));
}

TEST(ConditionsCommands, EffectThresholdsAndTheNeckLimits) {
  ConditionsRig rig;
  const CZorvConditions& c = *rig.conditions;
  // The magnitude is compared and equality passes: -5.0 meets 5.0, while 4.99 falls short.
  EXPECT_TRUE(c.is_turn_have_effect(-5.0, 5.0));
  EXPECT_FALSE(c.is_turn_have_effect(4.99, 5.0));
  EXPECT_TRUE(c.is_dash_have_effect(-12.5, 12.5));
  EXPECT_FALSE(c.is_kick_have_effect(3.6, 3.7));
  // The turn left after the neck limit is what counts: from 90, +10 moves nothing, but -10 moves
  // the full 10. From 0, 4 stays below the threshold of 5 and -5 just meets it.
  struct Row {
    double head, moment;
    bool effect;
  } rows[] = {{90, 10, false}, {90, -10, true}, {-90, -10, false},
              {-90, 10, true}, {0, 4, false},   {0, -5, true}};
  for (const Row& r : rows) {
    rig.info->set_head_angle(r.head);
    EXPECT_EQ(c.is_turn_neck_have_effect(r.moment, 5.0), r.effect) << r.head << " " << r.moment;
  }
  // Neck limits -90..90 by default, with a margin either way.
  rig.info->set_head_angle(80);
  // The direction is added to the head angle: 80 + 10 = 90 is allowed, 91 needs the margin of 1,
  // and 80 - 171 = -91 fails on the other side.
  EXPECT_TRUE(c.is_possible_turn_neck_with_dir(10, 0));
  EXPECT_FALSE(c.is_possible_turn_neck_with_dir(11, 0));
  EXPECT_TRUE(c.is_possible_turn_neck_with_dir(11, 1));
  EXPECT_FALSE(c.is_possible_turn_neck_with_dir(-171, 0));
}
