// The coach's start-up: the command line, the configuration file, the classes and the exit.
#include "coach/ZorvMain.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <thread>

#include "coach/ZorvBasicCommands.h"
#include "coach/ZorvClassPointers.h"
#include "coach/ZorvCommandsList.h"
#include "coach/ZorvInfo.h"
#include "coach/ZorvMessage.h"
#include "coach/ZorvPlay.h"
#include "coach/ZorvPlayMode.h"
#include "coach/ZorvScanInfo.h"
#include "coach/ZorvSensorInfo.h"
#include "coach/ZorvStrategy.h"
#include "coach/ZorvWorldModel.h"
#include "frame/ZorvCyclesInfo.h"
#include "frame/ZorvLogger.h"
#include "frame/ZorvStartup.h"
#include "frame/ZorvTextFile.h"
#include "frame/ZorvTime.h"
#include "frame/ZorvUtility.h"
#include "server/ZorvParameters.h"
#include "server/ZorvScoreInfo.h"
#include "server/ZorvSocket.h"
#include "server/ZorvSocketCommands.h"

// Runs the coach from its command line to its exit. The words are read into static buffers, the
// objects are created and registered, the settings are filled from defaults and the configuration
// file, and then come the handshake, the parameters and two threads, one receiving and one
// controlling the cycle. The main thread meanwhile waits for m_bServerIsAlive to turn false, which
// the receive thread does when it ends. The threads share the registry, the atomic flags and
// m_hSCCEvent, so they must be joined before anything is deleted.
CZorvClassPointers* CZorvMain::m_pClassPointers = nullptr;
char CZorvMain::m_strCurrentDirectory[PATH_SIZE] = "";
char CZorvMain::m_strTeamName[17] = "";
char CZorvMain::m_strServerIP[16] = "";
char CZorvMain::m_strCoachPort[8] = "";
char CZorvMain::m_strServerVersion[8] = "";
char CZorvMain::m_strZorvSoccerPath[PATH_SIZE] = "";
bool CZorvMain::m_bCoachLogFileCreated = false;
// Atomic because one thread writes these flags while another polls them.
std::atomic<bool> CZorvMain::m_bRIThreadIsAlive{false};
std::atomic<bool> CZorvMain::m_bSCCThreadIsAlive{false};
std::atomic<bool> CZorvMain::m_bServerIsAlive{false};
ZorvLinuxEvent CZorvMain::m_hSCCEvent;
pthread_t CZorvMain::m_hRIThread;
pthread_t CZorvMain::m_hSCCThread;
// Tells ExitZorvCoach that both thread handles are valid to join; it stays false when either
// creation fails.
bool CZorvMain::m_bThreadsStarted = false;
bool CZorvMain::m_bHandshakeDone = false;

namespace {

// Each row ties a command-line word to the buffer that receives its value, the size of that
// buffer, a default and, where one is given, a function that accepts or refuses the value. The
// buffers are static members, so their addresses can stand in a constexpr table.
constexpr _StartupOption OPTIONS[] = {
    {"-team_name", CZorvMain::m_strTeamName, sizeof(CZorvMain::m_strTeamName), "Zorv", nullptr,
     CZorvStartup::accept_team_name},
    {"-server_ip", CZorvMain::m_strServerIP, sizeof(CZorvMain::m_strServerIP), "127.0.0.1", nullptr, nullptr},
    {"-coach_port", CZorvMain::m_strCoachPort, sizeof(CZorvMain::m_strCoachPort), "6002", nullptr,
     CZorvStartup::accept_port},
    {"-server_version", CZorvMain::m_strServerVersion, sizeof(CZorvMain::m_strServerVersion), "12.10",
     nullptr, CZorvStartup::accept_server_version},
    // Its default is the program's directory followed by "/zorvsoccer.conf".
    {"-zorv_soccer_path", CZorvMain::m_strZorvSoccerPath, sizeof(CZorvMain::m_strZorvSoccerPath), nullptr,
     nullptr, nullptr},
};
static_assert(std::size(OPTIONS) == 5);

// Ties a key of the configuration file to the CZorvInfo setter that stores its value, so a new
// path setting needs a row here and a setter there.
constexpr _ConfigurationKey CONFIGURATION_KEYS[] = {
    {"log_directory_path", &CZorvInfo::set_log_directory_path},
    {"team_graphic_path", &CZorvInfo::set_team_graphic_path},
};
static_assert(std::size(CONFIGURATION_KEYS) == 2);

}  // namespace

