#pragma once

// Shared sources built for the coach reach the coach's information store.
#include "coach/ZorvInfo.h"
