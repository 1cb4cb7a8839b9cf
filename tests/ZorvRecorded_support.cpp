// Reading the real server's recordings and its record of the true state.
#include "tests/ZorvRecorded_support.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

bool is_tab_separated(const std::string& file) {
  return file.size() > 4 && file.compare(file.size() - 4, 4, ".tsv") == 0;
}

std::vector<std::string> split_tabs(const std::string& line) {
  std::vector<std::string> cells;
  std::stringstream ss(line);
  std::string cell;
  while (std::getline(ss, cell, '\t')) {
    cells.push_back(cell);
  }
  return cells;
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
  std::map<int, std::vector<TruthStep>> truth;
  std::ifstream in(std::string(ZORV_RECORDED_DIR) + "/" + file);
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("# playmode ", 0) == 0 && play_modes != nullptr) {
      std::istringstream words(line.substr(11));
      int time = 0;
      std::string mode;
      if (words >> time >> mode) {
        (*play_modes)[time] = mode;
      }
      continue;
    }
    if (line.empty() || line[0] == '#') {
      continue;
    }
    const std::vector<std::string> f = split_tabs(line);
    if (f.size() < 5) {
      continue;
    }
    TruthStep step{std::stod(f[1]), std::stod(f[2]), std::stod(f[3]), std::stod(f[4]), {}};
    // Then nine cells a player: side unum type x y vx vy body neck.
    for (size_t i = 5; i + 8 < f.size(); i += 9) {
      step.players.push_back({f[i] == "l" ? 0 : 1, std::stoi(f[i + 1]), std::stoi(f[i + 2]),
                              std::stod(f[i + 3]), std::stod(f[i + 4]), std::stod(f[i + 5]),
                              std::stod(f[i + 6]), std::stod(f[i + 7]), std::stod(f[i + 8])});
    }
    truth[std::stoi(f[0])].push_back(std::move(step));
  }
  return truth;
}

double percentile(std::vector<double> values, double p) {
  if (values.empty()) {
    return 0.0;
  }
  std::sort(values.begin(), values.end());
  return values[static_cast<size_t>(p * static_cast<double>(values.size() - 1))];
}
