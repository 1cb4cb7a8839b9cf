// The fullstate parser, and the score and change_player_type parsers, which
// write the score store and the world model.
#include "server/tests/ZorvScanInfoFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static char message[FUZZ_MESSAGE_SIZE + 1];
  if (!fuzz_message(data, size, message)) {
    return 0;
  }
  FuzzParserRig& rig = fuzz_rig(size);
  static _FullStateInfo state;
  if (rig.scan.scan_fullstate_info(message, &state)) {
    check_fullstate(state);
  }
  fuzz_message(data, size, message);
  rig.scan.scan_score_info(message);
  fuzz_message(data, size, message);
  rig.scan.scan_change_player_type_info(message);
  const _WorldModel* model = rig.world_model.get_world_model();
  for (int i = 0; i < 11; ++i) {
    fuzz_check(model->tmates[i].type.time == UNKNOWN_TIME ||
               (model->tmates[i].type.value >= 0 && model->tmates[i].type.value <= 19));
  }
  return 0;
}
