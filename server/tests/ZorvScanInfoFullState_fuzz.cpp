// The fullstate parser, and the score and change_player_type parsers, which
// write the score store and the world model.
#include "server/tests/ZorvScanInfoFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t iSize) {
  static char strMessage[FUZZ_MESSAGE_SIZE + 1];
  if (!fuzz_message(pData, iSize, strMessage))
    return 0;
  FuzzParserRig& rig = fuzz_rig(iSize);
  static _FullStateInfo state;
  if (rig.scan.scan_fullstate_info(strMessage, &state))
    check_fullstate(state);
  fuzz_message(pData, iSize, strMessage);
  rig.scan.scan_score_info(strMessage);
  fuzz_message(pData, iSize, strMessage);
  rig.scan.scan_change_player_type_info(strMessage);
  const _WorldModel* pModel = rig.world_model.get_world_model();
  for (int i = 0; i < 11; ++i) {
    fuzz_check(pModel->tmates[i].type.time == UNKNOWN_TIME ||
               (pModel->tmates[i].type.value >= 0 && pModel->tmates[i].type.value <= 19));
  }
  return 0;
}
