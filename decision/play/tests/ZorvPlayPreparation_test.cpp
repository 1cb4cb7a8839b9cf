#include <gtest/gtest.h>

#include <cstring>

#include "decision/play/ZorvPlay.h"
#include "decision/play/tests/ZorvPlayCommands_support.h"
#include "decision/skills/tests/ZorvSkillsRig_support.h"
#include "decision/strategy/ZorvStrategy.h"
#include "world_model/ZorvInfo.h"

namespace {

// The attentionto command of the array; nullptr without one.
const _Command* attention_of(const _CommandsArray& commands) {
  for (int k = 0; k < commands.count; k++) {
    if (commands.commands[k].name == COMMAND_ATTENTION_TO) {
      return &commands.commands[k];
    }
  }
  return nullptr;
}

}  // namespace

TEST(PlayPreparation, TheFirstCallCommandsStandBeforeAttentionAndAreSentOnce) {
  SkillsRig rig(7);
  rig.set_self({-10.0, 0.0}, {0.0, 0.0}, 0.0);
  rig.set_ball({0.0, 0.0});
  CZorvPlay* play = rig.registry()->GetPlayPointer();
  play->Play();
  const _CommandsArray* first = play->GetCommandsArray();
  ASSERT_GE(first->count, 4);
  EXPECT_EQ(first->commands[0].name, COMMAND_SYNCH_SEE);
  EXPECT_EQ(first->commands[0].importance, 2);
  EXPECT_EQ(first->commands[1].name, COMMAND_EAR);
  EXPECT_STREQ(first->commands[1].mode, "off");
  EXPECT_STREQ(first->commands[1].team, "opp");
  EXPECT_EQ(first->commands[2].name, COMMAND_CLANG);
  EXPECT_EQ(first->commands[3].name, COMMAND_ATTENTION_TO);
  for (int cycle = 0; cycle < 3; cycle++) {
    rig.next_cycle();
    play->Play();
    const _CommandsArray* later = play->GetCommandsArray();
    EXPECT_EQ(
        count_of(*later, COMMAND_SYNCH_SEE) + count_of(*later, COMMAND_EAR) + count_of(*later, COMMAND_CLANG),
        0);
    EXPECT_EQ(count_of(*later, COMMAND_ATTENTION_TO), 1);
  }
}

TEST(PlayPreparation, TheAttentionRotationDraws) {
  struct Row {
    const char* label;
    bool own_pos_known;
    int own_unum;
    int counter;
    int accepted;  // the one teammate (uniform number) that passes every test, 0 none
    int partner;
    int counter_after;
  };
  const Row rows[] = {
      // Without our position: one draw, a second when it is ourselves.
      {"unknown self, first draw", false, 7, 3, 0, 3, 4},
      {"unknown self, own number redrawn", false, 7, 7, 0, 8, 9},
      // A counter of 11 wraps to 0, which is number 11.
      {"wrap to 11", false, 7, 11, 0, 11, 12},
      // The first acceptable draw ends the search.
      {"accepted on the third draw", true, 7, 1, 3, 3, 4},
      {"own number never accepted", true, 7, 7, 7, 8, 20},
      // Nobody acceptable: eleven draws, then one more (and another on ourselves).
      {"nobody: one further draw", true, 7, 1, 0, 1, 13},
      {"nobody: further draw on ourselves", true, 1, 1, 0, 2, 14},
  };
  for (const Row& row : rows) {
    CZorvPlay::_AttentionFacts facts = {};
    facts.own_unum = row.own_unum;
    facts.own_pos_known = row.own_pos_known;
    for (int k = 0; k < 11; k++) {
      const bool ok = k + 1 == row.accepted;
      facts.known[k] = ok;
      facts.within_audio[k] = ok;
      facts.within_x[k] = ok;
    }
    int counter = row.counter;
    EXPECT_EQ(CZorvPlay::attention_rotation(facts, &counter), row.partner) << row.label;
    EXPECT_EQ(counter, row.counter_after) << row.label;
  }
}

namespace {

// The attention partner of number 7 at (0, 0) with teammate 8 at mate and the
// ball at ball; shift_partner is written with the attend flag when not -99.
int partner_of(_Pos mate, _Pos ball, int shift_partner = -99) {
  SkillsRig rig(7);
  rig.set_self({0.0, 0.0}, {0.0, 0.0}, 0.0);
  rig.set_tmate(7, mate);
  rig.set_ball(ball);
  if (shift_partner != -99) {
    *rig.registry()->GetStrategyPointer()->GetShiftRolesStrategy() = {SHIFT_ROLES_ATTEND_PARTNER,
                                                                      shift_partner};
  }
  CZorvPlay* play = rig.registry()->GetPlayPointer();
  play->Play();
  const _Command* attention = attention_of(*play->GetCommandsArray());
  EXPECT_NE(attention, nullptr);
  if (attention == nullptr) {
    return 0;
  }
  EXPECT_STREQ(attention->team, "l");
  if (shift_partner != -99) {
    // The flag is cleared whether the partner was used or not.
    EXPECT_EQ(
        rig.registry()->GetStrategyPointer()->GetShiftRolesStrategy()->flags & SHIFT_ROLES_ATTEND_PARTNER, 0);
  }
  return attention->unum;
}

}  // namespace

