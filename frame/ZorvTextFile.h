// A team text file read line by line within bounds, each refusal named.
#pragma once

#include <cstdio>
#include <string>

// A text file of the team read line by line within bounds: only a regular file
// is opened, reading stops after MAX_BYTES bytes or MAX_LINES lines, and a line
// longer than the line buffer holds, or one holding a NUL byte, is discarded
// whole. Every refusal is one line on standard output that names the file, the
// line and the reason; after MAX_NOTICES of them the rest of the file's
// refusals are counted only.
//
// Lines with a key (the configuration, team strategy and score message files):
// blanks before the key are skipped, a line whose first word begins with "#" is
// a comment, and a line of blanks only is empty; both are skipped.
class CZorvTextFile {
 public:
  static constexpr int LINE_SIZE = 256;  // a line of at most 255 characters, and its NUL
  static constexpr long MAX_BYTES = 1L << 20;
  static constexpr int MAX_LINES = 20000;
  static constexpr int MAX_NOTICES = 20;

  // Opens the file; what_file names it in the notices ("team strategy file").
  // line_size is the buffer of a line, its NUL included (LINE_SIZE for the files
  // of keys; a picture has longer rows).
  CZorvTextFile(const char* path, const char* what_file, int line_size = LINE_SIZE);
  ~CZorvTextFile();
  CZorvTextFile(const CZorvTextFile&) = delete;
  CZorvTextFile& operator=(const CZorvTextFile&) = delete;

  // Whether the file was opened; when not, why_not() says why ("no such file",
  // "not a regular file", ...).
  bool is_open() const { return m_pFile != nullptr; }
  const char* why_not() const { return m_strWhyNot; }

  // The next line, without its line end, into line (line_size bytes); false at
  // the end of the file or when a bound was passed (then passed_bound() is true
  // and a notice was printed). An overlong line, and a line holding a NUL byte,
  // is refused with a notice and skipped.
  bool next_line(char* line);
  // The next line with a key: *start points at its first word (blanks before it
  // skipped). Comments and empty lines are skipped.
  bool next_key_line(char* line, const char** start);

  bool passed_bound() const { return m_bPassedBound; }
  int line_number() const { return m_iLine; }
  int refusals() const { return m_iRefusals; }
  // Whether a line was discarded for a NUL byte, and for its length.
  bool discarded_nul() const { return m_bDiscardedNul; }
  bool discarded_overlong() const { return m_bDiscardedOverlong; }

  // Prints "<what file> <path> line N: <text>" (the text formatted as printf
  // does) while fewer than MAX_NOTICES were printed, and counts the refusal.
  void refuse(const char* format, ...) __attribute__((format(printf, 2, 3)));
  // Prints "<what file> <path>: <text>" once, whatever the count.
  void say(const char* format, ...) __attribute__((format(printf, 2, 3)));

  // Says why the file at path cannot be used and what is done instead:
  // "Cannot use the <what file> <path>: <reason>; <instead>."
  static void say_unusable(const char* what_file, const char* path, const char* reason, const char* instead);

 private:
  std::FILE* m_pFile = nullptr;
  std::string m_strPath;
  const char* m_strWhatFile;
  int m_iLineSize;
  const char* m_strWhyNot = "";
  long m_lBytes = 0;
  int m_iLine = 0;
  int m_iRefusals = 0;
  bool m_bPassedBound = false;
  bool m_bDiscardedNul = false;
  bool m_bDiscardedOverlong = false;
};

namespace ZorvTextFile {

// A whole word as a decimal number within [min, max]: "12abc", "1e308" beyond
// the bounds, "nan", "inf", "0x1p-3" and a word with a blank are refused
// (false, *value unchanged).
bool read_real(const char* word, double min, double max, double* value);
bool read_integer(const char* word, int min, int max, int* value);

}  // namespace ZorvTextFile
