#pragma once

// Looks into the play's command array for the play's tests.

#include "frame/ZorvTypes.h"

// How many commands of the array carry this name.
int count_of(const _CommandsArray& commands, _CommandName name);