int CZorvMain::main(int argc, char** argv) {
  // Nothing has been created yet, so this return needs no ExitZorvCoach.
  if (!GetCommandLineParameters(argc, argv)) {
    std::printf("The coach does not start: a word of its command line was refused.\n");
    return 1;
  }
  InitZorvCoachClasses();
  Test();
  InitZorvCoachVariables();
  const bool started = StartZorvCoach();
  if (started) {
    // Polled in short steps so that the exit follows the end of the match closely.
    while (m_bServerIsAlive.load()) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    // Gives the threads up to 50 steps of 100 ms, 5 seconds, to end by themselves. ExitZorvCoach
    // then joins them without a time limit.
    for (int i = 0; i < 50 && (m_bRIThreadIsAlive.load() || m_bSCCThreadIsAlive.load()); i++) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
  }
  // Runs after a failed start too, since the objects exist and a connection may be open.
  ExitZorvCoach();
  return started ? 0 : 1;
}

void CZorvMain::ResetCommandLine() {
  m_strCurrentDirectory[0] = '\0';
  CZorvStartup::clear_options(OPTIONS);
}

bool CZorvMain::GetCommandLineParameters(int argc, char** argv) {
  return CZorvStartup::read_command_line(argc, argv, m_strCurrentDirectory, sizeof(m_strCurrentDirectory),
                                         OPTIONS, "coach");
}

void CZorvMain::InitZorvCoachClasses() {
  // The registry must exist before the objects because each constructor takes it. A class added
  // here also needs its delete in ExitZorvCoach.
  CZorvClassPointers* p = new CZorvClassPointers();
  m_pClassPointers = p;
  p->SetParametersPointer(new CZorvParameters(p));
  p->SetBasicCommandsPointer(new CZorvBasicCommands(p));
  p->SetCommandsListPointer(new CZorvCommandsList(p));
  p->SetCyclesInfoPointer(new CZorvCyclesInfo(p));
  p->SetInfoPointer(new CZorvInfo(p));
  p->SetLoggerPointer(new CZorvLogger(p));
  p->SetMessagePointer(new CZorvMessage(p));
  p->SetPlayPointer(new CZorvPlay(p));
  p->SetPlayModePointer(new CZorvPlayMode(p));
  p->SetScanInfoPointer(new CZorvScanInfo(p));
  p->SetScoreInfoPointer(new CZorvScoreInfo(p));
  p->SetSensorInfoPointer(new CZorvSensorInfo(p));
  p->SetSocketPointer(new CZorvSocket(p));
  p->SetSocketCommandsPointer(new CZorvSocketCommands(p));
  p->SetStrategyPointer(new CZorvStrategy(p));
  p->SetTimePointer(new CZorvTime(p));
  p->SetUtilityPointer(new CZorvUtility(p));
  p->SetWorldModelPointer(new CZorvWorldModel(p));
}

// Does nothing; main calls it when the objects exist but before their settings are stored.
void CZorvMain::Test() {}

// The order decides which value wins: the defaults are filled in before the settings are stored in
// CZorvInfo, and the configuration file is read last.
void CZorvMain::InitZorvCoachVariables() {
  CZorvStartup::fill_defaults(OPTIONS);
  CZorvStartup::fill_default_configuration_path(m_strZorvSoccerPath, sizeof(m_strZorvSoccerPath),
                                                m_strCurrentDirectory);
  CZorvInfo* info = m_pClassPointers->GetInfoPointer();
  CZorvStartup::store_settings(info, m_strTeamName, m_strServerIP, m_strServerVersion, m_strZorvSoccerPath);
  info->set_coach_port(CZorvStartup::read_port(m_strCoachPort));
  // Set before the file is read, so that a team_graphic_path key can replace it.
  info->set_team_graphic_path("/zorvgraphic.xpm");
  LoadZorvSoccerFile(m_strZorvSoccerPath);
}

void CZorvMain::LoadZorvSoccerFile(const char* path) {
  CZorvStartup::read_configuration_file(path, m_pClassPointers->GetInfoPointer(), CONFIGURATION_KEYS);
}

