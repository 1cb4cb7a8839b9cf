// The see parser and its player inference.
#include "server/tests/ZorvScanInfoFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static char message[FUZZ_MESSAGE_SIZE + 1];
  if (!fuzz_message(data, size, message)) {
    return 0;
  }
  // The length also picks the side: an odd one is parsed as player 1 on the right, an even one as
  // player 9 on the left.
  FuzzParserRig& rig = fuzz_rig(size);
  static _SeeInfo see;
  if (rig.scan.scan_visual_info(message, &see, rig.info.get_our_team_name_with_quotes())) {
    check_see(see);
  }
  return 0;
}
