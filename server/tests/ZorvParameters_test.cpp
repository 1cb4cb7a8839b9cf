#include "server/ZorvParameters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "server/tests/ZorvScanInfo_support.h"
#include "tests/ZorvPlayerObjects_support.h"

namespace {

std::vector<char> text_of(const std::string& s) {
  std::vector<char> text(s.begin(), s.end());
  text.push_back('\0');
  return text;
}

}  // namespace

TEST(Parameters, DefaultsAndDerivedDefaults) {
  CZorvPlayerObjects objects_p;
  CZorvParameters& p = *objects_p.registry().GetParametersPointer();
  EXPECT_EQ(p.get_simulation_step(), 100);
  EXPECT_EQ(p.get_send_step(), 150);
  EXPECT_EQ(p.get_receive_step(), 10);
  EXPECT_EQ(p.get_player_types(), 18);
  EXPECT_DOUBLE_EQ(p.get_stamina_max(), 4000);
  EXPECT_DOUBLE_EQ(p.get_min_moment(), -180);
  EXPECT_DOUBLE_EQ(p.get_collision_area(), 0.385);
  EXPECT_DOUBLE_EQ(p.get_catchable_area(), 1.3);
  EXPECT_STREQ(p.get_server_string("module_dir"), "/usr/local/share/rcssserver/modules");
  for (int t : {0, 17, 18, 19}) {
    EXPECT_DOUBLE_EQ(p.get_h_kickable_margin(t), 0.7) << t;
    EXPECT_DOUBLE_EQ(p.get_h_kickable_area(t), 1.085) << t;
    EXPECT_DOUBLE_EQ(p.get_h_speed_dash_max(t), 0.6) << t;
  }
  EXPECT_EQ(p.get_h_id(5), 5);
  EXPECT_EQ(p.get_h_id(18), 0);
  EXPECT_DOUBLE_EQ(p.get_h_player_decay(-3), 0.4) << "an index outside the tables reads entry 19";
}

TEST(Parameters, RecordedMessagesParseWholeWithRoundedMargins) {
  std::vector<std::string> messages = recorded_messages("params_v12.txt");
  ASSERT_EQ(messages.size(), 21u);
  CZorvPlayerObjects objects_p;
  CZorvParameters& p = *objects_p.registry().GetParametersPointer();
  testing::internal::CaptureStdout();
  auto server = text_of(messages[1]);
  EXPECT_EQ(p.GetServerParameters(server.data()), 173);
  auto player = text_of(messages[2]);
  EXPECT_EQ(p.GetPlayerParameters(player.data()), 24);
  for (int k = 0; k < 18; ++k) {
    auto type = text_of(messages[3 + k]);
    EXPECT_EQ(p.GetPlayerTypeParameters(type.data(), k), 12) << k;
  }
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_DOUBLE_EQ(p.get_stamina_max(), 8000);
  EXPECT_DOUBLE_EQ(p.get_player_speed_max(), 1.05);
  double d = 0;
  ASSERT_TRUE(p.get_server_double("extra_stamina", &d));
  EXPECT_DOUBLE_EQ(d, 50);
  int i = 0;
  ASSERT_TRUE(p.get_server_int("half_time", &i));
  EXPECT_EQ(i, 60);
  EXPECT_STREQ(p.get_server_string("game_log_fixed_name"), "match");
  EXPECT_STREQ(p.get_server_string("log_date_format"), "%Y%m%d%H%M%S-");
  EXPECT_STREQ(p.get_server_string("team_l_start"), "");
  ASSERT_TRUE(p.get_player_double("player_decay_delta_min", &d));
  EXPECT_DOUBLE_EQ(d, -0.1);
  // Type 0 as sent: margin 0.7 -> floor(1.085 * 10) / 10 - 0.385 + 1e-10.
  EXPECT_NEAR(p.get_h_kickable_margin(0), 0.6150000001, 1e-12);
  EXPECT_NEAR(p.get_h_kickable_area(0), 1.0000000001, 1e-12);
  EXPECT_DOUBLE_EQ(p.get_h_player_speed_max(0), 1.05);
  // Type 1: (player_decay 0.339273)(dash_power_rate 0.00676638)(kickable_margin 0.711438)(effort_max
  // 0.893327)
  EXPECT_DOUBLE_EQ(p.get_h_player_decay(1), 0.339273);
  EXPECT_DOUBLE_EQ(p.get_h_speed_dash_max(1), 100 * 0.00676638 * 0.893327);
  EXPECT_NEAR(p.get_h_kickable_margin(1), 1.0 - 0.385 + 1e-10, 1e-12);
  EXPECT_EQ(p.get_h_id(17), 17);
  EXPECT_DOUBLE_EQ(p.get_h_kickable_area(18), 1.085);
  EXPECT_DOUBLE_EQ(p.get_h_kickable_area(19), 1.085);
}

