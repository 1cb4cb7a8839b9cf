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
  IndirectFreeKickL,
  IndirectFreeKickR,
  OffsideL,  // the left team was offside
  OffsideR,
  BackPassL,
  BackPassR,
  FreeKickFaultL,
  FreeKickFaultR,
  CatchFaultL,
  CatchFaultR,
  PenaltySetupL,  // the left team takes the shoot-out's kick
  PenaltySetupR,
  PenaltyReadyL,
  PenaltyReadyR,
  PenaltyTakenL,
  PenaltyTakenR,
  PenaltyMissL,
  PenaltyMissR,
  PenaltyScoreL,
  PenaltyScoreR,
  Count,
};

// How the referee treats a mode.
enum class EModeKind {
  Running,  // the clock runs and kicks count: play_on and the set plays
  Stopped,  // the clock stands still and kicks do nothing: before the kick-off, after a goal, the faults
  Over,     // time_over: nothing moves
  Penalty,  // the shoot-out: the clock runs
};

struct SPlayModeRow {
  std::string_view name;
  int set_play_side;  // the side that takes the set play: 0 left, 1 right; -1 not a set play
  int offender;       // the side that offended (offside, back pass, faults): 0, 1; -1 none
  EModeKind kind;
};

inline constexpr std::array<SPlayModeRow, static_cast<int>(EPlayMode::Count)> kPlayModes = {{
    {"before_kick_off", -1, -1, EModeKind::Stopped},
    {"play_on", -1, -1, EModeKind::Running},
    {"time_over", -1, -1, EModeKind::Over},
    {"kick_off_l", 0, -1, EModeKind::Running},
    {"kick_off_r", 1, -1, EModeKind::Running},
    {"kick_in_l", 0, -1, EModeKind::Running},
    {"kick_in_r", 1, -1, EModeKind::Running},
    {"free_kick_l", 0, -1, EModeKind::Running},
    {"free_kick_r", 1, -1, EModeKind::Running},
    {"corner_kick_l", 0, -1, EModeKind::Running},
    {"corner_kick_r", 1, -1, EModeKind::Running},
    {"goal_kick_l", 0, -1, EModeKind::Running},
    {"goal_kick_r", 1, -1, EModeKind::Running},
    {"goal_l", -1, -1, EModeKind::Stopped},
    {"goal_r", -1, -1, EModeKind::Stopped},
    {"drop_ball", -1, -1, EModeKind::Running},
    {"indirect_free_kick_l", 0, -1, EModeKind::Running},
    {"indirect_free_kick_r", 1, -1, EModeKind::Running},
    {"offside_l", -1, 0, EModeKind::Stopped},
    {"offside_r", -1, 1, EModeKind::Stopped},
    {"back_pass_l", -1, 0, EModeKind::Stopped},
    {"back_pass_r", -1, 1, EModeKind::Stopped},
    {"free_kick_fault_l", -1, 0, EModeKind::Stopped},
    {"free_kick_fault_r", -1, 1, EModeKind::Stopped},
    {"catch_fault_l", -1, 0, EModeKind::Stopped},
    {"catch_fault_r", -1, 1, EModeKind::Stopped},
    {"penalty_setup_l", -1, -1, EModeKind::Penalty},
    {"penalty_setup_r", -1, -1, EModeKind::Penalty},
    {"penalty_ready_l", -1, -1, EModeKind::Penalty},
    {"penalty_ready_r", -1, -1, EModeKind::Penalty},
    {"penalty_taken_l", -1, -1, EModeKind::Penalty},
    {"penalty_taken_r", -1, -1, EModeKind::Penalty},
    {"penalty_miss_l", -1, -1, EModeKind::Penalty},
    {"penalty_miss_r", -1, -1, EModeKind::Penalty},
    {"penalty_score_l", -1, -1, EModeKind::Penalty},
    {"penalty_score_r", -1, -1, EModeKind::Penalty},
}};
static_assert(kPlayModes.size() == static_cast<std::size_t>(EPlayMode::Count));

inline std::string_view PlayModeName(EPlayMode m) {
  return kPlayModes[static_cast<int>(m)].name;
}

// The side that takes the set play of a mode (kick-off, kick-in, free kick, corner
// kick, goal kick, indirect free kick), -1 for the other modes.
inline int SetPlaySide(EPlayMode m) {
  return kPlayModes[static_cast<int>(m)].set_play_side;
}

inline bool IsSetPlay(EPlayMode m) {
  return SetPlaySide(m) >= 0;
}

// The side that offended in an offside, back pass or fault mode, -1 for the others.
inline int OffenderSide(EPlayMode m) {
  return kPlayModes[static_cast<int>(m)].offender;
}

inline EModeKind ModeKind(EPlayMode m) {
  return kPlayModes[static_cast<int>(m)].kind;
}

// The mode of a side: the left one's mode plus the side (0 or 1), for the pairs above.
inline EPlayMode ModeOfSide(EPlayMode left, int side) {
  return static_cast<EPlayMode>(static_cast<int>(left) + (side == 1 ? 1 : 0));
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
