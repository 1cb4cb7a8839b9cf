#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "decision/conditions/ZorvConditions.h"
#include "decision/play/ZorvPlay.h"
#include "decision/play/tests/ZorvPlayCommands_support.h"
#include "decision/skills/ZorvSkills.h"
#include "decision/skills/tests/ZorvSkillsRig_support.h"
#include "decision/strategy/ZorvStrategy.h"
#include "frame/ZorvStatics.h"
#include "server/ZorvParameters.h"
#include "server/ZorvPlayMode.h"
#include "server/ZorvSensorInfo.h"
#include "tests/ZorvPlayerObjects_support.h"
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

const char* name_of(_CommandName name) {
  switch (name) {
    case COMMAND_CATCH:
      return "catch";
    case COMMAND_DASH:
      return "dash";
    case COMMAND_KICK:
      return "kick";
    case COMMAND_MOVE:
      return "move";
    case COMMAND_TACKLE:
      return "tackle";
    case COMMAND_TURN:
      return "turn";
    default:
      return "-";
  }
}

}  // namespace

TEST(PlayModes, EveryPlayModeSelectsItsBranch) {
  using B = CZorvPlay::_PlayBranch;
  const std::vector<std::pair<const char*, B>> rows = {
      {"before_kick_off", B::PLAY_BRANCH_KICK_OFF_MOVE},
      {"goal_l", B::PLAY_BRANCH_KICK_OFF_MOVE},
      {"goal_r", B::PLAY_BRANCH_KICK_OFF_MOVE},
      {"penalty_onfield_l", B::PLAY_BRANCH_PENALTY_POSITIONS},
      {"penalty_onfield_r", B::PLAY_BRANCH_PENALTY_POSITIONS},
      {"penalty_miss_l", B::PLAY_BRANCH_PENALTY_POSITIONS},
      {"penalty_miss_r", B::PLAY_BRANCH_PENALTY_POSITIONS},
      {"penalty_score_l", B::PLAY_BRANCH_PENALTY_POSITIONS},
      {"penalty_score_r", B::PLAY_BRANCH_PENALTY_POSITIONS},
      {"penalty_setup_l", B::PLAY_BRANCH_PENALTY_POSITIONS},
      {"penalty_setup_r", B::PLAY_BRANCH_PENALTY_POSITIONS},
      {"back_pass_l", B::PLAY_BRANCH_DECISION},
      {"back_pass_r", B::PLAY_BRANCH_DECISION},
      {"catch_fault_l", B::PLAY_BRANCH_DECISION},
      {"catch_fault_r", B::PLAY_BRANCH_DECISION},
      {"corner_kick_l", B::PLAY_BRANCH_DECISION},
      {"corner_kick_r", B::PLAY_BRANCH_DECISION},
      {"drop_ball", B::PLAY_BRANCH_DECISION},
      {"free_kick_fault_l", B::PLAY_BRANCH_DECISION},
      {"free_kick_fault_r", B::PLAY_BRANCH_DECISION},
      {"free_kick_l", B::PLAY_BRANCH_DECISION},
      {"free_kick_r", B::PLAY_BRANCH_DECISION},
      {"goal_kick_l", B::PLAY_BRANCH_DECISION},
      {"goal_kick_r", B::PLAY_BRANCH_DECISION},
      {"goalie_catch_ball_l", B::PLAY_BRANCH_DECISION},
      {"goalie_catch_ball_r", B::PLAY_BRANCH_DECISION},
      {"indirect_free_kick_l", B::PLAY_BRANCH_DECISION},
      {"indirect_free_kick_r", B::PLAY_BRANCH_DECISION},
      {"kick_in_l", B::PLAY_BRANCH_DECISION},
      {"kick_in_r", B::PLAY_BRANCH_DECISION},
      {"kick_off_l", B::PLAY_BRANCH_DECISION},
      {"kick_off_r", B::PLAY_BRANCH_DECISION},
      {"offside_l", B::PLAY_BRANCH_DECISION},
      {"offside_r", B::PLAY_BRANCH_DECISION},
      {"penalty_ready_l", B::PLAY_BRANCH_DECISION},
      {"penalty_ready_r", B::PLAY_BRANCH_DECISION},
      {"penalty_taken_l", B::PLAY_BRANCH_DECISION},
      {"penalty_taken_r", B::PLAY_BRANCH_DECISION},
      {"play_on", B::PLAY_BRANCH_DECISION},
  };
  int listed[60] = {};
  for (const auto& [name, branch] : rows) {
    EXPECT_EQ(CZorvPlay::play_mode_branch(mode(name)), branch) << name;
    listed[mode(name)] = 1;
  }
  // Every other mode, the fouls, the pauses, the ends and the unknown ones
  // above the table included, gives no body decision.
  for (int m = 0; m < 60; m++) {
    if (listed[m] == 0) {
      EXPECT_EQ(CZorvPlay::play_mode_branch(m), B::PLAY_BRANCH_NOTHING)
          << CZorvStatics::playModeTable[m].name;
    }
  }
  EXPECT_EQ(CZorvPlay::play_mode_branch(-1), B::PLAY_BRANCH_NOTHING);
  EXPECT_EQ(CZorvPlay::play_mode_branch(1000), B::PLAY_BRANCH_NOTHING);
}

