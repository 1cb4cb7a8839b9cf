/*
 * Feeds referee texts with their server times to analyze_play_mode and checks what they leave in
 * the player's objects: the current play mode, the list of announcements, the score, the side, the
 * penalty mode and the match state. A Match owns one set of these objects, and its references
 * reach them through one registry, so the effects of a call on play_mode can be read from info,
 * score and strategy. The order of the calls counts, because announcements gather while the time
 * stays the same and the score keeps the latest goal of both sides.
 */
#include "server/ZorvPlayMode.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "decision/strategy/ZorvStrategy.h"
#include "frame/ZorvClassPointers.h"
#include "frame/ZorvStatics.h"
#include "server/ZorvParameters.h"
#include "server/ZorvScoreInfo.h"
#include "tests/ZorvPlayerObjects_support.h"
#include "world_model/ZorvInfo.h"
#include "world_model/ZorvWorldModel.h"

namespace {

struct Referee {
  const char* text;
  int time;
};

// The order of the members matters: C++ initializes them as declared, so objects must come before
// registry, and registry before the references taken from it. The references point into the
// objects owned here and are valid only as long as the Match lives.
struct Match {
  CZorvPlayerObjects objects;
  CZorvClassPointers& registry = objects.registry();
  CZorvInfo& info = *registry.GetInfoPointer();
  CZorvScoreInfo& score = *registry.GetScoreInfoPointer();
  CZorvStrategy& strategy = *registry.GetStrategyPointer();
  CZorvPlayMode& play_mode = *registry.GetPlayModePointer();
  Match(_Side init_side, _PlayerType type) {
    info.set_init_side(init_side);
    // The current side starts equal to the initial one, so a later difference comes from the
    // messages under test, as in the first penalty row, where it goes from 0 to 1.
    info.set_current_side(init_side);
    info.set_player_type(type);
  }
};

}  // namespace

