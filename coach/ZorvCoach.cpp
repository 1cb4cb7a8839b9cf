// coach: the team's online coach; the program's entry point.
#include "coach/ZorvMain.h"

int main(int argc, char** argv) {
  return CZorvMain::main(argc, argv);
}
