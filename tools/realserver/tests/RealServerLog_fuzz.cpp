// Hostile text as the real server's text log and game record: read or refused, and
// whatever is read judged, never a crash.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tools/realserver/RealServerLog.h"
#include "tools/realserver/RealServerMatch.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string error;
  std::vector<realserver::STextLine> log;
  realserver::SGameRecord record;
  realserver::ParseTextLog(text, &log, &error);
  realserver::ParseGameRecord(text, &record, &error);
  // A text log and a game record of one match, each from the part before or after a
  // form feed, so that one input can hold both.
  std::size_t cut = text.find('\f');
  if (cut != std::string_view::npos) {
    realserver::ParseTextLog(text.substr(0, cut), &log, &error);
    realserver::ParseGameRecord(text.substr(cut + 1), &record, &error);
  }
  realserver::FormatReport(realserver::JudgeMatch(log, record));
  return 0;
}
