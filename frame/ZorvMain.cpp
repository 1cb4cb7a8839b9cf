// The player's start-up: the command line and configuration, the objects, the handshake, the threads and the
// exit.
#include "frame/ZorvMain.h"

#include <cstdio>
#include <cstring>
#include <iterator>

#include "decision/conditions/ZorvConditions.h"
#include "decision/play/ZorvPlay.h"
#include "decision/positions/ZorvCalculatePositions.h"
#include "decision/skills/ZorvSkills.h"
#include "decision/strategy/ZorvStrategy.h"
#include "frame/ZorvClassPointers.h"
#include "frame/ZorvClock.h"
#include "frame/ZorvCyclesInfo.h"
#include "frame/ZorvLogger.h"
#include "frame/ZorvSignal.h"
#include "frame/ZorvStartup.h"
#include "frame/ZorvStatics.h"
#include "frame/ZorvTime.h"
#include "frame/ZorvUtility.h"
#include "server/ZorvBasicCommands.h"
#include "server/ZorvCommandsList.h"
#include "server/ZorvParameters.h"
#include "server/ZorvPlayMode.h"
#include "server/ZorvScanInfo.h"
#include "server/ZorvScoreInfo.h"
#include "server/ZorvSensorInfo.h"
#include "server/ZorvSocket.h"
#include "server/ZorvSocketCommands.h"
#include "world_model/ZorvCache.h"
#include "world_model/ZorvInfo.h"
#include "world_model/ZorvMessage.h"
#include "world_model/ZorvPositions.h"
#include "world_model/ZorvWorldModel.h"

// Takes the player from command line to shutdown through static state that its three thread
// procedures share. The command line is read first, for it supplies the directory and options;
// then the registry is filled, settings are stored in the Info object, and StartZorvPlayer
// performs the handshake and starts the threads. The receive thread ends the match by clearing
// m_bServerIsAlive and waking the other two through their events. ExitZorvPlayer then joins the
// threads before it closes the connection and logs and deletes the objects they used.
CZorvClassPointers* CZorvMain::m_pClassPointers = nullptr;
char CZorvMain::m_strCurrentDirectory[CURRENT_DIRECTORY_SIZE] = {};
char CZorvMain::m_strTeamName[TEAM_NAME_SIZE] = {};
char CZorvMain::m_strServerIP[SERVER_IP_SIZE] = {};
char CZorvMain::m_strPlayerPort[PLAYER_PORT_SIZE] = {};
char CZorvMain::m_strServerVersion[SERVER_VERSION_SIZE] = {};
char CZorvMain::m_strZorvSoccerPath[ZORV_SOCCER_PATH_SIZE] = {};
bool CZorvMain::m_bGameLogFileCreated = false;
bool CZorvMain::m_bKickBallLogFileCreated = false;
bool CZorvMain::m_bWorldModelLogFileCreated = false;
// Atomic because threads share them: each thread procedure writes its own alive flag, and
// m_bServerIsAlive is written by both the main thread and the receive thread.
std::atomic<bool> CZorvMain::m_bRIThreadIsAlive{false};
std::atomic<bool> CZorvMain::m_bSCCThreadIsAlive{false};
std::atomic<bool> CZorvMain::m_bLWMThreadIsAlive{false};
std::atomic<bool> CZorvMain::m_bServerIsAlive{false};
bool CZorvMain::m_bIsGoalie = false;
ZorvLinuxEvent CZorvMain::m_hSCCEvent;
ZorvLinuxEvent CZorvMain::m_hLWMEvent;
pthread_t CZorvMain::m_hRIThread;
pthread_t CZorvMain::m_hSCCThread;
pthread_t CZorvMain::m_hLWMThread;
// These tell ExitZorvPlayer which pthread_t handles are valid to join. They are plain bools
// because the thread procedures do not touch them.
bool CZorvMain::m_bRIThreadStarted = false;
bool CZorvMain::m_bSCCThreadStarted = false;
bool CZorvMain::m_bLWMThreadStarted = false;

