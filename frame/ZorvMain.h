#pragma once

#include <pthread.h>

#include <atomic>

#include "frame/ZorvLinuxEvent.h"

class CZorvClassPointers;

// The frame of the player program: command line, creation and registration of the
// objects, settings and configuration file, start-up, waiting for the end of the
// match and tear-down. Only static members; never instantiated.
class CZorvMain {
 public:
  static constexpr int CURRENT_DIRECTORY_SIZE = 257;
  static constexpr int TEAM_NAME_SIZE = 17;
  static constexpr int SERVER_IP_SIZE = 16;
  static constexpr int PLAYER_PORT_SIZE = 8;
  static constexpr int SERVER_VERSION_SIZE = 8;
  static constexpr int ZORV_SOCCER_PATH_SIZE = 257;

  CZorvMain() = default;
  virtual ~CZorvMain() = default;

  // Reads the options -team_name, -server_ip, -player_port, -server_version,
  // -zorv_soccer_path (each with a value) and -goalie. A value too long for its
  // setting, or a team name that is not 1 to 15 letters, digits, '_' and '-', is
  // refused with a notice and the setting keeps its default.
  static void GetCommandLineParameters(int argc, char** argv);
  // Creates the registry and the 25 objects, registering each.
  static void InitZorvPlayerClasses();
  // The player's composition: creates the 25 objects and registers each in p, in
  // the program's order; DeleteZorvPlayerClasses deletes every object registered
  // in p (an empty slot is skipped). The test support builds its registries with
  // the same two operations.
  static void CreateZorvPlayerClasses(CZorvClassPointers* p);
  static void DeleteZorvPlayerClasses(CZorvClassPointers* p);
  static void Test();
  // Defaults for empty settings, the settings into CZorvInfo, then the
  // configuration file.
  static void InitZorvPlayerVariables();
  // Lines "key value"; "#" starts a comment line. A missing file is ignored.
  static void LoadZorvSoccerFile(char* path);
  // Handshake, strategy files, parameters, world model, threads. False after
  // printing the reason of a failure.
  static bool StartZorvPlayer();
  static void InitZorvStrategy();
  static void InitZorvWorldModelVariables();
  // Stops and joins the threads, says bye, closes the connection and deletes the
  // objects.
  static void ExitZorvPlayer();

  // Log files of the match; the player as built opens none.
  static void CloseGameLogFile();
  static void CloseKickBallLogFile();
  static void CloseWorldModelLogFile();
  static void RenameLogFiles();

  static CZorvClassPointers* m_pClassPointers;
  static char m_strCurrentDirectory[CURRENT_DIRECTORY_SIZE];
  static char m_strTeamName[TEAM_NAME_SIZE];
  static char m_strServerIP[SERVER_IP_SIZE];
  static char m_strPlayerPort[PLAYER_PORT_SIZE];
  static char m_strServerVersion[SERVER_VERSION_SIZE];
  static char m_strZorvSoccerPath[ZORV_SOCCER_PATH_SIZE];
  static bool m_bGameLogFileCreated;
  static bool m_bKickBallLogFileCreated;
  static bool m_bWorldModelLogFileCreated;
  // Shared with the threads: true while the matching thread procedure runs.
  static std::atomic<bool> m_bRIThreadIsAlive;
  static std::atomic<bool> m_bSCCThreadIsAlive;
  static std::atomic<bool> m_bLWMThreadIsAlive;
  // From the successful handshake until the receive thread ends.
  static std::atomic<bool> m_bServerIsAlive;
  static bool m_bIsGoalie;
  static ZorvLinuxEvent m_hSCCEvent;
  static ZorvLinuxEvent m_hLWMEvent;
  static pthread_t m_hRIThread;
  static pthread_t m_hSCCThread;
  static pthread_t m_hLWMThread;
  static bool m_bRIThreadStarted;
  static bool m_bSCCThreadStarted;
  static bool m_bLWMThreadStarted;
};

// The three thread procedures; each ignores its argument and returns null.
void* SimulationCycleControlerThreadProc(void* argument);
void* ReceiveInformationThreadProc(void* argument);
void* LogWorldModelThreadProc(void* argument);
