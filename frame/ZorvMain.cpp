#include "frame/ZorvMain.h"

#include <sched.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "decision/ZorvCalculatePositions.h"
#include "decision/ZorvConditions.h"
#include "decision/ZorvPlay.h"
#include "decision/ZorvSkills.h"
#include "decision/ZorvStrategy.h"
#include "frame/ZorvClassPointers.h"
#include "frame/ZorvClock.h"
#include "frame/ZorvCyclesInfo.h"
#include "frame/ZorvLogger.h"
#include "frame/ZorvSignal.h"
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
bool CZorvMain::m_bRIThreadStarted = false;
bool CZorvMain::m_bSCCThreadStarted = false;
bool CZorvMain::m_bLWMThreadStarted = false;

namespace {

// Copies an option's value when it fits its buffer; else prints a notice and
// leaves the buffer as it was.
void take_value(const char* option, const char* value, char* buffer, int size) {
  if (static_cast<int>(strlen(value)) >= size) {
    printf("Ignored value of %s: longer than %d characters.\n", option, size - 1);
    return;
  }
  memcpy(buffer, value, strlen(value) + 1);
}

// Leading decimal digits of a text, 0 when there are none.
int leading_int(const char* text) {
  char* end = nullptr;
  const long value = strtol(text, &end, 10);
  if (end == text || value < 0 || value > 65535 * 10) {
    return 0;
  }
  return static_cast<int>(value);
}

}  // namespace

void CZorvMain::GetCommandLineParameters(int argc, char** argv) {
  m_strCurrentDirectory[0] = '\0';
  m_strTeamName[0] = '\0';
  m_strServerIP[0] = '\0';
  m_strPlayerPort[0] = '\0';
  m_strServerVersion[0] = '\0';
  m_strZorvSoccerPath[0] = '\0';
  m_bIsGoalie = false;
  if (argc < 1 || argv == nullptr || argv[0] == nullptr) {
    return;
  }

  // The program's directory: argument 0 cut before its last "/" (a name without
  // "/" stays whole). A path too long for the buffer is cut.
  snprintf(m_strCurrentDirectory, CURRENT_DIRECTORY_SIZE, "%.*s", CURRENT_DIRECTORY_SIZE - 1, argv[0]);
  char* slash = strrchr(m_strCurrentDirectory, '/');
  if (slash != nullptr) {
    *slash = '\0';
  }

  struct Option {
    const char* name;
    char* buffer;
    int size;
  };
  const Option options[] = {
      {"-team_name", m_strTeamName, TEAM_NAME_SIZE},
      {"-server_ip", m_strServerIP, SERVER_IP_SIZE},
      {"-player_port", m_strPlayerPort, PLAYER_PORT_SIZE},
      {"-server_version", m_strServerVersion, SERVER_VERSION_SIZE},
      {"-zorv_soccer_path", m_strZorvSoccerPath, ZORV_SOCCER_PATH_SIZE},
  };
  for (int i = 0; i < argc; ++i) {
    if (argv[i] == nullptr) {
      break;
    }
    if (strcmp(argv[i], "-goalie") == 0) {
      m_bIsGoalie = true;
      continue;
    }
    for (const Option& option : options) {
      if (strcmp(argv[i], option.name) != 0) {
        continue;
      }
      if (i + 1 < argc && argv[i + 1] != nullptr) {
        const char* value = argv[++i];
        if (option.buffer == m_strTeamName && !CZorvBasicCommands::is_valid_team_name(value)) {
          printf("Ignored value of -team_name: not 1 to %d letters, digits, '_' and '-'.\n",
                 CZorvBasicCommands::MAX_TEAM_NAME_LENGTH);
        } else {
          take_value(option.name, value, option.buffer, option.size);
        }
      }
      break;
    }
  }
  fflush(stdout);
}