namespace {

// A row with a text buffer carries its size and, where there is one, a default and a check
// function. "-goalie" has no buffer and names a bool instead.
constexpr _StartupOption OPTIONS[] = {
    {"-team_name", CZorvMain::m_strTeamName, CZorvMain::TEAM_NAME_SIZE, "Zorv", nullptr,
     CZorvStartup::accept_team_name},
    {"-server_ip", CZorvMain::m_strServerIP, CZorvMain::SERVER_IP_SIZE, "127.0.0.1", nullptr, nullptr},
    {"-player_port", CZorvMain::m_strPlayerPort, CZorvMain::PLAYER_PORT_SIZE, "6000", nullptr,
     CZorvStartup::accept_port},
    {"-server_version", CZorvMain::m_strServerVersion, CZorvMain::SERVER_VERSION_SIZE, "12.10", nullptr,
     CZorvStartup::accept_server_version},
    // Its default is the program's directory followed by "/zorvsoccer.conf".
    {"-zorv_soccer_path", CZorvMain::m_strZorvSoccerPath, CZorvMain::ZORV_SOCCER_PATH_SIZE, nullptr, nullptr,
     nullptr},
    {"-goalie", nullptr, 0, nullptr, &CZorvMain::m_bIsGoalie, nullptr},
};
static_assert(std::size(OPTIONS) == 6);

// Each key of the configuration file is tied to the CZorvInfo setter that receives its value, so a
// new key needs a row here and a matching setter.
constexpr _ConfigurationKey CONFIGURATION_KEYS[] = {
    {"log_directory_path", &CZorvInfo::set_log_directory_path},
    {"server_param_path", &CZorvInfo::set_server_param_path},
    {"player_param_path", &CZorvInfo::set_player_param_path},
    {"player_type_path", &CZorvInfo::set_player_type_path},
    {"team_strategy_path", &CZorvInfo::set_team_strategy_path},
    {"team_score_message_path", &CZorvInfo::set_team_score_message_path},
};
static_assert(std::size(CONFIGURATION_KEYS) == 6);

}  // namespace

bool CZorvMain::GetCommandLineParameters(int argc, char** argv) {
  return CZorvStartup::read_command_line(argc, argv, m_strCurrentDirectory, CURRENT_DIRECTORY_SIZE, OPTIONS,
                                         "player");
}

void CZorvMain::InitZorvPlayerClasses() {
  m_pClassPointers = new CZorvClassPointers();
  CreateZorvPlayerClasses(m_pClassPointers);
}

// Every constructor gets the registry while it is still being filled: CZorvParameters is built
// when all slots are null. A constructor may therefore keep the pointer but must not count on
// slots that are set further down. Each object made here needs its delete in
// DeleteZorvPlayerClasses.
void CZorvMain::CreateZorvPlayerClasses(CZorvClassPointers* p) {
  p->SetParametersPointer(new CZorvParameters(p));
  p->SetBasicCommandsPointer(new CZorvBasicCommands(p));
  p->SetCachePointer(new CZorvCache(p));
  p->SetCalculatePositionsPointer(new CZorvCalculatePositions(p));
  p->SetClockPointer(new CZorvClock(p));
  p->SetCommandsListPointer(new CZorvCommandsList(p));
  p->SetConditionsPointer(new CZorvConditions(p));
  p->SetCyclesInfoPointer(new CZorvCyclesInfo(p));
  p->SetInfoPointer(new CZorvInfo(p));
  p->SetLoggerPointer(new CZorvLogger(p));
  p->SetMessagePointer(new CZorvMessage(p));
  p->SetPlayPointer(new CZorvPlay(p));
  p->SetPlayModePointer(new CZorvPlayMode(p));
  p->SetPositionsPointer(new CZorvPositions(p));
  p->SetScanInfoPointer(new CZorvScanInfo(p));
  p->SetScoreInfoPointer(new CZorvScoreInfo(p));
  p->SetSensorInfoPointer(new CZorvSensorInfo(p));
  p->SetSignalPointer(new CZorvSignal(p));
  p->SetSkillsPointer(new CZorvSkills(p));
  p->SetSocketPointer(new CZorvSocket(p));
  p->SetSocketCommandsPointer(new CZorvSocketCommands(p));
  p->SetStrategyPointer(new CZorvStrategy(p));
  p->SetTimePointer(new CZorvTime(p));
  p->SetUtilityPointer(new CZorvUtility(p));
  p->SetWorldModelPointer(new CZorvWorldModel(p));
}

