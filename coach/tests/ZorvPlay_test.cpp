#include "coach/ZorvPlay.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "ZorvCoach_support.h"
#include "coach/ZorvInfo.h"
#include "coach/ZorvMessage.h"
#include "coach/ZorvPlayMode.h"
#include "coach/ZorvSensorInfo.h"
#include "coach/ZorvWorldModel.h"
#include "frame/ZorvSayBits.h"
#include "frame/ZorvStatics.h"
#include "server/ZorvParameters.h"

namespace {

// Opponents of known types moved by the server's one-cycle model without
// noise (accelerate, move, decay), seen by the coach through see_global texts
// written as the server writes them (%g), fed through the receive path.
class Opponents {
 public:
  explicit Opponents(CoachObjects& objects) : m_Objects(objects) {
    const CZorvParameters* p = objects.p()->GetParametersPointer();
    for (int i = 0; i < 11; i++) {
      m_Type[i] = (i * 7 + 3) % 18;
      m_Pos[i] = {-40.0 + 8.0 * i, -30.0 + 5.0 * i};
      m_Vel[i] = {0, 0};
      m_Body[i] = 20.0 * i - 100.0;
    }
    m_Type[0] = 4;  // the goalie
    m_Parameters = p;
  }

  int type(int i) const { return m_Type[i]; }

  // One cycle: opponent i dashes at full power on its step pattern, or turns
  // and drifts. Speeds stay well below the cap.
  void step(int cycle) {
    for (int i = 0; i < 11; i++) {
      const int t = m_Type[i];
      if ((cycle + i) % 3 == 0) {
        double a = m_Parameters->get_max_power() * m_Parameters->get_h_dash_power_rate(t) *
                   m_Parameters->get_h_effort_max(t);
        m_Vel[i].x += a * std::cos(m_Body[i] * DEG_TO_RAD);
        m_Vel[i].y += a * std::sin(m_Body[i] * DEG_TO_RAD);
      } else {
        m_Body[i] += 35.0;
        if (m_Body[i] > 180.0) {
          m_Body[i] -= 360.0;
        }
      }
      m_Pos[i].x += m_Vel[i].x;
      m_Pos[i].y += m_Vel[i].y;
      m_Vel[i].x *= m_Parameters->get_h_player_decay(t);
      m_Vel[i].y *= m_Parameters->get_h_player_decay(t);
    }
  }

  std::string see_global(int time) const {
    char text[256];
    std::string s = "(see_global " + std::to_string(time) + " ((g r) 52.5 0) ((g l) -52.5 0) ((b) 0 0 0 0)";
    for (int i = 0; i < 11; i++) {
      std::snprintf(text, sizeof(text), " ((p \"Rival\" %d%s) %g %g %g %g %d 0)", i + 1,
                    i == 0 ? " goalie" : "", m_Pos[i].x, m_Pos[i].y, m_Vel[i].x, m_Vel[i].y,
                    static_cast<int>(std::lround(m_Body[i])));
      s += text;
    }
    return s + ")";
  }

 private:
  CoachObjects& m_Objects;
  const CZorvParameters* m_Parameters;
  int m_Type[11];
  _Pos m_Pos[11];
  _Pos m_Vel[11];
  double m_Body[11];
};

class TypeInference : public ::testing::Test {
 protected:
  void SetUp() override {
    objects.load_recorded_parameters();
    CZorvInfo* agent = objects.p()->GetInfoPointer();
    agent->set_our_team_name_with_quotes("Zorv");
    agent->set_opp_team_name("Zorv_Opponent");
  }

  void receive(const std::string& message) {
    std::vector<char> text(message.begin(), message.end());
    text.push_back('\0');
    CZorvPlay* play = objects.p()->GetPlayPointer();
    if (play->ReceiveMessage(text.data())) {
      play->CloseCycle();
      play->Play();
    }
  }

  // The receive thread's part alone: the world model built, Play not run.
  void receive_without_play(const std::string& message) {
    std::vector<char> text(message.begin(), message.end());
    text.push_back('\0');
    CZorvPlay* play = objects.p()->GetPlayPointer();
    if (play->ReceiveMessage(text.data())) {
      play->CloseCycle();
    }
  }

  // Plays the given number of play_on cycles from time.
  void play_on(Opponents& opponents, int* time, int cycles) {
    receive("(hear " + std::to_string(*time) + " referee play_on)");
    for (int k = 0; k < cycles; k++) {
      receive(opponents.see_global(*time));
      opponents.step(*time);
      (*time)++;
    }
  }

  void stop_play(Opponents& opponents, int time) {
    receive("(hear " + std::to_string(time) + " referee free_kick_l)");
    receive(opponents.see_global(time));
  }

  CoachObjects objects;
};

}  // namespace

