// Every message kind through the dispatch, as the receive loop calls it.
#include "server/tests/ZorvScanInfoFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static char message[FUZZ_MESSAGE_SIZE + 1];
  if (!fuzz_message(data, size, message)) {
    return 0;
  }
  FuzzParserRig& rig = fuzz_rig(size);
  static _SensorInfo info;
  // After a refusal the static record may still hold an earlier input's values, so nothing is
  // checked.
  if (!rig.scan.scan_info(message, &info, rig.info.get_our_team_name_with_quotes())) {
    return 0;
  }
  fuzz_check(std::memchr(info.type, '\0', sizeof(info.type)) != nullptr);
  switch (info.kind) {
    case SENSOR_SEE:
      check_see(info.see);
      break;
    case SENSOR_HEAR:
      check_hear(info.hear);
      break;
    case SENSOR_SENSE_BODY:
      check_sense_body(info.sense_body);
      break;
    case SENSOR_FULLSTATE:
      check_fullstate(info.fullstate);
      break;
    // Kinds that are applied directly, such as a score, leave no record to check here.
    default:
      break;
  }
  // The rig outlives the input, so a name learnt from an earlier see is checked again.
  fuzz_check(std::strlen(rig.info.get_opp_team_name()) <= 16);
  return 0;
}
