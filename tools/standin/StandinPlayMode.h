// The play modes the stand-in's referee uses, with the names the server sends.
#pragma once

#include <array>
#include <string_view>

namespace standin {

enum class EPlayMode {
  BeforeKickOff,
  PlayOn,
  TimeOver,
  KickOffL,
  KickOffR,
  KickInL,
  KickInR,
  FreeKickL,
  FreeKickR,
  CornerKickL,
  CornerKickR,
  GoalKickL,
  GoalKickR,
  AfterGoalL,  // after a goal of the left team; announced only by "goal_l_N"
  AfterGoalR,
  DropBall,
  Count,
};

struct SPlayModeRow {
  std::string_view name;
  int set_play_side;  // the side that takes the set play: 0 left, 1 right; -1 not a set play
};

inline constexpr std::array<SPlayModeRow, static_cast<int>(EPlayMode::Count)> kPlayModes = {{
    {"before_kick_off", -1},
    {"play_on", -1},
    {"time_over", -1},
    {"kick_off_l", 0},
    {"kick_off_r", 1},
    {"kick_in_l", 0},
    {"kick_in_r", 1},
    {"free_kick_l", 0},
    {"free_kick_r", 1},
    {"corner_kick_l", 0},
    {"corner_kick_r", 1},
    {"goal_kick_l", 0},
    {"goal_kick_r", 1},
    {"goal_l", -1},
    {"goal_r", -1},
    {"drop_ball", -1},
}};
static_assert(kPlayModes.size() == static_cast<std::size_t>(EPlayMode::Count));

inline std::string_view PlayModeName(EPlayMode m) {
  return kPlayModes[static_cast<int>(m)].name;
}

// The side that takes the set play of a mode (kick-off, kick-in, free kick, corner
// kick, goal kick), -1 for the other modes.
inline int SetPlaySide(EPlayMode m) {
  return kPlayModes[static_cast<int>(m)].set_play_side;
}

inline bool IsSetPlay(EPlayMode m) {
  return SetPlaySide(m) >= 0;
}

// The mode of a referee text, false for a text that names no mode of this table.
inline bool FindPlayMode(std::string_view name, EPlayMode* mode) {
  for (std::size_t i = 0; i < kPlayModes.size(); ++i) {
    if (kPlayModes[i].name == name) {
      *mode = static_cast<EPlayMode>(i);
      return true;
    }
  }
  return false;
}

}  // namespace standin
