// The team strategy and score message readers on any file: they read or refuse
// it, never crash or hang, and whatever they keep gives finite positions.

#include <unistd.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "decision/strategy/ZorvStrategy.h"
#include "frame/ZorvClassPointers.h"
#include "frame/ZorvCyclesInfo.h"
#include "frame/ZorvTime.h"
#include "frame/ZorvUtility.h"
#include "server/ZorvParameters.h"
#include "tests/ZorvPlayerObjects_support.h"
#include "world_model/ZorvCache.h"
#include "world_model/ZorvInfo.h"
#include "world_model/ZorvWorldModel.h"

namespace {

// In memory where the system has it: an input a file, many thousand times. A
// plain buffer, so that it outlives the handler that removes the file at exit.
const char* file_path() {
  static char path[96] = {};
  if (path[0] == '\0') {
    std::snprintf(path, sizeof(path), "%s/zorv_fuzz_strategy_%d",
                  access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp", static_cast<int>(getpid()));
  }
  return path;
}

bool finite(_Pos p) {
  return std::isfinite(p.x) && std::isfinite(p.y);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool removed_at_exit = std::atexit([] { std::remove(file_path()); }) == 0;
  (void)removed_at_exit;
  std::FILE* f = std::fopen(file_path(), "wb");
  if (f == nullptr) {
    return 0;
  }
  std::fwrite(data, 1, size, f);
  std::fclose(f);

  // Every object of the player, built once; a fresh strategy of the fuzzer's own
  // per input, in the registry's strategy slot.
  static CZorvPlayerObjects* objects = new CZorvPlayerObjects();
  CZorvClassPointers& registry = objects->registry();
  CZorvInfo& info = *registry.GetInfoPointer();
  CZorvStrategy strategy{&registry};
  registry.SetStrategyPointer(&strategy);
  info.set_unum(size % 11 + 1);
  strategy.LoadTeamStrategyFile(file_path());
  strategy.LoadTeamScoreMessageFile(file_path());

  const _Pos balls[] = {{0.0, 0.0}, {17.5, 17.0}, {-17.5, -17.0}, {60.0, -40.0}, {-52.5, 34.0}};
  for (int i = 0; i < 11; i++) {
    for (_Pos b : balls) {
      if (!finite(strategy.GetTmatePositionWhenAttacks(b, i)) ||
          !finite(strategy.GetTmatePositionWhenDefends(b, i))) {
        std::abort();
      }
    }
    _Region r = strategy.GetBallPressingRegion(i);
    if (!std::isfinite(r.x_min) || !std::isfinite(r.y_max)) {
      std::abort();
    }
  }
  if (strategy.get_kick_off_kicker_number() != UNKNOWN_VALUE &&
      (strategy.get_kick_off_kicker_number() < 0 || strategy.get_kick_off_kicker_number() > 10)) {
    std::abort();
  }
  for (int sub = 0; sub < 60; sub++) {
    _Pos t = {0.0, 0.0};
    if (CZorvStrategy::score_message_target(strategy.get_team_score_messages(), sub, sub % 2, &t) &&
        !finite(t)) {
      std::abort();
    }
  }
  return 0;
}
