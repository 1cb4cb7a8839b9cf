// Ranking by reach over interception lists and by formation attraction: ties
// favour the player, n limits how many may go.
#include <gtest/gtest.h>

#include <vector>

#include "decision/conditions/tests/ZorvConditionsRig_support.h"
#include "world_model/ZorvKeepBall.h"

namespace {

// These tests weigh a candidate by dash plus turn cycles: record(2, 4, 1) and record(6, 5, 0) both
// come to 5. Fields not set here stay 0.
_KeepBall record(int index, int dash, int turn, _PlayerType type = 0) {
  _KeepBall kb = {};
  kb.index = index;
  kb.dash_cycles = dash;
  kb.turn_cycles = turn;
  kb.player_type = type;
  return kb;
}

}  // namespace

// The expected rank is one plus the number of candidates strictly faster than index 6, or 0 once
// that exceeds n. One candidate at 4 cycles against 5 makes the player second: refused for n 1,
// given for n 2. A handicap of 1 turns 4 against 5 into a tie, so rank 1.
TEST(ConditionsRanking, ReachRanksTheCandidatesStrictlyFasterWithTheHandicap) {
  ConditionsRig rig(7);  // index 6
  CZorvConditions& c = *rig.conditions;
  struct Row {
    const char* what;
    std::vector<_KeepBall> list;
    int n;
    bool goalie_allowed;
    int extra;
    // The player's place in the list, with skipped records counted too: a goalie not allowed still
    // leaves it at 1. It is -1 for an absent player.
    int position;
    int rank;
  } rows[] = {
      {"not in the list", {record(1, 3, 0), record(2, 4, 0)}, 3, true, 0, -1, 0},
      {"alone", {record(6, 5, 0)}, 1, true, 0, 0, 1},
      {"an equal candidate: the player first", {record(2, 4, 1), record(6, 5, 0)}, 1, true, 0, 1, 1},
      {"one strictly faster, n 1", {record(2, 4, 0), record(6, 3, 2)}, 1, true, 0, 1, 0},
      {"one strictly faster, n 2", {record(2, 4, 0), record(6, 3, 2)}, 2, true, 0, 1, 2},
      {"two faster, n 2", {record(2, 1, 0), record(3, 2, 0), record(6, 5, 0)}, 2, true, 0, 2, 0},
      {"the handicap makes the faster one equal", {record(2, 4, 0), record(6, 5, 0)}, 1, true, 1, 1, 1},
      {"a faster goalie not allowed",
       {record(0, 1, 0, PLAYER_TYPE_GOALIE), record(6, 5, 0)},
       1,
       false,
       0,
       1,
       1},
      {"a faster goalie allowed", {record(0, 1, 0, PLAYER_TYPE_GOALIE), record(6, 5, 0)}, 1, true, 0, 1, 0},
      {"a record of no player is skipped", {record(-32768, 0, 0), record(6, 5, 0)}, 1, true, 0, 1, 1},
      {"an unreachable player never outranks", {record(2, 32767, 0), record(6, 32766, 0)}, 1, true, 5, 1, 1},
  };
  for (const Row& r : rows) {
    // No row expects 99, so the position check passes only when the call itself writes the value,
    // -1 included.
    int position = 99;
    EXPECT_EQ(c.is_reach_self_to_keep_ball(&r.list, &position, r.n, r.goalie_allowed, r.extra), r.rank)
        << r.what;
    EXPECT_EQ(position, r.position) << r.what;
    // The short form tells only whether the player is listed: it holds even where the full form
    // gives rank 0.
    EXPECT_EQ(c.is_reach_self_to_keep_ball(&r.list, &position), r.position >= 0) << r.what;
  }
  EXPECT_EQ(c.is_reach_self_to_keep_ball(nullptr, nullptr, 1, true, 0), 0);
}

