#include "coach/ZorvMain.h"

#include <sched.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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
#include "frame/ZorvTime.h"
#include "frame/ZorvUtility.h"
#include "server/ZorvParameters.h"
#include "server/ZorvScoreInfo.h"
#include "server/ZorvSocket.h"
#include "server/ZorvSocketCommands.h"

CZorvClassPointers* CZorvMain::m_pClassPointers = nullptr;
char CZorvMain::m_strCurrentDirectory[PATH_SIZE] = "";
char CZorvMain::m_strTeamName[17] = "";
char CZorvMain::m_strServerIP[16] = "";
char CZorvMain::m_strCoachPort[8] = "";
char CZorvMain::m_strServerVersion[8] = "";
char CZorvMain::m_strZorvSoccerPath[PATH_SIZE] = "";
bool CZorvMain::m_bCoachLogFileCreated = false;
std::atomic<bool> CZorvMain::m_bRIThreadIsAlive{false};
std::atomic<bool> CZorvMain::m_bSCCThreadIsAlive{false};
std::atomic<bool> CZorvMain::m_bServerIsAlive{false};
ZorvLinuxEvent CZorvMain::m_hSCCEvent;
pthread_t CZorvMain::m_hRIThread;
pthread_t CZorvMain::m_hSCCThread;
bool CZorvMain::m_bThreadsStarted = false;
bool CZorvMain::m_bHandshakeDone = false;

namespace {

// Copies a command-line or configuration value; a value longer than the member
// holds is cut to its size.
void copy_value(char* to, size_t size, const char* from) {
  std::snprintf(to, size, "%s", from);
}

}  // namespace

int CZorvMain::main(int argc, char** argv) {
  GetCommandLineParameters(argc, argv);
  InitZorvCoachClasses();
  Test();
  InitZorvCoachVariables();
  const bool started = StartZorvCoach();
  if (started) {
    // Polled in short steps so that the exit follows the end of the match closely.
    while (m_bServerIsAlive.load()) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    for (int i = 0; i < 50 && (m_bRIThreadIsAlive.load() || m_bSCCThreadIsAlive.load()); i++) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
  }
  ExitZorvCoach();
  return started ? 0 : 1;
}

void CZorvMain::ResetCommandLine() {
  m_strCurrentDirectory[0] = '\0';
  m_strTeamName[0] = '\0';
  m_strServerIP[0] = '\0';
  m_strCoachPort[0] = '\0';
  m_strServerVersion[0] = '\0';
  m_strZorvSoccerPath[0] = '\0';
}

void CZorvMain::GetCommandLineParameters(int argc, char** argv) {
  if (argc < 1 || argv == nullptr || argv[0] == nullptr) {
    return;
  }
  copy_value(m_strCurrentDirectory, sizeof(m_strCurrentDirectory), argv[0]);
  char* slash = std::strrchr(m_strCurrentDirectory, '/');
  if (slash != nullptr) {
    *slash = '\0';
  }
  struct Option {
    const char* name;
    char* member;
    size_t size;
  };
  const Option options[] = {
      {"-team_name", m_strTeamName, sizeof(m_strTeamName)},
      {"-server_ip", m_strServerIP, sizeof(m_strServerIP)},
      {"-coach_port", m_strCoachPort, sizeof(m_strCoachPort)},
      {"-server_version", m_strServerVersion, sizeof(m_strServerVersion)},
      {"-zorv_soccer_path", m_strZorvSoccerPath, sizeof(m_strZorvSoccerPath)},
  };
  int i = 1;
  while (i < argc) {
    const Option* found = nullptr;
    for (const Option& o : options) {
      if (argv[i] != nullptr && std::strcmp(argv[i], o.name) == 0) {
        found = &o;
      }
    }
    if (found != nullptr && i + 1 < argc && argv[i + 1] != nullptr) {
      copy_value(found->member, found->size, argv[i + 1]);
      i += 2;
    } else {
      i++;
    }
  }
}

