// The penalty shoot-out through Play: the phases and the takers' count, the
// order of takers set before our first kick, the taker's run and his facing the
// ball, the goalie as taker and as the defender of their kick.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "decision/play/ZorvPlay.h"
#include "decision/play/tests/ZorvPlayCommands_support.h"
#include "decision/skills/tests/ZorvSkillsRig_support.h"
#include "decision/strategy/ZorvStrategy.h"
#include "frame/ZorvStatics.h"
#include "server/ZorvParameters.h"
#include "world_model/ZorvInfo.h"
#include "world_model/ZorvWorldModel.h"

namespace {

_PlayMode mode(const char* name) {
  return CZorvStatics::play_mode_value(name);
}

// The first body command of the array (catch, dash, kick, move, tackle, turn),
// COMMAND_UNKNOWN when there is none.
_CommandName body_of(const _CommandsArray& commands) {
  const _Command* body = body_command(commands);
  return body != nullptr ? body->name : COMMAND_UNKNOWN;
}

// The power of the array's last dash, 0 when there is none.
double dash_power_of(const _CommandsArray& commands) {
  double power = 0.0;
  for (int k = 0; k < commands.count; k++) {
    if (commands.commands[k].name == COMMAND_DASH) {
      power = commands.commands[k].power;
    }
  }
  return power;
}

// A run is a dash above 90; a walk at the sustainable pace stays below 60.
void expect_run_or_walk(double power, bool runs) {
  ASSERT_GT(power, 0.0) << "no dash";
  if (runs) {
    EXPECT_GT(power, 90.0);
  } else {
    EXPECT_LT(power, 60.0);
  }
}

// The player type of the smallest kick randomness (the first on a tie): the
// one the penalty order puts first.
int straightest_kicking_type(const CZorvParameters* params) {
  int best = 0;
  for (int t = 1; t < 18; t++) {
    if (params->get_h_kick_rand(t) < params->get_h_kick_rand(best)) {
      best = t;
    }
  }
  return best;
}

}  // namespace

namespace {

struct PenaltyRow {
  const char* mode;
  int action;  // penaltyAction after the cycle
  int count;   // penalties_count after the cycle
  bool taker;  // bIsGoaliePenaltyTaker after the cycle
  bool flip;   // the goalie's side flipped in this cycle
};

void run_penalties(_Side side, bool goalie, int own_index, int goalie_turn,
                   const std::vector<PenaltyRow>& rows, const char* label) {
  CZorvPlay::_PlayState state;
  // Our n-th taker: the goalie (own_index) at entry goalie_turn, someone else otherwise.
  auto taker = [&](int n) {
    EXPECT_GE(n, 0) << label;
    return n == goalie_turn ? own_index : own_index + 1;
  };
  int step = 0;
  for (const PenaltyRow& row : rows) {
    const CZorvPlay::_PenaltyStep result =
        CZorvPlay::penalty_step(&state, side, mode(row.mode), goalie, own_index, taker);
    EXPECT_EQ(state.penaltyAction, row.action) << label << " step " << step << " " << row.mode;
    EXPECT_EQ(state.penalties_count, row.count) << label << " step " << step << " " << row.mode;
    EXPECT_EQ(state.bIsGoaliePenaltyTaker, row.taker) << label << " step " << step << " " << row.mode;
    EXPECT_EQ(result.flip_side, row.flip) << label << " step " << step << " " << row.mode;
    step++;
  }
}

}  // namespace

