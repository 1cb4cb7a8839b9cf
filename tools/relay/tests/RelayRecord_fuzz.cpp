// Hostile bytes as a record's line and as a datagram through the relay's readers:
// read or refused, never a crash; an escaped datagram always reads back whole.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "tools/relay/RelayRecord.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  relay::SRecordLine line;
  relay::ParseRecordLine(bytes, &line);
  std::string text;
  relay::UnescapeText(bytes, &text);
  for (bool coach : {false, true}) {
    int cycle = 0, reconnect = 0, unum = 0;
    relay::SensedCycle(bytes, coach, &cycle);
    std::string team = relay::ClientTeam(bytes, &reconnect);
    if (relay::ReadInitReply(bytes, coach, reconnect, &unum) == relay::EInitReply::kAccepted) {
      relay::RecordFileName(team, coach, unum, 1);
    }
  }
  std::string datagram(bytes);
  if (!datagram.empty() && datagram.back() == '\0') {
    datagram.pop_back();
  }
  if (!relay::ParseRecordLine(relay::FormatRecordLine(1.5, 's', 7, bytes), &line) || line.text != datagram) {
    std::abort();
  }
  return 0;
}
