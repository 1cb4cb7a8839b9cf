// A whole player run in the test's process, and the waits on its threads.
#include "tests/ZorvPlayerRun_support.h"

#include "frame/ZorvClassPointers.h"
#include "frame/ZorvMain.h"
#include "frame/ZorvSignal.h"

// Drives the static start-up steps of CZorvMain from a test and polls its static flags to see a
// run end. The state lives in those static members, so what one call sets up is what the next one
// finds. prepare_player takes the command line, the classes and the variables in that order, and
// prepare_player_without_server builds on it. hold_player_clock_still goes through
// m_pClassPointers, which must point to a registry by then.
bool read_player_command_line(const std::string& program, const std::vector<std::string>& arguments) {
  std::vector<std::string> words = {program};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  // The loop takes references because argv points into the strings of words; a copy would leave
  // dangling pointers. words must not change after this.
  for (std::string& w : words) {
    argv.push_back(w.data());
  }
  return CZorvMain::GetCommandLineParameters(static_cast<int>(argv.size()), argv.data());
}

void prepare_player(const std::vector<std::string>& arguments) {
  read_player_command_line("/nonexistent/player", arguments);
  CZorvMain::InitZorvPlayerClasses();
  CZorvMain::InitZorvPlayerVariables();
}

void prepare_player_without_server() {
  prepare_player({});
  CZorvMain::InitZorvWorldModelVariables();
  CZorvMain::m_hSCCEvent.init(false, false);
  CZorvMain::m_hLWMEvent.init(false, false);
}

namespace {

int64_t still_clock() {
  return 0;
}

}  // namespace

void hold_player_clock_still() {
  CZorvMain::m_pClassPointers->GetSignalPointer()->SetClock(&still_clock);
}

std::string sense_body_text(int time, const char* width) {
  return "(sense_body " + std::to_string(time) + " (view_mode high " + width +
         ") (stamina 8000 1) (speed 0 0) (head_angle 0) (kick 0) (dash 0) (turn 0) (say 0) (turn_neck 0) "
         "(catch 0) (move 0) (change_view 0) (arm (movable 0) (expires 0) (target 0 0) (count 0)) (focus "
         "(target none) (count 0)) (tackle (expires 0) (count 0)) (collision none))";
}

bool wait_for_player_end(int timeout_ms) {
  // The second wait starts only once the server flag has fallen, and has 5 seconds of its own, so
  // a call can last about timeout_ms plus 5000 ms.
  return wait_until([] { return !CZorvMain::m_bServerIsAlive; }, timeout_ms) &&
         wait_until(
             [] {
               return !CZorvMain::m_bRIThreadIsAlive && !CZorvMain::m_bSCCThreadIsAlive &&
                      !CZorvMain::m_bLWMThreadIsAlive;
             },
             5000);
}
