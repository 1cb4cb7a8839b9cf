// The sense_body parser.
#include "server/tests/ZorvScanInfoFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static char message[FUZZ_MESSAGE_SIZE + 1];
  if (!fuzz_message(data, size, message)) {
    return 0;
  }
  // Nothing fills the record beforehand, so check_sense_body runs only after the parser has
  // accepted the message.
  _SenseBodyInfo body;
  if (fuzz_rig(size).scan.scan_sensebody_info(message, &body)) {
    check_sense_body(body);
  }
  return 0;
}