namespace {

// One decision of number unum (1 the goalie) standing at own with the ball at
// ball, in a mode; the first body command it sends.
std::string decide_in(const char* name, int unum, _Pos own, _Pos ball) {
  SkillsRig rig(unum);
  const bool goalie = unum == 1;
  rig.set_self(own, {0.0, 0.0}, 0.0, 0.0, 8000.0, goalie ? PLAYER_TYPE_GOALIE : PLAYER_TYPE_DEFAULT);
  rig.set_ball(ball);
  rig.set_play_mode(name);
  rig.order_players();
  rig.registry()->GetStrategyPointer()->SetOrderOfPenaltyTakers();
  CZorvPlay* play = rig.registry()->GetPlayPointer();
  play->Play();
  return name_of(body_of(*play->GetCommandsArray()));
}

}  // namespace

// For every play mode, the body command of a goalie holding its position in
// its penalty area with the ball 0.5 m ahead, and of a field player (number
// 7) away from its formation spot with the ball 0.5 m ahead.
TEST(PlayModes, EveryPlayModeGivesItsBodyCommandForTheGoalieAndAFieldPlayer) {
  struct Row {
    const char* mode;
    const char* goalie;
    const char* field;
  };
  // kick-off move: a move to the spot before kick-off (and after a goal);
  // penalty positions: the field player dashes toward its circle spot, the
  // goalie outside its phase decides nothing; the decision: the goalie catches
  // in play_on, the field player plays the ball (kick) unless it is a fault
  // or the opponents' set piece (waits looking around); nothing: no command.
  const std::vector<Row> rows = {
      {"before_kick_off", "move", "move"},
      {"goal_l", "move", "move"},
      {"goal_r", "move", "move"},
      {"play_on", "catch", "kick"},
      // Our set pieces: number 7 is not the taker (another formation spot is
      // nearer the ball, or he is not the kick-off kicker) and goes on with
      // its moves; the goalie stands where it should.
      {"kick_off_l", "-", "turn"},
      {"kick_in_l", "-", "dash"},
      {"free_kick_l", "-", "dash"},
      {"corner_kick_l", "-", "dash"},
      {"goal_kick_l", "-", "-"},
      {"offside_r", "turn", "dash"},
      // Their set pieces: no decision in the first counted cycles, the forced
      // look around turns the body.
      {"kick_off_r", "turn", "turn"},
      {"kick_in_r", "turn", "turn"},
      {"free_kick_r", "turn", "turn"},
      {"corner_kick_r", "turn", "turn"},
      {"offside_l", "turn", "turn"},
      // Their goal kick with the ball outside their area counts as taken: play on.
      {"goal_kick_r", "kick", "kick"},
      {"drop_ball", "kick", "kick"},
      // Penalties: the goalie heads the team's penalty order, so in our setup
      // it walks to its spot 2 m before the penalty mark (its side flipped);
      // field players turn toward their circle spots; in their setup the
      // goalie reaches the decision. In ready and taken only our taker and,
      // in their phase, the goalie decide.
      {"penalty_setup_l", "dash", "turn"},
      {"penalty_setup_r", "turn", "turn"},
      {"penalty_ready_l", "kick", "-"},
      {"penalty_ready_r", "kick", "-"},
      // No body decision at all.
      {"penalty_kick_l", "-", "-"},
      {"foul_charge_l", "-", "-"},
      {"foul_push_r", "-", "-"},
      {"half_time", "-", "-"},
      {"time_over", "-", "-"},
      {"Unknown", "-", "-"},
  };

  for (const Row& row : rows) {
    EXPECT_EQ(decide_in(row.mode, 1, {-50.0, 0.0}, {-49.5, 0.0}), row.goalie) << row.mode << " goalie";
    EXPECT_EQ(decide_in(row.mode, 7, {-10.0, 5.0}, {-9.5, 5.0}), row.field) << row.mode << " field player";
  }
}

TEST(PlayModes, APlayerWithoutAFormationSpotDoesNotMoveBeforeTheKickOff) {
  // No strategy file: every role is Unknown, which has no spot. No move at all
  // (a move to the centre spot would be refused as into the opponents' half).
  CZorvPlayerObjects objects;
  CZorvClassPointers& p = objects.registry();
  p.GetInfoPointer()->set_unum(7);
  p.GetInfoPointer()->set_pos({-20.0, 5.0});
  _WorldModel* wm = p.GetWorldModelPointer()->get_world_model();
  wm->time = 0;
  wm->tmates[6].pos = {0, {-20.0, 5.0}};
  wm->tmates[6].visibility = {0, VISIBILITY_PLAYER_SEEN};
  wm->play_mode_info = {0, mode("before_kick_off")};
  CZorvPlay* play = p.GetPlayPointer();
  play->Play();
  EXPECT_EQ(body_of(*play->GetCommandsArray()), COMMAND_UNKNOWN);
}

