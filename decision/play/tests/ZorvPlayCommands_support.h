// Test helper: looks into the play's command array.
#pragma once

// Looks into the play's command array for the play's tests.

#include "frame/ZorvTypes.h"

// How many commands of the array carry this name.
int count_of(const _CommandsArray& commands, _CommandName name);

// The first body command of the array (catch, dash, kick, move, tackle, turn);
// nullptr when there is none.
const _Command* body_command(const _CommandsArray& commands);
