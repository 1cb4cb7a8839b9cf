// The include directions between the product folders, against ZorvIncludeDirections.txt.
#include <gtest/gtest.h>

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

// True when the include stays in its folder or follows one of the directions.
bool allowed(const Include& include, const std::vector<Direction>& directions) {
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

// The quoted includes of every product source file (no tests/ folder).
std::vector<Include> product_includes(const std::filesystem::path& root) {
  std::vector<Include> includes;
  for (const char* folder : {"frame", "server", "world_model", "decision", "coach"}) {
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
      "# comment\nserver/ frame/\nframe/ZorvMain *\nworld_model/ decision/strategy/ZorvStrategy.h\n");
  const std::vector<Direction> directions = read_directions(list);
  ASSERT_EQ(directions.size(), 3u);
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
  };
  for (const auto& c : cases) {
    EXPECT_EQ(allowed(c.include, directions), c.allowed) << c.include.file << " -> " << c.include.header;
  }
}

TEST(IncludeDirections, EveryProductIncludeFollowsAnAllowedDirection) {
  const std::filesystem::path root = ZORV_SOURCE_DIR;
  std::ifstream list(root / "tests" / "ZorvIncludeDirections.txt");
  ASSERT_TRUE(list.good());
  const std::vector<Direction> directions = read_directions(list);
  const std::vector<Include> includes = product_includes(root);
  ASSERT_GT(includes.size(), 100u);
  for (const Include& include : includes) {
    EXPECT_TRUE(allowed(include, directions))
        << include.file << " includes \"" << include.header << "\": no such direction in "
        << "tests/ZorvIncludeDirections.txt";
  }
}

// An arrow that no include follows any more is taken out, so that the list says
// only what the code needs.
TEST(IncludeDirections, EveryAllowedDirectionIsUsed) {
  const std::filesystem::path root = ZORV_SOURCE_DIR;
  std::ifstream list(root / "tests" / "ZorvIncludeDirections.txt");
  ASSERT_TRUE(list.good());
  const std::vector<Include> includes = product_includes(root);
  for (const Direction& d : read_directions(list)) {
    bool used = false;
    for (const Include& include : includes) {
      used = used || (!within_folder(include) && follows(include, d));
    }
    EXPECT_TRUE(used) << d.from << " " << d.to << ": no product file includes in this direction";
  }
}

}  // namespace
