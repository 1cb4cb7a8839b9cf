// Text helpers the tools share: whole numbers and reals read from a word, a line cut
// into its cells, a file read whole within a bound and line by line, and a datagram's
// bytes escaped into the text of one line of a record file (and read back).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace toolstext {

// A whole number of 0 to max, the whole word of at most 18 digits ("12"; not "", "+1",
// "1.0" or " 1"). Every tool reads a whole number from a word by this rule.
bool ReadWhole(std::string_view word, long max, long* out);

// The same with an optional leading '-': -max to max ("-12"; not "-" or "--1").
bool ReadSignedWhole(std::string_view word, long max, long* out);

// A finite real, the whole word of at most 40 characters ("12.5", "-1e-3"; not "1x",
// "inf", "nan" or "1e999").
bool ReadReal(std::string_view word, double* out);

// The cells of a line between its separators ("a\tb\t" gives "a", "b", ""); views
// into the line.
std::vector<std::string_view> Split(std::string_view line, char separator);

// The whole file into *text; false with *error naming the file when it is not a
// regular file (a directory, a FIFO), cannot be opened or read, or is larger than
// max_bytes. Every tool reads a file whole by this one function.
bool ReadFile(const std::string& path, std::size_t max_bytes, std::string* text, std::string* error);

// Calls f(line) for each line of the text, its carriage return cut; false as soon as f
// refuses one or a line is longer than max_line, with *error naming the line ("line 3
// is too long", "line 3 cannot be read: " and its first 80 characters).
template <typename F>
bool EachLine(std::string_view text, std::size_t max_line, std::string* error, F f) {
  std::size_t number = 0;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    ++number;
    if (!line.empty() && line.back() == '\r') {
      line.remove_suffix(1);
    }
    if (line.size() > max_line) {
      *error = "line " + std::to_string(number) + " is too long";
      return false;
    }
    if (!f(line)) {
      *error = "line " + std::to_string(number) + " cannot be read: " + std::string(line.substr(0, 80));
      return false;
    }
  }
  return true;
}

// Each non-empty line of the text read into one record by parse(line, &record), in
// order, into *out, which is written only when every line was read; false as EachLine
// says.
template <typename T, typename F>
bool ParseLines(std::string_view text, std::size_t max_line, std::vector<T>* out, std::string* error,
                F parse) {
  std::vector<T> records;
  const bool ok = EachLine(text, max_line, error, [&](std::string_view line) {
    if (line.empty()) {
      return true;
    }
    T record;
    if (!parse(line, &record)) {
      return false;
    }
    records.push_back(std::move(record));
    return true;
  });
  if (!ok) {
    return false;
  }
  *out = std::move(records);
  return true;
}

// The file read whole (ReadFile) and handed to parse(text); when parse refuses it, the
// file's path is put before its *error.
template <typename F>
bool ReadFileAndParse(const std::string& path, std::size_t max_bytes, std::string* error, F parse) {
  std::string text;
  if (!ReadFile(path, max_bytes, &text, error)) {
    return false;
  }
  if (!parse(std::string_view(text))) {
    *error = path + ": " + *error;
    return false;
  }
  return true;
}

// The bytes as the text of one line: '\' as "\\", tab "\t", newline "\n", carriage
// return "\r", every other byte below 0x20 and 0x7F as "\xHH" (two lower-case hex
// digits), and the bytes from 0x80 up as "\xHH" too when escape_high (else as they are).
std::string EscapeLine(std::string_view bytes, bool escape_high);

// The reverse of EscapeLine (either form). False, and *out untouched, for a text with
// an escape it never writes ("\q", a cut "\x4") or a raw tab, newline or carriage return.
bool UnescapeLine(std::string_view text, std::string* out);

}  // namespace toolstext