void CZorvMain::InitZorvCoachClasses() {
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

void CZorvMain::Test() {}

void CZorvMain::InitZorvCoachVariables() {
  if (m_strTeamName[0] == '\0') {
    copy_value(m_strTeamName, sizeof(m_strTeamName), "Zorv");
  }
  if (m_strServerIP[0] == '\0') {
    copy_value(m_strServerIP, sizeof(m_strServerIP), "127.0.0.1");
  }
  if (m_strCoachPort[0] == '\0') {
    std::snprintf(m_strCoachPort, sizeof(m_strCoachPort), "%d", 6002);
  }
  if (m_strServerVersion[0] == '\0') {
    copy_value(m_strServerVersion, sizeof(m_strServerVersion), "12.10");
  }
  if (m_strZorvSoccerPath[0] == '\0') {
    std::snprintf(m_strZorvSoccerPath, sizeof(m_strZorvSoccerPath), "%.240s/zorvsoccer.conf",
                  m_strCurrentDirectory);
  }
  CZorvInfo* pInfo = m_pClassPointers->GetInfoPointer();
  pInfo->set_our_team_name(m_strTeamName);
  pInfo->set_our_team_name_with_quotes(m_strTeamName);
  pInfo->set_opp_team_name("Zorv_Opponent");
  pInfo->set_server_ip(m_strServerIP);
  pInfo->set_coach_port(std::atoi(m_strCoachPort));
  pInfo->set_server_version(std::atof(m_strServerVersion));
  pInfo->set_zorv_soccer_path(m_strZorvSoccerPath);
  pInfo->set_log_directory_path("/");
  pInfo->set_team_graphic_path("/zorvgraphic.xpm");
  LoadZorvSoccerFile(m_strZorvSoccerPath);
}

void CZorvMain::LoadZorvSoccerFile(const char* path) {
  FILE* file = path == nullptr ? nullptr : std::fopen(path, "r");
  if (file == nullptr) {
    return;
  }
  CZorvInfo* pInfo = m_pClassPointers->GetInfoPointer();
  char line[256];
  while (std::fgets(line, sizeof(line), file) != nullptr) {
    if (line[0] == '#' || line[0] == '\n' || line[0] == '\r' || line[0] == ' ' || line[0] == '\t' ||
        line[0] == '\0') {
      continue;
    }
    char key[256];
    char value[256];
    if (std::sscanf(line, "%255s %255s", key, value) != 2) {
      continue;
    }
    if (std::strcmp(key, "log_directory_path") == 0) {
      pInfo->set_log_directory_path(value);
    } else if (std::strcmp(key, "team_graphic_path") == 0) {
      pInfo->set_team_graphic_path(value);
    }
  }
  std::fclose(file);
}

bool CZorvMain::StartZorvCoach() {
  CZorvClassPointers* p = m_pClassPointers;
  CZorvInfo* pInfo = p->GetInfoPointer();
  m_hSCCEvent.init(false, false);
  const int side =
      p->GetCommandsListPointer()->Init_Online_Coach(pInfo->get_our_team_name(), pInfo->get_server_version());
  if (side == 2) {
    std::printf("Error to initiate connection with server.\n");
    std::fflush(stdout);
    return false;
  }
  pInfo->set_init_side(side);
  m_bHandshakeDone = true;
  m_bServerIsAlive.store(true);
  char path[CZorvInfo::PATH_SIZE];
  const int length = std::snprintf(path, sizeof(path), "%s%s-Zorv_Coach.gml", pInfo->get_log_directory_path(),
                                   pInfo->get_current_time());
  // A path too long for the store is not kept cut: it would name another file.
  pInfo->set_coach_log_file_path(length >= 0 && length < static_cast<int>(sizeof(path)) ? path : "");
  if (!ReceiveParameters()) {
    std::printf("Error to get parameters from server.\n");
    std::fflush(stdout);
    return false;
  }
  ChangePlayersTypes();
  CZorvStrategy* pStrategy = p->GetStrategyPointer();
  if (!pStrategy->read_xpm_file(pInfo->get_team_graphic_path())) {
    pStrategy->clean_xpm();
  }
  p->GetCommandsListPointer()->Eye("on");

  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setscope(&attributes, PTHREAD_SCOPE_SYSTEM);
  pthread_attr_setinheritsched(&attributes, PTHREAD_EXPLICIT_SCHED);
  if (pthread_create(&m_hSCCThread, &attributes, SimulationCycleControlerThreadProc, nullptr) != 0) {
    pthread_attr_destroy(&attributes);
    std::printf("Error to create thread SimulationCycleControler.\n");
    std::fflush(stdout);
    return false;
  }
  if (pthread_create(&m_hRIThread, &attributes, ReceiveInformationThreadProc, nullptr) != 0) {
    pthread_attr_destroy(&attributes);
    // The cycle thread is running: end it before reporting the failure.
    m_bServerIsAlive.store(false);
    SetEvent(m_hSCCEvent);
    pthread_join(m_hSCCThread, nullptr);
    std::printf("Error to create thread ReceiveInformation.\n");
    std::fflush(stdout);
    return false;
  }
  pthread_attr_destroy(&attributes);
  m_bThreadsStarted = true;
  // Real-time priorities need privileges; without them the threads keep theirs.
  const int top = sched_get_priority_max(SCHED_RR);
  sched_param receive_priority{};
  receive_priority.sched_priority = top - 1;
  sched_param cycle_priority{};
  cycle_priority.sched_priority = top - 2;
  (void)pthread_setschedparam(m_hRIThread, SCHED_RR, &receive_priority);
  (void)pthread_setschedparam(m_hSCCThread, SCHED_RR, &cycle_priority);
  return true;
}

namespace {

// What of the parameter messages came, as the coach watches them arrive.
struct _ParameterWatch {
  CZorvClassPointers* pClassPointers;
  bool server_param;
  bool player_param;
  int player_types;
};

bool receive_parameter_message(void* context, char* buffer, int size) {
  _ParameterWatch* watch = static_cast<_ParameterWatch*>(context);
  CZorvClassPointers* p = watch->pClassPointers;
  if (!p->GetSocketCommandsPointer()->receive_message(p->GetSocketPointer()->get_socket(), buffer, size)) {
    return false;
  }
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
  if (watch.player_types < 18) {
    std::printf("Information for player_type missing\n");
  }
  std::fflush(stdout);
  return received;
}

void CZorvMain::ExitZorvCoach() {
  CZorvClassPointers* p = m_pClassPointers;
  if (p == nullptr) {
    return;
  }
  if (m_bThreadsStarted) {
    // Both threads end on their own once the server is no longer alive.
    m_bServerIsAlive.store(false);
    SetEvent(m_hSCCEvent);
    pthread_join(m_hRIThread, nullptr);
    SetEvent(m_hSCCEvent);
    pthread_join(m_hSCCThread, nullptr);
    m_bThreadsStarted = false;
  }
  // Only a server that accepted us is told goodbye; a refused or unanswered
  // handshake leaves nothing to end.
  _Socket* pSocket = p->GetSocketPointer()->get_socket();
  if (pSocket->descriptor != -1) {
    if (m_bHandshakeDone) {
      p->GetCommandsListPointer()->Bye();
    }
    p->GetSocketCommandsPointer()->close_connection(pSocket);
  }
  m_bHandshakeDone = false;
  CloseCoachLogFile();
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
  delete p;
  m_pClassPointers = nullptr;
}

// The coach log is never opened: the logger's file operations are not built yet.
bool CZorvMain::CreateCoachLogFile() {
  m_bCoachLogFileCreated = false;
  return false;
}

void CZorvMain::CloseCoachLogFile() {
  m_bCoachLogFileCreated = false;
}

void* CZorvMain::ReceiveInformationThreadProc(void*) {
  m_bRIThreadIsAlive.store(true);
  m_pClassPointers->GetPlayPointer()->ReceiveInformation();
  m_bRIThreadIsAlive.store(false);
  m_bServerIsAlive.store(false);
  SetEvent(m_hSCCEvent);
  return nullptr;
}

void* CZorvMain::SimulationCycleControlerThreadProc(void*) {
  m_bSCCThreadIsAlive.store(true);
  m_pClassPointers->GetPlayPointer()->SimulationCycleControler();
  m_bSCCThreadIsAlive.store(false);
  return nullptr;
}
