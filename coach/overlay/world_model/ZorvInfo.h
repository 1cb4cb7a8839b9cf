// The coach's information store under the world model's header name.
#pragma once

// Shared sources built for the coach reach the coach's information store.
#include "coach/ZorvInfo.h"