// Deletes the objects but leaves their addresses in the slots, so the registry must not be used
// afterwards. A slot set to null beforehand is harmless, as deleting null does nothing.
void CZorvMain::DeleteZorvPlayerClasses(CZorvClassPointers* p) {
  delete p->GetLoggerPointer();
  delete p->GetParametersPointer();
  delete p->GetBasicCommandsPointer();
  delete p->GetCachePointer();
  delete p->GetCalculatePositionsPointer();
  delete p->GetClockPointer();
  delete p->GetCommandsListPointer();
  delete p->GetConditionsPointer();
  delete p->GetCyclesInfoPointer();
  delete p->GetInfoPointer();
  delete p->GetMessagePointer();
  delete p->GetPlayPointer();
  delete p->GetPlayModePointer();
  delete p->GetPositionsPointer();
  delete p->GetScanInfoPointer();
  delete p->GetScoreInfoPointer();
  delete p->GetSensorInfoPointer();
  delete p->GetSignalPointer();
  delete p->GetSkillsPointer();
  delete p->GetSocketPointer();
  delete p->GetSocketCommandsPointer();
  delete p->GetStrategyPointer();
  delete p->GetTimePointer();
  delete p->GetUtilityPointer();
  delete p->GetWorldModelPointer();
}

void CZorvMain::Test() {}

void CZorvMain::InitZorvPlayerVariables() {
  CZorvStartup::fill_defaults(OPTIONS);
  // Builds on m_strCurrentDirectory, so GetCommandLineParameters must have run before.
  CZorvStartup::fill_default_configuration_path(m_strZorvSoccerPath, ZORV_SOCCER_PATH_SIZE,
                                                m_strCurrentDirectory);

  CZorvInfo* info = m_pClassPointers->GetInfoPointer();
  CZorvStartup::store_settings(info, m_strTeamName, m_strServerIP, m_strServerVersion, m_strZorvSoccerPath);
  info->set_player_type(m_bIsGoalie ? PLAYER_TYPE_GOALIE : PLAYER_TYPE_DEFAULT);
  info->set_player_port(CZorvStartup::read_port(m_strPlayerPort));
  // These defaults go in before the configuration file is read; a key found there replaces its
  // default, while a missing key leaves it in place.
  info->set_server_param_path("/serverparam.conf");
  info->set_player_param_path("/playerparam.conf");
  info->set_player_type_path("/playertype.conf");
  info->set_team_strategy_path("/zorvstrategy.conf");
  info->set_team_score_message_path("/zorvscoremessage.conf");

  LoadZorvSoccerFile(info->get_zorv_soccer_path());
}

void CZorvMain::LoadZorvSoccerFile(char* path) {
  CZorvStartup::read_configuration_file(path, m_pClassPointers->GetInfoPointer(), CONFIGURATION_KEYS);
}

