// The hear parser.
#include "server/tests/ZorvScanInfoFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static char message[FUZZ_MESSAGE_SIZE + 1];
  if (!fuzz_message(data, size, message)) {
    return 0;
  }
  // The record starts without values, so its fields are read only once the parser has accepted the
  // message.
  _HearInfo hear;
  if (fuzz_rig(size).scan.scan_auditorial_info(message, &hear)) {
    check_hear(hear);
  }
  return 0;
}
