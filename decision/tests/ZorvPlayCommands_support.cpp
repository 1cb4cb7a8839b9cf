// Looks into the play's command array for the play's tests.
#include "decision/tests/ZorvPlayCommands_support.h"

int count_of(const _CommandsArray& commands, _CommandName name) {
  int n = 0;
  for (int k = 0; k < commands.count; k++) {
    n += commands.commands[k].name == name ? 1 : 0;
  }
  return n;
}
