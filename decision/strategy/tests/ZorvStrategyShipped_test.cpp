// The team files the build installs beside the player: the configuration file
// there leads to them, the strategy file gives a whole, sound formation and the
// score message file a picture every player can form.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "decision/strategy/tests/ZorvStrategyRig_support.h"
#include "frame/ZorvStartup.h"
#include "frame/ZorvStatics.h"

namespace {

// The installed configuration read as the start-up reads it.
struct Installed {
  std::string strategy;
  std::string score_message;
};
Installed installed_paths() {
  StrategyRig rig;
  rig.info->set_team_strategy_path("/zorvstrategy.conf");
  rig.info->set_team_score_message_path("/zorvscoremessage.conf");
  const _ConfigurationKey keys[] = {
      {"team_strategy_path", &CZorvInfo::set_team_strategy_path},
      {"team_score_message_path", &CZorvInfo::set_team_score_message_path},
  };
  CZorvStartup::read_configuration_file((std::string(ZORV_BINARY_DIR) + "/zorvsoccer.conf").c_str(), rig.info,
                                        keys);
  return {rig.info->get_team_strategy_path(), rig.info->get_team_score_message_path()};
}

bool is_defender(_PlayerRole r) {
  return r >= 2 && r <= 64;
}
bool is_midfielder(_PlayerRole r) {
  return r >= 128 && r <= 2048;
}
bool is_offender(_PlayerRole r) {
  return r >= 4096 && r <= 16384;
}

TEST(ShippedStrategy, EveryBlockIsReceivedAndTheRolesReachEachPlayer) {
  const Installed paths = installed_paths();
  ASSERT_NE(paths.strategy, "/zorvstrategy.conf") << "the configuration beside the player names the file";
  for (int unum = 1; unum <= 11; unum++) {
    SCOPED_TRACE("player " + std::to_string(unum));
    StrategyRig rig(unum);
    rig.strategy->LoadTeamStrategyFile(paths.strategy.c_str());
    for (int i = 0; i < 11; i++) {
      EXPECT_TRUE(rig.strategy->get_player_strategy_received(i)) << i;
      EXPECT_NE(rig.strategy->get_player_role_when_defends(i), 65536) << i;
      EXPECT_NE(rig.strategy->get_player_role_when_attacks(i), 65536) << i;
    }
    EXPECT_EQ(rig.info->get_player_role_when_defends(), rig.strategy->get_player_role_when_defends(unum - 1));
    EXPECT_EQ(rig.info->get_player_role_when_attacks(), rig.strategy->get_player_role_when_attacks(unum - 1));
    // The kick-off is taken by a field player (slot 0 is the goalie's).
    EXPECT_GE(rig.strategy->get_kick_off_kicker_number(), 1);
    EXPECT_LE(rig.strategy->get_kick_off_kicker_number(), 10);
    EXPECT_TRUE(rig.strategy->get_offside_trap());
    // One goalie, then ten field players of the three lines, at least one in each,
    // in both states; the lines' counts are those of the file's roles.
    EXPECT_EQ(rig.strategy->get_player_role_when_defends(0), 1);
    EXPECT_EQ(rig.strategy->get_player_role_when_attacks(0), 1);
    for (_ActionState state : {0, 1}) {
      int lines[3] = {0, 0, 0};
      for (int i = 1; i < 11; i++) {
        const _PlayerRole r = state == 0 ? rig.strategy->get_player_role_when_attacks(i)
                                         : rig.strategy->get_player_role_when_defends(i);
        lines[0] += is_defender(r);
        lines[1] += is_midfielder(r);
        lines[2] += is_offender(r);
      }
      EXPECT_EQ(lines[0] + lines[1] + lines[2], 10) << "every field player in a line";
      EXPECT_GE(lines[0], 1);
      EXPECT_GE(lines[1], 1);
      EXPECT_GE(lines[2], 1);
      EXPECT_EQ(rig.strategy->get_defenders_count(state), lines[0]);
      EXPECT_EQ(rig.strategy->get_midfielders_count(state), lines[1]);
      EXPECT_EQ(rig.strategy->get_offenders_count(state), lines[2]);
    }
  }
}

// The shipped files pass every check of their readers: no player prints a
// refusal or names a file it cannot use.
TEST(ShippedStrategy, TheShippedFilesReadWithoutANotice) {
  const Installed paths = installed_paths();
  for (int unum = 1; unum <= 11; unum++) {
    StrategyRig rig(unum);
    testing::internal::CaptureStdout();
    rig.strategy->LoadTeamStrategyFile(paths.strategy.c_str());
    rig.strategy->LoadTeamScoreMessageFile(paths.score_message.c_str());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << "player " << unum;
  }
}

TEST(ShippedStrategy, FormationOverTheWholePitchIsOnItInZoneOrderedAndCompact) {
  StrategyRig rig;
  rig.strategy->LoadTeamStrategyFile(installed_paths().strategy.c_str());
  CZorvStrategy* s = rig.strategy;
  for (int state = 0; state < 2; state++) {
    SCOPED_TRACE(state == 0 ? "attack" : "defence");
    double previous_mean = -1e9;
    for (double bx = -52.5; bx <= 52.5 + 1e-9; bx += 5.25) {
      double mean_x = 0.0;
      for (double by = -34.0; by <= 34.0 + 1e-9; by += 3.4) {
        const _Pos ball = {bx, by};
        _Pos p[11];
        for (int i = 0; i < 11; i++) {
          p[i] =
              state == 0 ? s->GetTmatePositionWhenAttacks(ball, i) : s->GetTmatePositionWhenDefends(ball, i);
          // On the pitch, and inside the box of the slot's own limits.
          EXPECT_GE(p[i].x, -52.5);
          EXPECT_LE(p[i].x, 52.5);
          EXPECT_GE(p[i].y, -34.0);
          EXPECT_LE(p[i].y, 34.0);
          _FormationLimits l = state == 0 ? s->get_limits_when_attacks(i) : s->get_limits_when_defends(i);
          EXPECT_GE(p[i].x, l.x_min_limit * 105 - 52.5 - 1e-9);
          EXPECT_LE(p[i].x, l.x_max_limit * 105 - 52.5 + 1e-9);
          EXPECT_GE(p[i].y, l.y_min_limit * 68 - 34 - 1e-9);
          EXPECT_LE(p[i].y, (l.y_max_limit + l.x_influence_for_y) * 68 - 34 + 1e-9);
        }
        // The goalie in front of our goal, inside the penalty area; defenders behind midfielders behind
        // forwards; each line ordered from left to right as its roles say.
        EXPECT_LE(p[0].x, -40.0);
        EXPECT_LE(std::fabs(p[0].y), 7.01);
        double lines[3][2] = {{1e9, -1e9}, {1e9, -1e9}, {1e9, -1e9}};
        double min_x = 1e9, max_x = -1e9;
        for (int i = 1; i < 11; i++) {
          _PlayerRole r =
              state == 0 ? s->get_player_role_when_attacks(i) : s->get_player_role_when_defends(i);
          int line = is_defender(r) ? 0 : (is_midfielder(r) ? 1 : (is_offender(r) ? 2 : -1));
          ASSERT_GE(line, 0) << i;
          lines[line][0] = std::min(lines[line][0], p[i].x);
          lines[line][1] = std::max(lines[line][1], p[i].x);
          EXPECT_LT(p[0].x, p[i].x);
          min_x = std::min(min_x, p[i].x);
          max_x = std::max(max_x, p[i].x);
          mean_x += p[i].x;
        }
        EXPECT_LT(lines[0][1], lines[1][0]) << "ball " << bx << " " << by;
        EXPECT_LT(lines[1][1], lines[2][0]) << "ball " << bx << " " << by;
        for (int i : {1, 2, 3, 5, 6, 7}) {
          EXPECT_LT(p[i].y, p[i + 1].y) << "ball " << bx << " " << by << " slot " << i;
        }
        EXPECT_LT(p[9].y, p[10].y);
        // Compact: the outfield spans at most 45 m of length.
        EXPECT_LE(max_x - min_x, 45.0) << "ball " << bx << " " << by;
      }
      // The team follows the ball up the pitch.
      EXPECT_GT(mean_x, previous_mean) << "ball x " << bx;
      previous_mean = mean_x;
    }
  }
  // The pressing regions and blocking limits lie on the pitch.
  for (int i = 0; i < 11; i++) {
    for (_Region r : {s->GetBallPressingRegion(i), s->GetPlayerPressingRegion(i)}) {
      EXPECT_LT(r.x_min, r.x_max) << i;
      EXPECT_LT(r.y_min, r.y_max) << i;
      EXPECT_GE(r.x_min, -52.5);
      EXPECT_LE(r.x_max, 52.5);
      EXPECT_GE(r.y_min, -34.0);
      EXPECT_LE(r.y_max, 34.0);
    }
    EXPECT_GT(s->get_x_max_limit_when_blocks(i), 0.0);
    EXPECT_LE(s->get_x_max_limit_when_blocks(i), 1.0);
  }
}

// The shape the files were tuned to against a stronger side, whose goals came
// from 13-14 m with nobody of ours between the shooter and the goal: while
// defending, the back four stands between the ball and our goal, narrow enough
// to cover the goal mouth and shifted toward the ball's side; the defenders and
// the midfielders press and block a ball anywhere in our penalty area.
TEST(ShippedStrategy, TheDefenceStandsGoalSideNarrowAndPressesInOurArea) {
  StrategyRig rig;
  rig.strategy->LoadTeamStrategyFile(installed_paths().strategy.c_str());
  CZorvStrategy* s = rig.strategy;
  // The defenders are the players the file gives a defender's role.
  std::vector<int> defenders;
  for (int i = 1; i < 11; i++) {
    if (is_defender(s->get_player_role_when_defends(i))) {
      defenders.push_back(i);
    }
  }
  ASSERT_GE(defenders.size(), 2u) << "a back line";
  for (double bx = -40.0; bx <= 0.0 + 1e-9; bx += 2.5) {
    for (double by = -34.0; by <= 34.0 + 1e-9; by += 3.4) {
      SCOPED_TRACE("ball " + std::to_string(bx) + " " + std::to_string(by));
      const _Pos ball = {bx, by};
      double top = 1e9, bottom = -1e9, mean_y = 0.0;
      for (int i : defenders) {
        const _Pos p = s->GetTmatePositionWhenDefends(ball, i);
        EXPECT_LT(p.x, bx - 2.0) << "defender " << i + 1 << " goal side of the ball";
        top = std::min(top, p.y);
        bottom = std::max(bottom, p.y);
        mean_y += p.y / static_cast<double>(defenders.size());
      }
      EXPECT_LE(bottom - top, 26.0) << "the back line spans the goal mouth, not the pitch";
      if (std::fabs(by) >= 3.4) {
        EXPECT_GT(mean_y * by, 0.0) << "the back line leans to the ball's side";
      }
    }
  }
  // Every spot of our penalty area lies in the ball pressing region of a
  // defender and of a midfielder, and inside every defender's and midfielder's
  // blocking limit.
  for (double x = -52.5; x <= -36.0 + 1e-9; x += 1.5) {
    for (double y = -20.16; y <= 20.16 + 1e-9; y += 2.52) {
      bool defender = false, midfielder = false;
      for (int i = 1; i < 11; i++) {
        const _Region r = s->GetBallPressingRegion(i);
        const bool in = x >= r.x_min && x <= r.x_max && y >= r.y_min && y <= r.y_max;
        const _PlayerRole role = s->get_player_role_when_defends(i);
        defender = defender || (in && is_defender(role));
        midfielder = midfielder || (in && is_midfielder(role));
      }
      EXPECT_TRUE(defender) << x << " " << y;
      EXPECT_TRUE(midfielder) << x << " " << y;
    }
  }
  for (int i = 1; i < 11; i++) {
    const _PlayerRole role = s->get_player_role_when_defends(i);
    if (is_defender(role) || is_midfielder(role)) {
      EXPECT_GE(s->get_x_max_limit_when_blocks(i) * 105 - 52.5, 0.0) << i + 1;
    }
  }
}

// The shipped score message file read as a picture, independently of the player's
// reader: frames in file order, each with its sub-cycles, offsets, cell sizes (carried
// over from the frame before unless it gives its own) and rows.
struct Frame {
  int cycles = 0;
  double ox = 0.0, oy = 0.0, w = 0.0, h = 0.0;
  std::vector<std::string> rows;
};
std::vector<Frame> read_picture(const std::string& path) {
  std::vector<Frame> frames;
  Frame carried;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    std::string key, colon, value;
    if (line.empty() || line[0] == '#' || !(words >> key >> colon >> value) || colon != ":") {
      continue;
    }
    if (key == "frame_id") {
      carried.rows.clear();
      frames.push_back(carried);
      continue;
    }
    if (frames.empty()) {
      continue;
    }
    Frame& f = frames.back();
    if (key == "row") {
      f.rows.push_back(value);
    } else if (key == "frame_cycles") {
      f.cycles = std::stoi(value);
    } else if (key == "frame_offset_x") {
      f.ox = std::stod(value);
    } else if (key == "frame_offset_y") {
      f.oy = std::stod(value);
    } else if (key == "cell_width") {
      f.w = std::stod(value);
    } else if (key == "cell_height") {
      f.h = std::stod(value);
    }
    carried = f;
  }
  return frames;
}