TEST(PlayModes, PenaltyPhasesFollowTheModeSequence) {
  // We are the left side and kick first; our goalie takes our second kick.
  run_penalties(SIDE_LEFT, true, 0, 1,
                {
                    {"play_on", 2, 0, false, false},
                    {"penalty_onfield_l", 2, 0, false, false},
                    {"penalty_setup_l", 0, 1, false, false},
                    {"penalty_ready_l", 0, 1, false, false},
                    {"penalty_taken_l", 0, 1, false, false},
                    {"penalty_score_l", 1, 1, false, false},
                    {"penalty_setup_r", 1, 1, false, false},
                    {"penalty_taken_r", 1, 1, false, false},
                    {"penalty_miss_r", 0, 2, true, true},
                    {"penalty_setup_l", 0, 2, true, false},
                    {"penalty_taken_l", 0, 2, true, false},
                    {"penalty_miss_l", 1, 2, false, true},
                    {"penalty_setup_r", 1, 2, false, false},
                },
                "ours first, goalie takes the second");
  // We are the right side and they kick first; the goalie never takes a kick.
  run_penalties(SIDE_RIGHT, true, 0, 99,
                {
                    {"penalty_setup_l", 1, 0, false, false},
                    {"penalty_ready_l", 1, 0, false, false},
                    {"penalty_taken_l", 1, 0, false, false},
                    {"penalty_score_l", 0, 1, false, false},
                    {"penalty_setup_r", 0, 1, false, false},
                    {"penalty_ready_r", 0, 1, false, false},
                    {"penalty_miss_r", 1, 1, false, false},
                    {"penalty_setup_l", 1, 1, false, false},
                    {"penalty_miss_l", 0, 2, false, false},
                },
                "theirs first, goalie not a taker");
  // A field player that would be the taker never flips.
  run_penalties(SIDE_LEFT, false, 4, 0,
                {
                    {"penalty_setup_l", 0, 1, false, false},
                    {"penalty_score_l", 1, 1, false, false},
                    {"penalty_score_r", 0, 2, false, false},
                },
                "field player");
  // The goalie as our first taker: the flip comes with our first phase.
  run_penalties(SIDE_LEFT, true, 0, 0,
                {
                    {"penalty_setup_l", 0, 1, true, true},
                    {"penalty_ready_l", 0, 1, true, false},
                    {"penalty_score_l", 1, 1, false, true},
                },
                "goalie takes the first");
}

TEST(PlayModes, TheGoalieTakerFlipsItsCurrentSideAndFlipsItBack) {
  SkillsRig rig(1);
  rig.set_self({-50.0, 0.0}, {0.0, 0.0}, 0.0, 0.0, 8000.0, PLAYER_TYPE_GOALIE);
  rig.set_ball({0.0, 0.0});
  CZorvStrategy* strategy = rig.registry()->GetStrategyPointer();
  strategy->SetOrderOfPenaltyTakers();
  // Our kicks until the goalie's turn: its side flips only then.
  int goalie_turn = -1;
  for (int n = 0; n < 11; n++) {
    if (strategy->GetPenaltyTaker(n) == 0) {
      goalie_turn = n;
      break;
    }
  }
  ASSERT_GE(goalie_turn, 0);
  CZorvInfo* info = rig.registry()->GetInfoPointer();
  CZorvPlay* play = rig.registry()->GetPlayPointer();
  for (int n = 0; n <= goalie_turn; n++) {
    rig.set_play_mode("penalty_setup_l");
    play->Play();
    EXPECT_EQ(info->get_current_side(), n == goalie_turn ? SIDE_RIGHT : SIDE_LEFT) << n;
    rig.next_cycle();
    rig.set_play_mode("penalty_setup_r");
    play->Play();
    EXPECT_EQ(info->get_current_side(), SIDE_LEFT) << n;
    rig.next_cycle();
  }
}