// A false return undoes nothing: events, connection and threads made so far stay as they are.
// ExitZorvPlayer can clean up from any of these points because it checks what was really started.
bool CZorvMain::StartZorvPlayer() {
  // Both events are auto-reset and start unsignalled. They must exist before the threads do, since
  // the receive thread sets both when it ends.
  m_hSCCEvent.init(false, false);
  m_hLWMEvent.init(false, false);

  CZorvClassPointers* p = m_pClassPointers;
  CZorvInfo* info = p->GetInfoPointer();
  const _InitInfo init =
      p->GetCommandsListPointer()->Init(info->get_our_team_name(), info->get_server_version(), m_bIsGoalie);
  // The handshake counts as failed if any one of side, play mode, uniform number or play mode name
  // is unusable, so nothing below stores a partial identity.
  if (init.side == SIDE_FAILED || init.play_mode == CZorvStatics::PLAY_MODE_UNKNOWN ||
      init.unum == UNKNOWN_VALUE || strcmp(init.play_mode_name, "Unknown") == 0) {
    printf("Error to initiate connection with server.\n");
    const char* why = p->GetBasicCommandsPointer()->get_init_failure();
    if (why[0] != '\0') {
      printf("%s\n", why);
    }
    fflush(stdout);
    return false;
  }
  info->set_unum(init.unum);
  info->set_init_side(init.side);
  info->set_current_side(init.side);
  p->GetPlayModePointer()->set_play_mode_info({p->GetTimePointer()->get_time(), init.play_mode});
  info->set_game_log_file_path(info->get_log_file_path_model());
  info->set_kick_ball_log_file_path(info->get_log_file_path_model());
  info->set_world_model_log_file_path(info->get_log_file_path_model());
  // Set before any thread is created, because the thread loops end when they find the server gone.
  m_bServerIsAlive = true;

  InitZorvStrategy();

  if (!p->GetParametersPointer()->GetParameters()) {
    printf("Error to get parameters from server.\n");
    fflush(stdout);
    return false;
  }

  InitZorvWorldModelVariables();

  CZorvStrategy* strategy = p->GetStrategyPointer();
  // The tables are filled after the server's parameters have arrived and before the first thread
  // exists, so no thread can meet them half built.
  strategy->SetDashesDistanceArray();
  strategy->SetAdditionalCyclesArray(0);
  strategy->SetDistanceAverageInOneCycle(3, 1);
  strategy->SetKickableAreaDifference(0);

  if (!CZorvStartup::create_thread(m_hSCCThread, SimulationCycleControlerThreadProc)) {
    printf("Error to create thread SimulationCycleControler.\n");
    fflush(stdout);
    return false;
  }
  // Set only after a successful creation. If the next thread cannot be created, this one is
  // already running, and the flag makes ExitZorvPlayer wait for it.
  m_bSCCThreadStarted = true;
  if (!CZorvStartup::create_thread(m_hRIThread, ReceiveInformationThreadProc)) {
    printf("Error to create thread ReceiveInformation.\n");
    fflush(stdout);
    return false;
  }
  m_bRIThreadStarted = true;
  if (!CZorvStartup::create_thread(m_hLWMThread, LogWorldModelThreadProc)) {
    printf("Error to create thread LogWorldModel.\n");
    fflush(stdout);
    return false;
  }
  m_bLWMThreadStarted = true;

  // The threads may already be running at this point, so none of them can count on its priority
  // from its first step.
  CZorvStartup::set_real_time_priority(m_hRIThread, 1);
  CZorvStartup::set_real_time_priority(m_hSCCThread, 2);
  CZorvStartup::set_real_time_priority(m_hLWMThread, 4);
  return true;
}

void CZorvMain::InitZorvStrategy() {
  CZorvInfo* info = m_pClassPointers->GetInfoPointer();
  // The roles are reset before the files are loaded, so the reset cannot overwrite anything that
  // loading assigns.
  info->set_player_role_when_defends(ROLE_DEFAULT);
  info->set_player_role_when_attacks(ROLE_DEFAULT);
  CZorvStrategy* strategy = m_pClassPointers->GetStrategyPointer();
  strategy->LoadTeamStrategyFile(info->get_team_strategy_path());
  strategy->LoadTeamScoreMessageFile(info->get_team_score_message_path());
}

void CZorvMain::InitZorvWorldModelVariables() {
  m_pClassPointers->GetSensorInfoPointer()->init_sensor_info();
  m_pClassPointers->GetWorldModelPointer()->init_world_model();
}