namespace {

// The move number unum sends in a kick-off-move mode standing at own; false
// when it sends none.
bool kick_off_move(const char* name, int unum, _Pos own, _Pos* target) {
  SkillsRig rig(unum);
  rig.set_self(own, {0.0, 0.0}, 0.0, 0.0, 8000.0, PLAYER_TYPE_DEFAULT);
  rig.set_ball({0.0, 0.0});
  rig.set_play_mode(name);
  rig.order_players();
  CZorvPlay* play = rig.registry()->GetPlayPointer();
  play->Play();
  const _CommandsArray& commands = *play->GetCommandsArray();
  for (int k = 0; k < commands.count; k++) {
    if (commands.commands[k].name == COMMAND_MOVE) {
      *target = {commands.commands[k].x, commands.commands[k].y};
      return true;
    }
  }
  return false;
}

}  // namespace

// Our kick-off kicker (number 10 in the team file, whose formation spot is
// 20 m from the centre) waits at the ball before our kick-offs, so that the
// kick-off is taken at once and not after a walk of some 45 cycles; after our
// own goal he takes part in the score picture and his formation spot as before.
TEST(PlayModes, OurKickOffKickerWaitsAtTheBall) {
  struct Row {
    const char* mode;
    int unum;
    _Pos own;
    bool moves;
    bool to_ball;  // the move goes to the kicker's spot at the ball
  };
  const std::vector<Row> rows = {
      {"before_kick_off", 10, {-1.0, -20.0}, true, true},
      {"before_kick_off", 10, {-20.0, 10.0}, true, true},
      {"goal_r", 10, {15.0, -3.0}, true, true},  // they scored: our kick-off comes
      {"before_kick_off", 10, {-0.7, 0.05}, false, false},
      {"goal_l", 10, {-1.0, -20.0}, false, false},  // we scored: his formation spot
      {"before_kick_off", 7, {-30.0, 0.0}, true, false},
      {"goal_r", 11, {-30.0, 0.0}, true, false},
  };
  for (const Row& row : rows) {
    _Pos target = {UNKNOWN_VALUE, UNKNOWN_VALUE};
    const bool moved = kick_off_move(row.mode, row.unum, row.own, &target);
    EXPECT_EQ(moved, row.moves) << row.mode << " " << row.unum;
    if (moved) {
      const bool at_ball = std::hypot(target.x, target.y) < 1e-9 + 0.7;
      EXPECT_EQ(at_ball, row.to_ball) << row.mode << " " << row.unum << " " << target.x << "," << target.y;
    }
    if (moved && row.to_ball) {
      // Inside the kickable area of every player type, clear of the ball
      // and in our own half (no warning from the server).
      EXPECT_LT(target.x, -0.3 - 0.085);
      EXPECT_LE(std::hypot(target.x, target.y), 0.3 + 0.085 + 0.6);
    }
  }
}

// During our set piece the player at the ball waits for full stamina, but not
// longer than 10 cycles into the set piece: a taker who ran to the ball or a
// kick-off kicker tired from the goal before must not let it turn into a drop
// ball or keep the match waiting.
TEST(PlayModes, OurSetPieceWaitsForStaminaOnlyForAWhile) {
  struct Row {
    double stamina;
    int age;  // cycles since the set piece began
    const char* body;
  };
  const std::vector<Row> rows = {
      {8000.0, 0, "kick"}, {5000.0, 0, "-"}, {5000.0, 9, "-"}, {5000.0, 10, "kick"}, {5000.0, 90, "kick"},
  };
  for (const Row& row : rows) {
    SkillsRig rig(10);
    rig.set_self({-0.7, 0.0}, {0.0, 0.0}, 0.0, 0.0, row.stamina, PLAYER_TYPE_DEFAULT);
    rig.set_ball({0.0, 0.0});
    for (int k = 0; k < 11; k++) {
      if (k != rig.self()) {
        rig.set_tmate(k, rig.registry()->GetStrategyPointer()->GetTmatePositionWhenAttacks({0.0, 0.0}, k),
                      k == 0 ? PLAYER_TYPE_GOALIE : PLAYER_TYPE_DEFAULT);
      }
    }
    rig.set_play_mode("kick_off_l");
    const _PlayModeInfo began = {rig.time() - row.age, mode("kick_off_l")};
    rig.registry()->GetPlayModePointer()->set_play_mode_info(began);
    rig.registry()->GetWorldModelPointer()->get_world_model()->play_mode_info = began;
    rig.order_players();
    CZorvPlay* play = rig.registry()->GetPlayPointer();
    play->Play();
    EXPECT_EQ(name_of(body_of(*play->GetCommandsArray())), std::string(row.body))
        << "stamina " << row.stamina << " age " << row.age;
  }
}

