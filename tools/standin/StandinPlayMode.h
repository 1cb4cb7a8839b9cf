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

inline constexpr std::array<std::string_view, static_cast<int>(EPlayMode::Count)> kPlayModeNames = {
    "before_kick_off", "play_on",     "time_over",   "kick_off_l",    "kick_off_r",    "kick_in_l",
    "kick_in_r",       "free_kick_l", "free_kick_r", "corner_kick_l", "corner_kick_r", "goal_kick_l",
    "goal_kick_r",     "goal_l",      "goal_r",      "drop_ball",
};
static_assert(kPlayModeNames.size() == static_cast<std::size_t>(EPlayMode::Count));

inline std::string_view PlayModeName(EPlayMode m) {
  return kPlayModeNames[static_cast<int>(m)];
}

// The mode of a referee text, false for a text that names no mode of this table.
inline bool FindPlayMode(std::string_view name, EPlayMode* mode) {
  for (std::size_t i = 0; i < kPlayModeNames.size(); ++i) {
    if (kPlayModeNames[i] == name) {
      *mode = static_cast<EPlayMode>(i);
      return true;
    }
  }
  return false;
}

}  // namespace standin
