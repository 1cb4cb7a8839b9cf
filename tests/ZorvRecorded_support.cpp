// Reading the real server's recordings and its record of the true state.
#include "tests/ZorvRecorded_support.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "tools/text/ToolsTruthTable.h"

namespace {

// Turns the files below ZORV_RECORDED_DIR into timed lines, bare messages and true steps.
// recorded_messages goes by the file's name: a .tsv file passes through recorded_file and loses
// its times, another file is read line by line. load_match_truth is load_truth_file with a fixed
// name. A file that cannot be opened or read gives an empty result and no exception, so a test has
// to check that it got something.
bool is_tab_separated(const std::string& file) {
  return file.size() > 4 && file.compare(file.size() - 4, 4, ".tsv") == 0;
}

}  // namespace

std::vector<RecordedLine> recorded_file(const std::string& file) {
  std::vector<RecordedLine> lines;
  std::ifstream in(std::string(ZORV_RECORDED_DIR) + "/" + file);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') {
      line.pop_back();
    }
    // Only the first tab splits, so later tabs stay in the text: "120<TAB>(see 5)" gives 120 and
    // "(see 5)". A line without a tab is dropped.
    const size_t tab = line.find('\t');
    if (tab != std::string::npos) {
      lines.push_back({std::atoi(line.substr(0, tab).c_str()), line.substr(tab + 1)});
    }
  }
  return lines;
}

std::vector<std::string> recorded_messages(const std::string& file) {
  std::vector<std::string> messages;
  if (is_tab_separated(file)) {
    for (RecordedLine& line : recorded_file(file)) {
      if (!line.text.empty()) {
        messages.push_back(std::move(line.text));
      }
    }
    return messages;
  }
  std::ifstream in(std::string(ZORV_RECORDED_DIR) + "/" + file);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') {
      line.pop_back();
    }
    if (!line.empty()) {
      messages.push_back(line);
    }
  }
  return messages;
}

std::map<int, std::vector<TruthStep>> load_match_truth() {
  return load_truth_file("match_truth.tsv");
}

std::map<int, std::vector<TruthStep>> load_truth_file(const std::string& file,
                                                      std::map<int, std::string>* play_modes) {
  // 2^28 bytes, which is 256 MiB.
  constexpr std::size_t kMaxBytes = std::size_t{1} << 28;
  toolstext::STruthTable table;
  std::string error;
  if (!toolstext::ReadTruthTable(std::string(ZORV_RECORDED_DIR) + "/" + file, kMaxBytes, &table, &error)) {
    // The tests that read it find no steps and fail on that; this names why.
    std::fprintf(stderr, "the truth file %s cannot be read: %s\n", file.c_str(), error.c_str());
    return {};
  }
  std::map<int, std::vector<TruthStep>> truth;
  for (const toolstext::STruthTableRow& row : table.rows) {
    TruthStep step{row.ball_x, row.ball_y, row.ball_vx, row.ball_vy, {}};
    for (const toolstext::STruthTablePlayer& p : row.players) {
      step.players.push_back({p.side == 'l' ? 0 : 1, p.unum, p.type, p.x, p.y, p.vx, p.vy, p.body, p.neck});
    }
    // Rows of one time are appended in table order, so the index in the vector is the sub that
    // MatchScore::add looks up.
    truth[static_cast<int>(row.time)].push_back(std::move(step));
  }
  if (play_modes != nullptr) {
    for (const auto& [time, mode] : table.play_modes) {
      (*play_modes)[static_cast<int>(time)] = mode;
    }
  }
  return truth;
}

double percentile(std::vector<double> values, double p) {
  if (values.empty()) {
    return 0.0;
  }
  std::sort(values.begin(), values.end());
  // The cast cuts the rank down: of 5 values, p = 0.5 gives index 2, and p = 0.95 gives 3.8, so
  // index 3, not the largest. The rank uses size - 1 so that p = 1 stays inside the vector.
  return values[static_cast<size_t>(p * static_cast<double>(values.size() - 1))];
}
