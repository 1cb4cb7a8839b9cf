// Whose sighting each player object of a see is: the true players the server could
// have shown at its distance and direction, under its name, in its place in the list.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tools/truth/TruthMeasure.h"
#include "tools/truth/TruthRecording.h"

namespace truth {

// One player object of a see, in the see's order. team: 'o' our side, 't' the other,
// 0 not shown; unum 0 when not shown; dist negative when not shown (low quality).
struct SSeenPlayerObject {
  char team = 0;
  int unum = 0;
  double dist = -1.0, dir = 0.0;  // metres; degrees relative to the head
};

// The player objects of a see text, "(see 500 ... ((p \"Zorv\" 2) 16.4 12 ...)
// ((p \"base\") 49.4 28) ((p) 62.2 -3) ((P) 2.4 -54) ...)", in its order. False, with
// *out untouched, for a text that is not a see or holds a player object it cannot read.
bool ReadSeenPlayers(std::string_view see, const std::string& our_team, std::vector<SSeenPlayerObject>* out);

// The viewer's truth: his side, number, position and head direction (body + neck),
// the position and angle in our frame.
struct STrueViewer {
  char side = 'l';
  int unum = 0;
  SXY pos;
  double head = 0.0;
};

// For each object, the true players of the step that may have been its source: the
// server shows him at that distance (quantised in its logarithm by quantize_step,
// then to 0.1 m) and direction (rounded to the degree) from the viewer, with any
// side and number the object shows, and a source for every object at once follows
// the server's order of the list (the left side's numbers 1-11, then the right
// side's). An object no true player fits has no sources and does not bind the order.
std::vector<std::vector<const STruthPlayer*>> SightingSources(const std::vector<SSeenPlayerObject>& seen,
                                                              const STruthStep& step,
                                                              const STrueViewer& viewer,
                                                              double quantize_step);

}  // namespace truth