TEST(Parameters, MarginRoundingBands) {
  // P = 0.3, B = 0.085; bands (0.614999, 0.666272) and (0.714999, 0.776835), strict.
  const double cases[][2] = {
      {0.7, 0.6150000001},       // area 1.085 rounds down to 1.0; outside both bands
      {0.65, 0.5150000001},      // area 1.0, less one step: inside the first band
      {0.75, 0.6150000001},      // area 1.1, less one step: inside the second band
      {0.614999, 0.5150000001},  // area 0.9; a bound itself is outside its band
      {0.8, 0.7150000001},
  };
  for (const auto& c : cases) {
    CZorvPlayerObjects objects_p;
    CZorvParameters& p = *objects_p.registry().GetParametersPointer();
    std::string message =
        "(player_type (id 3)(player_speed_max 1.05)(stamina_inc_max 45)(player_decay 0.4)"
        "(inertia_moment 5)(dash_power_rate 0.006)(player_size 0.3)(kickable_margin " +
        std::to_string(c[0]) + ")(kick_rand 0.1)(extra_stamina 50)(effort_max 1)(effort_min 0.6))";
    auto text = text_of(message);
    ASSERT_EQ(p.GetPlayerTypeParameters(text.data(), 3), 12);
    EXPECT_NEAR(p.get_h_kickable_margin(3), c[1], 1e-9) << c[0];
    EXPECT_NEAR(p.get_h_kickable_area(3), 0.385 + c[1], 1e-9) << c[0];
  }
}

namespace {

// A server that sends the given datagrams, one per receive; a null entry stands
// for "nothing waiting" in that pass.
struct FakeServer {
  std::vector<std::string> datagrams;
  size_t next = 0;
  int pauses = 0;
  bool nothing_waiting = false;

  static bool receive(void* pContext, char* pBuffer, int iSize) {
    auto* s = static_cast<FakeServer*>(pContext);
    if (s->nothing_waiting || s->next >= s->datagrams.size()) {
      s->nothing_waiting = false;
      return false;
    }
    const std::string& d = s->datagrams[s->next++];
    if (d.empty()) {
      s->nothing_waiting = true;  // this pass finds nothing more
      return false;
    }
    size_t n = std::min(d.size(), static_cast<size_t>(iSize));
    std::memcpy(pBuffer, d.data(), n);
    pBuffer[n] = '\0';
    return true;
  }
  static void pause(void* pContext) { ++static_cast<FakeServer*>(pContext)->pauses; }
  _ParameterSource source() { return {&FakeServer::receive, &FakeServer::pause, this}; }
};

std::vector<std::string> recorded_parameters() {
  std::vector<std::string> messages = recorded_messages("params_v12.txt");
  messages.erase(messages.begin());  // the init reply
  return messages;
}

struct Reception {
  bool result;
  std::string output;
};

Reception receive_parameters(ParserRig& rig, FakeServer& server) {
  testing::internal::CaptureStdout();
  bool result = rig.parameters.GetParameters(server.source());
  return {result, testing::internal::GetCapturedStdout()};
}

}  // namespace

TEST(ParameterReception, RecordedParametersInArrivalOrder) {
  ParserRig rig;
  rig.info.set_server_version(12.1);
  FakeServer server{recorded_parameters()};
  // Hear and see datagrams in between are drained.
  server.datagrams.insert(server.datagrams.begin() + 1, "(hear 0 referee before_kick_off)");
  server.datagrams.insert(server.datagrams.begin() + 2, "(see 0 ((b) 1 1))");
  Reception r = receive_parameters(rig, server);
  EXPECT_TRUE(r.result);
  EXPECT_EQ(r.output, "");
  EXPECT_EQ(server.next, server.datagrams.size());
  EXPECT_DOUBLE_EQ(rig.parameters.get_stamina_max(), 8000);
  EXPECT_DOUBLE_EQ(rig.parameters.get_player_speed_max(), 1.05);
  EXPECT_NEAR(rig.parameters.get_h_kickable_area(0), 1.0000000001, 1e-12);
  EXPECT_DOUBLE_EQ(rig.parameters.get_h_player_decay(1), 0.339273);
  EXPECT_DOUBLE_EQ(rig.parameters.get_h_kickable_area(18), 1.085);
}

