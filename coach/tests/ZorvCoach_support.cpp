#include "ZorvCoach_support.h"

#include <cstdio>
#include <fstream>
#include <sstream>

#include "coach/ZorvMain.h"
#include "server/ZorvParameters.h"

CoachObjects::CoachObjects() {
  CZorvMain::InitZorvCoachClasses();
  m_pClassPointers = CZorvMain::m_pClassPointers;
}

CoachObjects::~CoachObjects() {
  CZorvMain::m_pClassPointers = m_pClassPointers;
  CZorvMain::ExitZorvCoach();
}

void CoachObjects::load_recorded_parameters() {
  CZorvParameters* pParameters = m_pClassPointers->GetParametersPointer();
  int type = 0;
  for (std::string line : read_recorded_lines("params_v12.txt")) {
    std::vector<char> text(line.begin(), line.end());
    text.push_back('\0');
    if (line.rfind("(server_param ", 0) == 0) {
      pParameters->GetServerParameters(text.data());
    } else if (line.rfind("(player_param ", 0) == 0) {
      pParameters->GetPlayerParameters(text.data());
    } else if (line.rfind("(player_type ", 0) == 0) {
      pParameters->GetPlayerTypeParameters(text.data(), type++);
    }
  }
}

std::vector<std::string> read_recorded_lines(const std::string& file) {
  std::ifstream in(std::string(ZORV_RECORDED_DIR) + "/" + file);
  std::vector<std::string> lines;
  std::string line;
  while (std::getline(in, line)) {
    lines.push_back(line);
  }
  return lines;
}

std::vector<std::string> read_recorded_messages(const std::string& file) {
  std::vector<std::string> messages;
  for (const std::string& line : read_recorded_lines(file)) {
    size_t tab = line.find('\t');
    if (tab != std::string::npos) {
      messages.push_back(line.substr(tab + 1));
    }
  }
  return messages;
}

std::string write_temp_file(const std::string& name, const std::string& text) {
  std::string path = std::string(ZORV_BINARY_DIR) + "/coach_test_" + name;
  std::ofstream out(path, std::ios::binary);
  out << text;
  return path;
}
