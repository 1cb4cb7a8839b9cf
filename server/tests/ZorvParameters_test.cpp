#include "server/ZorvParameters.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "server/tests/ZorvScanInfo_support.h"

namespace {

std::vector<char> text_of(const std::string& s) {
  std::vector<char> text(s.begin(), s.end());
  text.push_back('\0');
  return text;
}

}  // namespace

TEST(Parameters, DefaultsAndDerivedDefaults) {
  CZorvParameters p(nullptr);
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
  CZorvParameters p(nullptr);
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
    CZorvParameters p(nullptr);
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
