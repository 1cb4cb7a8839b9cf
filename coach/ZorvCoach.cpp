#include "coach/ZorvMain.h"

int main(int argc, char** argv) {
  return CZorvMain::main(argc, argv);
}
