#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "decision/play/ZorvPlay.h"
#include "frame/ZorvClassPointers.h"
#include "frame/ZorvMain.h"
#include "server/ZorvCommandsList.h"
#include "tests/ZorvPlayerRun_support.h"
#include "tests/ZorvStandin_support.h"

namespace {

bool starts_with(const std::string& text, const char* prefix) {
  return text.rfind(prefix, 0) == 0;
}

}  // namespace

// A whole player, in this process and on its three threads, against the stand-in
// server for more than 300 cycles, until the stand-in falls silent.
TEST(Session, APlayerLivesThroughAMatchAgainstTheStandin) {
  ZorvStandin standin;
  ASSERT_TRUE(standin.start("step 315 silent\n"));

  prepare_player({"-player_port", std::to_string(standin.player_port()), "-zorv_soccer_path",
                  "/nonexistent/zorvsoccer.conf"});
  ASSERT_TRUE(CZorvMain::StartZorvPlayer());

  // The receive loop ends the match once the stand-in is silent for the idle limit.
  EXPECT_TRUE(wait_for_player_end(90000));
  const CZorvPlay::_ReceiveCounts counts = CZorvMain::m_pClassPointers->GetPlayPointer()->GetReceiveCounts();
  const _CommandsCounter queued = CZorvMain::m_pClassPointers->GetCommandsListPointer()->GetCommandsCounter();
  CZorvMain::ExitZorvPlayer();
  // Let the bye reach the record.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  standin.stop();

  int sense_bodies = 0;
  int sees = 0;
  int change_views = 0;
  int byes = 0;
  int first_decision_step = -1;
  std::map<int, int> decisions_per_step;
  const std::regex change_view_alone(R"(\(change_view (narrow|normal|wide) high\))");
  for (const ZorvStandin::_Line& line : standin.record()) {
    if (line.client != "l1") {
      continue;
    }
    if (line.direction == "send") {
      if (starts_with(line.text, "(sense_body ")) {
        ++sense_bodies;
      } else if (starts_with(line.text, "(see ")) {
        ++sees;
      }
    } else if (line.direction == "recv") {
      if (line.text.find("change_view") != std::string::npos) {
        ++change_views;
        // The receive thread's change_view travels in a datagram of its own.
        EXPECT_TRUE(std::regex_match(line.text, change_view_alone)) << line.text;
      } else if (line.text == "(bye)") {
        ++byes;
      } else if (!starts_with(line.text, "(init ")) {
        // The decision's datagram: its first asks for the match's see timing
        // before anything else; no later one asks again.
        if (first_decision_step < 0) {
          first_decision_step = line.step;
          EXPECT_TRUE(starts_with(line.text, "(synch_see)(ear (off opp))(clang (ver 7 8))")) << line.text;
        } else {
          EXPECT_EQ(line.text.find("(synch_see)"), std::string::npos) << line.step << ": " << line.text;
        }
        ++decisions_per_step[line.step];
      }
    }
  }

  // Every sense_body and see that was sent was received and filed.
  EXPECT_GE(sense_bodies, 300);
  EXPECT_EQ(counts.sense_bodies, sense_bodies);
  EXPECT_EQ(counts.sees, sees);
  // Every cycle closed once and woke the decision once, unless the decision was
  // busy; only sense_bodies that queued up while the player was starting share
  // a cycle.
  ASSERT_GT(first_decision_step, 0);
  // Under a loaded machine the stand-in may also send two sense_bodies close
  // together after a late step; such a pair shares a cycle too.
  EXPECT_GE(counts.closed_cycles, counts.sense_bodies - first_decision_step - counts.sense_bodies / 20);
  // A cycle whose sense_body waited in the socket past the see deadline (the
  // start-up's backlog) gets no decision either.
  EXPECT_EQ(counts.woken_decisions + counts.busy_cycles + counts.late_cycles, counts.closed_cycles);
  EXPECT_LE(counts.busy_cycles, 5);  // a decision takes well under a millisecond
  EXPECT_LE(counts.late_cycles, 2);
  EXPECT_EQ(counts.decisions, counts.woken_decisions);
  int decision_datagrams = 0;
  int steps_with_two = 0;
  for (const auto& [step, count] : decisions_per_step) {
    decision_datagrams += count;
    steps_with_two += count > 1 ? 1 : 0;
  }
  EXPECT_GT(counts.decisions, 100);
  // Every decision names its attention partner, so every one sends a datagram.
  EXPECT_EQ(decision_datagrams, counts.decisions);
  // A decision sent just after the next step began can share a step with the
  // next one; not more often than load spikes explain.
  EXPECT_LE(steps_with_two, counts.sense_bodies / 10);
  EXPECT_LE(first_decision_step, 50);  // the player was in the match from its start
  // The width rules' change_views all reached the stand-in. There may be none:
  // with synchronous sees the width goes out only when the decision's differs
  // from the one in force, and the normal width a player starts with may suit
  // it throughout.
  EXPECT_EQ(counts.change_views, change_views);
  EXPECT_EQ(queued.change_view, change_views);
  EXPECT_EQ(queued.synch_see, 1);
  EXPECT_EQ(byes, 1);

  ASSERT_GT(counts.closed_cycles, 0);
  printf("receive thread: %lld us of CPU for %d cycles, %.1f us per cycle\n",
         static_cast<long long>(counts.receive_cpu_microseconds), counts.sense_bodies,
         static_cast<double>(counts.receive_cpu_microseconds) / counts.sense_bodies);
}