TEST(PlayPreparation, TheAttentionPartnerAtItsEdges) {
  // audio_cut_dist is 50: teammate 8 at 50 m, the ball 5 m from him. Beyond
  // the 26.25 m x gap the rotation never takes him; its first eleven draws
  // fail and the twelfth, number 1, decides.
  EXPECT_EQ(partner_of({50.0, 0.0}, {45.0, 0.0}), 8);
  EXPECT_EQ(partner_of({50.0, 0.0}, {44.99, 0.0}), 1);
  EXPECT_EQ(partner_of({50.01, 0.0}, {45.01, 0.0}), 1);
  // An x gap of exactly 26.25 is accepted by the rotation (ball far away).
  EXPECT_EQ(partner_of({26.25, 0.0}, {-40.0, 0.0}), 8);
  EXPECT_EQ(partner_of({26.26, 0.0}, {-40.0, 0.0}), 1);
  // The role-shift partner is attended to when it is index 0..10 and not ourselves.
  EXPECT_EQ(partner_of({50.0, 0.0}, {45.0, 0.0}, 10), 11);
  EXPECT_EQ(partner_of({50.0, 0.0}, {45.0, 0.0}, 0), 1);
  EXPECT_EQ(partner_of({50.0, 0.0}, {45.0, 0.0}, 11), 8);
  EXPECT_EQ(partner_of({50.0, 0.0}, {45.0, 0.0}, -1), 8);
  EXPECT_EQ(partner_of({50.0, 0.0}, {45.0, 0.0}, UNKNOWN_VALUE), 8);
  EXPECT_EQ(partner_of({50.0, 0.0}, {45.0, 0.0}, 6), 8);  // ourselves
}

TEST(PlayPreparation, ARoleShiftIsUndoneOutsidePlayOn) {
  SkillsRig rig(7);
  rig.set_self({-10.0, 0.0}, {0.0, 0.0}, 0.0);
  rig.set_ball({20.0, 0.0});
  CZorvStrategy* strategy = rig.registry()->GetStrategyPointer();
  CZorvInfo* info = rig.registry()->GetInfoPointer();
  CZorvPlay* play = rig.registry()->GetPlayPointer();
  const _PlayerRole own_defends = strategy->get_player_role_when_defends(6);
  const _PlayerRole own_attacks = strategy->get_player_role_when_attacks(6);
  // Shifted with number 3 (index 2) during play_on: the shift stays.
  strategy->ShiftRoles(6, 2);
  *strategy->GetShiftRolesStrategy() = {SHIFT_ROLES_SHIFTED, 2};
  info->set_player_role_when_defends(strategy->get_player_role_when_defends(6));
  const _PlayerRole shifted = info->get_player_role_when_defends();
  ASSERT_NE(shifted, own_defends);
  play->Play();
  EXPECT_EQ(strategy->GetShiftRolesStrategy()->partner, 2);
  EXPECT_EQ(info->get_player_role_when_defends(), shifted);
  // A kick-in undoes it: the record, the slots and our own roles.
  rig.next_cycle();
  rig.set_play_mode("kick_in_l");
  play->Play();
  EXPECT_EQ(strategy->GetShiftRolesStrategy()->flags, 0);
  EXPECT_EQ(strategy->GetShiftRolesStrategy()->partner, UNKNOWN_VALUE);
  EXPECT_EQ(strategy->get_player_role_when_defends(6), own_defends);
  EXPECT_EQ(info->get_player_role_when_defends(), own_defends);
  EXPECT_EQ(info->get_player_role_when_attacks(), own_attacks);
}

TEST(PlayPreparation, MustOnlyPassHoldsFromOurSetPieceUntilTheBallIsOutOfReach) {
  SkillsRig rig(7);
  CZorvStrategy* strategy = rig.registry()->GetStrategyPointer();
  CZorvPlay* play = rig.registry()->GetPlayPointer();
  rig.set_self({-10.0, 0.0}, {0.0, 0.0}, 0.0);
  rig.set_ball({-9.5, 0.0});
  rig.set_play_mode("free_kick_l");
  play->Play();
  EXPECT_TRUE(strategy->GetPlayerMustOnlyPass());
  // play_on with the ball still within reach: the flag stays.
  rig.next_cycle();
  rig.set_play_mode("play_on");
  rig.set_ball({-9.5, 0.0});
  play->Play();
  EXPECT_TRUE(strategy->GetPlayerMustOnlyPass());
  // The ball out of reach clears it.
  rig.next_cycle();
  rig.set_ball({-5.0, 0.0});
  play->Play();
  EXPECT_FALSE(strategy->GetPlayerMustOnlyPass());
}
