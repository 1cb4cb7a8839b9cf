// Text helpers: numbers as the real server prints them, sensor quantisation, bounded text.
#include "tools/standin/StandinText.h"

#include <cmath>
#include <cstdio>

namespace standin {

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
  return Quantize(std::exp(Quantize(std::log(d + 1e-10), q)), 0.1);
}

double NormalizeDeg(double deg) {
  if (!std::isfinite(deg)) {
    return 0.0;
  }
  deg = std::fmod(deg, 360.0);
  if (deg > 180.0) {
    deg -= 360.0;
  } else if (deg <= -180.0) {
    deg += 360.0;
  }
  return deg;
}

std::string EscapeForRecord(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 8);
  static const char hex[] = "0123456789abcdef";
  for (unsigned char c : text) {
    switch (c) {
      case '\\':
        out += "\\\\";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      default:
        if (c < 0x20 || c >= 0x7f) {
          out += "\\x";
          out += hex[c >> 4];
          out += hex[c & 15];
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  return out;
}

static int HexValue(char c) {
  if (c >= '0' && c <= '9')
    return c - '0';
  if (c >= 'a' && c <= 'f')
    return c - 'a' + 10;
  if (c >= 'A' && c <= 'F')
    return c - 'A' + 10;
  return -1;
}

bool UnescapeRecord(std::string_view text, std::string& out) {
  std::string local;
  local.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c != '\\') {
      local += c;
      continue;
    }
    if (++i >= text.size())
      return false;
    switch (text[i]) {
      case '\\':
        local += '\\';
        break;
      case 't':
        local += '\t';
        break;
      case 'n':
        local += '\n';
        break;
      case 'r':
        local += '\r';
        break;
      case 'x': {
        if (i + 2 >= text.size())
          return false;
        int h = HexValue(text[i + 1]);
        int l = HexValue(text[i + 2]);
        if (h < 0 || l < 0)
          return false;
        local += static_cast<char>(h * 16 + l);
        i += 2;
        break;
      }
      default:
        return false;
    }
  }
  out = std::move(local);
  return true;
}

}  // namespace standin
