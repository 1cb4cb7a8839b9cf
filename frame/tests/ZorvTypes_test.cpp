#include "frame/ZorvTypes.h"

#include <gtest/gtest.h>

// The bounded append fills the array up to its room, refuses the next command
// without writing anything, and refuses an array whose count is broken.
TEST(CommandsArray, AppendFillsTheRoomAndRefusesTheEleventhCommand) {
  _CommandsArray commands{};
  commands.count = 0;
  for (int i = 0; i < COMMANDS_ARRAY_SIZE; ++i) {
    _Command* slot = append_command(&commands);
    ASSERT_NE(slot, nullptr) << "command " << i;
    EXPECT_EQ(slot, &commands.commands[i]);
    slot->power = i;
  }
  EXPECT_EQ(commands.count, COMMANDS_ARRAY_SIZE);
  EXPECT_EQ(append_command(&commands), nullptr);
  EXPECT_EQ(commands.count, COMMANDS_ARRAY_SIZE);
  EXPECT_EQ(commands.commands[COMMANDS_ARRAY_SIZE - 1].power, COMMANDS_ARRAY_SIZE - 1);

  for (int broken : {-1, COMMANDS_ARRAY_SIZE + 1, -32768}) {
    commands.count = broken;
    EXPECT_EQ(append_command(&commands), nullptr) << broken;
    EXPECT_EQ(commands.count, broken);
  }
  EXPECT_EQ(append_command(nullptr), nullptr);
}
