// A C++ source split into its comments and its code, for the tests that read the
// tree's sources.
#include "tests/ZorvSourceText_support.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>

namespace zorv_source {

bool is_name_character(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
}

namespace {

// Blanks the preprocessor lines of a text whose comments and literals are blank:
// a '#' first on its line, to the line's end and past each ending backslash.
void blank_directives(std::string* code) {
  std::string& c = *code;
  bool line_start = true;
  for (size_t i = 0; i < c.size(); ++i) {
    if (c[i] == '\n') {
      line_start = true;
    } else if (c[i] == '#' && line_start) {
      for (; i < c.size() && !(c[i] == '\n' && (i == 0 || c[i - 1] != '\\')); ++i) {
        c[i] = c[i] == '\n' ? '\n' : ' ';
      }
      line_start = true;
    } else if (c[i] != ' ' && c[i] != '\t') {
      line_start = false;
    }
  }
}

}  // namespace

Source split(const std::string& text) {
  Source source;
  source.code = text;
  int line = 1;
  size_t i = 0;
  const size_t n = text.size();
  // Blanks [i, end) in the code and moves past it, counting its lines.
  auto blank_to = [&](size_t end) {
    for (; i < end && i < n; ++i) {
      if (text[i] == '\n') {
        ++line;
      } else {
        source.code[i] = ' ';
      }
    }
  };
  while (i < n) {
    if (text.compare(i, 2, "//") == 0) {
      const size_t end = std::min(text.find('\n', i), n);
      source.comments.push_back({line, text.substr(i, end - i)});
      blank_to(end);
    } else if (text.compare(i, 2, "/*") == 0) {
      const size_t close = text.find("*/", i + 2);
      const size_t end = close == std::string::npos ? n : close + 2;
      source.comments.push_back({line, text.substr(i, end - i)});
      blank_to(end);
    } else if (text[i] == 'R' && i + 1 < n && text[i + 1] == '"' &&
               (i == 0 || !is_name_character(text[i - 1]))) {
      const size_t open = text.find('(', i + 2);
      if (open == std::string::npos) {
        blank_to(n);
        break;
      }
      const std::string close = ")" + text.substr(i + 2, open - i - 2) + "\"";
      const size_t end = text.find(close, open);
      blank_to(end == std::string::npos ? n : end + close.size());
    } else if (text[i] == '"' || (text[i] == '\'' && (i == 0 || !is_name_character(text[i - 1])))) {
      // A character literal, not a digit separator (1'000).
      const char quote = text[i];
      size_t end = i + 1;
      while (end < n && text[end] != quote && text[end] != '\n') {
        end += text[end] == '\\' ? 2 : 1;
      }
      blank_to(std::min(end + 1, n));
    } else {
      line += text[i] == '\n' ? 1 : 0;
      ++i;
    }
  }
  blank_directives(&source.code);
  return source;
}

int line_of(const std::string& text, size_t offset) {
  return 1 + static_cast<int>(std::count(text.begin(), text.begin() + std::min(offset, text.size()), '\n'));
}

std::vector<std::string> tree_sources(const std::filesystem::path& root) {
  std::vector<std::string> sources;
  for (const char* folder : SOURCE_FOLDERS) {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root / folder)) {
      const std::string ext = entry.path().extension().string();
      if (entry.is_regular_file() && (ext == ".cpp" || ext == ".h")) {
        sources.push_back(std::filesystem::relative(entry.path(), root).generic_string());
      }
    }
  }
  std::sort(sources.begin(), sources.end());
  return sources;
}

std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace zorv_source
