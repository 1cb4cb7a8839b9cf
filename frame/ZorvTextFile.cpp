// The bounded line reader of the team's text files and its whole-word numbers.
#include "frame/ZorvTextFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdarg>
#include <cstdlib>
#include <cstring>

// Leaves either an open m_pFile or a reason in m_strWhyNot; next_line() then returns false at once
// for a file that was not opened. what_file is kept as a bare pointer, so its text must outlive
// the object.
CZorvTextFile::CZorvTextFile(const char* path, const char* what_file, int line_size)
    : m_strPath(path != nullptr ? path : ""), m_strWhatFile(what_file), m_iLineSize(line_size) {
  if (path == nullptr || path[0] == '\0') {
    m_strWhyNot = "no file named";
    return;
  }
  // Not blocking: a named pipe without a writer must not hold the program.
  const int descriptor = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (descriptor == -1) {
    m_strWhyNot = errno == ENOENT   ? "no such file"
                  : errno == EACCES ? "permission denied"
                                    : "cannot be opened";
    return;
  }
  // The checks go through the descriptor, not the path, so they hold for the very file that is
  // read even if the path is replaced meanwhile.
  struct stat status = {};
  if (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
    m_strWhyNot = "not a regular file";
    close(descriptor);
    return;
  }
  // A file of exactly 1048576 bytes passes. It may still grow after this check, which is why
  // next_line() counts bytes again.
  if (status.st_size > MAX_BYTES) {
    m_strWhyNot = "larger than 1 MiB";
    close(descriptor);
    return;
  }
  // On success the stream owns the descriptor and fclose() closes both; on failure the descriptor
  // is still ours to close.
  m_pFile = fdopen(descriptor, "r");
  if (m_pFile == nullptr) {
    m_strWhyNot = "cannot be opened";
    close(descriptor);
  }
}

CZorvTextFile::~CZorvTextFile() {
  if (m_pFile != nullptr) {
    std::fclose(m_pFile);
  }
}

bool CZorvTextFile::next_line(char* line) {
  if (m_pFile == nullptr || m_bPassedBound) {
    return false;
  }
  for (;;) {
    if (m_iLine >= MAX_LINES) {
      // The flag ends every later call at the top, so the notice is printed once.
      m_bPassedBound = true;
      say("more than %d lines; the rest is not read", MAX_LINES);
      return false;
    }
    int length = 0;
    bool overlong = false;
    bool holds_nul = false;
    int c = std::getc(m_pFile);
    // Only an end of file before the first character of a line ends the reading; a last line
    // without a line end is still returned.
    if (c == EOF) {
      return false;
    }
    while (c != EOF && c != '\n') {
      if (++m_lBytes > MAX_BYTES) {
        m_bPassedBound = true;
        say("more than 1 MiB; the rest is not read");
        return false;
      }
      if (c == '\0') {
        holds_nul = true;
      } else if (length < m_iLineSize - 1) {
        line[length++] = static_cast<char>(c);
      } else {
        overlong = true;
      }
      c = std::getc(m_pFile);
    }
    m_lBytes++;
    // Raised before any refusal, so notices count lines from 1 and name the one just read.
    m_iLine++;
    if (length > 0 && line[length - 1] == '\r') {
      length--;
    }
    line[length] = '\0';
    // Every reader takes a line as a C string: a NUL would cut it without a word,
    // and a path cut so would name another file.
    if (holds_nul) {
      m_bDiscardedNul = true;
      refuse("holds a NUL byte, discarded");
      continue;
    }
    if (overlong) {
      m_bDiscardedOverlong = true;
      refuse("longer than %d characters, discarded", m_iLineSize - 1);
      continue;
    }
    return true;
  }
}

// *start points into the caller's buffer, so it holds only until the next line is read there; on
// false it is not set.
bool CZorvTextFile::next_key_line(char* line, const char** start) {
  while (next_line(line)) {
    const char* p = line;
    while (*p == ' ' || *p == '\t') {
      p++;
    }
    if (*p == '\0' || *p == '#') {
      continue;
    }
    *start = p;
    return true;
  }
  return false;
}

void CZorvTextFile::refuse(const char* format, ...) {
  // The count rises even when nothing is printed. The 20th refusal makes it 20 and carries the
  // closing remark below; the 21st returns here.
  if (m_iRefusals++ >= MAX_NOTICES) {
    return;
  }
  std::printf("%s %s line %d: ", m_strWhatFile, m_strPath.c_str(), m_iLine);
  va_list arguments;
  va_start(arguments, format);
  std::vprintf(format, arguments);
  va_end(arguments);
  if (m_iRefusals == MAX_NOTICES) {
    std::printf("; further refusals of this file are not shown");
  }
  std::printf(".\n");
  std::fflush(stdout);
}

void CZorvTextFile::say(const char* format, ...) {
  std::printf("%s %s: ", m_strWhatFile, m_strPath.c_str());
  va_list arguments;
  va_start(arguments, format);
  std::vprintf(format, arguments);
  va_end(arguments);
  std::printf(".\n");
  std::fflush(stdout);
}

void CZorvTextFile::say_unusable(const char* what_file, const char* path, const char* reason,
                                 const char* instead) {
  std::printf("Cannot use the %s %s: %s; %s.\n", what_file, path != nullptr ? path : "", reason, instead);
  std::fflush(stdout);
}

namespace ZorvTextFile {

bool read_real(const char* word, double min, double max, double* value) {
  // A decimal number only: strtod alone would also take "0x1p-3" and " 0.5".
  if (word == nullptr || word[0] == '\0' || word[std::strspn(word, "0123456789+-.eE")] != '\0') {
    return false;
  }
  char* end = nullptr;
  // strtod leaves errno alone on success, so an old ERANGE would refuse a good number.
  errno = 0;
  const double v = std::strtod(word, &end);
  // A partial parse leaves end short of the NUL: "1e" stops at the "e", and a lone "-" converts
  // nothing.
  if (*end != '\0' || errno == ERANGE || !std::isfinite(v) || v < min || v > max) {
    return false;
  }
  *value = v;
  return true;
}

bool read_integer(const char* word, int min, int max, int* value) {
  // Digits after an optional sign: strtol alone would also take " 12".
  if (word == nullptr || word[0] == '\0' || word[std::strspn(word, "0123456789+-")] != '\0') {
    return false;
  }
  char* end = nullptr;
  errno = 0;
  const long v = std::strtol(word, &end, 10);
  // The range is tested as a long, before the cast, so the narrowing cannot change the value.
  // "1-2" passes the character test but stops at the "-" and is refused here.
  if (*end != '\0' || errno == ERANGE || v < min || v > max) {
    return false;
  }
  *value = static_cast<int>(v);
  return true;
}

}  // namespace ZorvTextFile
