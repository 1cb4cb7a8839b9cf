#include "tests/ZorvPlayerRun_support.h"

#include "frame/ZorvMain.h"

void read_player_command_line(const std::string& program, const std::vector<std::string>& arguments) {
  std::vector<std::string> words = {program};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& w : words) {
    argv.push_back(w.data());
  }
  CZorvMain::GetCommandLineParameters(static_cast<int>(argv.size()), argv.data());
}

void prepare_player(const std::vector<std::string>& arguments) {
  read_player_command_line("/nonexistent/player", arguments);
  CZorvMain::InitZorvPlayerClasses();
  CZorvMain::InitZorvPlayerVariables();
}

bool wait_for_player_end(int timeout_ms) {
  return wait_until([] { return !CZorvMain::m_bServerIsAlive; }, timeout_ms) &&
         wait_until(
             [] {
               return !CZorvMain::m_bRIThreadIsAlive && !CZorvMain::m_bSCCThreadIsAlive &&
                      !CZorvMain::m_bLWMThreadIsAlive;
             },
             5000);
}
