#include "frame/ZorvLogger.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

class LoggerFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/zorv_logger_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    directory_ = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(directory_); }
  std::string path(const std::string& name) const { return directory_ + "/" + name; }
  static std::string read(const std::string& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  std::string directory_;
};

}  // namespace

TEST_F(LoggerFiles, FourSlotsFoundByIndexAndPathAndFreedByClosing) {
  CZorvLogger logger(nullptr);
  EXPECT_EQ(logger.GetFirstFreeIndex(), 0);
  for (int i = 0; i < CZorvLogger::FILES; i++) {
    EXPECT_EQ(logger.OpenFile(path("log" + std::to_string(i)).c_str(), "w"), i);
  }
  EXPECT_EQ(logger.GetFirstFreeIndex(), -1);
  testing::internal::CaptureStdout();
  EXPECT_EQ(logger.OpenFile(path("log4").c_str(), "w"), -1);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Index out of limits.\n");
  EXPECT_FALSE(std::filesystem::exists(path("log4")));

  EXPECT_EQ(logger.GetFileIndex(path("log2").c_str()), 2);
  EXPECT_EQ(logger.GetFileHandler(path("log2").c_str()), logger.GetFileHandler(2));
  EXPECT_NE(logger.GetFileHandler(2), nullptr);
  for (int index : {-1, CZorvLogger::FILES}) {
    EXPECT_EQ(logger.GetFileHandler(index), nullptr);
  }
  EXPECT_EQ(logger.GetFileIndex(path("log").c_str()), -1);  // exactly the path, not a prefix
  EXPECT_EQ(logger.GetFileIndex(nullptr), -1);

  // A closed slot is free at once, found by neither its index nor its path,
  // and the next open takes it.
  fputs("two", logger.GetFileHandler(2));
  EXPECT_TRUE(logger.CloseFile(path("log2").c_str()));
  EXPECT_EQ(read(path("log2")), "two");
  EXPECT_EQ(logger.GetFileHandler(2), nullptr);
  EXPECT_EQ(logger.GetFileIndex(path("log2").c_str()), -1);
  EXPECT_EQ(logger.GetFirstFreeIndex(), 2);
  // Closing it again closes nothing twice: the index is a free slot, the path
  // is no longer open.
  EXPECT_TRUE(logger.CloseFile(2));
  testing::internal::CaptureStdout();
  EXPECT_FALSE(logger.CloseFile(path("log2").c_str()));
  EXPECT_FALSE(logger.CloseFile(-1));
  EXPECT_FALSE(logger.CloseFile(CZorvLogger::FILES));
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "Index out of limits.\nIndex out of limits.\nIndex out of limits.\n");
  EXPECT_EQ(logger.OpenFile(path("log5").c_str(), "w"), 2);

  EXPECT_TRUE(logger.CloseAllFiles());
  for (int i = 0; i < CZorvLogger::FILES; i++) {
    EXPECT_EQ(logger.GetFileHandler(i), nullptr);
  }
  EXPECT_EQ(logger.GetFirstFreeIndex(), 0);
  EXPECT_TRUE(logger.CloseAllFiles());  // nothing left to close
}

TEST_F(LoggerFiles, AFileThatCannotBeOpenedLeavesItsSlotFree) {
  CZorvLogger logger(nullptr);
  const std::string missing = path("no_such_directory/game.gml");
  const std::string link = path("link.gml");
  const std::string target = path("target");
  { std::ofstream(target) << "kept"; }
  ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
  struct Case {
    std::string path;
    const char* mode;
  } cases[] = {
      {missing, "w"},
      // A link in the path's last component is never followed: the file it
      // points to keeps its text.
      {link, "w"},
      {link, "a"},
      {path("bad_mode"), "x"},
      {path("bad_mode"), "wz"},
      {path("bad_mode"), ""},
      {"", "w"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path + " " + c.mode);
    testing::internal::CaptureStdout();
    EXPECT_EQ(logger.OpenFile(c.path.c_str(), c.mode), -1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Error open file " + c.path + "\n");
    EXPECT_EQ(logger.GetFirstFreeIndex(), 0);
  }
  EXPECT_EQ(read(target), "kept");
  EXPECT_FALSE(std::filesystem::exists(path("bad_mode")));

  // The modes the logs and the weight file use.
  EXPECT_EQ(logger.OpenFile(path("a").c_str(), "wb"), 0);
  EXPECT_EQ(logger.OpenFile(path("a").c_str(), "r"), 1);
  EXPECT_EQ(logger.OpenFile(path("b").c_str(), "w+"), 2);
  EXPECT_EQ(logger.OpenFile(path("b").c_str(), "a+b"), 3);
}

// A close that fails (the buffered text cannot be written) is named, and the
// slot is freed all the same: the failed fclose has released the file, and
// closing it once more would close a stream that no longer exists.
TEST_F(LoggerFiles, AFailedCloseIsNamedAndTheFileIsNeverClosedTwice) {
  if (!std::filesystem::exists("/dev/full")) {
    GTEST_SKIP() << "no /dev/full";
  }
  testing::internal::CaptureStdout();
  {
    CZorvLogger logger(nullptr);
    ASSERT_EQ(logger.OpenFile("/dev/full", "w"), 0);
    ASSERT_EQ(logger.OpenFile(path("good").c_str(), "w"), 1);
    fputs("lost", logger.GetFileHandler(0));
    fputs("kept", logger.GetFileHandler(1));
    EXPECT_FALSE(logger.CloseAllFiles());
    EXPECT_EQ(logger.GetFileHandler(0), nullptr);
    EXPECT_EQ(logger.GetFileHandler(1), nullptr);
    EXPECT_EQ(logger.GetFirstFreeIndex(), 0);

    ASSERT_EQ(logger.OpenFile("/dev/full", "w"), 0);
    fputs("lost", logger.GetFileHandler(0));
    EXPECT_FALSE(logger.CloseFile(0));
    EXPECT_TRUE(logger.CloseFile(0));
  }  // the destructor finds nothing to close
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "Error close file /dev/full\nError close file /dev/full\n");
  EXPECT_EQ(read(path("good")), "kept");
}

TEST_F(LoggerFiles, TheDestructorClosesWhatIsStillOpen) {
  {
    CZorvLogger logger(nullptr);
    ASSERT_EQ(logger.OpenFile(path("open").c_str(), "w"), 0);
    fputs("flushed at the end", logger.GetFileHandler(0));
  }
  EXPECT_EQ(read(path("open")), "flushed at the end");
}