// After our set-piece kick the taker does not play the ball again before another
// player has touched it (the referee's free kick fault): a kick-in's taker played
// it again in the next cycle. Each row is one cycle of one sequence; the first
// row of a sequence starts from no kick of ours.
TEST(PlayModes, OurSetPieceTakerDoesNotTouchTheBallTwice) {
  struct Row {
    const char* label;  // the sequence, rows of one label run in order
    int time;
    const char* mode;
    int mode_time;
    _LastKicker last;
    bool other_at_ball;
    bool kicked;  // this cycle's decision kicks
    bool banned;
    double ball_speed = 0.0;  // the ball's velocity seen this cycle (0: not seen)
    double ball_dir = 0.0;
    double kick_dir = 0.0;  // the way this cycle's kick sends the ball
  };
  const _LastKicker none = {UNKNOWN_VALUE, UNKNOWN_VALUE, TEAM_UNDECIDED, UNKNOWN_VALUE};
  const _LastKicker opp_before = {90, 0, TEAM_OPP, 4};  // kicked the ball out
  const _LastKicker mine = {100, 0, TEAM_OUR, 6};
  const std::vector<Row> rows = {
      // The kick, the play_on cycles after it, until an opponent touches the ball.
      {"kick_in", 100, "kick_in_l", 92, opp_before, false, true, false},
      {"kick_in", 101, "play_on", 101, mine, false, false, true},
      {"kick_in", 102, "play_on", 101, mine, false, false, true},
      {"kick_in", 103, "play_on", 101, {103, 0, TEAM_OPP, 2}, false, false, false},
      {"kick_in", 104, "play_on", 101, {103, 0, TEAM_OPP, 2}, false, true, false},
      // The referee's play_on not heard yet: our kick on record bans already.
      {"late", 100, "kick_in_l", 92, opp_before, false, true, false},
      {"late", 101, "kick_in_l", 92, mine, false, false, true},
      {"late", 102, "play_on", 101, mine, false, false, true},
      // A kick not executed: the set piece goes on, and the taker kicks again.
      {"missed", 100, "free_kick_l", 92, opp_before, false, true, false},
      {"missed", 101, "free_kick_l", 92, opp_before, false, true, false},
      // A kick that did not move the ball (out of the server's reach): the set
      // piece still on three steps later, the taker plays the ball again rather
      // than standing at it until the drop ball; his next kick bans again.
      {"no_effect", 100, "kick_in_l", 92, opp_before, false, true, false},
      {"no_effect", 101, "kick_in_l", 92, mine, false, false, true},
      {"no_effect", 102, "kick_in_l", 92, mine, false, false, true},
      {"no_effect", 103, "kick_in_l", 92, mine, false, true, false},
      {"no_effect", 104, "kick_in_l", 92, {103, 0, TEAM_OUR, 6}, false, false, true},
      {"no_effect", 105, "play_on", 105, {103, 0, TEAM_OUR, 6}, false, false, true},
      // A teammate with the ball in his kickable area (a pass received).
      {"pass", 100, "corner_kick_l", 92, opp_before, false, true, false},
      {"pass", 101, "play_on", 101, mine, false, false, true},
      {"pass", 104, "play_on", 101, mine, true, false, false},
      {"pass", 105, "play_on", 101, mine, false, false, false},
      // A heard touch of a teammate.
      {"heard", 100, "kick_off_l", 92, none, false, true, false},
      {"heard", 101, "play_on", 101, {101, 0, TEAM_OUR, 9}, false, false, false},
      // A goal kick lasts until the ball leaves the area: no ban before play_on.
      {"goal_kick", 100, "goal_kick_l", 92, opp_before, false, true, false},
      {"goal_kick", 101, "goal_kick_l", 92, mine, false, false, false},
      {"goal_kick", 102, "play_on", 102, mine, false, false, true},
      // Play stopped for something else, or a later set piece of ours: forgotten.
      {"stopped", 100, "kick_in_l", 92, opp_before, false, true, false},
      {"stopped", 101, "play_on", 101, mine, false, false, true},
      {"stopped", 102, "kick_in_r", 102, mine, false, false, false},
      {"stopped", 103, "play_on", 103, mine, false, false, false},
      {"later", 100, "kick_in_l", 92, opp_before, false, true, false},
      {"later", 101, "free_kick_l", 101, mine, false, false, false},
      {"later", 102, "play_on", 102, mine, false, false, false},
      // The kick-off's pass (sent back at -120 degrees) played on by the receiver,
      // his touch not heard: the ball seen running along the pass, or slowly
      // (as off a bounce) across it, still bans; seen running well off it, the
      // ball was played and the ban is gone.
      {"unheard", 100, "kick_off_l", 92, none, false, true, false, 0.0, 0.0, -120.0},
      {"unheard", 101, "play_on", 101, mine, false, false, true, 1.2, -118.0},
      {"unheard", 102, "play_on", 101, mine, false, false, true, 0.3, 60.0},
      {"unheard", 103, "play_on", 101, mine, false, false, true, 0.8, -150.0},
      {"unheard", 110, "play_on", 101, mine, false, false, false, 1.4, -10.0},
      {"unheard", 140, "play_on", 101, mine, false, false, false},
      {"wrap", 100, "kick_in_l", 92, opp_before, false, true, false, 0.0, 0.0, 170.0},
      {"wrap", 101, "play_on", 101, mine, false, false, true, 1.0, -170.0},
      // No set-piece kick: nothing is banned.
      {"play_on", 100, "play_on", 50, mine, false, true, false},
      {"play_on", 101, "play_on", 50, mine, false, false, false},
  };
  CZorvPlay::_PlayState state;
  const char* label = "";
  for (const Row& row : rows) {
    if (std::string(label) != row.label) {
      state = CZorvPlay::_PlayState();
      label = row.label;
    }
    const bool play_on = std::string(row.mode) == "play_on";
    const bool goal_kick = std::string(row.mode) == "goal_kick_l";
    const bool ours = !play_on && std::string(row.mode).back() == 'l';
    const CZorvPlay::_SecondTouchFacts facts = {
        row.time,       0,           ours, goal_kick, play_on, row.mode_time, row.last, 6, row.other_at_ball,
        row.ball_speed, row.ball_dir};
    EXPECT_EQ(CZorvPlay::second_touch_banned(&state, facts), row.banned)
        << row.label << " at " << row.time << " " << row.mode;
    CZorvPlay::note_set_piece_kick(&state, facts, row.kicked, row.kick_dir);
  }
}

