// What a referee text tells the play mode, for the player and the coach.
#pragma once

#include "frame/ZorvTypes.h"

// What a referee text tells the play mode, read once for the player and the coach.
struct _RefereeText {
  _PlayMode play_mode;  // the mode the text names
  bool goal;            // a goal text such as goal_l_2
  _Side scoring_side;   // goal texts only
  int score;            // goal texts only: the scoring side's new total
};

namespace zorv_referee {

// A play-mode name of the table ("free_kick_r"), or a goal text goal_l_N or
// goal_r_N whose N is a plain score: the mode goal_l or goal_r with the scorer's
// new total. False for every other text, which names no play mode: the cards
// ("yellow_card_l_5", "red_card_r_3"), "penalty_draw", "penalty_foul_l",
// "illegal_defense_l" and the like. The server does not change its play mode
// for those, so the caller keeps its mode as it is.
bool read_referee_text(const char* text, _RefereeText* out);

}  // namespace zorv_referee
