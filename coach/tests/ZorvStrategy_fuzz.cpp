// The team graphic reader on arbitrary files, and every tile of what it reads.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "coach/ZorvStrategy.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = "/tmp/zorv_fuzz_graphic_" + std::to_string(getpid()) + ".xpm";
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) {
    return 0;
  }
  // After the header, so that the input reaches the texts.
  std::fputs("/* XPM */\n", file);
  std::fwrite(data, 1, size, file);
  std::fclose(file);
  CZorvStrategy strategy(nullptr);
  if (strategy.read_xpm_file(path.c_str())) {
    char tile[4096];
    for (int y = 0; y < strategy.get_tile_rows(); y++) {
      for (int x = 0; x < strategy.get_tile_columns(); x++) {
        if (!strategy.get_tile_text(x, y, tile, sizeof(tile))) {
          __builtin_trap();  // a loaded picture's every tile fits its command
        }
      }
    }
  }
  return 0;
}