bool CZorvMain::StartZorvCoach() {
  CZorvClassPointers* p = m_pClassPointers;
  CZorvInfo* info = p->GetInfoPointer();
  // The event must be ready before the threads start, as both the cycle thread's end and the
  // failure path below depend on signalling it.
  m_hSCCEvent.init(false, false);
  const int side =
      p->GetCommandsListPointer()->Init_Online_Coach(info->get_our_team_name(), info->get_server_version());
  if (side == SIDE_FAILED) {
    std::printf("Error to initiate connection with server.\n");
    // Empty when the handshake set no reason of its own, so no blank line is printed.
    const char* why = p->GetBasicCommandsPointer()->get_init_failure();
    if (why[0] != '\0') {
      std::printf("%s\n", why);
    }
    std::fflush(stdout);
    return false;
  }
  info->set_init_side(side);
  // From here on a failed start still says bye to the server, through ExitZorvCoach.
  m_bHandshakeDone = true;
  // Set before the threads are created. Set afterwards, it could overwrite the false of a receive
  // thread that had already ended, and main would wait forever.
  m_bServerIsAlive.store(true);
  char path[CZorvInfo::PATH_SIZE];
  // No separator is added between the directory and the time, so the directory setting has to
  // bring its own. With "/logs/" the path is like "/logs/200903051407-Zorv_Coach.gml".
  const int length = std::snprintf(path, sizeof(path), "%s%s-Zorv_Coach.gml", info->get_log_directory_path(),
                                   info->get_current_time());
  // A path too long for the store is not kept cut: it would name another file.
  info->set_coach_log_file_path(length >= 0 && length < static_cast<int>(sizeof(path)) ? path : "");
  if (!ReceiveParameters()) {
    std::printf("Error to get parameters from server.\n");
    std::fflush(stdout);
    return false;
  }
  ChangePlayersTypes();
  CZorvStrategy* strategy = p->GetStrategyPointer();
  // An unusable picture does not stop the coach: the reason is printed, what was read is dropped
  // and the start goes on.
  if (!strategy->read_xpm_file(info->get_team_graphic_path())) {
    CZorvTextFile::say_unusable("team graphic", info->get_team_graphic_path(), strategy->get_xpm_refusal(),
                                "the coach uploads no team graphic");
    strategy->clean_xpm();
  }
  p->GetCommandsListPointer()->Eye("on");

  if (!CZorvStartup::create_thread(m_hSCCThread, SimulationCycleControlerThreadProc)) {
    std::printf("Error to create thread SimulationCycleControler.\n");
    std::fflush(stdout);
    return false;
  }
  if (!CZorvStartup::create_thread(m_hRIThread, ReceiveInformationThreadProc)) {
    // The cycle thread is running: end it before reporting the failure.
    m_bServerIsAlive.store(false);
    SetEvent(m_hSCCEvent);
    // The join has to happen here: m_bThreadsStarted is still false, so ExitZorvCoach would not
    // wait for this thread and would delete objects it still uses.
    pthread_join(m_hSCCThread, nullptr);
    std::printf("Error to create thread ReceiveInformation.\n");
    std::fflush(stdout);
    return false;
  }
  m_bThreadsStarted = true;
  // Priorities are set once both threads run, and the start does not depend on their success.
  CZorvStartup::set_real_time_priority(m_hRIThread, 1);
  CZorvStartup::set_real_time_priority(m_hSCCThread, 2);
  return true;
}

