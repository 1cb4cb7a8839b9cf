// The tools' shared text helpers: numbers of a word, a bounded file, a record line's escapes.
#include "tools/text/ToolsText.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <utility>

namespace toolstext {

namespace {

constexpr char kHex[] = "0123456789abcdef";

// Takes upper-case digits too, although EscapeLine writes only lower-case ones. The -1 lets
// UnescapeLine refuse a bad digit.
int HexValue(char c) {
  if (c >= '0' && c <= '9') {
    return c - '0';
  }
  if (c >= 'a' && c <= 'f') {
    return c - 'a' + 10;
  }
  if (c >= 'A' && c <= 'F') {
    return c - 'A' + 10;
  }
  return -1;
}

}  // namespace

bool ReadWhole(std::string_view word, long max, long* out) {
  // Eighteen digits stay below the largest long, so the sum cannot overflow.
  if (word.empty() || word.size() > 18) {
    return false;
  }
  long v = 0;
  for (char c : word) {
    if (c < '0' || c > '9') {
      return false;
    }
    v = v * 10 + (c - '0');
  }
  // The bound is checked before *out is written, so a refused word leaves the caller's value as it
  // was.
  if (v > max) {
    return false;
  }
  *out = v;
  return true;
}

bool ReadSignedWhole(std::string_view word, long max, long* out) {
  const bool negative = !word.empty() && word[0] == '-';
  // With the sign cut, ReadWhole does the rest: "-" leaves an empty word and "--1" leaves "-1",
  // and it refuses both. The sign does not count toward the 18 digits.
  if (negative) {
    word.remove_prefix(1);
  }
  long v = 0;
  if (!ReadWhole(word, max, &v)) {
    return false;
  }
  *out = negative ? -v : v;
  return true;
}

bool ReadReal(std::string_view word, double* out) {
  if (word.empty() || word.size() > 40) {
    return false;
  }
  // strtod reads up to a terminating zero, which a view need not have.
  const std::string copy(word);
  char* end = nullptr;
  // strtod does not clear errno on success, so an ERANGE left by an earlier call would refuse a
  // good word.
  errno = 0;
  const double v = std::strtod(copy.c_str(), &end);
  // The word must be used up to its end, so "1x" fails at the 'x'. strtod accepts "inf" and "nan"
  // without an error, hence the isfinite test.
  if (end == copy.c_str() || *end != '\0' || errno == ERANGE || !std::isfinite(v)) {
    return false;
  }
  *out = v;
  return true;
}

std::vector<std::string_view> Split(std::string_view line, char separator) {
  std::vector<std::string_view> cells;
  while (true) {
    const std::size_t at = line.find(separator);
    // The cell is stored before the end test, so an empty line gives one empty cell. Without a
    // separator, at is npos and substr takes the whole rest.
    cells.push_back(line.substr(0, at));
    if (at == std::string_view::npos) {
      break;
    }
    line.remove_prefix(at + 1);
  }
  return cells;
}

bool ReadFile(const std::string& path, std::size_t max_bytes, std::string* text, std::string* error) {
  // Opening a FIFO would wait for a writer and a directory reads as no size: only a
  // regular file is opened.
  std::error_code ec;
  // A path that does not exist passes here and gets the "cannot open" error below.
  if (std::filesystem::exists(path, ec) && !std::filesystem::is_regular_file(path, ec)) {
    *error = path + ": not a regular file";
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    *error = "cannot open " + path;
    return false;
  }
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  // tellg gives -1 on failure. The size is held to max_bytes before the resize, so an oversized
  // file costs no memory.
  if (size < 0 || static_cast<std::size_t>(size) > max_bytes) {
    *error = path + ": not a file of a readable size";
    return false;
  }
  in.seekg(0);
  text->resize(static_cast<std::size_t>(size));
  in.read(text->data(), size);
  // A read that comes up short sets the fail state. *text has been resized by then, so its old
  // content is lost even though the call fails.
  if (!in) {
    *error = "cannot read " + path;
    return false;
  }
  return true;
}

std::string EscapeLine(std::string_view bytes, bool escape_high) {
  std::string out;
  out.reserve(bytes.size() + 16);
  for (char ch : bytes) {
    // Where char is signed, a byte from 0x80 up would be negative: it would pass as below 0x20 and
    // give a negative index into kHex.
    const auto c = static_cast<unsigned char>(ch);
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
        if (c < 0x20 || c == 0x7F || (escape_high && c >= 0x80)) {
          out += "\\x";
          // High four bits first: 0x1F gives "\x1f".
          out += kHex[c >> 4];
          out += kHex[c & 0xF];
        } else {
          out += ch;
        }
    }
  }
  return out;
}

bool UnescapeLine(std::string_view text, std::string* out) {
  std::string bytes;
  bytes.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\t' || c == '\n' || c == '\r') {
      return false;
    }
    if (c != '\\') {
      bytes += c;
      continue;
    }
    if (++i >= text.size()) {
      return false;
    }
    switch (text[i]) {
      case '\\':
        bytes += '\\';
        break;
      case 't':
        bytes += '\t';
        break;
      case 'n':
        bytes += '\n';
        break;
      case 'r':
        bytes += '\r';
        break;
      case 'x': {
        // i stands on the 'x' and both digits must follow: in "\x4" i is 1 and the size 3, so 1 +
        // 2 reaches the end.
        if (i + 2 >= text.size()) {
          return false;
        }
        const int hi = HexValue(text[i + 1]);
        const int lo = HexValue(text[i + 2]);
        if (hi < 0 || lo < 0) {
          return false;
        }
        bytes += static_cast<char>(hi * 16 + lo);
        // Skips the two digits; the loop's own step then moves past the last one.
        i += 2;
        break;
      }
      default:
        return false;
    }
  }
  *out = std::move(bytes);
  return true;
}

}  // namespace toolstext
