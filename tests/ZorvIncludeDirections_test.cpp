// The include directions between the product folders and the tools, against
// ZorvIncludeDirections.txt.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Direction {
  std::string from;  // a folder ("server/"), a file, or the start of file names
  std::string to;    // the same, or "*"
};

struct Include {
  std::string file;    // relative to the source root
  std::string header;  // as written between the quotes
};

// "FROM TO" lines; "#" starts a comment line.
std::vector<Direction> read_directions(std::istream& in) {
  std::vector<Direction> directions;
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    Direction d;
    if (line.empty() || line[0] == '#' || !(words >> d.from >> d.to)) {
      continue;
    }
    directions.push_back(d);
  }
  return directions;
}

std::string folder_of(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

bool starts_with(const std::string& text, const std::string& start) {
  return text.compare(0, start.size(), start) == 0;
}

bool follows(const Include& include, const Direction& d) {
  return starts_with(include.file, d.from) && (d.to == "*" || starts_with(include.header, d.to));
}

bool within_folder(const Include& include) {
  return include.header.find('/') == std::string::npos ||
         folder_of(include.header) == folder_of(include.file);
}

// A header of a tests/ folder (the source root's or a folder's): only tests include it.
bool test_header(const std::string& header) {
  return starts_with(header, "tests/") || header.find("/tests/") != std::string::npos;
}

// A product file never includes a tool's header, and no shipped file a test's, whatever
// the list says; otherwise the include stays in its folder or follows a direction.
bool allowed(const Include& include, const std::vector<Direction>& directions) {
  if (test_header(include.header) ||
      (!starts_with(include.file, "tools/") && starts_with(include.header, "tools/"))) {
    return false;
  }
  if (within_folder(include)) {
    return true;
  }
  for (const Direction& d : directions) {
    if (follows(include, d)) {
      return true;
    }
  }
  return false;
}

// The quoted includes of every shipped source file: the product's and the tools' (no
// tests/ folder).
std::vector<Include> shipped_includes(const std::filesystem::path& root) {
  std::vector<Include> includes;
  for (const char* folder : {"frame", "server", "world_model", "decision", "coach", "tools"}) {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root / folder)) {
      const std::string file = std::filesystem::relative(entry.path(), root).generic_string();
      const std::string ext = entry.path().extension().string();
      if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h") ||
          file.find("/tests/") != std::string::npos) {
        continue;
      }
      std::ifstream in(entry.path());
      std::string line;
      while (std::getline(in, line)) {
        const std::string head = "#include \"";
        const size_t close = line.find('"', head.size());
        if (starts_with(line, head) && close != std::string::npos) {
          includes.push_back({file, line.substr(head.size(), close - head.size())});
        }
      }
    }
  }
  return includes;
}

TEST(IncludeDirections, TheRulesAllowTheirArrowsAndNothingElse) {
  std::istringstream list(
      "# comment\nserver/ frame/\nframe/ZorvMain *\nworld_model/ decision/strategy/ZorvStrategy.h\n"
      "tools/ world_model/\ntools/report/ tools/standin/\n");
  const std::vector<Direction> directions = read_directions(list);
  ASSERT_EQ(directions.size(), 5u);
  const struct {
    Include include;
    bool allowed;
  } cases[] = {
      {{"server/ZorvScanInfo.cpp", "server/ZorvScanInfo.h"}, true},        // its own folder
      {{"server/ZorvScanInfo.cpp", "frame/ZorvTypes.h"}, true},            // a folder's arrow
      {{"frame/ZorvMainLogFiles.cpp", "decision/play/ZorvPlay.h"}, true},  // a file-name start, any header
      {{"world_model/ZorvMessage.cpp", "decision/strategy/ZorvStrategy.h"}, true},  // one header
      {{"world_model/ZorvMessage.cpp", "decision/play/ZorvPlay.h"}, false},         // another header there
      {{"frame/ZorvUtility.cpp", "server/ZorvParameters.h"}, false},  // the arrow runs the other way
      {{"coach/overlay/frame/ZorvClassPointers.h", "coach/ZorvInfo.h"}, false},
      {{"tools/truth/TruthReplay.cpp", "world_model/ZorvInfo.h"}, true},  // a tool takes a product header
      {{"tools/report/MatchReportMatch.cpp", "tools/standin/StandinGame.h"}, true},  // another tool's
      {{"tools/relay/Relay.cpp", "tools/standin/StandinGame.h"}, false},             // with no arrow
      {{"world_model/ZorvInfo.cpp", "tools/standin/StandinGame.h"}, false},  // a product file, a tool's
      {{"frame/ZorvMain.cpp", "tools/standin/StandinGame.h"}, false},        // even where any header may be
      // A test's header, from a shipped file: even under an arrow to its folder or to any header.
      {{"tools/report/MatchReportMatch.cpp", "tools/standin/tests/StandinMatchEvents_support.h"}, false},
      {{"frame/ZorvMainLogFiles.cpp", "tests/ZorvPlayerObjects_support.h"}, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(allowed(c.include, directions), c.allowed) << c.include.file << " -> " << c.include.header;
  }
}

TEST(IncludeDirections, EveryShippedIncludeFollowsAnAllowedDirection) {
  const std::filesystem::path root = ZORV_SOURCE_DIR;
  std::ifstream list(root / "tests" / "ZorvIncludeDirections.txt");
  ASSERT_TRUE(list.good());
  const std::vector<Direction> directions = read_directions(list);
  const std::vector<Include> includes = shipped_includes(root);
  ASSERT_GT(includes.size(), 100u);
  const auto from_tools = std::count_if(includes.begin(), includes.end(),
                                        [](const Include& i) { return starts_with(i.file, "tools/"); });
  EXPECT_GT(from_tools, 50);
  for (const Include& include : includes) {
    const bool product_to_tools =
        !starts_with(include.file, "tools/") && starts_with(include.header, "tools/");
    const char* why = test_header(include.header) ? "a test's header in a shipped file"
                      : product_to_tools          ? "a tool's header in a product file"
                                                  : "no such direction in tests/ZorvIncludeDirections.txt";
    EXPECT_TRUE(allowed(include, directions))
        << include.file << " includes \"" << include.header << "\": " << why;
  }
}

// An arrow that no include follows any more is taken out, so that the list says
// only what the code needs.
TEST(IncludeDirections, EveryAllowedDirectionIsUsed) {
  const std::filesystem::path root = ZORV_SOURCE_DIR;
  std::ifstream list(root / "tests" / "ZorvIncludeDirections.txt");
  ASSERT_TRUE(list.good());
  const std::vector<Include> includes = shipped_includes(root);
  for (const Direction& d : read_directions(list)) {
    bool used = false;
    for (const Include& include : includes) {
      used = used || (!within_folder(include) && follows(include, d));
    }
    EXPECT_TRUE(used) << d.from << " " << d.to << ": no shipped file includes in this direction";
  }
}

}  // namespace
