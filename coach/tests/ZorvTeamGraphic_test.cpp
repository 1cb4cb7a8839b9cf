// The team graphic the build installs beside the coach: the configuration file
// there leads to it, and the coach reads it whole, tile by tile.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "coach/ZorvStrategy.h"

namespace {

// The value of a key of a configuration file, empty when it has none.
std::string configured(const std::string& conf, const std::string& key) {
  std::ifstream in(conf);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string k, v;
    if (line.rfind('#', 0) != 0 && (words >> k >> v) && k == key) {
      return v;
    }
  }
  return "";
}

TEST(TeamGraphic, InstalledGraphicLoadsWithinTheCoachsLimits) {
  const std::string path =
      configured(std::string(ZORV_BINARY_DIR) + "/coach/zorvsoccer.conf", "team_graphic_path");
  ASSERT_FALSE(path.empty());
  CZorvStrategy strategy(nullptr);
  ASSERT_TRUE(strategy.read_xpm_file(path.c_str()));
  const _XpmInfo* xpm = strategy.get_xpm();
  EXPECT_TRUE(xpm->loaded);
  EXPECT_GE(xpm->width, 8);
  EXPECT_LE(xpm->width, 256);
  EXPECT_GE(xpm->height, 8);
  EXPECT_LE(xpm->height, 64);
  // Whole tiles only: nothing of the picture is left unsent.
  EXPECT_EQ(xpm->width % 8, 0);
  EXPECT_EQ(xpm->height % 8, 0);
  // The loop below proves nothing without tiles to walk.
  ASSERT_GT(strategy.get_tile_rows(), 0);
  ASSERT_GT(strategy.get_tile_columns(), 0);
  char text[1024];
  for (int row = 0; row < strategy.get_tile_rows(); row++) {
    for (int column = 0; column < strategy.get_tile_columns(); column++) {
      EXPECT_TRUE(strategy.get_tile_text(column, row, text, sizeof(text))) << column << " " << row;
    }
  }
  strategy.clean_xpm();
}

}  // namespace
