// Compile-time checks of the name tables.
#include "frame/ZorvStatics.h"

namespace {

// Every row of every table carries its own row number (commandNameTable aside,
// whose numbers are those of _CommandName).
constexpr bool rows_are_numbered() {
  for (int i = 0; CZorvStatics::flagTable[i].name != nullptr; ++i) {
    if (CZorvStatics::flagTable[i].id != i) {
      return false;
    }
  }
  for (int i = 0; CZorvStatics::playModeTable[i].name != nullptr; ++i) {
    if (CZorvStatics::playModeTable[i].value != i) {
      return false;
    }
  }
  for (int i = 0; CZorvStatics::sayCharacterTable[i].character != '\0'; ++i) {
    if (CZorvStatics::sayCharacterTable[i].value != i) {
      return false;
    }
  }
  for (int i = 0; CZorvStatics::kickBallDecisionFlagTable[i].text != nullptr; ++i) {
    if (CZorvStatics::kickBallDecisionFlagTable[i].value != i) {
      return false;
    }
  }
  return true;
}
static_assert(rows_are_numbered());

}  // namespace
