// A recorded match played back by the stand-in server at its recorded times, to
// a whole player in this process: the datagrams go through the socket, the
// receive loop's timing and the decision thread as in a match, and the models
// the decision reads are scored against the server's own record of the match.

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "decision/play/ZorvPlay.h"
#include "frame/ZorvClassPointers.h"
#include "frame/ZorvMain.h"
#include "tests/ZorvMatchScore_support.h"
#include "tests/ZorvPlayerRun_support.h"
#include "tests/ZorvStandin_support.h"
#include "world_model/ZorvWorldModel.h"

namespace {

// The first 40 s of the match: the kick-off, play on and a stretch of stopped
// time (around time 251 to 261).
constexpr int WINDOW_MS = 40000;

// A decision that keeps a copy of each cycle's model as it stands when the
// decision runs, and decides nothing: the replayed server answers no command, and
// this test is of the reception and the models, so the cycle's whole time stays the
// receive loop's (the real decision's timing is the whole-match tests' and the
// benchmark's). Only the decision thread writes the copies; the test reads them
// once the threads have been joined.
class RecordingPlay : public CZorvPlay {
 public:
  explicit RecordingPlay(CZorvClassPointers* p) : CZorvPlay(p), m_pRegistry(p) {}

  void Play() override { m_Models.push_back(*m_pRegistry->GetWorldModelPointer()->get_world_model()); }

  const std::vector<_WorldModel>& models() const { return m_Models; }

 private:
  CZorvClassPointers* m_pRegistry;
  std::vector<_WorldModel> m_Models;
};

bool starts_with(const std::string& text, const char* prefix) {
  return text.rfind(prefix, 0) == 0;
}

// The sense_bodies, sees and hears of the window, as the recording has them.
struct WindowCounts {
  int sense_bodies = 0;
  int sees = 0;
  int hears = 0;
  int replies = 0;  // "(ok ...)": answers to commands, not sensor messages
};

// Writes the window of match_player.tsv to path, in the recording's own format.
WindowCounts write_window(const std::string& path) {
  WindowCounts counts;
  std::ofstream out(path);
  for (const RecordedLine& line : recorded_file("match_player.tsv")) {
    if (line.ms > WINDOW_MS) {
      break;
    }
    out << line.ms << '\t' << line.text << '\n';
    counts.sense_bodies += starts_with(line.text, "(sense_body ") ? 1 : 0;
    counts.sees += starts_with(line.text, "(see ") ? 1 : 0;
    counts.hears += starts_with(line.text, "(hear ") ? 1 : 0;
    // The synch_see acknowledgement is read (it switches the see wait), the
    // other replies are dropped.
    counts.replies += starts_with(line.text, "(ok ") && !starts_with(line.text, "(ok synch_see)") ? 1 : 0;
  }
  return counts;
}

}  // namespace

TEST(ReplaySession, ARecordedMatchThroughTheReceiveLoopGivesTheRecordedWorld) {
  const std::string window = std::string(ZORV_BINARY_DIR) + "/frame_replay_window.tsv";
  const WindowCounts expected = write_window(window);
  ASSERT_GT(expected.sense_bodies, 300);

  ZorvStandin standin;
  // The recording decision sends nothing, nor, with synchronous sees, does the
  // receive loop: the stand-in must not drop the silent player.
  ASSERT_TRUE(
      standin.start("", {"--replay", window, "--replay-exit-ms", "30000", "--client-timeout-ms", "0"}));
  prepare_player({"-player_port", std::to_string(standin.player_port()), "-team_name", "Zorv",
                  "-zorv_soccer_path", "/nonexistent/zorvsoccer.conf"});
  CZorvClassPointers* p = CZorvMain::m_pClassPointers;
  delete p->GetPlayPointer();
  RecordingPlay* play = new RecordingPlay(p);
  p->SetPlayPointer(play);
  ASSERT_TRUE(CZorvMain::StartZorvPlayer());

  // The receive loop ends the match once the replay is over and the idle limit passed.
  EXPECT_TRUE(wait_for_player_end(WINDOW_MS + 60000));
  const CZorvPlay::_ReceiveCounts counts = play->GetReceiveCounts();
  // The threads are joined: the copies are the test's alone.
  const std::vector<_WorldModel> models = play->models();
  CZorvMain::ExitZorvPlayer();
  standin.stop();

  // Every datagram of the window arrived and was filed as what it is.
  EXPECT_EQ(counts.sense_bodies, expected.sense_bodies);
  EXPECT_EQ(counts.sees, expected.sees);
  EXPECT_EQ(counts.hears, expected.hears);
  EXPECT_EQ(counts.dropped, expected.replies);
  EXPECT_EQ(counts.fullstates, 0);
  // Each closed cycle woke the decision, or was late (its sense_body waited in the
  // socket past the see deadline) or found the decision still busy. The decision
  // copies a model and returns, so either happens only when the machine starves
  // the threads (a sanitizer's slowdown on a loaded machine): a few in a hundred,
  // where a handoff that lost its busy mark or its wake-up would lose them all.
  EXPECT_EQ(counts.woken_decisions + counts.late_cycles + counts.busy_cycles, counts.closed_cycles);
  EXPECT_LE(counts.busy_cycles + counts.late_cycles, 2 + counts.closed_cycles / 20);
  EXPECT_EQ(counts.decisions, static_cast<int>(models.size()));
  // Only the sense_bodies that came while the player was starting share a cycle.
  EXPECT_GE(counts.closed_cycles, expected.sense_bodies - 10);

  // Models follow the recording's time: never backwards, a sub-cycle only while
  // the clock stands still.
  MatchScore score;
  std::map<int, int> models_per_time;
  for (size_t i = 0; i < models.size(); i++) {
    const _WorldModel& wm = models[i];
    if (i > 0) {
      EXPECT_GE(wm.time, models[i - 1].time) << "model " << i;
    }
    score.add(wm, wm.cycle);
    models_per_time[wm.time]++;
  }
  score.print();
  EXPECT_GT(models_per_time[0], 20);  // before the kick-off the clock stands at 0
  EXPECT_GT(models_per_time.size(), 250u);

  // The same bounds as the recorded match gives through the parsers and the
  // update alone, where this window has enough samples to tell.
  const MatchScore::BallFigure& now = score.figures[0];
  const MatchScore::BallFigure& one_ago = score.figures[1];
  ASSERT_GT(now.errors.size(), 100u);
  ASSERT_GT(one_ago.errors.size(), 50u);
  EXPECT_LE(percentile(now.errors, 0.5), 0.6);
  EXPECT_LE(percentile(now.errors, 0.95), 3.5);
  EXPECT_LE(percentile(one_ago.errors, 0.5), 1.0);
  EXPECT_LE(percentile(one_ago.errors, 0.95), 3.0);
  EXPECT_GT(score.identified, 20);
  EXPECT_GE(score.identified_share(), 0.5);
  EXPECT_GE(score.numbered_share(), 0.9);
  std::remove(window.c_str());
}
