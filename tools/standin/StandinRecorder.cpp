// Writing the record of a session, a line per datagram received or sent.
#include "tools/standin/StandinRecorder.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "tools/standin/StandinText.h"

namespace standin {

// Turns session events into tab-separated lines and parses such lines back. OpenFile picks the
// destination, Write sends each event there, to memory, or to both, and the destructor closes a
// file opened by path but leaves standard output open. Without OpenFile or KeepInMemory, Write
// does nothing.
CStandinRecorder::~CStandinRecorder() {
  if (file_ && close_) {
    std::fclose(file_);
  }
}

bool CStandinRecorder::OpenFile(const std::string& path) {
  if (path == "-") {
    file_ = stdout;
    close_ = false;
    return true;
  }
  file_ = std::fopen(path.c_str(), "w");
  close_ = file_ != nullptr;
  return file_ != nullptr;
}

void CStandinRecorder::Write(double ms, long step, long cycle, std::string_view client, std::string_view dir,
                             std::string_view text) {
  if (file_) {
    std::string esc = EscapeForRecord(text);
    // The views need not end in NUL, so client and dir are printed with an explicit length.
    std::fprintf(file_, "%.3f\t%ld\t%ld\t%.*s\t%.*s\t%s\n", ms, step, cycle, static_cast<int>(client.size()),
                 client.data(), static_cast<int>(dir.size()), dir.data(), esc.c_str());
    std::fflush(file_);
  }
  if (keep_) {
    // Memory keeps the raw text, the form ParseRecordLine gives after unescaping.
    lines_.push_back({ms, step, cycle, std::string(client), std::string(dir), std::string(text)});
  }
}

bool ParseRecordLine(std::string_view line, SRecordLine* out) {
  std::string_view f[6];
  for (int i = 0; i < 5; ++i) {
    std::size_t tab = line.find('\t');
    if (tab == std::string_view::npos) {
      return false;
    }
    f[i] = line.substr(0, tab);
    line.remove_prefix(tab + 1);
  }
  // The first five tabs split the line, so a further tab stays in the text.
  f[5] = line;
  while (!f[5].empty() && (f[5].back() == '\n' || f[5].back() == '\r')) {
    f[5].remove_suffix(1);
  }
  SRecordLine r;
  std::string num(f[0]);
  char* end = nullptr;
  r.ms = std::strtod(num.c_str(), &end);
  // The number must fill its whole field: "1.5x" stops early and fails, as do "inf" and "nan".
  if (num.empty() || end != num.c_str() + num.size() || !std::isfinite(r.ms)) {
    return false;
  }
  std::string step(f[1]);
  r.step = std::strtol(step.c_str(), &end, 10);
  if (step.empty() || end != step.c_str() + step.size()) {
    return false;
  }
  std::string cycle(f[2]);
  r.cycle = std::strtol(cycle.c_str(), &end, 10);
  if (cycle.empty() || end != cycle.c_str() + cycle.size()) {
    return false;
  }
  r.client = std::string(f[3]);
  if (f[4] != "send" && f[4] != "recv" && f[4] != "note") {
    return false;
  }
  r.dir = std::string(f[4]);
  if (!UnescapeRecord(f[5], r.text)) {
    return false;
  }
  *out = std::move(r);
  // Reached after every check has passed, so a malformed line leaves *out as it was.
  return true;
}

}  // namespace standin