// The same rule in a whole decision: number 10 with the ball at his feet in
// play_on kicks it, but not right after his own set-piece kick.
TEST(PlayModes, OurKickInTakerLeavesTheBallAfterHisKick) {
  for (const bool took_kick_in : {false, true}) {
    SkillsRig rig(10);
    rig.set_self({-0.7, 0.0}, {0.0, 0.0}, 0.0, 0.0, 8000.0, PLAYER_TYPE_DEFAULT);
    rig.set_ball({0.0, 0.0});
    for (int k = 0; k < 11; k++) {
      if (k != rig.self()) {
        rig.set_tmate(k, rig.registry()->GetStrategyPointer()->GetTmatePositionWhenAttacks({0.0, 0.0}, k),
                      k == 0 ? PLAYER_TYPE_GOALIE : PLAYER_TYPE_DEFAULT);
      }
    }
    rig.set_play_mode("play_on");
    rig.order_players();
    CZorvPlay* play = rig.registry()->GetPlayPointer();
    if (took_kick_in) {
      CZorvPlay::_PlayState* state = play->GetPlayStatePointer();
      state->set_piece_kick_time = rig.time() - 1;
      state->set_piece_kick_cycle = 0;
      *rig.registry()->GetStrategyPointer()->GetLastKicker() = {rig.time() - 1, 0, TEAM_OUR, rig.self()};
    }
    play->Play();
    const std::string body = name_of(body_of(*play->GetCommandsArray()));
    if (took_kick_in) {
      EXPECT_NE(body, "kick");
    } else {
      EXPECT_EQ(body, "kick");
    }
  }
}

// Our goalie's own touches (his goal kick, a dribble) do not forbid his catch:
// the right side's goalie kicked the ball instead of catching a shot that came
// after his own goal kick, the last touch he knew of. The touch before his own
// counts, and a teammate's there is a back pass. Rows of one label run in order.
TEST(PlayModes, OurGoaliesOwnTouchesDoNotForbidHisCatch) {
  struct Row {
    const char* label;
    _LastKicker last;
    bool allowed;
  };
  const _LastKicker none = {UNKNOWN_VALUE, UNKNOWN_VALUE, TEAM_UNDECIDED, UNKNOWN_VALUE};
  const _LastKicker opp = {80, 0, TEAM_OPP, 8};
  const _LastKicker tmate = {85, 0, TEAM_OUR, 3};
  const _LastKicker own = {90, 0, TEAM_OUR, 0};
  const std::vector<Row> rows = {
      {"unknown", none, true},
      {"unknown", own, true},  // a goal kick, nothing known before
      {"shot", opp, true},
      {"shot", own, true},  // his dribble after their shot
      {"pass", tmate, false},
      {"pass", own, false},  // his dribble after a teammate's pass
      {"pass then shot", tmate, false},
      {"pass then shot", opp, true},
      {"pass then shot", own, true},
  };
  CZorvPlay::_PlayState state;
  std::string label;
  for (const Row& row : rows) {
    if (label != row.label) {
      state = CZorvPlay::_PlayState();
      label = row.label;
    }
    EXPECT_EQ(CZorvPlay::catch_allowed_by_touches(&state, row.last, 0), row.allowed)
        << row.label << " last team " << row.last.team << " index " << row.last.index;
  }
}

