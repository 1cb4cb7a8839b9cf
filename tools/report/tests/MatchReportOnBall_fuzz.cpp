// Hostile text as a game record and a text log for the on-ball figures: read or refused,
// and whatever is read counted, never a crash.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tools/realserver/RealServerLog.h"
#include "tools/report/MatchReportOnBall.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  // The game record before a form feed, the text log after it (either may be missing).
  std::size_t cut = text.find('\f');
  std::string error;
  realserver::SGameRecord record;
  std::vector<realserver::STextLine> log;
  if (!realserver::ParseGameRecord(text.substr(0, cut), &record, &error)) {
    return 0;
  }
  if (cut != std::string_view::npos) {
    realserver::ParseTextLog(text.substr(cut + 1), &log, &error);
  }
  report::SOnBall figures = report::OnBallFigures(record, log);
  report::SOnBall read;
  report::ReadOnBallLines(report::OnBallLines(figures), &read);
  report::SeriesOnBallLines({figures, read});
  return 0;
}