void CZorvMain::InitZorvPlayerClasses() {
  CZorvClassPointers* p = new CZorvClassPointers();
  m_pClassPointers = p;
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

void CZorvMain::Test() {}

void CZorvMain::InitZorvPlayerVariables() {
  if (m_strTeamName[0] == '\0') {
    snprintf(m_strTeamName, TEAM_NAME_SIZE, "%s", "Zorv");
  }
  if (m_strServerIP[0] == '\0') {
    snprintf(m_strServerIP, SERVER_IP_SIZE, "%s", "127.0.0.1");
  }
  if (m_strPlayerPort[0] == '\0') {
    snprintf(m_strPlayerPort, PLAYER_PORT_SIZE, "%d", 6000);
  }
  if (m_strServerVersion[0] == '\0') {
    snprintf(m_strServerVersion, SERVER_VERSION_SIZE, "%s", "12.10");
  }
  if (m_strZorvSoccerPath[0] == '\0') {
    const int room = ZORV_SOCCER_PATH_SIZE - 1 - static_cast<int>(strlen("/zorvsoccer.conf"));
    snprintf(m_strZorvSoccerPath, ZORV_SOCCER_PATH_SIZE, "%.*s/zorvsoccer.conf", room, m_strCurrentDirectory);
  }

  CZorvInfo* pInfo = m_pClassPointers->GetInfoPointer();
  pInfo->set_our_team_name(m_strTeamName);
  pInfo->set_our_team_name_with_quotes(m_strTeamName);
  pInfo->set_opp_team_name("Zorv_Opponent");
  pInfo->set_player_type(m_bIsGoalie ? 18 : 0);
  pInfo->set_server_ip(m_strServerIP);
  pInfo->set_player_port(leading_int(m_strPlayerPort));
  pInfo->set_server_version(strtod(m_strServerVersion, nullptr));
  pInfo->set_zorv_soccer_path(m_strZorvSoccerPath);
  pInfo->set_server_param_path("/serverparam.conf");
  pInfo->set_player_param_path("/playerparam.conf");
  pInfo->set_player_type_path("/playertype.conf");
  pInfo->set_log_directory_path("/");
  pInfo->set_team_strategy_path("/zorvstrategy.conf");
  pInfo->set_team_score_message_path("/zorvscoremessage.conf");

  LoadZorvSoccerFile(pInfo->get_zorv_soccer_path());
}

// Lines of a key and a value: "team_strategy_path /home/zorv/zorvstrategy.conf".
// The key must start in the first column: the value is read after as many
// characters as the key has. Unknown keys and keys without a value are ignored.
void CZorvMain::LoadZorvSoccerFile(char* path) {
  if (path == nullptr) {
    return;
  }
  FILE* file = fopen(path, "r");
  if (file == nullptr) {
    return;
  }
  CZorvInfo* pInfo = m_pClassPointers->GetInfoPointer();
  struct Key {
    const char* name;
    void (CZorvInfo::*setter)(const char*);
  };
  static const Key kKeys[] = {
      {"log_directory_path", &CZorvInfo::set_log_directory_path},
      {"server_param_path", &CZorvInfo::set_server_param_path},
      {"player_param_path", &CZorvInfo::set_player_param_path},
      {"player_type_path", &CZorvInfo::set_player_type_path},
      {"team_strategy_path", &CZorvInfo::set_team_strategy_path},
      {"team_score_message_path", &CZorvInfo::set_team_score_message_path},
  };
  char line[CONFIGURATION_LINE_SIZE];
  while (fgets(line, sizeof(line), file) != nullptr) {
    if (line[0] == '#' || line[0] == '\n') {
      continue;
    }
    char key[CONFIGURATION_LINE_SIZE];
    char value[CONFIGURATION_LINE_SIZE];
    if (sscanf(line, "%255s", key) != 1) {
      continue;
    }
    if (sscanf(line + strlen(key), "%255s", value) != 1) {
      continue;
    }
    for (const Key& k : kKeys) {
      if (strcmp(key, k.name) == 0) {
        (pInfo->*k.setter)(value);
        break;
      }
    }
  }
  fclose(file);
}

namespace {

bool create_thread(pthread_t& handle, void* (*procedure)(void*)) {
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setscope(&attributes, PTHREAD_SCOPE_SYSTEM);
  pthread_attr_setinheritsched(&attributes, PTHREAD_EXPLICIT_SCHED);
  const int result = pthread_create(&handle, &attributes, procedure, nullptr);
  pthread_attr_destroy(&attributes);
  return result == 0;
}

// Real-time round-robin priority; without the right to it the thread keeps its
// default scheduling.
void set_priority(pthread_t handle, int priority) {
  sched_param parameter = {};
  parameter.sched_priority = priority;
  pthread_setschedparam(handle, SCHED_RR, &parameter);
}

}  // namespace

bool CZorvMain::StartZorvPlayer() {
  m_hSCCEvent.init(false, false);
  m_hLWMEvent.init(false, false);

  CZorvClassPointers* p = m_pClassPointers;
  CZorvInfo* pInfo = p->GetInfoPointer();
  const _InitInfo init =
      p->GetCommandsListPointer()->Init(pInfo->get_our_team_name(), pInfo->get_server_version(), m_bIsGoalie);
  if (init.side == 2 || init.play_mode == 59 || init.unum == -32768 ||
      strcmp(init.play_mode_name, "Unknown") == 0) {
    printf("Error to initiate connection with server.\n");
    fflush(stdout);
    return false;
  }
  pInfo->set_unum(init.unum);
  pInfo->set_init_side(init.side);
  pInfo->set_current_side(init.side);
  p->GetPlayModePointer()->set_play_mode_info({p->GetTimePointer()->get_time(), init.play_mode});
  pInfo->set_game_log_file_path(pInfo->get_log_file_path_model());
  pInfo->set_kick_ball_log_file_path(pInfo->get_log_file_path_model());
  pInfo->set_world_model_log_file_path(pInfo->get_log_file_path_model());
  m_bServerIsAlive = true;

  InitZorvStrategy();

  if (!p->GetParametersPointer()->GetParameters()) {
    printf("Error to get parameters from server.\n");
    fflush(stdout);
    return false;
  }

  InitZorvWorldModelVariables();

  CZorvStrategy* pStrategy = p->GetStrategyPointer();
  pStrategy->SetDashesDistanceArray();
  pStrategy->SetAdditionalCyclesArray(0);
  pStrategy->SetDistanceAverageInOneCycle(3, 1);
  pStrategy->SetKickableAreaDifference(0);

  if (!create_thread(m_hSCCThread, SimulationCycleControlerThreadProc)) {
    printf("Error to create thread SimulationCycleControler.\n");
    fflush(stdout);
    return false;
  }
  m_bSCCThreadStarted = true;
  if (!create_thread(m_hRIThread, ReceiveInformationThreadProc)) {
    printf("Error to create thread ReceiveInformation.\n");
    fflush(stdout);
    return false;
  }
  m_bRIThreadStarted = true;
  if (!create_thread(m_hLWMThread, LogWorldModelThreadProc)) {
    printf("Error to create thread LogWorldModel.\n");
    fflush(stdout);
    return false;
  }
  m_bLWMThreadStarted = true;

  const int maximum = sched_get_priority_max(SCHED_RR);
  set_priority(m_hRIThread, maximum - 1);
  set_priority(m_hSCCThread, maximum - 2);
  set_priority(m_hLWMThread, maximum - 4);
  return true;
}

void CZorvMain::InitZorvStrategy() {
  CZorvInfo* pInfo = m_pClassPointers->GetInfoPointer();
  pInfo->set_player_role_when_defends(512);
  pInfo->set_player_role_when_attacks(512);
  CZorvStrategy* pStrategy = m_pClassPointers->GetStrategyPointer();
  pStrategy->LoadTeamStrategyFile(pInfo->get_team_strategy_path());
  pStrategy->LoadTeamScoreMessageFile(pInfo->get_team_score_message_path());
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
  if (m_hSCCEvent.is_initialised()) {
    SetEvent(m_hSCCEvent);
  }
  if (m_hLWMEvent.is_initialised()) {
    SetEvent(m_hLWMEvent);
  }
  bool* started[] = {&m_bSCCThreadStarted, &m_bRIThreadStarted, &m_bLWMThreadStarted};
  pthread_t* handles[] = {&m_hSCCThread, &m_hRIThread, &m_hLWMThread};
  for (int i = 0; i < 3; ++i) {
    if (*started[i]) {
      pthread_join(*handles[i], nullptr);
      *started[i] = false;
    }
  }

  CZorvClassPointers* p = m_pClassPointers;
  if (p == nullptr) {
    return;
  }
  _Socket* pSocket = p->GetSocketPointer()->get_socket();
  if (pSocket->descriptor != -1) {
    CZorvCommandsList* pCommandsList = p->GetCommandsListPointer();
    CZorvCyclesInfo* pCyclesInfo = p->GetCyclesInfoPointer();
    pCommandsList->Bye();
    pCommandsList->Send_Commands(pCyclesInfo->get_current_time(), pCyclesInfo->get_current_cycle());
    p->GetSocketCommandsPointer()->close_connection(pSocket);
  }

  CloseGameLogFile();
  CloseKickBallLogFile();
  CloseWorldModelLogFile();

  m_hSCCEvent.destroy();
  m_hLWMEvent.destroy();

  delete p->GetLoggerPointer();
  RenameLogFiles();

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
  delete p;
  m_pClassPointers = nullptr;
}

// The player as built opens no log file, so there is nothing to close or rename.
void CZorvMain::CloseGameLogFile() {}

void CZorvMain::CloseKickBallLogFile() {}

void CZorvMain::CloseWorldModelLogFile() {}

void CZorvMain::RenameLogFiles() {}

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
  CZorvMain::m_bServerIsAlive = false;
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