namespace {

// What of the parameter messages came, as the coach watches them arrive.
struct _ParameterWatch {
  CZorvClassPointers* pClassPointers;
  bool server_param;
  bool player_param;
  // Counts messages, not distinct types, so a repeated type is counted again.
  int player_types;
};

// Called by GetParameters for each message it wants. It notes the kind of message and leaves the
// buffer untouched for the caller to read; false means nothing was received this time.
bool receive_parameter_message(void* context, char* buffer, int size) {
  _ParameterWatch* watch = static_cast<_ParameterWatch*>(context);
  CZorvClassPointers* p = watch->pClassPointers;
  if (!p->GetSocketCommandsPointer()->receive_message(p->GetSocketPointer()->get_socket(), buffer, size)) {
    return false;
  }
  // The length includes the space after the word, so a longer word that begins the same way does
  // not match.
  if (std::strncmp(buffer, "(server_param ", 14) == 0) {
    watch->server_param = true;
  } else if (std::strncmp(buffer, "(player_param ", 14) == 0) {
    watch->player_param = true;
  } else if (std::strncmp(buffer, "(player_type ", 13) == 0) {
    watch->player_types++;
  }
  return true;
}

void pause_parameter_reception(void*) {
  std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

}  // namespace

// GetParameters drives the reception through the two callbacks, while the watch only notes what
// passed by. The watch lives on this stack frame, so the source must not be used after the call.
bool CZorvMain::ReceiveParameters() {
  _ParameterWatch watch = {m_pClassPointers, false, false, 0};
  const _ParameterSource source = {receive_parameter_message, pause_parameter_reception, &watch};
  const bool received = m_pClassPointers->GetParametersPointer()->GetParameters(source);
  if (!watch.server_param) {
    std::printf("Information for server_param missing\n");
  }
  if (!watch.player_param) {
    std::printf("Information for player_param missing\n");
  }
  if (watch.player_types < SERVER_PLAYER_TYPES) {
    std::printf("Information for player_type missing\n");
  }
  std::fflush(stdout);
  // The result is that of GetParameters alone; the lines printed above do not change it.
  return received;
}

void CZorvMain::ExitZorvCoach() {
  CZorvClassPointers* p = m_pClassPointers;
  // Makes a second call harmless, as the pointer is cleared at the end of the first.
  if (p == nullptr) {
    return;
  }
  if (m_bThreadsStarted) {
    // Both threads end on their own once the server is no longer alive.
    m_bServerIsAlive.store(false);
    // The flag is cleared before the event is signalled, so a cycle thread that wakes up finds the
    // server gone.
    SetEvent(m_hSCCEvent);
    pthread_join(m_hRIThread, nullptr);
    // Signalled again after the receive thread has ended, in case the cycle thread used up the
    // first signal and is waiting once more.
    SetEvent(m_hSCCEvent);
    pthread_join(m_hSCCThread, nullptr);
    m_bThreadsStarted = false;
  }
  // Only a server that accepted us is told goodbye; a refused or unanswered
  // handshake leaves nothing to end.
  _Socket* socket = p->GetSocketPointer()->get_socket();
  // A descriptor of -1 means no connection was stored. The bye has to go out before the socket is
  // closed.
  if (socket->descriptor != -1) {
    if (m_bHandshakeDone) {
      p->GetCommandsListPointer()->Bye();
    }
    p->GetSocketCommandsPointer()->close_connection(socket);
  }
  m_bHandshakeDone = false;
  // Needs both the logger and the path in CZorvInfo, so it comes before the deletions.
  CloseCoachLogFile();
  // The event is initialised only once StartZorvCoach runs, and destroyed only after the threads
  // that use it are joined.
  if (m_hSCCEvent.is_initialised()) {
    m_hSCCEvent.destroy();
  }
  delete p->GetLoggerPointer();
  delete p->GetParametersPointer();
  delete p->GetBasicCommandsPointer();
  delete p->GetCommandsListPointer();
  delete p->GetCyclesInfoPointer();
  delete p->GetInfoPointer();
  delete p->GetMessagePointer();
  delete p->GetPlayPointer();
  delete p->GetPlayModePointer();
  delete p->GetScanInfoPointer();
  delete p->GetScoreInfoPointer();
  delete p->GetSensorInfoPointer();
  delete p->GetSocketPointer();
  delete p->GetSocketCommandsPointer();
  delete p->GetStrategyPointer();
  delete p->GetTimePointer();
  delete p->GetUtilityPointer();
  delete p->GetWorldModelPointer();
  // The registry goes last because the deletions above read their pointers from it.
  delete p;
  m_pClassPointers = nullptr;
}

// Nothing in the coach calls it: the coach log is never opened.
bool CZorvMain::CreateCoachLogFile() {
  CZorvClassPointers* p = m_pClassPointers;
  if (p == nullptr) {
    return false;
  }
  const char* path = p->GetInfoPointer()->get_coach_log_file_path();
  // An empty path stands for a name too long for its buffer.
  if (path[0] == '\0' || p->GetLoggerPointer()->OpenFile(path, "w") == -1) {
    return false;
  }
  m_bCoachLogFileCreated = true;
  return true;
}

void CZorvMain::CloseCoachLogFile() {
  CZorvClassPointers* p = m_pClassPointers;
  if (p == nullptr) {
    return;
  }
  const char* path = p->GetInfoPointer()->get_coach_log_file_path();
  CZorvLogger* logger = p->GetLoggerPointer();
  // An index of -1 means the logger has no such file open, so nothing is closed.
  if (logger->GetFileIndex(path) != -1) {
    logger->CloseFile(path);
  }
}

void* CZorvMain::ReceiveInformationThreadProc(void*) {
  m_bRIThreadIsAlive.store(true);
  // Returns when reception is over, and that ends the whole coach: the lines below release main
  // from its waiting loop and wake the cycle thread.
  m_pClassPointers->GetPlayPointer()->ReceiveInformation();
  m_bRIThreadIsAlive.store(false);
  m_bServerIsAlive.store(false);
  SetEvent(m_hSCCEvent);
  return nullptr;
}

// Leaves m_bServerIsAlive alone, so the end of this thread does not by itself end the coach.
void* CZorvMain::SimulationCycleControlerThreadProc(void*) {
  m_bSCCThreadIsAlive.store(true);
  m_pClassPointers->GetPlayPointer()->SimulationCycleControler();
  m_bSCCThreadIsAlive.store(false);
  return nullptr;
}
