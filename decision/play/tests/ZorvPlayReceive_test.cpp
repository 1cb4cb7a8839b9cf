#include "decision/play/ZorvPlay.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "frame/ZorvClassPointers.h"
#include "frame/ZorvMain.h"
#include "frame/ZorvSignal.h"
#include "frame/ZorvStatics.h"
#include "server/ZorvCommandsList.h"
#include "server/ZorvSensorInfo.h"
#include "tests/ZorvPlayerRun_support.h"
#include "tests/ZorvRecorded_support.h"
#include "world_model/ZorvInfo.h"

namespace {

// The clock the tests move by hand, in microseconds. It starts far from zero, as
// a monotonic clock does, where milliseconds counted from zero overflow an int.
std::atomic<int64_t> g_now{0};
constexpr int64_t CLOCK_START = 5'000'000'000'000;  // about 58 days
int64_t fake_clock() {
  return g_now;
}

std::string see(int time) {
  return "(see " + std::to_string(time) + " ((f c t) 6.7 27 0 0) ((b) 10 5))";
}

std::string teammate_hear(int time) {
  return "(hear " + std::to_string(time) + " 137 our 2 \"PajQs9\")";
}

// A player's objects without a server: the receive loop's operations are driven
// message by message on the test's own clock.
class ReceiveLoop : public ::testing::Test {
 protected:
  void SetUp() override {
    prepare_player_without_server();
    p_ = CZorvMain::m_pClassPointers;
    p_->GetInfoPointer()->set_unum(7);
    g_now = CLOCK_START;
    p_->GetSignalPointer()->SetClock(fake_clock);
    CZorvStatics::SECURE_TIME = 30;
  }
  void TearDown() override {
    CZorvStatics::SECURE_TIME = 30;
    CZorvMain::ExitZorvPlayer();
  }

  CZorvPlay* play() { return p_->GetPlayPointer(); }
  CZorvSignal* signal() { return p_->GetSignalPointer(); }
  void at(int64_t milliseconds) { g_now = CLOCK_START + milliseconds * 1000; }
  // age_ms: how long the datagram waited in the socket before this read.
  void receive(const std::string& text, int age_ms = 0) {
    std::vector<char> buffer(text.begin(), text.end());
    buffer.push_back('\0');
    play()->HandleMessage(buffer.data(), static_cast<int64_t>(age_ms) * 1000);
  }
  // True when the decision thread's event was set (and consumes it).
  bool decision_woken() {
    timespec now = {};
    clock_gettime(CLOCK_REALTIME, &now);
    return CZorvMain::m_hSCCEvent.WaitEvent(&now) == 0;
  }

  CZorvClassPointers* p_ = nullptr;
};

// One step of a script: at a time (ms from the start), a message, a check or a
// close.
struct Step {
  int64_t at;
  enum Kind {
    SENSE_BODY,
    SEE,
    HEAR,
    REPLY,
    SECURE_TIME,
    WAITING,
    SEE_TIME,
    CLOSE_NOT_YET,
    CLOSES,
    CLOSES_WITHOUT_DECISION
  } kind;
  // The server time of a message, the margin, the see time, or the wait left
  // (ms) before the close.
  int value = 0;
  const char* text = nullptr;  // the datagram of a REPLY
  int age = 0;                 // ms a message waited in the socket before it was read
};

struct Case {
  const char* name;
  std::vector<Step> steps;
};

}  // namespace

