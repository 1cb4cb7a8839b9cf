// The see parser and its player inference.
#include "server/tests/ZorvScanInfoFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t iSize) {
  static char strMessage[FUZZ_MESSAGE_SIZE + 1];
  if (!fuzz_message(pData, iSize, strMessage))
    return 0;
  FuzzParserRig& rig = fuzz_rig(iSize);
  static _SeeInfo see;
  if (rig.scan.scan_visual_info(strMessage, &see, rig.info.get_our_team_name_with_quotes()))
    check_see(see);
  return 0;
}
