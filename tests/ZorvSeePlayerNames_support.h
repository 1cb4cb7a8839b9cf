#pragma once

// The name groups of a seen player with a word after its number, for the player's see
// and the coach's see_global parser alike: both read them, and make a goalie only of
// the word "goalie" (what follows that word is not read).

#include "frame/ZorvTypes.h"

struct SeePlayerNameCase {
  const char* name;  // the name group, parentheses included; the player is "Rival" 3
  _PlayerType type;
};

inline constexpr SeePlayerNameCase SEE_PLAYER_NAME_CASES[] = {
    {"(p \"Rival\" 3 goalie)", PLAYER_TYPE_GOALIE},
    {"(p \"Rival\" 3 keeper)", PLAYER_TYPE_UNKNOWN},
    {"(p \"Rival\" 3 goalie keeper)", PLAYER_TYPE_GOALIE},
    {"(p \"Rival\" 3 keeper goalie)", PLAYER_TYPE_UNKNOWN},
};