// The program's own end of the match: its exit status and its bye.
TEST(PlayerMatchEnd, SilenceOrTimeOverEndTheMatchWithAByeAndStatusZero) {
  struct Case {
    const char* name;
    const char* script;
    const char* marker;  // the stand-in's last word before the end
    int at_most_ms;      // from that word to the bye
  };
  const Case cases[] = {
      // The idle limit is 500 empty passes of 10 ms; the main thread looks every 2 s.
      {"silence", "step 12 silent\n", "(sense_body", 9000},
      // time_over ends the loop at the next pass, long before the idle limit.
      {"time_over", "step 12 end\n", "time_over", 4000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ZorvStandin standin;
    ASSERT_TRUE(standin.start(c.script, {"--game-over-wait", "200"}));
    const ZorvProgramRun run = run_program({std::string(ZORV_BINARY_DIR) + "/player", "-player_port",
                                            std::to_string(standin.player_port()), "-goalie"},
                                           30);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    standin.stop();
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output, "");
    double marker_ms = -1.0;
    double bye_ms = -1.0;
    for (const ZorvStandin::_Line& line : standin.record()) {
      if (line.client == "l1" && line.direction == "send" && line.text.find(c.marker) != std::string::npos) {
        marker_ms = line.ms;
      }
      if (line.client == "l1" && line.direction == "recv" && line.text == "(bye)") {
        bye_ms = line.ms;
      }
    }
    ASSERT_GT(marker_ms, 0.0);
    ASSERT_GT(bye_ms, marker_ms);
    EXPECT_LE(bye_ms - marker_ms, c.at_most_ms);
  }
}

// A start-up that fails after the threads began, or any other early exit, must
// stop and join the threads before the objects they use are deleted.
TEST(Session, AnExitWhileTheThreadsRunJoinsThemFirst) {
  ZorvStandin standin;
  ASSERT_TRUE(standin.start("step 300 silent\n"));
  prepare_player({"-player_port", std::to_string(standin.player_port()), "-zorv_soccer_path",
                  "/nonexistent/zorvsoccer.conf"});
  ASSERT_TRUE(CZorvMain::StartZorvPlayer());
  CZorvPlay* play = CZorvMain::m_pClassPointers->GetPlayPointer();
  EXPECT_TRUE(wait_until([play] { return play->GetReceiveCounts().decisions >= 5; }, 10000));

  const auto begin = std::chrono::steady_clock::now();
  CZorvMain::ExitZorvPlayer();
  const auto took = std::chrono::steady_clock::now() - begin;
  // The receive loop leaves within one pass instead of waiting for the idle limit.
  EXPECT_LT(took, std::chrono::seconds(2));
  EXPECT_FALSE(CZorvMain::m_bRIThreadIsAlive);
  EXPECT_FALSE(CZorvMain::m_bSCCThreadIsAlive);
  EXPECT_FALSE(CZorvMain::m_bLWMThreadIsAlive);
  EXPECT_EQ(CZorvMain::m_pClassPointers, nullptr);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  standin.stop();
  int byes = 0;
  for (const ZorvStandin::_Line& line : standin.record()) {
    byes += line.client == "l1" && line.direction == "recv" && line.text == "(bye)" ? 1 : 0;
  }
  EXPECT_EQ(byes, 1);
}
