#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "decision/play/ZorvPlay.h"
#include "frame/ZorvClassPointers.h"
#include "frame/ZorvLogger.h"
#include "frame/ZorvMain.h"
#include "tests/ZorvPlayerRun_support.h"
#include "world_model/ZorvInfo.h"
#include "world_model/ZorvWorldModel.h"

namespace {

std::string read(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The records of a world-model log, each "(wm ...)" followed by an empty line;
// a record cut short or anything else between them is a failure.
std::vector<std::string> records(const std::string& text) {
  std::vector<std::string> result;
  size_t at = 0;
  while (at < text.size()) {
    const size_t end = text.find(")\n\n", at);
    EXPECT_EQ(text.compare(at, 4, "(wm "), 0) << text.substr(at, 40);
    if (end == std::string::npos || text.compare(at, 4, "(wm ") != 0) {
      break;
    }
    result.push_back(text.substr(at + 4, end - at - 4));
    at = end + 3;
  }
  return result;
}

// A player's objects without a server, its world-model log opened in a
// temporary directory, and its world-model-log thread running.
class WorldModelLogThread : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/zorv_wml_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    directory_ = pattern;
    prepare_player_without_server();
    p_ = CZorvMain::m_pClassPointers;
    CZorvInfo* info = p_->GetInfoPointer();
    info->set_unum(7);
    info->set_log_directory_path((directory_ + "/").c_str());
    info->set_world_model_log_file_path(info->get_log_file_path_model());
    path_ = info->get_world_model_log_file_path();
    CZorvMain::m_bServerIsAlive = true;
  }
  void TearDown() override {
    stop_log_thread();
    CZorvMain::ExitZorvPlayer();
    std::filesystem::remove_all(directory_);
  }
  void start_log_thread() {
    log_thread_ = std::thread([] { LogWorldModelThreadProc(nullptr); });
  }
  // As the receive thread ends the match: the server gone, then the wake-up.
  void stop_log_thread() {
    if (log_thread_.joinable()) {
      CZorvMain::m_bServerIsAlive = false;
      SetEvent(CZorvMain::m_hLWMEvent);
      log_thread_.join();
    }
  }
  void receive(const std::string& text) {
    std::vector<char> buffer(text.begin(), text.end());
    buffer.push_back('\0');
    p_->GetPlayPointer()->HandleMessage(buffer.data());
  }
  // Wakes the log thread until the log ends with a whole record of that time.
  bool log_record_of_time(int time) {
    const std::string start = "(wm " + std::to_string(time) + " 0 ";
    return wait_until(
        [&] {
          SetEvent(CZorvMain::m_hLWMEvent);
          const std::string text = read(path_);
          const size_t last = text.rfind("(wm ");
          return last != std::string::npos && text.compare(last, start.size(), start) == 0 &&
                 text.ends_with(")\n\n");
        },
        5000);
  }

  std::string directory_;
  std::string path_;
  CZorvClassPointers* p_ = nullptr;
  std::thread log_thread_;
};

}  // namespace

// As built nothing opens the log: a wake-up while the server is alive formats
// and writes nothing, and the wake-up after the end stops the thread.
TEST_F(WorldModelLogThread, WithTheLogNotOpenNothingIsWritten) {
  start_log_thread();
  ASSERT_TRUE(wait_until([] { return CZorvMain::m_bLWMThreadIsAlive.load(); }, 5000));
  SetEvent(CZorvMain::m_hLWMEvent);
  EXPECT_FALSE(p_->GetPlayPointer()->WriteWorldModelRecord());
  stop_log_thread();
  EXPECT_FALSE(CZorvMain::m_bLWMThreadIsAlive);
  EXPECT_TRUE(std::filesystem::is_empty(directory_));
}

// The receive thread builds a cycle's model while the log thread copies the
// current record and the see: every record in the log is whole, and the last
// one, written after the receive thread stopped, is the last cycle's.
TEST_F(WorldModelLogThread, RecordsAreWholeWhileTheReceiveThreadBuildsTheRing) {
  ASSERT_TRUE(CZorvMain::CreateWorldModelLogFile());
  start_log_thread();
  constexpr int CYCLES = 150;
  std::atomic<bool> receiving{true};
  std::thread receiver([&] {
    for (int t = 1; t <= CYCLES; t++) {
      receive(sense_body_text(t));
      receive("(see " + std::to_string(t) +
              " ((f c t) 6.7 27 0 0) ((g r) 40.6 13) ((l b) 12.5 -80) ((b) 10 5))");
      if (p_->GetPlayPointer()->TryMarkBusy()) {
        p_->GetWorldModelPointer()->make_world_model();
        p_->GetPlayPointer()->SetSemaphoreState(0);
      }
    }
    receiving = false;
  });
  while (receiving) {
    SetEvent(CZorvMain::m_hLWMEvent);
    std::this_thread::sleep_for(std::chrono::microseconds(300));
  }
  receiver.join();
  ASSERT_TRUE(log_record_of_time(CYCLES));
  stop_log_thread();
  p_->GetLoggerPointer()->CloseFile(path_.c_str());

  const std::vector<std::string> logged = records(read(path_));
  ASSERT_GE(logged.size(), 1u);
  for (const std::string& record : logged) {
    std::istringstream words(record);
    std::string time;
    words >> time;
    if (time != "U") {
      const int t = std::stoi(time);
      EXPECT_GE(t, 1);
      EXPECT_LE(t, CYCLES);
    }
  }
  const std::string& last = logged.back();
  EXPECT_EQ(last.rfind(std::to_string(CYCLES) + " 0 ", 0), 0u) << last.substr(0, 40);
  // The see of the last cycle: its width, its flag, goal and line.
  EXPECT_NE(last.find(" F "), std::string::npos);
  EXPECT_NE(last.find(" G 1 40.6 13 L 2 12.5"), std::string::npos) << last.substr(last.size() - 80);
}