// Our corner kick as a match left it: the taker at the ball, the opponents'
// defenders around it and our nearest teammate 30 m away. No kick looks safe,
// and the taker waited at the ball until the referee dropped it. From 40 cycles
// into the set piece he kicks anyway, at full power into the pitch toward their
// penalty spot; before that he waits for a safe kick, which the support player
// beside the ball gives at once.
TEST(PlayModes, OurSetPieceTakerKicksLateEvenWithoutASafeKick) {
  const _Pos ball = {51.5, 33.0};
  const _Pos ours[11] = {{-43.1, 3.7}, {-1.9, -12.9}, {1.6, -5.2},  {-3.3, 12.3}, {-3.1, 23.8}, {13.4, -18.1},
                         {10.2, -4.9}, {15.1, 13.1},  {21.1, 16.1}, {25.6, -5.7}, {51.5, 32.6}};
  const _Pos theirs[11] = {{52.4, 5.4},   {46.2, 23.0}, {45.1, 16.8}, {43.3, -2.8},
                           {36.9, -15.1}, {19.5, 19.0}, {28.6, 11.5}, {30.4, -4.7},
                           {13.0, -16.0}, {12.7, 13.3}, {7.4, -7.3}};
  const _Pos support = {51.7, 26.0};  // 7 m from the ball toward their goal
  struct Row {
    int age;  // cycles since the corner kick began
    bool supported;
    const char* body;
  };
  const std::vector<Row> rows = {
      {20, false, "-"}, {39, false, "-"}, {40, false, "kick"}, {90, false, "kick"}, {20, true, "kick"},
  };
  for (const Row& row : rows) {
    SkillsRig rig(11, 170);
    const double body = 165.0;
    rig.set_self(ours[10], {0.0, 0.0}, body, 0.0, 8000.0, PLAYER_TYPE_DEFAULT);
    rig.set_ball(ball);
    for (int k = 0; k < 11; k++) {
      const _PlayerType type = k == 0 ? PLAYER_TYPE_GOALIE : PLAYER_TYPE_DEFAULT;
      if (k != rig.self()) {
        rig.set_tmate(k, row.supported && k == 9 ? support : ours[k], type);
      }
      rig.set_opp(k, theirs[k], type);
    }
    rig.set_play_mode("corner_kick_l");
    const _PlayModeInfo began = {rig.time() - row.age, mode("corner_kick_l")};
    rig.registry()->GetPlayModePointer()->set_play_mode_info(began);
    rig.registry()->GetWorldModelPointer()->get_world_model()->play_mode_info = began;
    rig.order_players();
    rig.search_keep_ball();
    CZorvPlay* play = rig.registry()->GetPlayPointer();
    play->Play();
    const _CommandsArray& commands = *play->GetCommandsArray();
    SCOPED_TRACE("age " + std::to_string(row.age) + (row.supported ? " supported" : ""));
    ASSERT_EQ(name_of(body_of(commands)), std::string(row.body));
    if (row.supported || body_of(commands) != COMMAND_KICK) {
      continue;
    }
    // The forced kick: full power, into the pitch, within 60 degrees of their
    // penalty spot.
    for (int k = 0; k < commands.count; k++) {
      const _Command& c = commands.commands[k];
      if (c.name != COMMAND_KICK) {
        continue;
      }
      EXPECT_DOUBLE_EQ(c.power, rig.registry()->GetParametersPointer()->get_max_power());
      const double toward = std::atan2(0.0 - ball.y, 41.5 - ball.x) * RAD_TO_DEG;
      double off = std::fmod(body + c.dir - toward + 540.0, 360.0) - 180.0;
      EXPECT_LE(std::fabs(off), 60.0);
    }
  }
}

// At our set piece the referee may have put the ball where the player last did
// not see it: a kick-in's taker walked away from the ball for ten cycles. While
// the ball has not been in one of his own sees since the set piece began (a
// teammate's word about it does not count), the player turns to look for it
// (a turn of about the view angle) once after each see and holds his body until
// the next with a turn of nothing ("hold"), so that each see shows what he
// turned to; once seen, he goes on as before (here: runs to the ball he faces).
TEST(PlayModes, AtOurSetPieceAPlayerWhoHasNotSeenTheBallLooksForIt) {
  struct Row {
    int seen;          // cycles since the ball was in his own see; the kick-in began 2 cycles ago
    bool heard;        // a teammate told of the ball this cycle
    int turned;        // cycles since his last look turn, -1: none
    int see;           // cycles since his last see
    const char* body;  // "look": the turn of the look around
  };
  const std::vector<Row> rows = {
      {3, false, -1, 0, "look"}, {3, true, -1, 0, "look"}, {3, false, 2, 1, "look"},
      {3, false, 1, 2, "hold"},  {3, false, 1, 1, "hold"}, {1, false, -1, 1, "dash"},
  };
  const _Pos ball = {20.0, -34.0};
  for (const Row& row : rows) {
    SkillsRig rig(6);
    CZorvStrategy* strategy = rig.registry()->GetStrategyPointer();
    for (int k = 0; k < 11; k++) {
      if (k != rig.self()) {
        rig.set_tmate(k, strategy->GetTmatePositionWhenAttacks(ball, k),
                      k == 0 ? PLAYER_TYPE_GOALIE : PLAYER_TYPE_DEFAULT);
      }
    }
    const _Pos own = {10.0, -25.0};
    const double body = std::atan2(ball.y - own.y, ball.x - own.x) * RAD_TO_DEG;
    rig.set_self(own, {0.0, 0.0}, body, 0.0, 8000.0, PLAYER_TYPE_DEFAULT);
    rig.set_ball(ball, {0.0, 0.0}, row.seen);
    _WorldModel* wm = rig.registry()->GetWorldModelPointer()->get_world_model();
    if (row.heard) {
      wm->ball_visibility = {rig.time(), VISIBILITY_BALL_SEEN};
      wm->ball_pos.time = rig.time();
    }
    rig.set_play_mode("kick_in_l");
    const _PlayModeInfo began = {rig.time() - 2, mode("kick_in_l")};
    rig.registry()->GetPlayModePointer()->set_play_mode_info(began);
    wm->play_mode_info = began;
    rig.registry()->GetSensorInfoPointer()->get_see_info()->time = rig.time() - row.see;
    CZorvPlay* play = rig.registry()->GetPlayPointer();
    play->GetPlayStatePointer()->ball_search_turn_time =
        row.turned < 0 ? UNKNOWN_VALUE : rig.time() - row.turned;
    rig.order_players();
    rig.search_keep_ball();
    play->Play();
    const _CommandsArray& commands = *play->GetCommandsArray();
    std::string got = name_of(body_of(commands));
    for (int k = 0; k < commands.count; k++) {
      if (commands.commands[k].name == COMMAND_TURN) {
        got = commands.commands[k].dir > 40.0 ? "look" : commands.commands[k].dir == 0.0 ? "hold" : got;
      }
    }
    EXPECT_EQ(got, std::string(row.body)) << "seen " << row.seen << (row.heard ? " heard" : "") << " turned "
                                          << row.turned << " see " << row.see;
  }
}

