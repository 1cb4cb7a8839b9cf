// The relay's filter of the server's full state: each of our players is handed a
// fullstate that holds only the chosen objects, so that the rest of its belief comes
// from its own senses.
#pragma once

#include <string>
#include <string_view>

namespace relay {

// The objects a filtered fullstate keeps, as bits.
enum ETruthPart : unsigned {
  kTruthSelf = 1,  // the receiving player
  kTruthBall = 2,
  kTruthTeammates = 4,  // our other players
  kTruthOpponents = 8,
  kTruthAll = 15,
};

// A comma list of "self", "ball", "teammates", "opponents" or "all" into *parts;
// false (and *bad the first word it does not take, "" for an empty list or word) for
// anything else.
bool ReadTruthParts(std::string_view text, unsigned* parts, std::string* bad);

// What the filter made of a datagram from the server.
enum class EFullState {
  kOther,     // no fullstate: forward it as it came
  kFiltered,  // *out holds the fullstate to forward
  kDropped,   // nothing of it is kept, or it cannot be read: forward nothing
};

// Keeps, of a fullstate, its time and every element that is not an object (play mode,
// view mode, counters, arm, score) as they came, and the objects of parts: the player
// (our_side 'l' or 'r', number unum) as self, the ball, our other players, the other
// side's. The player's parser takes a fullstate only with two objects at least: a
// single kept object is given twice (its merge then writes the same values twice).
// A terminating NUL stays. A fullstate before the side is known (our_side neither),
// or one whose lists do not close, is dropped.
EFullState FilterFullState(std::string_view datagram, char our_side, int unum, unsigned parts,
                           std::string* out);

// The side letter of an accepted init or reconnect reply, "(init l 7 before_kick_off)"
// or "(reconnect r play_on)"; 0 for any other datagram.
char ReplySide(std::string_view datagram);

}  // namespace relay