TEST_F(TypeInference, NamesEveryOpponentsTypeAndItsSayDecodesToTheSameTypes) {
  Opponents opponents(objects);
  int time = 1;
  play_on(opponents, &time, 90);
  CZorvPlay* play = objects.p()->GetPlayPointer();
  // Nothing is said while the ball is in play.
  EXPECT_STREQ(objects.p()->GetMessagePointer()->get_say_message(), "");
  stop_play(opponents, time);
  const char* said = objects.p()->GetMessagePointer()->get_say_message();
  ASSERT_STRNE(said, "");
  EXPECT_LE(std::string(said).size(), 17u);
  for (const char* c = said; *c != '\0'; c++) {
    // The server's free-form alphabet.
    EXPECT_NE(
        std::string("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz().+-*/?<>_ ").find(*c),
        std::string::npos);
  }
  int told[11];
  ASSERT_TRUE(CZorvSayBits::read_coach_types_message(said, told));
  EXPECT_EQ(told[0], CZorvSayBits::NOT_TOLD);  // the goalie is never counted
  for (int i = 1; i < 11; i++) {
    EXPECT_EQ(play->get_probable_player_type_info(i)->probable_type, opponents.type(i)) << "opponent " << i;
    EXPECT_EQ(told[i], opponents.type(i)) << "opponent " << i;
    EXPECT_FALSE(play->get_probable_player_type_info(i)->changed);
  }
  for (int t = 0; t < 18; t++) {
    EXPECT_EQ(play->get_probable_player_type_info(0)->count[t], 0);
  }
  // Said once: the next stop has nothing new to say.
  receive(opponents.see_global(time + 1));
  EXPECT_STREQ(objects.p()->GetMessagePointer()->get_say_message(), "");
}

// A Play that runs late finds the ball put back in play since the global view it
// was woken for: it says nothing (the server refuses a free-form say in play_on),
// and the types are said at the next stop.
TEST_F(TypeInference, NothingIsSaidOnceTheBallIsBackInPlay) {
  Opponents opponents(objects);
  int time = 1;
  play_on(opponents, &time, 90);
  CZorvPlay* play = objects.p()->GetPlayPointer();
  receive_without_play("(hear " + std::to_string(time) + " referee free_kick_l)");
  receive_without_play(opponents.see_global(time));
  receive_without_play("(hear " + std::to_string(time) + " referee play_on)");
  play->Play();
  EXPECT_STREQ(objects.p()->GetMessagePointer()->get_say_message(), "");
  stop_play(opponents, time + 1);
  EXPECT_STRNE(objects.p()->GetMessagePointer()->get_say_message(), "");
}

TEST_F(TypeInference, OpponentWithTenFittingCyclesIsNotSaidYet) {
  CZorvPlay* play = objects.p()->GetPlayPointer();
  CZorvMessage* message = objects.p()->GetMessagePointer();
  _ProbablePlayerTypeInfo* info = play->get_probable_player_type_info(5);
  info->count[7] = 10;
  EXPECT_FALSE(message->make_say_model());
  EXPECT_TRUE(info->changed);
  EXPECT_EQ(info->probable_type, 7);
  info->count[7] = 11;
  ASSERT_TRUE(message->make_say_model());
  int told[11];
  ASSERT_TRUE(CZorvSayBits::read_coach_types_message(message->get_say_message(), told));
  EXPECT_EQ(told[5], 7);
  EXPECT_FALSE(info->changed);
  // Another type overtakes: said again. Ties go to the lower type.
  info->count[9] = 12;
  ASSERT_TRUE(message->make_say_model());
  ASSERT_TRUE(CZorvSayBits::read_coach_types_message(message->get_say_message(), told));
  EXPECT_EQ(told[5], 9);
  EXPECT_FALSE(message->make_say_model());
  info->count[2] = 12;
  ASSERT_TRUE(message->make_say_model());
  ASSERT_TRUE(CZorvSayBits::read_coach_types_message(message->get_say_message(), told));
  EXPECT_EQ(told[5], 2);
}