TEST(PlayMode, RefereeSequencesGiveModeScoreAndSide) {
  struct Case {
    const char* label;
    _Side init_side;
    _PlayerType type;
    std::vector<Referee> messages;
    const char* mode;  // the play mode by name
    // The values are our time, our score, their time, their score. The number in a goal text is
    // the new total, not a step: goal_l_1 at 100, goal_r_1 at 200 and goal_l_2 at 300 give the
    // left player {300, 2, 200, 1}.
    _ScoreInfo score;
    _Side current_side;
    bool penalty;
  };
  const Case cases[] = {
      {"kick-off", 0, 0, {{"kick_off_l", 0}, {"play_on", 1}}, "play_on", {0, 0, 0, 0}, 0, false},
      {"our goal on the left", 0, 0, {{"goal_l_1", 300}}, "goal_l", {300, 1, 0, 0}, 0, false},
      {"their goal on the left", 1, 0, {{"goal_l_1", 300}}, "goal_l", {0, 0, 300, 1}, 1, false},
      {"our goal on the right", 1, 0, {{"goal_r_3", 1200}}, "goal_r", {1200, 3, 0, 0}, 1, false},
      {"goals of both",
       0,
       0,
       {{"goal_l_1", 100}, {"goal_r_1", 200}, {"goal_l_2", 300}},
       "goal_l",
       {300, 2, 200, 1},
       0,
       false},
      {"two-digit score", 0, 0, {{"goal_r_12", 900}}, "goal_r", {0, 0, 900, 12}, 0, false},
      {"penalty, field player",
       0,
       0,
       {{"penalty_onfield_l", 6000}},
       "penalty_onfield_l",
       {0, 0, 0, 0},
       1,
       true},
      {"penalty, goalie",
       0,
       PLAYER_TYPE_GOALIE,
       {{"penalty_onfield_l", 6000}},
       "penalty_onfield_l",
       {0, 0, 0, 0},
       0,
       true},
      {"penalty right, field player",
       1,
       0,
       {{"penalty_onfield_r", 6000}},
       "penalty_onfield_r",
       {0, 0, 0, 0},
       0,
       true},
      {"penalty right, goalie",
       0,
       PLAYER_TYPE_GOALIE,
       {{"penalty_onfield_r", 6000}},
       "penalty_onfield_r",
       {0, 0, 0, 0},
       1,
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // A new Match for each case keeps goals and sides of one row out of the next.
    Match m(c.init_side, c.type);
    for (const Referee& r : c.messages) {
      m.play_mode.analyze_play_mode(r.text, r.time);
    }
    const _PlayModeInfo info = m.play_mode.get_play_mode_info();
    EXPECT_EQ(info.play_mode, CZorvStatics::play_mode_value(c.mode)) << c.mode;
    // The mode carries the time of the last message, so the kick-off row ends with time 1, not 0.
    EXPECT_EQ(info.time, c.messages.back().time);
    const _ScoreInfo score = m.score.get_score_info();
    EXPECT_EQ(score.our_time, c.score.our_time);
    EXPECT_EQ(score.our_score, c.score.our_score);
    EXPECT_EQ(score.opp_time, c.score.opp_time);
    EXPECT_EQ(score.opp_score, c.score.opp_score);
    // In the penalty rows the side follows the text and the player's role: penalty_onfield_l gives
    // a field player 1 and a goalie 0, penalty_onfield_r the reverse. In the other rows it stays
    // the initial side.
    EXPECT_EQ(m.info.get_current_side(), c.current_side);
    EXPECT_EQ(m.info.get_penalty_play_mode(), c.penalty);
  }
}

// The announcement of the shoot-out turns the penalty mode on and leaves the
// order of our takers alone: the decision sets it on its own thread from its own
// model (a write into the strategy from the receive thread raced its reads).
TEST(PlayMode, TheShootOutAnnouncementLeavesTheTakersOrder) {
  Match m(SIDE_LEFT, PLAYER_TYPE_DEFAULT);
  // Type 3 kicks straighter than the default type.
  std::string type3 =
      "(player_type (id 3)(player_speed_max 1.05)(stamina_inc_max 45)(player_decay 0.4)"
      "(inertia_moment 5)(dash_power_rate 0.006)(player_size 0.3)(kickable_margin 0.7)"
      "(kick_rand 0.01)(extra_stamina 50)(effort_max 1)(effort_min 0.6))";
  // The text holds twelve elements, the id and eleven values, and the call must report that
  // number.
  ASSERT_EQ(m.registry.GetParametersPointer()->GetPlayerTypeParameters(type3.data(), 3), 12);
  _WorldModel* wm = m.registry.GetWorldModelPointer()->get_world_model();
  // With one type for the whole team, the goalie and the one type 3 player set below are what
  // distinguishes the takers.
  for (int i = 0; i < 11; i++) {
    wm->tmates[i].type = {0, PLAYER_TYPE_DEFAULT};
  }
  wm->tmates[0].type = {0, PLAYER_TYPE_GOALIE};
  wm->tmates[6].type = {0, 3};
  m.strategy.SetOrderOfPenaltyTakers();
  int before[11];
  for (int n = 0; n < 11; n++) {
    before[n] = m.strategy.GetPenaltyTaker(n);
  }
  // Takers are indexes into tmates, counted from 0. The type 3 player at index 6 must come first,
  // or the check after the announcement would prove little.
  ASSERT_EQ(before[0], 6);
  // The straighter kicker moves from index 6 to index 2. An order worked out again from this model
  // would differ from the saved one, so the last loop notices a recalculation; without the swap it
  // would pass either way.
  wm->tmates[6].type = {0, PLAYER_TYPE_DEFAULT};
  wm->tmates[2].type = {0, 3};
  m.play_mode.analyze_play_mode("penalty_onfield_l", 6000);
  EXPECT_TRUE(m.info.get_penalty_play_mode());
  for (int n = 0; n < 11; n++) {
    EXPECT_EQ(m.strategy.GetPenaltyTaker(n), before[n]) << n;
  }
}

// The server keeps its play mode for a card, the end of a drawn shoot-out and
// the like: after a foul the card comes in the cycle of the free kick, which
// the player must not lose. Malformed goal texts name no mode either.
TEST(PlayMode, TextsThatNameNoPlayModeLeaveModeScoreAndAnnouncements) {
  const char* texts[] = {"yellow_card_l_5",
                         "red_card_r_3",
                         "yellow_card_r_11",
                         "penalty_draw",
                         "penalty_foul_l",
                         "illegal_defense_l",
                         "Unknown",
                         "",
                         "goal_l_",
                         "goal_l_1x",
                         "goal_l_-3",
                         "goal_l_99999999999999",
                         "goal_x_1",
                         "goal_l1",
                         "goal_"};
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    Match m(0, 0);
    m.play_mode.analyze_play_mode("foul_charge_l", 2424);
    m.play_mode.analyze_play_mode("free_kick_r", 2424);
    // The text comes at the time of the two announcements and again one cycle later. If it were
    // taken as a mode, the first call would add a third item and the second would start a new
    // list, so a count of 2 rules out both.
    m.play_mode.analyze_play_mode(text, 2424);
    m.play_mode.analyze_play_mode(text, 2425);
    const _PlayModeInfo info = m.play_mode.get_play_mode_info();
    EXPECT_EQ(info.play_mode, CZorvStatics::play_mode_value("free_kick_r"));
    EXPECT_EQ(info.time, 2424);
    const _PlayModeInfoArray a = m.play_mode.get_play_mode_info_array();
    ASSERT_EQ(a.count, 2);
    EXPECT_EQ(a.items[1].play_mode, CZorvStatics::play_mode_value("free_kick_r"));
    const _ScoreInfo score = m.score.get_score_info();
    // A sum of 0 also catches a malformed number that was stored, such as -3 from goal_l_-3.
    EXPECT_EQ(score.our_score + score.opp_score, 0);
  }
}

