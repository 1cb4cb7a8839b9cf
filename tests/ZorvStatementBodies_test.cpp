// Every body of an if, else, for and while in the tree's sources is a block in
// braces, as the layout wants it (the formatter of the machine cannot insert them).
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "tests/ZorvSourceText_support.h"

namespace {

struct Unbraced {
  int line;
  std::string keyword;
};

size_t skip_blanks(const std::string& code, size_t i) {
  while (i < code.size() && std::isspace(static_cast<unsigned char>(code[i])) != 0) {
    ++i;
  }
  return i;
}

bool word_at(const std::string& code, size_t i, std::string_view word) {
  return code.compare(i, word.size(), word) == 0 &&
         (i + word.size() == code.size() || !zorv_source::is_name_character(code[i + word.size()]));
}

// The statements whose body is not a block: an if (constexpr too), for or while
// whose condition is not followed by '{', and an else followed by neither '{' nor
// if. A while followed by ';' ends a do block.
std::vector<Unbraced> unbraced_bodies(const std::string& text) {
  const std::string code = zorv_source::split(text).code;
  std::vector<Unbraced> found;
  for (size_t i = 0; i < code.size(); ++i) {
    if (i > 0 && zorv_source::is_name_character(code[i - 1])) {
      continue;
    }
    for (const std::string_view keyword : {"if", "for", "while", "else"}) {
      if (!word_at(code, i, keyword)) {
        continue;
      }
      size_t at = skip_blanks(code, i + keyword.size());
      if (keyword == "else") {
        if (at < code.size() && code[at] != '{' && !word_at(code, at, "if")) {
          found.push_back({zorv_source::line_of(code, i), std::string(keyword)});
        }
        break;
      }
      if (word_at(code, at, "constexpr")) {
        at = skip_blanks(code, at + 9);
      }
      if (at >= code.size() || code[at] != '(') {
        break;  // the word in another use, not a statement
      }
      int depth = 0;
      for (; at < code.size(); ++at) {
        depth += code[at] == '(' ? 1 : code[at] == ')' ? -1 : 0;
        if (depth == 0) {
          break;
        }
      }
      at = skip_blanks(code, at + 1);
      const bool block = at < code.size() && code[at] == '{';
      const bool do_end = keyword == "while" && at < code.size() && code[at] == ';';
      if (!block && !do_end) {
        found.push_back({zorv_source::line_of(code, i), std::string(keyword)});
      }
      break;
    }
  }
  return found;
}

TEST(StatementBodies, EachBodyOutsideBracesIsFound) {
  const struct {
    const char* source;
    std::vector<int> lines;  // of the statements found
  } cases[] = {
      {"if (a) {\n  b();\n} else if (c) {\n} else {\n}\n", {}},
      {"if (a)\n  b();\n", {1}},
      {"for (int i = 0; i < 3; ++i) f(i);\n", {1}},
      {"while (f(g(1))) x--;\n", {1}},
      {"if (a) {\n} else\n  b();\n", {2}},
      {"if constexpr (N > 1) f();\nif constexpr (N > 1) {\n}\n", {1}},
      {"do {\n  x++;\n} while (x < 3);\n", {}},
      // Words in comments, literals and directives, and names that hold a keyword.
      {"// if (a) b();\nconst char* s = \"for (;;) f();\";\n#define LOOP while (1) f()\nverify(x); "
       "elsewhere(y);\n",
       {}},
      {"auto l = [] { if (a) return 1; return 2; };\n", {1}},
  };
  for (const auto& c : cases) {
    std::vector<int> lines;
    for (const Unbraced& u : unbraced_bodies(c.source)) {
      lines.push_back(u.line);
    }
    EXPECT_EQ(lines, c.lines) << c.source;
  }
}

TEST(StatementBodies, EveryBodyOfTheTreeIsInBraces) {
  const std::filesystem::path root = ZORV_SOURCE_DIR;
  const std::vector<std::string> sources = zorv_source::tree_sources(root);
  ASSERT_GT(sources.size(), 300u);
  for (const std::string& file : sources) {
    for (const Unbraced& u : unbraced_bodies(zorv_source::read_file(root / file))) {
      ADD_FAILURE() << file << ":" << u.line << ": the body of this " << u.keyword << " is not in braces";
    }
  }
}

}  // namespace
