// The sense_body parser.
#include "server/tests/ZorvScanInfoFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t iSize) {
  static char strMessage[FUZZ_MESSAGE_SIZE + 1];
  if (!fuzz_message(pData, iSize, strMessage))
    return 0;
  _SenseBodyInfo body;
  if (fuzz_rig(iSize).scan.scan_sensebody_info(strMessage, &body))
    check_sense_body(body);
  return 0;
}