TEST(PlayMode, BeforeKickOffResetsThePlayerAndTogglesTheMatchState) {
  Match m(0, 0);
  EXPECT_EQ(m.play_mode.get_play_mode_info().play_mode,
            CZorvStatics::play_mode_value("before_kick_off"));  // before_kick_off at construction
  // Both values are moved away from 4000 and 1.0 first, so that the reset can be seen.
  m.info.set_stamina(1200.0);
  m.info.set_effort(0.7);
  m.play_mode.analyze_play_mode("before_kick_off", 3000);
  EXPECT_EQ(m.info.get_stamina(), 4000.0);
  EXPECT_EQ(m.info.get_effort(), 1.0);
  EXPECT_EQ(m.info.get_match_state(), 1);
  // The same text at the same time still counts: the match state goes to 1 and back to 0, so a
  // repeated before_kick_off is not filtered out.
  m.play_mode.analyze_play_mode("before_kick_off", 3000);
  EXPECT_EQ(m.info.get_match_state(), 0);
}

TEST(PlayMode, AnnouncementsOfOneTimeAreKeptUntilANewTime) {
  Match m(0, 0);
  m.play_mode.analyze_play_mode("foul_charge_l", 100);
  m.play_mode.analyze_play_mode("free_kick_r", 100);
  _PlayModeInfoArray a = m.play_mode.get_play_mode_info_array();
  ASSERT_EQ(a.count, 2);
  EXPECT_EQ(a.items[0].play_mode, CZorvStatics::play_mode_value("foul_charge_l"));
  EXPECT_EQ(a.items[1].play_mode, CZorvStatics::play_mode_value("free_kick_r"));
  m.play_mode.analyze_play_mode("play_on", 101);
  a = m.play_mode.get_play_mode_info_array();
  ASSERT_EQ(a.count, 1);
  EXPECT_EQ(a.items[0].play_mode, CZorvStatics::play_mode_value("play_on"));
  EXPECT_EQ(a.items[0].time, 101);
  // A flood at one time keeps the newest announcements and stays in bounds.
  for (int i = 0; i < 3 * PLAY_MODE_INFO_ARRAY_SIZE; ++i) {
    m.play_mode.analyze_play_mode(i % 2 == 0 ? "drop_ball" : "play_on", 200);
  }
  a = m.play_mode.get_play_mode_info_array();
  EXPECT_EQ(a.count, PLAY_MODE_INFO_ARRAY_SIZE);
  EXPECT_EQ(a.items[a.count - 1].play_mode, CZorvStatics::play_mode_value("play_on"));
  // The start-up record replaces the current one but not the announcements.
  m.play_mode.set_play_mode_info({0, CZorvStatics::play_mode_value("kick_off_l")});
  EXPECT_EQ(m.play_mode.get_play_mode_info().play_mode, CZorvStatics::play_mode_value("kick_off_l"));
  EXPECT_EQ(m.play_mode.get_play_mode_info_array().count, PLAY_MODE_INFO_ARRAY_SIZE);
}
