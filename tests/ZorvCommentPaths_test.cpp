// The file paths named in the comments of the product's and the tools' sources
// (their tests included) against the files of the tree: a comment that points at a
// file points where it is.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "tests/ZorvSourceText_support.h"

namespace {

using zorv_source::Comment;
using zorv_source::is_name_character;

std::vector<Comment> comments_of(const std::string& text) {
  return zorv_source::split(text).comments;
}

// The endings of the files a comment points at in the tree: sources, build and
// script files, the lists and the READMEs. Data files (.tsv, .rcg, .conf) are
// named as the files of a match or a run, which are not in the tree.
bool is_tree_ending(const std::string& path) {
  const std::string ext = std::filesystem::path(path).extension().string();
  for (const char* e : {".cpp", ".h", ".txt", ".cmake", ".sh", ".py", ".md"}) {
    if (ext == e) {
      return true;
    }
  }
  return false;
}

bool is_path_character(char c) {
  return is_name_character(c) || c == '.' || c == '/' || c == '-';
}

// The file names and paths of a comment with a tree ending: "frame/ZorvTypes.h",
// "ZorvPlayModes.cpp", "tests/ZorvIncludeDirections.txt". Paths that lead out of
// the tree ("../shared/...", "/tmp/...") are not the tree's to keep.
std::vector<std::string> paths_in(const std::string& comment) {
  std::vector<std::string> paths;
  size_t i = 0;
  while (i < comment.size()) {
    if (!is_path_character(comment[i])) {
      ++i;
      continue;
    }
    size_t end = i;
    while (end < comment.size() && is_path_character(comment[end])) {
      ++end;
    }
    std::string word = comment.substr(i, end - i);
    while (!word.empty() && (word.back() == '.' || word.back() == '/' || word.back() == '-')) {
      word.pop_back();  // the end of a sentence
    }
    i = end;
    const size_t dot = word.rfind('.');
    const bool named = dot != std::string::npos && dot > 0 && is_name_character(word[dot - 1]);
    if (named && is_tree_ending(word) && word[0] != '/' && word.compare(0, 3, "../") != 0) {
      paths.push_back(word);
    }
  }
  return paths;
}

// A path exists from the source root or from the folder of the file that names
// it; a bare source name ("ZorvPlayModes.cpp") wherever it is in the tree. Other
// bare names are the fixtures' and the outputs' ("params_v12.txt"), not checked.
bool names_a_file(const std::filesystem::path& root, const std::string& file, const std::string& path,
                  const std::set<std::string>& file_names) {
  if (path.find('/') == std::string::npos) {
    const std::string ext = std::filesystem::path(path).extension().string();
    return (ext != ".cpp" && ext != ".h") || file_names.count(path) > 0;
  }
  const std::filesystem::path folder = (root / file).parent_path();
  return std::filesystem::exists(root / path) || std::filesystem::exists(folder / path);
}

TEST(CommentPaths, PathsAreTakenFromCommentsOnly) {
  const struct {
    const char* source;
    std::vector<std::string> paths;  // in order
  } cases[] = {
      {"// ---- Kick skills (decision/skills/ZorvSkillsKick.cpp) ----\n",
       {"decision/skills/ZorvSkillsKick.cpp"}},
      {"int a;  // frame/ZorvTypes.h, then ZorvPlayModes.cpp.\n", {"frame/ZorvTypes.h", "ZorvPlayModes.cpp"}},
      {"/* one\n   tests/ZorvIncludeDirections.txt */ int b;\n", {"tests/ZorvIncludeDirections.txt"}},
      // Strings, raw strings and characters hold no comment, even one that looks like one.
      {"f(\"server/Gone.cpp // x/Gone.h\");\n", {}},
      {"f(R\"x(// a/Gone.h)x\"); // a/Here.h\n", {"a/Here.h"}},
      {"char c = '\"'; // a/After.h\n", {"a/After.h"}},
      {"int n = 1'000; // a/Separator.h\n", {"a/Separator.h"}},
      // Data files, paths out of the tree and words that only end like a file.
      {"// record/TEAM_N.tsv, ../shared/spec/x.md, /tmp/x.cpp, a .h file, e.g.\n", {}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> found;
    for (const Comment& comment : comments_of(c.source)) {
      for (const std::string& path : paths_in(comment.text)) {
        found.push_back(path);
      }
    }
    EXPECT_EQ(found, c.paths) << c.source;
  }
  const std::vector<Comment> lines = comments_of("int a;\n/* x\n*/\n\"//\\\"\"\n// here\n");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].line, 2);
  EXPECT_EQ(lines[1].line, 5);
}

TEST(CommentPaths, EveryPathInACommentNamesAFileOfTheTree) {
  const std::filesystem::path root = ZORV_SOURCE_DIR;
  std::set<std::string> file_names;
  std::vector<std::string> sources;
  for (const char* folder : zorv_source::SOURCE_FOLDERS) {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root / folder)) {
      if (!entry.is_regular_file()) {
        continue;
      }
      file_names.insert(entry.path().filename().string());
      const std::string ext = entry.path().extension().string();
      if (ext == ".cpp" || ext == ".h") {
        sources.push_back(std::filesystem::relative(entry.path(), root).generic_string());
      }
    }
  }
  for (const auto& entry : std::filesystem::directory_iterator(root)) {
    file_names.insert(entry.path().filename().string());
  }
  ASSERT_GT(sources.size(), 300u);
  int named = 0;
  for (const std::string& file : sources) {
    for (const Comment& comment : comments_of(zorv_source::read_file(root / file))) {
      for (const std::string& path : paths_in(comment.text)) {
        ++named;
        EXPECT_TRUE(names_a_file(root, file, path, file_names))
            << file << ":" << comment.line << " names " << path << ", which is not in the tree";
      }
    }
  }
  EXPECT_GT(named, 50);
}

}  // namespace