// How often a letter occurs in a frame.
int occurrences(const Frame& f, char letter) {
  int n = 0;
  for (const std::string& row : f.rows) {
    n += static_cast<int>(std::count(row.begin(), row.end(), letter));
  }
  return n;
}

// The cell of a letter in a frame, in our frame of the given side.
_Pos cell(const Frame& f, char letter, _Side side) {
  for (size_t r = 0; r < f.rows.size(); r++) {
    size_t c = f.rows[r].find(letter);
    if (c != std::string::npos) {
      double n = static_cast<double>(f.rows[r].size());
      if (side == 0) {
        return {c * f.w + f.ox, r * f.h + f.oy};
      }
      return {(n - c - 1) * f.w + f.ox, -(r * f.h + f.oy)};
    }
  }
  return {-32768.0, -32768.0};
}

// The frame shown in a sub-cycle of the stopped time after our goal, or null after the
// last frame and from sub-cycle 50 on (the players then take their spots).
const Frame* shown(const std::vector<Frame>& frames, int sub) {
  int end = 0;
  for (const Frame& f : frames) {
    end += f.cycles;
    if (sub < end && sub < 50) {
      return &f;
    }
  }
  return nullptr;
}

// The picture's rules, whatever it shows: every frame holds each of the eleven letters
// once and is shown (it begins before sub-cycle 50); each player takes its cell frame
// after frame, then its spot; every frame's cells lie in our half, on the pitch, more
// than a metre apart.
TEST(ShippedScoreMessage, EachPlayerTakesItsCellFrameAfterFrameThenItsSpot) {
  const std::string path = installed_paths().score_message;
  const std::vector<Frame> frames = read_picture(path);
  ASSERT_FALSE(frames.empty());
  int begins = 0;
  for (size_t k = 0; k < frames.size(); k++) {
    SCOPED_TRACE("frame " + std::to_string(k + 1));
    EXPECT_GT(frames[k].cycles, 0);
    EXPECT_LT(begins, 50) << "a frame shown after the picture's 50 sub-cycles";
    begins += frames[k].cycles;
    for (char letter = 'A'; letter <= 'K'; letter++) {
      EXPECT_EQ(occurrences(frames[k], letter), 1) << letter;
    }
  }
  for (_Side side : {0, 1}) {
    std::vector<std::vector<_Pos>> targets(50);
    for (int unum = 1; unum <= 11; unum++) {
      SCOPED_TRACE("player " + std::to_string(unum) + (side == 0 ? " left" : " right"));
      StrategyRig rig(unum);
      rig.info->set_init_side(side);
      rig.strategy->LoadTeamStrategyFile(installed_paths().strategy.c_str());
      rig.strategy->LoadTeamScoreMessageFile(path.c_str());
      ASSERT_EQ(rig.strategy->get_team_score_messages().size(), frames.size());
      rig.info->set_pos({60.0, 60.0});
      rig.time->set_time(300);
      const _PlayerRolePositionRow* spot = nullptr;
      for (int i = 0; CZorvStatics::playerRolePositionTable[i].name != nullptr; i++) {
        if (CZorvStatics::playerRolePositionTable[i].role == rig.info->get_player_role_when_defends()) {
          spot = &CZorvStatics::playerRolePositionTable[i];
        }
      }
      ASSERT_NE(spot, nullptr);
      for (int sub = 0; sub < 52; sub++) {
        rig.cycles->cycle();
        ASSERT_EQ(rig.cycles->get_current_cycle(), sub);
        const Frame* f = shown(frames, sub);
        const _Pos expected =
            f != nullptr ? cell(*f, static_cast<char>('A' + unum - 1), side) : _Pos{spot->x, spot->y};
        _Pos t = {0.0, 0.0};
        EXPECT_TRUE(rig.strategy->GetSelfHomePositionBeforeKickOff(&t, true)) << sub;
        EXPECT_DOUBLE_EQ(t.x, expected.x) << sub;
        EXPECT_DOUBLE_EQ(t.y, expected.y) << sub;
        if (f != nullptr) {
          targets[sub].push_back(t);
        }
        // Not after our goal: the spot of the defending role at once.
        _Pos before = {0.0, 0.0};
        rig.strategy->GetSelfHomePositionBeforeKickOff(&before, false);
        EXPECT_DOUBLE_EQ(before.x, spot->x);
        EXPECT_DOUBLE_EQ(before.y, spot->y);
      }
    }
    // Every frame: eleven cells in our half, on the pitch, more than a metre apart.
    for (int sub = 0; sub < 50 && shown(frames, sub) != nullptr; sub++) {
      ASSERT_EQ(targets[sub].size(), 11u);
      for (size_t a = 0; a < 11; a++) {
        EXPECT_LT(targets[sub][a].x, 0.0);
        EXPECT_GT(targets[sub][a].x, -52.5);
        EXPECT_LT(std::fabs(targets[sub][a].y), 34.0);
        for (size_t b = a + 1; b < 11; b++) {
          double dx = targets[sub][a].x - targets[sub][b].x;
          double dy = targets[sub][a].y - targets[sub][b].y;
          EXPECT_GT(dx * dx + dy * dy, 1.0) << sub << " " << a << " " << b;
        }
      }
    }
  }
}

}  // namespace
