// Localisation on whatever the see parser accepts: any text that parses as a
// see must localise or fail, never crash, hang or return a non-finite estimate.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "frame/ZorvClassPointers.h"
#include "frame/ZorvUtility.h"
#include "server/ZorvParameters.h"
#include "server/ZorvScanInfo.h"
#include "server/ZorvScoreInfo.h"
#include "tests/ZorvPlayerObjects_support.h"
#include "world_model/ZorvInfo.h"
#include "world_model/ZorvPositions.h"
#include "world_model/ZorvWorldModel.h"

namespace {

// Members initialise in declaration order, so objects must stay first: each reference and pointer
// below it is taken from its registry.
struct Rig {
  CZorvPlayerObjects objects;
  CZorvClassPointers& registry = objects.registry();
  CZorvParameters& params = *registry.GetParametersPointer();
  CZorvUtility& utility = *registry.GetUtilityPointer();
  CZorvInfo& info = *registry.GetInfoPointer();
  CZorvScoreInfo& score = *registry.GetScoreInfoPointer();
  CZorvScanInfo& scan = *registry.GetScanInfoPointer();
  CZorvPositions& positions = *registry.GetPositionsPointer();
  CZorvWorldModel* world = registry.GetWorldModelPointer();
  std::unique_ptr<_SensorInfo> sensor = std::make_unique<_SensorInfo>();
  // Holds at most 8192 input bytes plus the terminating zero.
  char text[8193];

  Rig() {
    info.set_unum(9);
    info.set_init_side(0);
    info.set_our_team_name("Zorv");
    info.set_our_team_name_with_quotes("Zorv");
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Built on the first call and kept for the whole run, so whatever the objects store carries over
  // from one input to the next.
  static Rig* rig = new Rig();
  // An input of 8193 bytes is already refused, because text[size] must still lie inside the
  // buffer.
  if (size >= sizeof(rig->text)) {
    return 0;
  }
  std::memcpy(rig->text, data, size);
  rig->text[size] = '\0';
  if (!rig->scan.scan_info(rig->text, rig->sensor.get(), rig->info.get_our_team_name_with_quotes()) ||
      rig->sensor->kind != SENSOR_SEE) {
    return 0;
  }
  for (_Side side : {0, 1}) {
    // With and without an estimate to place the close landmarks.
    _PlayerState states[2] = {{-32768.0, -32768.0, 0.0, 0.0, -32768.0}, {10.0, -20.0, 0.0, 0.0, 45.0}};
    // The same state goes through both estimates, so the speed call starts from the head direction
    // just found, or from the initial one if localisation failed.
    for (_PlayerState& state : states) {
      _Pos errors = {0.0, 0.0};
      if (rig->positions.estimate_current_pos(&rig->sensor->see, side, &state, &errors)) {
        // NaN compares false with both bounds, so the range test alone would let it through;
        // exactly -180 and 180 are accepted.
        if (!std::isfinite(state.x) || !std::isfinite(state.y) || !std::isfinite(state.head_dir) ||
            state.head_dir < -180.0 || state.head_dir > 180.0) {
          // Aborting turns a bad value into a crash, which libFuzzer reports together with the
          // input.
          std::abort();
        }
      }
      // Runs even after a failed position estimate; its result is ignored, so only a crash or hang
      // shows here.
      rig->positions.estimate_current_speed(&rig->sensor->see, side, &state, &errors);
    }
  }
  return 0;
}
