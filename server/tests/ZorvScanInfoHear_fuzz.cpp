// The hear parser.
#include "server/tests/ZorvScanInfoFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t iSize) {
  static char strMessage[FUZZ_MESSAGE_SIZE + 1];
  if (!fuzz_message(pData, iSize, strMessage))
    return 0;
  _HearInfo hear;
  if (fuzz_rig(iSize).scan.scan_auditorial_info(strMessage, &hear))
    check_hear(hear);
  return 0;
}