TEST_F(ReceiveLoop, TheCycleClosesWhenTheSeeAndHearWaitsAreOver) {
  // simulator_step 100, send_step 150, recv_step 10, normal width: a see every 200 ms.
  const std::vector<Case> cases = {
      {"expected see waited for until 60 ms after the sense_body with a margin of 30",
       // A see 55 ms after a sense_body is 145 ms old two sense_bodies later; the next
       // one comes at 200 - 145 = 55 ms, before the deadline 100 - 10 - 30 = 60.
       {{0, Step::SENSE_BODY, 0},
        {55, Step::SEE, 0},
        {100, Step::SENSE_BODY, 1},
        {200, Step::SENSE_BODY, 2},
        {259, Step::CLOSE_NOT_YET, 1},
        {260, Step::CLOSES}}},
      {"with a margin of 10 the wait lasts until 80 ms",
       {{0, Step::SENSE_BODY, 0},
        {55, Step::SEE, 0},
        {100, Step::SENSE_BODY, 1},
        {150, Step::SECURE_TIME, 10},
        {200, Step::SENSE_BODY, 2},
        {260, Step::CLOSE_NOT_YET, 20},
        {279, Step::CLOSE_NOT_YET, 1},
        {280, Step::CLOSES}}},
      {"the expected see arrives: the cycle closes at the hear wait",
       {{0, Step::SENSE_BODY, 0},
        {55, Step::SEE, 0},
        {100, Step::SENSE_BODY, 1},
        {200, Step::SENSE_BODY, 2},
        {205, Step::SEE, 2},
        {219, Step::CLOSE_NOT_YET, 1},
        {220, Step::CLOSES}}},
      {"a see 20 ms after the last sense_body: the next is due at 120 ms, too late to wait",
       {{0, Step::SENSE_BODY, 0},
        {20, Step::SEE, 0},
        {100, Step::SENSE_BODY, 1},
        {119, Step::CLOSE_NOT_YET, 1},
        {120, Step::CLOSES}}},
      {"without a teammate's hear the cycle closes no earlier than 20 ms",
       {{0, Step::SENSE_BODY, 0},
        {0, Step::CLOSE_NOT_YET, 20},
        {19, Step::CLOSE_NOT_YET, 1},
        {20, Step::CLOSES}}},
      {"a teammate's hear lets the cycle close at once",
       {{0, Step::SENSE_BODY, 0}, {3, Step::HEAR, 0}, {3, Step::CLOSES}}},
      {"a see before the first sense_body counts from the start, not from the clock's origin",
       {{5, Step::SEE, 0}, {100, Step::SENSE_BODY, 0}, {119, Step::CLOSE_NOT_YET, 1}, {120, Step::CLOSES}}},
      // Synchronous sees come right after their sense_body: a see the timing
      // expects but that did not come with the sense_body is not waited for
      // until the deadline, which would leave the decision some 20 ms before the
      // next step.
      {"synchronous sees: an expected see that did not come with the sense_body ends at the hear wait",
       {{0, Step::REPLY, 0, "(ok synch_see)"},
        {0, Step::SENSE_BODY, 0},
        {55, Step::SEE, 0},
        {100, Step::SENSE_BODY, 1},
        {200, Step::SENSE_BODY, 2},
        {200, Step::WAITING},
        {219, Step::CLOSE_NOT_YET, 1},
        {220, Step::CLOSES}}},
      {"synchronous sees: with a teammate's hear the see wait lasts one receive step",
       {{0, Step::REPLY, 0, "(ok synch_see)"},
        {0, Step::SENSE_BODY, 0},
        {55, Step::SEE, 0},
        {100, Step::SENSE_BODY, 1},
        {200, Step::SENSE_BODY, 2},
        {201, Step::HEAR, 2},
        {201, Step::WAITING},
        {209, Step::CLOSE_NOT_YET, 1},
        {210, Step::CLOSES}}},
      {"synchronous sees: the see that came with the sense_body and a hear close the cycle at once",
       {{0, Step::REPLY, 0, "(ok synch_see)"},
        {0, Step::SENSE_BODY, 0},
        {55, Step::SEE, 0},
        {100, Step::SENSE_BODY, 1},
        {200, Step::SENSE_BODY, 2},
        {200, Step::SEE, 2},
        {200, Step::HEAR, 2},
        {200, Step::CLOSES}}},
      // The loop reads what waited in the socket (it starts some 200 ms after the
      // init reply, or was held up): a cycle's waits count from the arrival of its
      // sense_body, not from its reading.
      {"a sense_body read 40 ms after it arrived: the hear wait is over, the cycle closes at once",
       {{40, Step::SENSE_BODY, 0, nullptr, 40}, {40, Step::CLOSES}}},
      {"the see wait ends 60 ms after the sense_body's arrival, not its reading",
       {{0, Step::SENSE_BODY, 0},
        {55, Step::SEE, 0},
        {100, Step::SENSE_BODY, 1},
        {230, Step::SENSE_BODY, 2, nullptr, 30},
        {259, Step::CLOSE_NOT_YET, 1},
        {260, Step::CLOSES}}},
      {"a see read with its sense_body keeps the time between their arrivals",
       {{50, Step::SENSE_BODY, 0, nullptr, 50}, {50, Step::SEE, 0, nullptr, 45}, {50, Step::SEE_TIME, 5}}},
      {"a sense_body read past the see deadline gets no decision; the next, read at once, gets its own",
       {{70, Step::SENSE_BODY, 0, nullptr, 70},
        {70, Step::CLOSES_WITHOUT_DECISION},
        {100, Step::SENSE_BODY, 1},
        {100, Step::SEE, 1},
        {100, Step::HEAR, 1},
        {100, Step::CLOSES}}},
      {"an answer that is not the synch_see acknowledgement leaves the see wait to the deadline",
       {{0, Step::REPLY, 0, "(ok synch_see"},
        {0, Step::REPLY, 0, "(ok synch_seen)"},
        {0, Step::REPLY, 0, "(error synch_see)"},
        {0, Step::SENSE_BODY, 0},
        {55, Step::SEE, 0},
        {100, Step::SENSE_BODY, 1},
        {200, Step::SENSE_BODY, 2},
        {259, Step::CLOSE_NOT_YET, 1},
        {260, Step::CLOSES}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    for (const Step& s : c.steps) {
      at(s.at);
      SCOPED_TRACE("step at " + std::to_string(s.at) + " ms");
      switch (s.kind) {
        case Step::SENSE_BODY:
          receive(sense_body_text(s.value), s.age);
          break;
        case Step::SEE:
          receive(see(s.value), s.age);
          break;
        case Step::SEE_TIME:
          EXPECT_EQ(signal()->GetSeeTime(), s.value);
          break;
        case Step::HEAR:
          receive(teammate_hear(s.value));
          break;
        case Step::REPLY:
          receive(s.text);
          break;
        case Step::SECURE_TIME:
          CZorvStatics::SECURE_TIME = s.value;
          break;
        case Step::WAITING:
          EXPECT_TRUE(signal()->IsWaitingSeeInfo());
          break;
        case Step::CLOSE_NOT_YET:
          EXPECT_EQ(play()->GetWaitTime(), s.value);
          EXPECT_FALSE(play()->CloseCycle());
          EXPECT_TRUE(signal()->IsReceivedSenseBodyInfo());
          EXPECT_FALSE(decision_woken());
          break;
        case Step::CLOSES:
          EXPECT_EQ(play()->GetWaitTime(), 0);
          EXPECT_TRUE(play()->CloseCycle());
          EXPECT_FALSE(signal()->IsReceivedSenseBodyInfo());
          EXPECT_EQ(CZorvStatics::SECURE_TIME.load(), 30);
          EXPECT_TRUE(decision_woken());
          EXPECT_FALSE(play()->CloseCycle());  // closed once only
          EXPECT_EQ(play()->GetWaitTime(), CZorvPlay::LONGEST_WAIT);
          break;
        case Step::CLOSES_WITHOUT_DECISION: {
          const int late = play()->GetReceiveCounts().late_cycles;
          EXPECT_EQ(play()->GetWaitTime(), 0);
          EXPECT_TRUE(play()->CloseCycle());
          EXPECT_FALSE(signal()->IsReceivedSenseBodyInfo());
          EXPECT_FALSE(decision_woken());
          EXPECT_EQ(play()->GetSemaphoreState(), 0);  // free for the next cycle
          EXPECT_EQ(play()->GetReceiveCounts().late_cycles, late + 1);
          break;
        }
      }
    }
  }
}

TEST_F(ReceiveLoop, SeeTimeBeforeTheFirstSenseBodyStaysSmall) {
  at(5);
  receive(see(0));
  EXPECT_EQ(signal()->GetSeeTime(), 5);
  at(100);
  receive(sense_body_text(0));
  EXPECT_EQ(signal()->GetSeeTime(), -95);
  EXPECT_FALSE(signal()->IsWaitingSeeInfo());
  at(100 + 3'000'000);  // an hour of silence does not overflow the elapsed time
  EXPECT_EQ(signal()->GetElapsedTime(), 3'000'000);
}

TEST_F(ReceiveLoop, ABusyDecisionCostsTheCycleItsDecisionAndPrintsTheBusyLine) {
  at(0);
  receive(sense_body_text(41));
  play()->SetSemaphoreState(1);  // the decision of the previous cycle still runs
  at(25);
  testing::internal::CaptureStdout();
  EXPECT_TRUE(play()->CloseCycle());
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "41 Busy..  number = 7\n");
  EXPECT_FALSE(decision_woken());
  EXPECT_EQ(play()->GetReceiveCounts().busy_cycles, 1);

  play()->SetSemaphoreState(0);
  at(100);
  receive(sense_body_text(42));
  at(105);
  receive(see(42));
  at(125);
  EXPECT_TRUE(play()->CloseCycle());
  EXPECT_TRUE(decision_woken());
  // The receive thread marked the decision busy in the same step as its test.
  EXPECT_EQ(play()->GetSemaphoreState(), 1);
  EXPECT_FALSE(play()->TryMarkBusy());
}

TEST_F(ReceiveLoop, TheLoopEndsAfterTheIdleLimitOrAtTimeOverOrWhenThePlayerStops) {
  // 500 passes of 10 ms without a datagram with the default simulator_step.
  constexpr int64_t LIMIT_US = 500 * 10 * 1000;
  CZorvMain::m_bServerIsAlive = true;
  at(0);
  int64_t last = g_now;
  at(5000);
  EXPECT_TRUE(play()->ReceivePass(last, LIMIT_US));
  at(5001);
  EXPECT_FALSE(play()->ReceivePass(last, LIMIT_US));

  at(6000);
  last = g_now;
  EXPECT_TRUE(play()->ReceivePass(last, LIMIT_US));
  receive("(hear 600 referee time_over)");
  EXPECT_FALSE(play()->ReceivePass(last, LIMIT_US));

  CZorvMain::m_bServerIsAlive = false;
  at(6001);
  last = g_now;
  receive("(hear 600 referee play_on)");
  EXPECT_FALSE(play()->ReceivePass(last, LIMIT_US));
}

TEST_F(ReceiveLoop, MessagesAreFiledAsThisCycleOrOverTime) {
  CZorvSensorInfo* sensor = p_->GetSensorInfoPointer();
  at(0);
  receive(sense_body_text(10));
  receive(see(10));
  receive(teammate_hear(10));
  EXPECT_TRUE(sensor->is_received_see_info_this_cycle());
  EXPECT_TRUE(sensor->is_received_hear_info_this_cycle());
  at(30);
  ASSERT_TRUE(play()->CloseCycle());
  // After the close and before the next sense_body: the previous cycle's.
  receive(see(10));
  receive(teammate_hear(10));
  EXPECT_TRUE(sensor->is_received_see_info_over_time_this_cycle());
  EXPECT_TRUE(sensor->is_received_hear_info_over_time_this_cycle());
  at(100);
  receive(sense_body_text(11));
  EXPECT_FALSE(sensor->is_received_see_info_this_cycle());
  EXPECT_FALSE(sensor->is_received_see_info_over_time_this_cycle());
  EXPECT_FALSE(sensor->is_received_hear_info_over_time_this_cycle());
  EXPECT_TRUE(sensor->is_received_sensebody_info_this_cycle());

  receive("(no_such_message 1)");
  receive("(see");
  const CZorvPlay::_ReceiveCounts counts = play()->GetReceiveCounts();
  EXPECT_EQ(counts.sense_bodies, 2);
  EXPECT_EQ(counts.sees, 2);
  EXPECT_EQ(counts.hears, 2);
  EXPECT_EQ(counts.dropped, 2);
}

TEST_F(ReceiveLoop, AWidthChangeIsRecordedInTheSenseBodyAndQueuedOnce) {
  CZorvSensorInfo* sensor = p_->GetSensorInfoPointer();
  CZorvCommandsList* commands = p_->GetCommandsListPointer();
  at(0);
  receive(sense_body_text(0));
  at(1);
  receive(see(0));  // the next see at 201 ms at normal width
  const int before = commands->GetCommandsCounter().change_view;
  at(100);
  // see_time -99: 110 >= 200 - 99, so the optimising choice is wide. It waits
  // for the close of the cycle, where the cycle's last choice goes out.
  receive(sense_body_text(1, "normal"));
  _SenseBodyInfo stored;
  sensor->copy_sensebody_info(&stored);
  EXPECT_EQ(stored.view_width, 1);
  EXPECT_EQ(commands->GetCommandsCounter().change_view, before);
  play()->SeeInfoWaitingIsUp();  // the same choice again: still one pending
  at(125);
  ASSERT_TRUE(play()->CloseCycle());
  sensor->copy_sensebody_info(&stored);
  EXPECT_EQ(stored.view_width, 2);
  EXPECT_EQ(stored.counts.change_view, 1);  // the server's count 0, and this change
  EXPECT_EQ(commands->GetCommandsCounter().change_view, before + 1);
  _Command sent;
  ASSERT_TRUE(commands->was_command(1, 0, COMMAND_CHANGE_VIEW, &sent));
  EXPECT_EQ(sent.width, 2);
  EXPECT_EQ(sent.quality, 1);
  // After the close a choice goes out at once, but not a second one in the
  // same cycle; the next cycle starts over.
  play()->SeeInfoWaitingIsUp();
  EXPECT_EQ(commands->GetCommandsCounter().change_view, before + 1);
  sensor->copy_sensebody_info(&stored);
  stored.view_width = 0;  // as if the server still had narrow in force
  sensor->set_sense_body_info(stored);
  play()->SeeInfoReceived();
  EXPECT_EQ(commands->GetCommandsCounter().change_view, before + 1);
}

TEST_F(ReceiveLoop, OnlyTheFirstDecisionAsksForSynchronousSeesTheEarAndTheCoachLanguage) {
  at(0);
  receive(sense_body_text(0));
  play()->Play();
  const _CommandsCounter first = p_->GetCommandsListPointer()->GetCommandsCounter();
  EXPECT_EQ(first.synch_see, 1);
  EXPECT_EQ(first.ear, 1);
  EXPECT_EQ(first.clang, 1);
  _Command ear;
  ASSERT_TRUE(p_->GetCommandsListPointer()->was_command(0, 0, COMMAND_EAR, &ear));
  EXPECT_STREQ(ear.mode, "off");
  EXPECT_STREQ(ear.team, "opp");
  EXPECT_EQ(play()->GetCommandsArray()->commands[0].importance, 2);

  play()->Play();
  const _CommandsCounter second = p_->GetCommandsListPointer()->GetCommandsCounter();
  EXPECT_EQ(second.synch_see, 1);
  EXPECT_EQ(second.ear, 1);
  EXPECT_EQ(second.clang, 1);
}

// A decision that ends after its cycle: its body command would reach the
// server after the step and be taken in the next cycle, in place of that
// cycle's own, so it is left out with the turn_neck; its other commands go.
TEST_F(ReceiveLoop, ADecisionThatOutlastsItsCycleSendsNoBodyCommand) {
  struct Case {
    const char* name;
    int64_t ends_at;       // ms after the sense_body of time 10
    bool next_sense_body;  // the sense_body of time 11 came at 100 ms
    bool sends_body;
  };
  const Case cases[] = {
      {"ends within its cycle", 99, false, true},
      {"the next sense_body came while it ran", 100, true, false},
      {"a whole step passed, the next sense_body not yet read", 100, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    CZorvCommandsList* commands = p_->GetCommandsListPointer();
    _CommandsArray* array = play()->GetCommandsArray();
    const auto decide = [&](double power) {
      *array = {};
      _Command dash = {};
      dash.name = COMMAND_DASH;
      dash.power = power;
      _Command neck = {};
      neck.name = COMMAND_TURN_NECK;
      neck.dir = 30.0;
      _Command say = {};
      say.name = COMMAND_SAY;
      strcpy(say.say_text, "abc");
      for (const _Command& command : {dash, neck, say}) {
        *append_command(array) = command;
      }
      play()->ExecuteCommands();
    };
    at(0);
    receive(sense_body_text(10));
    receive(teammate_hear(10));
    ASSERT_TRUE(play()->CloseCycle());  // the decision of time 10 starts
    ASSERT_TRUE(decision_woken());
    if (c.next_sense_body) {
      at(100);
      receive(sense_body_text(11));
    }
    at(c.ends_at);
    decide(50.0);
    const int time = c.next_sense_body ? 11 : 10;
    EXPECT_EQ(commands->was_command(time, 0, COMMAND_DASH, nullptr), c.sends_body);
    EXPECT_EQ(commands->was_command(time, 0, COMMAND_TURN_NECK, nullptr), c.sends_body);
    EXPECT_TRUE(commands->was_command(time, 0, COMMAND_SAY, nullptr));
    EXPECT_EQ(commands->GetCommandsCounter().dash, c.sends_body ? 1 : 0);
    EXPECT_EQ(commands->get_stale_commands(), c.sends_body ? 0 : 2);
    if (!c.next_sense_body) {
      continue;
    }
    // The next cycle's own decision sends its dash.
    play()->SetSemaphoreState(0);
    receive(teammate_hear(11));
    at(160);  // the see the timing expects is not waited for longer
    ASSERT_TRUE(play()->CloseCycle());
    decide(70.0);
    _Command sent;
    ASSERT_TRUE(commands->was_command(11, 0, COMMAND_DASH, &sent));
    EXPECT_EQ(sent.power, 70.0);
    EXPECT_TRUE(commands->was_command(11, 0, COMMAND_TURN_NECK, nullptr));
    EXPECT_EQ(commands->get_stale_commands(), 2);
  }
}

TEST_F(ReceiveLoop, WithSynchronousSeesTheReceiveLoopLeavesTheWidthAndWaitsForNoSeeThatCannotCome) {
  // A server in synch_see mode: a see right behind the sense_body once 1, 2 or 3
  // cycles (narrow, normal, wide) have passed since the last see, at the width in
  // force when the sense_body goes out; the change_views the player sends count
  // from the next sense_body. The run opens with a see right behind the first
  // sense_body. No decision runs: the see timing of the receive loop changes no
  // width with synchronous sees (it used to widen every view to wide, for good,
  // against the decision's choice); the decision's width is sent by the decision.
  struct Case {
    const char* name;
    const char* start_width;
    int secure_time;
    int dropped_see_cycle;  // a due see the server does not send; -1 none
    int change_views;       // in the whole run
  };
  const Case cases[] = {
      {"wide in force, margin 30", "wide", 30, -1, 0},
      {"wide in force, margin 10", "wide", 10, -1, 0},
      {"normal in force: kept", "normal", 30, -1, 0},
      {"narrow in force: kept", "narrow", 30, -1, 0},
      {"a lost see: no wait beyond the hear wait, the width stays", "wide", 30, 3, 0},
  };
  const char* names[] = {"narrow", "normal", "wide"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    CZorvSensorInfo* sensor = p_->GetSensorInfoPointer();
    CZorvCommandsList* commands = p_->GetCommandsListPointer();
    receive("(ok synch_see)");
    const std::string start = c.start_width;
    int width = start == "wide" ? VIEW_WIDTH_WIDE : start == "normal" ? VIEW_WIDTH_NORMAL : VIEW_WIDTH_NARROW;
    const int start_width = width;
    int server_count = 0;
    int last_see = -3;  // the first sense_body brings a see
    const int before = commands->GetCommandsCounter().change_view;
    for (int t = 0; t < 12; ++t) {
      SCOPED_TRACE("cycle " + std::to_string(t));
      CZorvStatics::SECURE_TIME = c.secure_time;
      at(t * 100);
      std::string text = sense_body_text(t, names[width]);
      const std::string count = "(change_view " + std::to_string(server_count) + ")";
      text.replace(text.find("(change_view 0)"), 15, count);
      receive(text);
      const bool due = t - last_see >= width + 1;
      const bool sent = due && t != c.dropped_see_cycle;
      if (due) {
        last_see = t;
      }
      if (sent) {
        receive(see(t));
      }
      // A synchronous see comes in the sense_body's poll or not at all: the cycle
      // closes at the hear wait, a see missing or not.
      const int close_at = 20;
      for (int ms = 0; ms < close_at; ++ms) {
        at(t * 100 + ms);
        ASSERT_FALSE(play()->CloseCycle()) << ms << " ms";
      }
      at(t * 100 + close_at);
      ASSERT_TRUE(play()->CloseCycle());
      EXPECT_TRUE(decision_woken());
      play()->SetSemaphoreState(0);
      // What the player sent is in force at the server from the next cycle.
      _SenseBodyInfo stored;
      sensor->copy_sensebody_info(&stored);
      if (stored.view_width != width) {
        ++server_count;
        width = stored.view_width;
      }
      EXPECT_LE(width, VIEW_WIDTH_WIDE);
    }
    EXPECT_EQ(commands->GetCommandsCounter().change_view - before, c.change_views);
    EXPECT_EQ(width, start_width);
  }
}

// A change_view that reaches the server after its step (a cycle closed late) is
// taken in the next cycle, whose sense_body, sent before it came, still shows the
// old width: that cycle sends no second one. The sense_body after shows it, or,
// when it does not either, the change was lost and may go out again. With
// synchronous sees the change is the decision's; a blocked one leaves the width
// the server will have for the next see's prediction.
TEST_F(ReceiveLoop, AChangeViewNotYetShownBlocksASecondOneInTheServersCycle) {
  struct Case {
    const char* name;
    const char* second_width;  // what the sense_bodies of time 1 and 2 show
    int second_count;
    const char* third_width;
    int third_count;
    int change_views[3];  // sent in the player's cycles 0, 1 and 2
  };
  const Case cases[] = {
      {"taken in time: shown at once", "wide", 1, "wide", 1, {1, 0, 0}},
      {"taken a step late: shown one sense_body later", "normal", 0, "wide", 1, {1, 0, 0}},
      {"lost: not shown by two sense_bodies, sent again", "normal", 0, "normal", 0, {1, 0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    CZorvCommandsList* commands = p_->GetCommandsListPointer();
    receive("(ok synch_see)");
    const auto sense_body = [](int time, const char* width, int count) {
      std::string text = sense_body_text(time, width);
      text.replace(text.find("(change_view 0)"), 15, "(change_view " + std::to_string(count) + ")");
      return text;
    };
    const std::string texts[3] = {sense_body(0, "normal", 0), sense_body(1, c.second_width, c.second_count),
                                  sense_body(2, c.third_width, c.third_count)};
    for (int t = 0; t < 3; ++t) {
      SCOPED_TRACE("cycle " + std::to_string(t));
      const int before = commands->GetCommandsCounter().change_view;
      at(t * 100);
      receive(texts[t]);
      at(t * 100 + 20);
      ASSERT_TRUE(play()->CloseCycle());
      play()->SetSemaphoreState(0);
      // The decision wants wide every cycle.
      p_->GetInfoPointer()->set_view_width(VIEW_WIDTH_WIDE);
      play()->SendViewWidthForNextCycle();
      play()->SendViewWidthForNextCycle();  // a second try in the cycle sends nothing
      EXPECT_EQ(commands->GetCommandsCounter().change_view - before, c.change_views[t]);
      // The server has wide next cycle, or keeps the change already taken.
      EXPECT_EQ(p_->GetInfoPointer()->get_view_width(), VIEW_WIDTH_WIDE);
    }
  }
}

// A server in synch_see mode, as the real one behaves: a see right behind the
// sense_body once 1, 2 or 3 cycles (narrow, normal, wide) have passed since the
// last see, at the width that sense_body shows; a change_view received in a
// cycle is in force from the next sense_body and does not move the count. The
// player's whole cycle runs: the receive loop, the close, the decision. The sees
// are two of the recorded match's, the ball 1.1 m away and 54.6 m away.
TEST_F(ReceiveLoop, WithSynchronousSeesTheDecisionsWidthIsSentAndBringsItsSees) {
  std::string near_see;
  std::string far_see;
  for (const RecordedLine& line : recorded_file("match_player.tsv")) {
    if (line.text.rfind("(see 209 ", 0) == 0) {
      near_see = line.text.substr(9);
    } else if (line.text.rfind("(see 451 ", 0) == 0) {
      far_see = line.text.substr(9);
    }
  }
  ASSERT_FALSE(near_see.empty());
  ASSERT_FALSE(far_see.empty());
  struct Case {
    const char* name;
    const char* start_width;
    int near_from, near_to;  // the cycles with the ball near; the others far
  };
  const Case cases[] = {
      {"near the ball from a wide view", "wide", 0, 12},
      {"near the ball from a normal view", "normal", 0, 12},
      {"far, then near, then far again", "wide", 10, 22},
  };
  const char* names[] = {"narrow", "normal", "wide"};
  constexpr int CYCLES = 34;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    p_->GetInfoPointer()->set_unum(9);  // the recorded player
    CZorvCommandsList* commands = p_->GetCommandsListPointer();
    receive("(ok synch_see)");
    receive("(hear 0 referee play_on)");
    int width = std::string(c.start_width) == "wide" ? VIEW_WIDTH_WIDE : VIEW_WIDTH_NORMAL;
    int server_count = 0;
    int last_see = -3;
    bool seen[CYCLES] = {};
    int changes[CYCLES] = {};
    int widths[CYCLES] = {};
    for (int t = 0; t < CYCLES; ++t) {
      SCOPED_TRACE("cycle " + std::to_string(t));
      const bool near = t >= c.near_from && t < c.near_to;
      at(t * 100);
      std::string text = sense_body_text(t, names[width]);
      text.replace(text.find("(change_view 0)"), 15, "(change_view " + std::to_string(server_count) + ")");
      receive(text);
      widths[t] = width;
      if (t - last_see >= width + 1) {
        last_see = t;
        seen[t] = true;
        receive("(see " + std::to_string(t) + " " + (near ? near_see : far_see));
      }
      at(t * 100 + 20);
      ASSERT_TRUE(play()->CloseCycle());
      ASSERT_TRUE(decision_woken());
      const int before = commands->GetCommandsCounter().change_view;
      play()->Play();
      play()->SetSemaphoreState(0);
      // The see timing of the receive loop sent nothing of its own: every change
      // of the cycle is the decision's, one at most.
      changes[t] = commands->GetCommandsCounter().change_view - before;
      EXPECT_EQ(play()->GetReceiveCounts().change_views, commands->GetCommandsCounter().change_view);
      ASSERT_LE(changes[t], 1);
      if (changes[t] == 1) {
        _Command sent;
        ASSERT_TRUE(commands->was_command(t, 0, COMMAND_CHANGE_VIEW, &sent));
        EXPECT_NE(sent.width, width);
        width = sent.width;
        ++server_count;
      }
      // What the decision predicts for the next cycle is what the server does.
      EXPECT_EQ(p_->GetInfoPointer()->get_view_width(), width);
    }
    std::string timeline;
    for (int t = 0; t < CYCLES; ++t) {
      timeline +=
          std::string(names[widths[t]]).substr(0, 2) + (seen[t] ? "*" : " ") + (changes[t] ? "^ " : "  ");
    }
    SCOPED_TRACE("width at each sense_body, * a see, ^ a change_view: " + timeline);
    // Near the ball the view settles within three cycles on a see every cycle.
    for (int t = c.near_from + 3; t < c.near_to; ++t) {
      EXPECT_TRUE(seen[t]) << "cycle " << t;
    }
    // Far from it, on the wide view once the near cycles' sees are a few cycles
    // behind; no change in between, nor any back and forth.
    for (int t = 0; t < CYCLES; ++t) {
      if ((t >= 4 && t < c.near_from) || t >= c.near_to + 4) {
        EXPECT_EQ(widths[t], VIEW_WIDTH_WIDE) << "cycle " << t;
        EXPECT_EQ(changes[t], 0) << "cycle " << t;
      }
    }
    int total = 0;
    for (int t = 0; t < CYCLES; ++t) {
      total += changes[t];
    }
    // Each passage near or far takes two changes at most.
    EXPECT_LE(total, c.near_from == 0 ? 4 : 6);
  }
}
