// The helpers the figures and the trace share: a cycle's lines of the model and the
// record, the commands the server got, and the text and geometry under them.
#pragma once

#include <string>
#include <vector>

#include "frame/ZorvTypes.h"
#include "tools/truth/TruthMeasure.h"

namespace truth {

// A printf into a string of at most 1023 characters (the rest cut).
std::string Format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

double Dist(SXY a, SXY b);

// The texts joined by " | ", "-" when there are none.
std::string Joined(const std::vector<std::string>& texts);

// The command texts the program sent in a cycle: recorded by itself, else as the
// server logged them.
std::vector<std::string> RecordedCommands(const SCycleFacts& f, const SMeasureOptions& o);

// The model's self and ball in a cycle ("m self(...) ball(...)").
std::string ModelLine(const SCycleFacts& f);

// The record's self (when me is not null) and ball in a step, in the frame of side
// ("t self(...) ball(...) dD").
std::string TruthLine(const STruthStep& s, const STruthPlayer* me, char side);

}  // namespace truth
