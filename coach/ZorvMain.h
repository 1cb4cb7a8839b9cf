// The coach program's frame: command line, configuration, objects, start-up, threads and exit.
#pragma once

#include <pthread.h>

#include <atomic>

#include "frame/ZorvLinuxEvent.h"

class CZorvClassPointers;

// The coach program's frame: command line, configuration file, objects,
// start-up, the two threads and exit. Static members only.
class CZorvMain {
 public:
  static constexpr int PATH_SIZE = 257;

  static int main(int argc, char** argv);

  // False when a value or a word that is no option of the coach was refused
  // (its notice printed): the coach does not start.
  static bool GetCommandLineParameters(int argc, char** argv);
  static void InitZorvCoachClasses();
  static void Test();
  static void InitZorvCoachVariables();
  static void LoadZorvSoccerFile(const char* path);
  static bool StartZorvCoach();
  // The parameter messages, read by the shared parameter store from the
  // coach's connection; a kind that never came is named on standard output.
  static bool ReceiveParameters();
  static void ExitZorvCoach();
  // The coach log, opened for writing through the logger and marked created;
  // nothing in the coach calls it, so the log is never opened. Closing closes it
  // when the logger holds it open.
  static bool CreateCoachLogFile();
  static void CloseCoachLogFile();

  // Decides the heterogeneous types of our field players and hands them to the
  // receive loop, the most important uniform numbers first: each is sent once the
  // global view shows its player on the field (CZorvPlay::SendPlayerTypeOrders).
  static void ChangePlayersTypes();

  // The decision of ChangePlayersTypes, from the registry's parameters: for the
  // ten field players in sending order, their uniform number and type.
  static constexpr int FIELD_PLAYERS = 10;
  static void make_player_types_assignment(CZorvClassPointers* pClassPointers, int unums[FIELD_PLAYERS],
                                           int types[FIELD_PLAYERS]);

  // Metres run by type t in 100 cycles of dashing at full power, as far as its
  // stamina allows.
  static double get_player_type_distance(CZorvClassPointers* pClassPointers, int t);

  static void* ReceiveInformationThreadProc(void* argument);
  static void* SimulationCycleControlerThreadProc(void* argument);

  // Clears the command-line members (tests run the frame more than once).
  static void ResetCommandLine();

  static CZorvClassPointers* m_pClassPointers;
  static char m_strCurrentDirectory[PATH_SIZE];
  static char m_strTeamName[17];
  static char m_strServerIP[16];
  static char m_strCoachPort[8];
  static char m_strServerVersion[8];
  static char m_strZorvSoccerPath[PATH_SIZE];
  static bool m_bCoachLogFileCreated;
  // Shared between the threads: written by each thread and polled by main.
  static std::atomic<bool> m_bRIThreadIsAlive;
  static std::atomic<bool> m_bSCCThreadIsAlive;
  static std::atomic<bool> m_bServerIsAlive;
  static ZorvLinuxEvent m_hSCCEvent;
  static pthread_t m_hRIThread;
  static pthread_t m_hSCCThread;
  static bool m_bThreadsStarted;
  static bool m_bHandshakeDone;  // the server accepted our init
};