// The goalie does not catch at the edge of the catch area while the ball still
// comes closer: a true 1.34 m seen as under 1.3 failed, and the ban it started
// let the ball at 0.97 m in the next cycle into the goal.
TEST(PlayModes, TheGoalieWaitsAtTheCatchAreasEdgeForABallComingCloser) {
  constexpr double area = 1.3;
  const struct {
    const char* what;
    double dist;
    double next_dist;
    bool past_goal_line;
    bool catch_now;
  } rows[] = {
      {"well inside", 1.0, 0.5, false, true},
      {"at the margin", 1.15, 0.8, false, true},
      {"at the edge, coming closer", 1.28, 0.97, false, false},
      {"at the edge, leaving", 1.28, 1.6, false, true},
      {"at the edge, passing by", 1.25, 1.25, false, true},
      {"at the edge, over the line next", 1.28, 0.97, true, true},
      {"out of the area", 1.35, 0.9, false, false},
      {"out of the area, leaving", 1.35, 2.0, true, false},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(CZorvPlay::catch_now(row.dist, row.next_dist, row.past_goal_line, area), row.catch_now)
        << row.what;
  }
}

// A field player standing on his formation spot in open play, a teammate at
// the ball: his formation move appends nothing, and the cycle still gets a
// body command (a turn of importance 0, toward the ball or of 0).
TEST(PlayModes, AFieldPlayerOnHisSpotStillSendsABodyCommand) {
  for (const int unum : {3, 7, 11}) {
    SkillsRig rig(unum);
    const _Pos ball = {10.0, 0.0};
    const _Pos spot = rig.registry()->GetStrategyPointer()->GetTmatePositionWhenAttacks(ball, rig.self());
    rig.set_self(spot, {0.0, 0.0}, 0.0, 0.0, 8000.0, PLAYER_TYPE_DEFAULT);
    rig.set_ball(ball);
    rig.set_tmate(unum == 10 ? 8 : 9, {10.5, 0.0});
    rig.order_players();
    CZorvPlay* play = rig.registry()->GetPlayPointer();
    play->Play();
    const _CommandsArray& commands = *play->GetCommandsArray();
    EXPECT_NE(body_of(commands), COMMAND_UNKNOWN) << unum;
  }
}

// The cycles that decide nothing still give a body command (a turn of importance
// 0): in open play the ball or the player's own place too old to decide on; the
// few cycles of looking round at their set piece, whose kick the server may have
// taken in the step (play on again) before the player hears of it.
TEST(PlayModes, ACycleThatDecidesNothingInOpenPlayStillHoldsTheBody) {
  struct Row {
    const char* label;
    const char* mode;
    int ball_seen;  // cycles ago
    _Pos ball;
    bool body;
  };
  const std::vector<Row> rows = {
      {"ball too old", "play_on", 12, {10.0, 0.0}, true},
      {"ball fresh", "play_on", 0, {10.0, 0.0}, true},
      {"their kick-in", "kick_in_r", 0, {10.0, 34.0}, true},
      {"their free kick", "free_kick_r", 0, {10.0, 10.0}, true},
  };
  for (const Row& row : rows) {
    SkillsRig rig(7);
    rig.set_self({0.0, 20.0}, {0.0, 0.0}, 0.0, 0.0, 8000.0, PLAYER_TYPE_DEFAULT);
    rig.set_ball(row.ball, {0.0, 0.0}, row.ball_seen);
    rig.set_opp(8, {12.0, 30.0});
    rig.set_play_mode(row.mode);
    rig.order_players();
    CZorvPlay* play = rig.registry()->GetPlayPointer();
    play->Play();
    const _CommandsArray& commands = *play->GetCommandsArray();
    EXPECT_EQ(body_of(commands) != COMMAND_UNKNOWN, row.body) << row.label;
  }
}

