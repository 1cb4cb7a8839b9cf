// The player program's frame: command line, objects, configuration, start-up, threads and exit.
#pragma once

#include <pthread.h>

#include <atomic>
#include <cstdio>

#include "frame/ZorvLinuxEvent.h"
#include "frame/ZorvTypes.h"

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
  // refused with a notice and the setting keeps its default; so is a word that
  // is no option of the player (CZorvStartup::read_command_line).
  // False when a value or a word was refused (its notice printed): the player
  // does not start.
  static bool GetCommandLineParameters(int argc, char** argv);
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
  // Lines "key value"; "#" starts a comment line. A missing file is named and
  // ignored; a key set twice keeps the later value and is named.
  static void LoadZorvSoccerFile(char* path);
  // Handshake, strategy files, parameters, world model, threads. False after
  // printing the reason of a failure.
  static bool StartZorvPlayer();
  static void InitZorvStrategy();
  static void InitZorvWorldModelVariables();
  // Stops and joins the threads, says bye, closes the connection, closes the
  // open logs (the threads that write them are joined by then), deletes the
  // objects and renames the logs with the final score.
  static void ExitZorvPlayer();

  // ---- Log files (frame/ZorvMainLogFiles.cpp) ----
  // The game, kick-decision and world-model logs, opened through the logger at
  // their paths in CZorvInfo (modes "w", "w", "wb") and marked created. Nothing
  // in the player calls them: as built it opens no log, and exit then touches no
  // file. False when the file was not opened (also for an empty path: a name
  // too long for its buffer is never used cut).
  static bool CreateGameLogFile();
  static bool CreateKickBallLogFile();
  static bool CreateWorldModelLogFile();
  // At exit, after the threads that write them have been joined. An open game
  // log gets the commands report before it is closed.
  static void CloseGameLogFile();
  static void CloseKickBallLogFile();
  static void CloseWorldModelLogFile();
  // The report of the commands we queued and the server executed, into the game
  // log (found by its path); false when it is not open or a write failed.
  static bool CreateCommandsReport();
  // Each created log is moved to the name it has now, with the final score
  // (after the logger was deleted). A rename replaces a file of that name in
  // one step; a failure is named on standard output ("Error rename file " and
  // the path). A name too long for its buffer leaves the file where it is.
  static void RenameLogFiles();

  // The report's text for given counters: eleven lines of sent, executed and
  // lost commands, with the share lost in percent. False when a write failed.
  static bool write_commands_report(FILE* file, const _CommandsCounter& ours, const _CommandsCounter& theirs);
  // ---- end of log files ----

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
