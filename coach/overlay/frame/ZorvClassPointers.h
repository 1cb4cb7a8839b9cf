// The coach's registry under the frame's header name.
#pragma once

// Shared sources built for the coach find the coach's registry here: this folder
// comes before the source root in the coach's include path.
#include "coach/ZorvClassPointers.h"