// The decision sets the shoot-out's order of takers from its own model (the
// receive thread no longer does), before our first kick asks for its taker: with
// the announcement seen, with only the setup that followed it in the same step,
// and when they kick first. Later cycles keep the order the first kick had.
TEST(PlayModes, TheShootOutOrderIsSetBeforeOurFirstKick) {
  struct Cycle {
    const char* mode;
    bool self_best;  // our number 5 has the smallest kick randomness in this cycle
  };
  struct Case {
    const char* label;
    std::vector<Cycle> cycles;
  };
  const std::vector<Case> cases = {
      {"announcement seen", {{"penalty_onfield_l", true}, {"penalty_setup_l", true}}},
      {"announcement missed", {{"penalty_setup_l", true}}},
      {"they kick first",
       {{"penalty_setup_r", true},
        {"penalty_taken_r", false},
        {"penalty_miss_r", false},
        {"penalty_setup_l", false}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    SkillsRig rig(5);
    CZorvClassPointers* p = rig.registry();
    const CZorvParameters* params = p->GetParametersPointer();
    const int best_type = straightest_kicking_type(params);
    ASSERT_NE(best_type, 0) << "no type kicks straighter than the default one";
    rig.set_self({-20.0, 0.0}, {0.0, 0.0}, 0.0, 0.0, 8000.0, PLAYER_TYPE_DEFAULT);
    rig.set_ball({40.0, 0.0});
    CZorvStrategy* strategy = p->GetStrategyPointer();
    ASSERT_EQ(strategy->GetPenaltyTaker(0), 0);
    CZorvPlay* play = p->GetPlayPointer();
    double power = 0.0;
    for (const Cycle& cycle : c.cycles) {
      rig.next_cycle();
      rig.set_self({-20.0, 0.0}, {0.0, 0.0}, 0.0, 0.0, 8000.0, PLAYER_TYPE_DEFAULT);
      rig.set_ball({40.0, 0.0});
      for (int i = 0; i < 11; i++) {
        rig.wm()->tmates[i].type = {rig.time(), PLAYER_TYPE_DEFAULT};
      }
      rig.wm()->tmates[cycle.self_best ? 4 : 7].type = {rig.time(), best_type};
      rig.set_play_mode(cycle.mode);
      rig.order_players();
      play->Play();
      power = dash_power_of(*play->GetCommandsArray());
    }
    EXPECT_EQ(strategy->GetPenaltyTaker(0), 4);
    // In our first setup he runs to the ball straight ahead (the others walk to
    // their places on the circle at the sustainable pace, below 60).
    EXPECT_GT(power, 60.0);
  }
}

// In the setup of our penalty kick our taker runs to his place 3 m behind
// the ball; the others walk to their circle spots. Walking from far up the
// pitch the taker was not there when the ready time of 10 cycles ran out, and
// the kick was a miss without a kick. The goalie heads the team's penalty
// order, so it is the taker of our first kick; number 7 walks.
TEST(PlayModes, OurPenaltyTakerRunsToTheBall) {
  struct Row {
    int unum;
    _Pos own;
    double body;
    bool runs;
  };
  const std::vector<Row> rows = {
      {1, {-20.0, 0.0}, 0.0, true},
      {1, {-30.0, 0.0}, 0.0, true},
      {7, {-30.0, 0.0}, 0.0, false},
  };
  for (const Row& row : rows) {
    SkillsRig rig(row.unum);
    rig.set_self(row.own, {0.0, 0.0}, row.body, 0.0, 8000.0,
                 row.unum == 1 ? PLAYER_TYPE_GOALIE : PLAYER_TYPE_DEFAULT);
    rig.set_ball({10.0, 0.0});
    rig.set_play_mode("penalty_setup_l");
    rig.order_players();
    rig.registry()->GetStrategyPointer()->SetOrderOfPenaltyTakers();
    CZorvPlay* play = rig.registry()->GetPlayPointer();
    play->Play();
    const double power = dash_power_of(*play->GetCommandsArray());
    SCOPED_TRACE(row.unum);
    expect_run_or_walk(power, row.runs);
  }
}

// Sitting out our kick, our goalie goes to his place beside the goal used, and
// runs there from the far end of the pitch: at the shoot-out's start he stood at
// the other goal, walked at the sustainable pace through our setup and stood
// through our kick, and their setup ended with him short of the box allowed to
// him. Near his place he walks. Number 5 kicks straightest, so takes our kick.
TEST(PlayModes, OurGoalieSittingOutOurKickRunsFromTheOtherGoal) {
  struct Row {
    _Pos own;
    bool runs;
  };
  const std::vector<Row> rows = {
      {{47.8, 0.0}, true},    // at the other goal
      {{-42.0, 3.0}, false},  // in front of the goal used, after their kick
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.own.x);
    SkillsRig rig(1);
    const CZorvParameters* params = rig.registry()->GetParametersPointer();
    const int best_type = straightest_kicking_type(params);
    ASSERT_NE(best_type, 0) << "no type kicks straighter than the default one";
    // Facing his place beside the goal, (-55.5, 25): his first command is a dash.
    const double body = std::atan2(25.0 - row.own.y, -55.5 - row.own.x) / DEG_TO_RAD;
    rig.set_self(row.own, {0.0, 0.0}, body, 0.0, 8000.0, PLAYER_TYPE_GOALIE);
    rig.set_ball({10.0, 0.0});
    rig.wm()->tmates[4].type = {rig.time(), best_type};
    rig.set_play_mode("penalty_setup_l");
    rig.order_players();
    CZorvStrategy* strategy = rig.registry()->GetStrategyPointer();
    strategy->SetOrderOfPenaltyTakers();
    ASSERT_EQ(strategy->GetPenaltyTaker(0), 4);
    CZorvPlay* play = rig.registry()->GetPlayPointer();
    play->Play();
    const double power = dash_power_of(*play->GetCommandsArray());
    expect_run_or_walk(power, row.runs);
  }
}

// Our taker at his place behind the ball in our setup faces the ball with a
// turn of his own every cycle: without a body command the looking turns him
// about, and a taker who starts the ready time facing away loses a turn and a
// slow start of the ten cycles he has to kick (a kick not taken is a miss).
// The goalie heads the team's penalty order here, so he is the taker: 2 m
// before the mark, his side flipped. Each row: his body; the largest and
// smallest size of the turn.
TEST(PlayModes, OurTakerAtHisPlaceFacesTheBall) {
  struct Row {
    double body;
    double min_turn, max_turn;
  };
  const std::vector<Row> rows = {
      {180.0, 170.0, 180.0},  // facing away: about
      {90.0, 85.0, 100.0},
      {-5.7, 0.0, 1.0},  // facing it: a turn of nothing, still his body command
  };
  for (const Row& row : rows) {
    SkillsRig rig(1);
    rig.set_self({8.0, 0.2}, {0.0, 0.0}, row.body, 0.0, 8000.0, PLAYER_TYPE_GOALIE);
    rig.set_ball({10.0, 0.0});
    rig.registry()->GetStrategyPointer()->SetOrderOfPenaltyTakers();
    ASSERT_EQ(rig.registry()->GetStrategyPointer()->GetPenaltyTaker(0), 0);
    rig.set_play_mode("penalty_setup_l");
    CZorvPlay* play = rig.registry()->GetPlayPointer();
    play->Play();
    const _CommandsArray& commands = *play->GetCommandsArray();
    ASSERT_EQ(body_of(commands), COMMAND_TURN) << row.body;
    for (int k = 0; k < commands.count; k++) {
      if (commands.commands[k].name == COMMAND_TURN) {
        EXPECT_GE(std::fabs(commands.commands[k].dir), row.min_turn) << row.body;
        EXPECT_LE(std::fabs(commands.commands[k].dir), row.max_turn) << row.body;
        break;
      }
    }
  }
}

// In the shoot-out their taker dribbles at our goalie far out of his area. A
// tackle there (along his body, up the pitch) leaves the ball in play 20 m and
// more away and the goalie frozen for the ten cycles after it, and the kick runs
// on until the taken time is up; he goes for the ball instead, to clear it out
// of the pitch once he has it, and catches it in his area.
TEST(PlayModes, InTheShootOutOurGoalieDoesNotTackle) {
  SkillsRig rig(1);
  rig.set_self({-30.0, 0.0}, {0.0, 0.0}, 0.0, 0.0, 8000.0, PLAYER_TYPE_GOALIE);
  rig.set_ball({-28.5, 0.0});
  rig.set_opp(9, {-27.8, 0.0});
  rig.registry()->GetInfoPointer()->set_penalty_play_mode(true);
  rig.set_play_mode("penalty_taken_r");
  rig.order_players();
  rig.registry()->GetStrategyPointer()->SetOrderOfPenaltyTakers();
  CZorvPlay* play = rig.registry()->GetPlayPointer();
  play->Play();
  const _CommandName body = body_of(*play->GetCommandsArray());
  EXPECT_NE(body, COMMAND_TACKLE);
  EXPECT_NE(body, COMMAND_UNKNOWN);
  rig.registry()->GetInfoPointer()->set_penalty_play_mode(false);
}