// Whether the ball rolls on into our goal: between the posts (7.01 m either
// side), and far enough by what its decay lets it roll (|v| / (1 - 0.94)).
TEST(PlayModes, TheBallHeadsIntoOurGoalBetweenThePostsAndWithinItsRoll) {
  struct Row {
    _Pos ball;
    _Pos vel;
    bool into;
  };
  const std::vector<Row> rows = {
      {{-40.0, 0.0}, {-2.0, 0.0}, true},    // straight in
      {{-40.0, 0.0}, {-2.0, 1.0}, true},    // y 6.25 at the line
      {{-40.0, 0.0}, {-2.0, 1.2}, false},   // y 7.5: beside the post
      {{-40.0, 0.0}, {-2.0, -1.2}, false},  // the other post
      {{-40.0, 0.0}, {-0.5, 0.0}, false},   // rolls 8.3 m of the 12.5
      {{-40.0, 0.0}, {-0.8, 0.0}, true},    // rolls 13.3 m
      {{-40.0, 0.0}, {2.0, 0.0}, false},    // away from our goal
      {{-40.0, 0.0}, {0.0, 2.0}, false},    // across
      {{-53.0, 0.0}, {-0.1, 0.0}, true},    // already over the line, still going
  };
  for (const Row& row : rows) {
    EXPECT_EQ(CZorvPlay::ball_heading_into_goal(row.ball, row.vel, 0.94, 7.01), row.into)
        << row.ball.x << "," << row.ball.y << " v " << row.vel.x << "," << row.vel.y;
  }
  // A decay that would let the ball roll for ever, or not at all, says no.
  EXPECT_FALSE(CZorvPlay::ball_heading_into_goal({-40.0, 0.0}, {-2.0, 0.0}, 1.0, 7.01));
  EXPECT_FALSE(CZorvPlay::ball_heading_into_goal({-40.0, 0.0}, {-2.0, 0.0}, 0.0, 7.01));
}

// The goalie's about-turn after a large turn the other way in the last cycle
// goes the same way round; anything else is sent as it is.
TEST(PlayModes, TheGoalieKeepsTurningAboutOneWay) {
  struct Row {
    int last_time;  // of the last turn; UNKNOWN_VALUE none
    double last;
    double moment;
    double sent;
  };
  const int now = 100;
  const std::vector<Row> rows = {
      {now - 1, 165.0, -177.0, 180.0},   // about, the other way round: the same way
      {now - 1, -160.0, 170.0, -180.0},  // and the mirror
      {now - 1, 120.0, -155.0, 180.0},   // 205 the first way, cut to a full turn
      {now - 1, 165.0, -120.0, -120.0},  // not about: a turn back, as asked
      {now - 1, 60.0, -177.0, -177.0},   // the last turn was small
      {now - 1, 165.0, 170.0, 170.0},    // the same way already
      {now - 2, 165.0, -177.0, -177.0},  // not the last cycle
      {UNKNOWN_VALUE, 0.0, -177.0, -177.0},
  };
  for (const Row& row : rows) {
    CZorvPlay::_PlayState state;
    state.goalie_turn_time = row.last_time;
    state.goalie_turn_moment = row.last;
    _CommandsArray commands = {};
    commands.count = 2;
    commands.commands[0].name = COMMAND_TURN;
    commands.commands[0].dir = row.moment;
    commands.commands[1].name = COMMAND_TURN_NECK;
    commands.commands[1].dir = 30.0;
    CZorvPlay::keep_turning_about_one_way(&state, &commands, now);
    EXPECT_DOUBLE_EQ(commands.commands[0].dir, row.sent) << row.last << " then " << row.moment;
    EXPECT_DOUBLE_EQ(commands.commands[1].dir, 30.0);
    EXPECT_EQ(state.goalie_turn_time, now);
    EXPECT_DOUBLE_EQ(state.goalie_turn_moment, row.sent);
  }
  // A cycle without a turn forgets the last one; a dash before a turn makes
  // the turn no body command of the cycle.
  CZorvPlay::_PlayState state;
  state.goalie_turn_time = now - 1;
  state.goalie_turn_moment = 170.0;
  _CommandsArray commands = {};
  commands.count = 2;
  commands.commands[0].name = COMMAND_DASH;
  commands.commands[1].name = COMMAND_TURN;
  commands.commands[1].dir = -175.0;
  CZorvPlay::keep_turning_about_one_way(&state, &commands, now);
  EXPECT_DOUBLE_EQ(commands.commands[1].dir, -175.0);
  EXPECT_EQ(state.goalie_turn_time, UNKNOWN_VALUE);
}
