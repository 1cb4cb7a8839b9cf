// The player program's main.
#include <unistd.h>

#include <cstdio>

#include "frame/ZorvMain.h"

// The player program. Exit status 0 after a played match, 1 when the start-up
// failed (a refused command-line word, no server, a refused init, no
// parameters, no threads).
int main(int argc, char** argv) {
  if (!CZorvMain::GetCommandLineParameters(argc, argv)) {
    printf("The player does not start: a word of its command line was refused.\n");
    return 1;
  }
  CZorvMain::InitZorvPlayerClasses();
  CZorvMain::Test();
  CZorvMain::InitZorvPlayerVariables();
  const bool started = CZorvMain::StartZorvPlayer();
  if (started) {
    while (CZorvMain::m_bServerIsAlive) {
      sleep(2);
    }
    for (int i = 0; i < 5; ++i) {
      if (!CZorvMain::m_bRIThreadIsAlive && !CZorvMain::m_bSCCThreadIsAlive &&
          !CZorvMain::m_bLWMThreadIsAlive) {
        break;
      }
      sleep(1);
    }
  }
  CZorvMain::ExitZorvPlayer();
  return started ? 0 : 1;
}