TEST(ParameterReception, TypesArePlacedByTheirIdsWhateverTheOrder) {
  ParserRig inOrder;
  FakeServer a{recorded_parameters()};
  ASSERT_TRUE(receive_parameters(inOrder, a).result);
  ParserRig reversed;
  std::vector<std::string> messages = recorded_parameters();
  std::reverse(messages.begin() + 2, messages.end());
  FakeServer b{messages};
  ASSERT_TRUE(receive_parameters(reversed, b).result);
  for (int t = 0; t < 20; ++t) {
    EXPECT_EQ(inOrder.parameters.get_h_player_decay(t), reversed.parameters.get_h_player_decay(t)) << t;
    EXPECT_EQ(inOrder.parameters.get_h_kickable_area(t), reversed.parameters.get_h_kickable_area(t)) << t;
    EXPECT_EQ(inOrder.parameters.get_h_id(t), reversed.parameters.get_h_id(t)) << t;
  }
  // Two types with one id fail the block.
  ParserRig twice;
  messages = recorded_parameters();
  messages[5] = messages[4];
  FakeServer c{messages};
  Reception r = receive_parameters(twice, c);
  EXPECT_FALSE(r.result);
  EXPECT_EQ(r.output, "Incorrect receiving <player_type 3> from server.Receiving 0 from 12 parameters\n");
  EXPECT_DOUBLE_EQ(twice.parameters.get_h_player_decay(1), 0.4);
}

TEST(ParameterReception, IncompleteBlocksFallBackToTheirDefaults) {
  struct Case {
    const char* name;
    void (*edit)(std::vector<std::string>&);
    const char* output;
    double stamina_max;      // the server block's value afterwards
    double type1_decay;      // the type block's value afterwards
    double speed_max_delta;  // the player block
  };
  const Case cases[] = {
      {"a 174th key",
       [](std::vector<std::string>& m) { m[0].insert(m[0].size() - 1, "(module_dir \"/x\")"); },
       "Incorrect receiving <server_param> from server.Receiving 174 from 173 parameters\n", 4000, 0.339273,
       -0.1},
      {"an unknown first key", [](std::vector<std::string>& m) { m[0].insert(14, "(brand_new 1)"); },
       "server_param : parameter (brand_new 1) is new\n"
       "Incorrect receiving <server_param> from server.Receiving 0 from 173 parameters\n",
       4000, 0.339273, -0.1},
      {"an unknown player key", [](std::vector<std::string>& m) { m[1].insert(14, "(new_key 2)"); },
       "player_param : parameter (new_key 2) is new\n"
       "Incorrect receiving <player_param> from server.Receiving 0 from 24 parameters\n",
       8000, 0.339273, -0.05},
      {"a short third player_type",
       [](std::vector<std::string>& m) {
         size_t at = m[4].find("(effort_min");
         m[4].erase(at, m[4].find(')', at) + 1 - at);
       },
       "Incorrect receiving <player_type 2> from server.Receiving 11 from 12 parameters\n", 8000, 0.4, -0.1},
      {"a missing player_type", [](std::vector<std::string>& m) { m.pop_back(); }, "", 8000, 0.4, -0.1},
  };
  for (const Case& c : cases) {
    ParserRig rig;
    std::vector<std::string> messages = recorded_parameters();
    c.edit(messages);
    FakeServer server{messages};
    Reception r = receive_parameters(rig, server);
    EXPECT_FALSE(r.result) << c.name;
    EXPECT_EQ(r.output, c.output) << c.name;
    EXPECT_DOUBLE_EQ(rig.parameters.get_stamina_max(), c.stamina_max) << c.name;
    EXPECT_DOUBLE_EQ(rig.parameters.get_h_player_decay(1), c.type1_decay) << c.name;
    double d = 0;
    rig.parameters.get_player_double("player_decay_delta_min", &d);
    EXPECT_DOUBLE_EQ(d, c.speed_max_delta) << c.name;
  }
}

TEST(ParameterReception, SilenceEndsAfterFiveHundredIdlePasses) {
  ParserRig rig;
  FakeServer server;
  // Only other messages: they are drained without resetting the idle count.
  for (int i = 0; i < 50; ++i)
    server.datagrams.push_back("(hear 0 referee before_kick_off)");
  Reception r = receive_parameters(rig, server);
  EXPECT_FALSE(r.result);
  EXPECT_EQ(r.output, "");
  EXPECT_EQ(server.pauses, 500);
  EXPECT_DOUBLE_EQ(rig.parameters.get_stamina_max(), 4000);
}