void CZorvMain::ExitZorvPlayer() {
  // No thread may outlive the objects it uses: end the loops and wait for them.
  // The receive thread ends the match itself; the two others leave their loops
  // once they wake and find the server gone.
  m_bServerIsAlive = false;
  // After an early failure the event may never have been set up, and SetEvent would then lock an
  // uninitialised mutex. On a valid event the signal is kept, so a thread that is only about to
  // wait wakes as well.
  if (m_hSCCEvent.is_initialised()) {
    SetEvent(m_hSCCEvent);
  }
  if (m_hLWMEvent.is_initialised()) {
    SetEvent(m_hLWMEvent);
  }
  // The two arrays run in parallel: the same index must mean the same thread in both.
  bool* started[] = {&m_bSCCThreadStarted, &m_bRIThreadStarted, &m_bLWMThreadStarted};
  pthread_t* handles[] = {&m_hSCCThread, &m_hRIThread, &m_hLWMThread};
  for (int i = 0; i < 3; ++i) {
    if (*started[i]) {
      // Blocks until the thread procedure returns. A handle may be joined only once, which is why
      // its flag is cleared afterwards.
      pthread_join(*handles[i], nullptr);
      *started[i] = false;
    }
  }

  CZorvClassPointers* p = m_pClassPointers;
  // Null when the objects were never created or a previous call has deleted them, so a second exit
  // ends here.
  if (p == nullptr) {
    return;
  }
  _Socket* server_socket = p->GetSocketPointer()->get_socket();
  // A descriptor of -1 means there is no connection to say goodbye on.
  if (server_socket->descriptor != -1) {
    CZorvCommandsList* commands_list = p->GetCommandsListPointer();
    CZorvCyclesInfo* cycles_info = p->GetCyclesInfoPointer();
    commands_list->Bye();
    // Has to come before close_connection, as the bye needs the open socket. The receive thread
    // has been joined, so time and cycle no longer change.
    commands_list->Send_Commands(cycles_info->get_current_time(), cycles_info->get_current_cycle());
    p->GetSocketCommandsPointer()->close_connection(server_socket);
  }

  // The threads that write the logs were joined above: no write races a close.
  CloseGameLogFile();
  CloseKickBallLogFile();
  CloseWorldModelLogFile();

  // Only possible after the joins, since no thread may still wait on or set an event being
  // destroyed. An event that was never initialised is skipped by destroy itself.
  m_hSCCEvent.destroy();
  m_hLWMEvent.destroy();

  // The logger's destructor closes any file still open, so this happens before the log files are
  // renamed.
  delete p->GetLoggerPointer();
  // Without the null, DeleteZorvPlayerClasses would delete the logger a second time.
  p->SetLoggerPointer(nullptr);
  RenameLogFiles();

  DeleteZorvPlayerClasses(p);
  // The registry goes last because DeleteZorvPlayerClasses reads every pointer from it.
  delete p;
  m_pClassPointers = nullptr;
}

void* SimulationCycleControlerThreadProc(void* /*argument*/) {
  CZorvMain::m_bSCCThreadIsAlive = true;
  CZorvMain::m_pClassPointers->GetPlayPointer()->SimulationCycleControler();
  CZorvMain::m_bSCCThreadIsAlive = false;
  return nullptr;
}

void* ReceiveInformationThreadProc(void* /*argument*/) {
  CZorvMain::m_bRIThreadIsAlive = true;
  CZorvMain::m_pClassPointers->GetPlayPointer()->ReceiveInformation();
  CZorvMain::m_bRIThreadIsAlive = false;
  // Cleared before the events are set: a thread woken earlier could still see a live server, use
  // up its auto-reset signal and wait again.
  CZorvMain::m_bServerIsAlive = false;
  // Each event wakes one waiter, so both are needed to release the two other threads for the joins
  // in ExitZorvPlayer.
  SetEvent(CZorvMain::m_hSCCEvent);
  SetEvent(CZorvMain::m_hLWMEvent);
  return nullptr;
}

void* LogWorldModelThreadProc(void* /*argument*/) {
  CZorvMain::m_bLWMThreadIsAlive = true;
  CZorvMain::m_pClassPointers->GetPlayPointer()->LogWorldModel();
  CZorvMain::m_bLWMThreadIsAlive = false;
  return nullptr;
}