TEST(ConditionsRanking, BlockingAndAttractionFiltersFromTheStrategy) {
  ConditionsRig rig(7);
  // Player 3 (index 2) a midfielder limited to x <= 0 when blocking; player 4
  // (index 3) a forward without limit.
  std::string text;
  auto block = [&](int number, const char* role, double x_limit) {
    text += "player_number : " + std::to_string(number) + "\n";
    text += std::string("player_role_when_defends : ") + role + "\nplayer_role_when_attacks : " + role + "\n";
    text += "x_max_limit_when_blocks : " + std::to_string(x_limit) + "\n";
  };
  block(3, "CM", 0.5);
  block(4, "CF", 1.0);
  rig.load_strategy(text);
  std::vector<_KeepBall> list = {record(2, 1, 0), record(3, 2, 0), record(6, 5, 0)};
  rig.info->set_ball_pos({0.1, 0});
  int position = -1;
  // The totals are 1, 2 and 5 cycles. With the ball at x 0.1 one faster candidate is left, hence
  // rank 2; at -0.1 both count and third exceeds n.
  EXPECT_EQ(rig.conditions->is_reach_self_to_block_opp(&list, &position, 2, true, 0), 2)
      << "the midfielder's limit (0 m) is behind the ball: only the forward counts";
  rig.info->set_ball_pos({-0.1, 0});
  EXPECT_EQ(rig.conditions->is_reach_self_to_block_opp(&list, &position, 2, true, 0), 0);
  // Attraction: only midfielders and forwards of the mask.
  EXPECT_EQ(rig.conditions->is_self_attracted_to_keep_ball(&list, &position, 2, 8192, 0), 2)
      << "the midfielder is not in the mask";
}

TEST(ConditionsRanking, FormationAttraction) {
  _Pos spots[11];
  bool candidate[11];
  for (int k = 0; k < 11; k++) {
    spots[k] = {-40.0 + 5 * k, 0};
    candidate[k] = true;
  }
  const _Pos t = {0, 0};  // player 8 (index 8) stands on it, 7 and 9 at 5 m
  // The margin comes off the player's own distance: 5 m less 4 leaves 1 m, which index 8 at 0 m
  // still beats and index 7 at 5 m does not, so rank 2. Index 0, 40 m away, has all ten others
  // nearer and gets 0.
  struct Row {
    const char* what;
    int i;
    int n;
    double margin;
    int rank;
  } rows[] = {
      {"on the target", 8, 1, 0.0, 1},
      {"exactly the margin away: 1 without looking", 7, 1, 5.0, 1},
      {"5 m away, one candidate strictly nearer", 7, 1, 0.0, 0},
      {"5 m away, n 2: second", 7, 2, 0.0, 2},
      {"the tie at 5 m does not outrank", 9, 2, 0.0, 2},
      {"the allowance reaches within 1 m: index 8 is still nearer", 9, 3, 4.0, 2},
      {"far away, n 3", 0, 3, 0.0, 0},
      {"an index outside the team", 11, 1, 0.0, 0},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(CZorvConditions::formation_rank(r.i, t, spots, candidate, r.n, r.margin), r.rank) << r.what;
  }
  // The same call gave 0 while index 8 counted. Now nobody is strictly nearer, since index 9 only
  // ties at 5 m.
  candidate[8] = false;  // its strategy block never came
  EXPECT_EQ(CZorvConditions::formation_rank(7, t, spots, candidate, 1, 0.0), 1);
}

TEST(ConditionsRanking, AttractionToAnEstimateByDistanceToItsMeetingPoint) {
  ConditionsRig rig(7);
  rig.load_strategy(
      "player_number : 3\nplayer_role_when_defends : CM\nplayer_role_when_attacks : CM\n"
      "x_max_limit_when_blocks : 1.0\n"
      "player_number : 4\nplayer_role_when_defends : CB\nplayer_role_when_attacks : CB\n"
      "x_max_limit_when_blocks : 1.0\n");
  rig.self({0, 0}, {0, 0}, 0);
  rig.ball({10, 0}, {0, 0});
  // self() leaves the cache's order alone, so this call enters the player there. It also zeroes
  // velocity and body in the model, which must therefore be 0 here.
  rig.tmate(6, {0, 0});
  rig.tmate(2, {6, 0});  // 4 m from the meeting point, the player 10 m
  rig.tmate(3, {8, 0});  // a defender, outside the mask
  _KeepBall kb = {};
  kb.index = 6;
  kb.ball_pos = {10, 0};
  EXPECT_EQ(rig.conditions->is_self_attracted_to_keep_ball(&kb, 1, 512, 0.0), 0);
  EXPECT_EQ(rig.conditions->is_self_attracted_to_keep_ball(&kb, 2, 512, 0.0), 2);
  EXPECT_EQ(rig.conditions->is_self_attracted_to_keep_ball(&kb, 1, 512, 6.0), 1) << "10 > 4 + 6 fails: a tie";
  // Mask 8 drops index 2 and brings in index 3, which at 2 m from the meeting point is nearer than
  // the player's 10 m.
  EXPECT_EQ(rig.conditions->is_self_attracted_to_keep_ball(&kb, 1, 8, 0.0), 0) << "now the defender counts";
  kb.index = KEEP_BALL_NO_PLAYER;
  EXPECT_EQ(rig.conditions->is_self_attracted_to_keep_ball(&kb, 3, 512, 0.0), 0);
}
