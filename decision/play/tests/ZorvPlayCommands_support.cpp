// Looks into the play's command array for the play's tests.
#include "decision/play/tests/ZorvPlayCommands_support.h"

int count_of(const _CommandsArray& commands, _CommandName name) {
  int n = 0;
  for (int k = 0; k < commands.count; k++) {
    n += commands.commands[k].name == name ? 1 : 0;
  }
  return n;
}

const _Command* body_command(const _CommandsArray& commands) {
  // The scan also stops at COMMANDS_ARRAY_SIZE, so a count above it is not followed further.
  for (int k = 0; k < commands.count && k < COMMANDS_ARRAY_SIZE; k++) {
    switch (commands.commands[k].name) {
      case COMMAND_CATCH:
      case COMMAND_DASH:
      case COMMAND_KICK:
      case COMMAND_MOVE:
      case COMMAND_TACKLE:
      case COMMAND_TURN:
        // The result points into the caller's array, so it holds only while that array lives and
        // keeps its contents.
        return &commands.commands[k];
      default:
        break;
    }
  }
  return nullptr;
}
