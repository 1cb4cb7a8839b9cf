// The coach's message parser class under the server's header name.
#pragma once

// Shared sources built for the coach reach the tokenizers through the coach's
// own message parser class.
#include "coach/ZorvScanInfo.h"