TEST_F(TypeInference, MovesThatNoTypeExplainsCountNothing) {
  CZorvInfo* info = objects.p()->GetInfoPointer();
  const CZorvParameters* p = objects.p()->GetParametersPointer();
  _WorldModel before{};
  _WorldModel after{};
  auto set = [](_GlobalPlayerModel* m, int time, _Pos pos, _Pos vel, double body) {
    m->pos = {time, pos};
    m->vel = {time, vel};
    m->body_dir = {time, body};
    m->type = {time, 19};
  };
  // Standing still without a turn: the dash test fails; with a turn, the 0.1 * psm test.
  set(&before.opponents[0], 5, {1, 1}, {0, 0}, 30);
  set(&after.opponents[0], 6, {1, 1}, {0, 0}, 30);
  EXPECT_EQ(info->get_probable_player_type(&before, &after, 0, 0.01), 19);
  after.opponents[0].body_dir.value = 60;
  EXPECT_EQ(info->get_probable_player_type(&before, &after, 0, 0.01), 19);

  // Turned and drifted: only the types whose decay gives the new speed within 1 %.
  const int t = 13;
  const double decay = p->get_h_player_decay(t);
  set(&before.opponents[1], 5, {0, 0}, {0.5, 0}, 0);
  set(&after.opponents[1], 6, {0.5, 0}, {0.5 * decay, 0}, 40);
  EXPECT_EQ(info->get_probable_player_type(&before, &after, 1, 0.01), t);
  after.opponents[1].vel.value.x = 0.5 * 0.999;  // no type keeps 99.9 % of its speed
  EXPECT_EQ(info->get_probable_player_type(&before, &after, 1, 0.01), 19);

  // A dash of type t from rest along the body.
  const double a = p->get_max_power() * p->get_h_dash_power_rate(t) * p->get_h_effort_max(t);
  set(&before.opponents[2], 5, {0, 0}, {0, 0}, 90);
  set(&after.opponents[2], 6, {0, a}, {0, a * decay}, 90);
  EXPECT_EQ(info->get_probable_player_type(&before, &after, 2, 0.01), t);
  // The same move seen with a later time gap is not counted by Play.
  CZorvPlay* play = objects.p()->GetPlayPointer();
  before.play_mode = {5, CZorvStatics::play_mode_value("play_on")};
  after.play_mode = {5, CZorvStatics::play_mode_value("play_on")};
  after.opponents[2].pos.time = 7;
  play->Play(&before, &after);
  EXPECT_EQ(play->get_probable_player_type_info(2)->count[t], 0);
  after.opponents[2].pos.time = 6;
  play->Play(&before, &after);
  EXPECT_EQ(play->get_probable_player_type_info(2)->count[t], 1);
  // A goalie is never counted; outside play_on nothing is counted.
  after.opponents[2].type.value = 18;
  play->Play(&before, &after);
  EXPECT_EQ(play->get_probable_player_type_info(2)->count[t], 1);
  after.opponents[2].type.value = 19;
  before.play_mode = {5, CZorvStatics::play_mode_value("free_kick_l")};
  play->Play(&before, &after);
  EXPECT_EQ(play->get_probable_player_type_info(2)->count[t], 1);
}

TEST_F(TypeInference, SayBudgetOfTheServerIsNeverExceeded) {
  CZorvPlay* play = objects.p()->GetPlayPointer();
  // Sends fail without a connection, so the budget counts nothing sent and the
  // changed flags are cleared; here only the limit matters: with the budget
  // used up, make_say_model is not called and the flag stays set.
  _ProbablePlayerTypeInfo* info = play->get_probable_player_type_info(3);
  info->count[4] = 20;
  char message[] = "(server_param (say_coach_cnt_max 0))";
  objects.p()->GetParametersPointer()->GetServerParameters(message);
  ASSERT_EQ(objects.p()->GetParametersPointer()->get_say_coach_cnt_max(), 0);
  _WorldModel before{};
  _WorldModel after{};
  before.play_mode = {5, CZorvStatics::play_mode_value("free_kick_l")};
  after.play_mode = {5, CZorvStatics::play_mode_value("free_kick_l")};
  play->Play(&before, &after);
  EXPECT_EQ(info->probable_type, 19);
  EXPECT_STREQ(objects.p()->GetMessagePointer()->get_say_message(), "");
}

// The start-up's type orders wait for the global view to show their players, and
// end with the first before_kick_off: an order still pending at the kick-off (or at
// a later time) is dropped, since the server has given that player a type by then.
TEST(PlayerTypeOrders, WaitForTheirPlayersAndEndWithTheFirstBeforeKickOff) {
  struct Case {
    const char* label;
    int time;
    const char* mode;
    std::vector<int> shown;  // our players' uniform numbers in the view
    int pending_after;       // of the orders for 11, 10 and 9 (the type of 9 is 0: no order)
  };
  const Case cases[] = {
      {"nobody of ours", 0, "before_kick_off", {}, 2},
      {"the goalie and 9, who keeps the default type", 0, "before_kick_off", {1, 9}, 2},
      {"10 only", 0, "before_kick_off", {10}, 1},
      {"everyone", 0, "before_kick_off", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, 0},
      {"the kick-off came first", 0, "kick_off_l", {}, 0},
      {"a later before_kick_off", 300, "before_kick_off", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    CoachObjects objects;
    objects.load_recorded_parameters();
    CZorvPlay* play = objects.p()->GetPlayPointer();
    const int unums[] = {11, 9, 10};
    const int types[] = {3, 0, 5};
    play->SetPlayerTypeOrders(unums, types, 3);
    EXPECT_EQ(play->get_pending_player_type_orders(), 2);
    objects.p()->GetPlayModePointer()->analyze_play_mode(c.mode, c.time);
    _SeeGlobalInfo see = {};
    see.time = c.time;
    for (int u : c.shown) {
      _SeeGlobalObject& o = see.objects[see.count++];
      o.kind = 1;
      o.side = TEAM_OUR;
      o.unum = u;
    }
    // An opponent with a number of ours orders nothing.
    _SeeGlobalObject& opp = see.objects[see.count++];
    opp.kind = 1;
    opp.side = TEAM_OPP;
    opp.unum = 11;
    play->SendPlayerTypeOrders(see);
    EXPECT_EQ(play->get_pending_player_type_orders(), c.pending_after);
  }
}
