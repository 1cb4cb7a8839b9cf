#pragma once

#include "frame/ZorvTypes.h"

class CZorvClassPointers;

// Situation predicates. They hold no state and are called from both threads.
class CZorvConditions {
 public:
  explicit CZorvConditions(CZorvClassPointers* pClassPointers);
  virtual ~CZorvConditions();

  // True when some command of the array is a catch, a kick or a tackle.
  bool is_one_main_command_which_change_ball_state_this_cycle(const _CommandsArray* commands) const;
  // The same; index becomes the position of the first such command.
  bool is_one_main_command_which_change_ball_state_this_cycle(const _CommandsArray* commands,
                                                              int* index) const;

  // Distance from the own position of the current world model to p at most
  // visible_distance - margin.
  bool is_pos_in_visible_distance(_Pos p, double margin) const;
  // The direction of p relative to the own neck direction lies within half the
  // view angle of the width seen last, less margin degrees (limits inside).
  bool is_pos_in_view_cone(_Pos p, double margin) const;
  bool is_pos_visible(_Pos p, double distance_margin, double angle_margin) const;

 private:
  [[maybe_unused]] CZorvClassPointers* m_pClassPointers;
};