TEST(ParameterReception, ValuesThatWouldBreakLaterArithmeticKeepTheirDefaults) {
  struct Case {
    const char* pair;
    const char* key;
    double expected;
  };
  const Case cases[] = {
      {"(simulator_step 0)", "simulator_step", 100},
      {"(send_step -5)", "send_step", 150},
      {"(slow_down_factor 0)", "slow_down_factor", 1},
      {"(ball_decay 1)", "ball_decay", 0.94},
      {"(player_decay 1.5)", "player_decay", 0.4},
      {"(stamina_max nan)", "stamina_max", 4000},
      {"(stamina_max 12abc)", "stamina_max", 4000},
      {"(half_time 99999999999)", "half_time", 300},
      // Timing parameters outside their sane ranges (a hostile server's values).
      {"(simulator_step 2147483647)", "simulator_step", 100},
      {"(simulator_step 100000)", "simulator_step", 100},
      {"(simulator_step 9)", "simulator_step", 100},
      {"(simulator_step 1001)", "simulator_step", 100},
      {"(send_step 5)", "send_step", 150},
      {"(sense_body_step 0)", "sense_body_step", 100},
      {"(send_vi_step 2000)", "send_vi_step", 100},
      {"(recv_step 0)", "recv_step", 10},
      {"(recv_step 5000)", "recv_step", 10},
      {"(slow_down_factor 11)", "slow_down_factor", 1},
      // The range's ends are kept.
      {"(simulator_step 10)", "simulator_step", 10},
      {"(simulator_step 1000)", "simulator_step", 1000},
      {"(recv_step 1)", "recv_step", 1},
  };
  for (const Case& c : cases) {
    CZorvPlayerObjects objects_p;
    CZorvParameters& p = *objects_p.registry().GetParametersPointer();
    std::string message = std::string("(server_param ") + c.pair + ")";
    std::vector<char> text(message.begin(), message.end());
    text.push_back('\0');
    EXPECT_EQ(p.GetServerParameters(text.data()), 1) << c.pair;
    double d = 0;
    int i = 0;
    if (p.get_server_double(c.key, &d)) {
      EXPECT_DOUBLE_EQ(d, c.expected) << c.pair;
    } else {
      ASSERT_TRUE(p.get_server_int(c.key, &i)) << c.key;
      EXPECT_EQ(i, c.expected) << c.pair;
    }
  }
  // The slow-down product: steps multiplied, recv_step not.
  CZorvPlayerObjects objects_p;
  CZorvParameters& p = *objects_p.registry().GetParametersPointer();
  char text[] =
      "(server_param (simulator_step 100)(recv_step 10)(slow_down_factor 2)(game_log_dir \"./logs\"))";
  EXPECT_EQ(p.GetServerParameters(text), 4);
  EXPECT_EQ(p.get_simulation_step(), 200);
  EXPECT_EQ(p.get_send_step(), 300);
  EXPECT_EQ(p.get_receive_step(), 10);
  EXPECT_STREQ(p.get_server_string("game_log_dir"), "./logs");
  // A string value without its quotes, or too long for its key, is not stored.
  CZorvPlayerObjects objects_q;
  CZorvParameters& q = *objects_q.registry().GetParametersPointer();
  std::string longName = "(server_param (game_log_fixed_name \"" + std::string(33, 'x') +
                         "\")(landmark_file unquoted)(team_l_start \")";
  std::vector<char> t(longName.begin(), longName.end());
  t.push_back('\0');
  EXPECT_EQ(q.GetServerParameters(t.data()), 2) << "the last pair is not closed";
  EXPECT_STREQ(q.get_server_string("game_log_fixed_name"), "rcssserver");
  EXPECT_STREQ(q.get_server_string("landmark_file"), "~/.rcssserver-landmark.xml");
}

TEST(ParameterReception, OldProtocolVersionsStartWithFullEffort) {
  for (double version : {9.2, 12.1}) {
    ParserRig rig;
    rig.info.set_server_version(version);
    std::vector<std::string> messages = recorded_parameters();
    size_t at = messages[0].find("(effort_init 1)");
    ASSERT_NE(at, std::string::npos);
    messages[0].replace(at, 15, "(effort_init 0.5)");
    FakeServer server{messages};
    ASSERT_TRUE(receive_parameters(rig, server).result);
    EXPECT_DOUBLE_EQ(rig.parameters.get_effort_init(), version < 9.3 ? 1.0 : 0.5) << version;
  }
}

TEST(ParameterReception, TheSilenceLimitIsFiveSecondsOfPassesWithoutOverflow) {
  struct Case {
    int step;
    int passes;
  };
  // (step / 10) x 50 with the step brought into 10..10000 first.
  const Case cases[] = {{100, 500},
                        {10, 50},
                        {9, 50},
                        {0, 50},
                        {-2147483647 - 1, 50},
                        {1000, 5000},
                        {10000, 50000},
                        {100000, 50000},
                        {2147483647, 50000}};
  for (const Case& c : cases) {
    EXPECT_EQ(CZorvParameters::idle_limit_passes(c.step), c.passes) << c.step;
  }
  CZorvPlayerObjects objects;
  EXPECT_EQ(objects.registry().GetParametersPointer()->get_idle_limit_passes(), 500);
}
