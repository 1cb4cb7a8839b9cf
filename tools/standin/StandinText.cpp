// Text helpers: numbers as the real server prints them, sensor quantisation, bounded text.
#include "tools/standin/StandinText.h"

#include <cmath>
#include <cstdio>

#include "tools/text/ToolsText.h"

namespace standin {

// Appends numbers to message text, rounds values to the sensors' steps and wraps angles; escaping
// is handed on to toolstext. Rounding half to even relies on the default floating-point rounding
// mode, which nearbyint follows.
void AppendNumber(std::string& out, double v) {
  char buf[32];
  int n = std::snprintf(buf, sizeof buf, "%g", v);
  if (n > 0) {
    out.append(buf, static_cast<std::size_t>(n) < sizeof buf ? static_cast<std::size_t>(n) : sizeof buf - 1);
  }
}

void AppendInt(std::string& out, long v) {
  char buf[24];
  int n = std::snprintf(buf, sizeof buf, "%ld", v);
  if (n > 0) {
    out.append(buf, static_cast<std::size_t>(n));
  }
}

double RoundEven(double v) {
  return std::nearbyint(v);
}

double Quantize(double v, double step) {
  return std::nearbyint(v / step) * step;
}

double QuantizeDistance(double d, double q) {
  // The small addend keeps the logarithm finite at d = 0, which then comes out as 0.
  return Quantize(std::exp(Quantize(std::log(d + 1e-10), q)), 0.1);
}

double NormalizeDeg(double deg) {
  if (!std::isfinite(deg)) {
    return 0.0;
  }
  // fmod leaves a value strictly between -360 and 360, so one correction is enough; -180 becomes
  // 180.
  deg = std::fmod(deg, 360.0);
  if (deg > 180.0) {
    deg -= 360.0;
  } else if (deg <= -180.0) {
    deg += 360.0;
  }
  return deg;
}

std::string EscapeForRecord(std::string_view text) {
  return toolstext::EscapeLine(text, true);
}

bool UnescapeRecord(std::string_view text, std::string& out) {
  return toolstext::UnescapeLine(text, &out);
}

}  // namespace standin
