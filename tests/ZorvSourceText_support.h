// A C++ source read as text: its comments, and its code with the comments, the
// literals and the preprocessor lines blanked, for the tests that read the tree's
// sources (the comments' paths, the statements' bodies).
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace zorv_source {

struct Comment {
  int line;  // where it starts, from 1
  std::string text;
};

struct Source {
  std::vector<Comment> comments;
  // The text with every character of a comment, a string or character literal
  // (raw strings too) and a preprocessor line (its continuations too) turned into
  // a blank; the newlines stay, so an offset keeps its line.
  std::string code;
};

bool is_name_character(char c);

Source split(const std::string& text);

// The line, from 1, of an offset into a text.
int line_of(const std::string& text, size_t offset);

// The folders below the source root that hold sources: the product folders, the
// tools, the tests and cmake/.
inline constexpr const char* SOURCE_FOLDERS[] = {"frame", "server", "world_model", "decision",
                                                 "coach", "tools",  "tests",       "cmake"};

// The .cpp and .h files below those folders, relative to the root.
std::vector<std::string> tree_sources(const std::filesystem::path& root);

std::string read_file(const std::filesystem::path& path);

}  // namespace zorv_source
