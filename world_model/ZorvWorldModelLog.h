// The text of the world-model log.
#pragma once

#include <cstdio>
#include <string>

#include "server/ZorvSensorRecords.h"
#include "world_model/ZorvWorldModelRecords.h"

// The text of the world-model log: one record of a cycle's world model and of
// the landmarks of its see, written by the player's world-model-log thread.
// Static members only; never instantiated.
class CZorvWorldModelLog {
 public:
  // The record without its trailing blank. Tokens, each followed by a blank: the
  // time, the sub-cycle, the play mode, both scores, the ball, then every
  // teammate and every opponent attribute by attribute, "U" for each attribute
  // whose time is UNKNOWN_VALUE (and for a value of UNKNOWN_VALUE inside catch, tackle and arm
  // attributes). With a see of this cycle (see not null) the view width of that
  // see follows, then its identified flags after "F", goals after "G" and lines
  // after "L", each section left out when it would be empty. The text grows as
  // it needs: a full record is longer than 4096 characters.
  //
  // A record late in a match begins (time, sub-cycle, play mode play_on, the
  // scores, the ball, then teammate 1's last update and view cone):
  //
  // 5999 0 5150 54 5100 2 4900 1 5999 0 5999 0 5999 -12.40 3.00 5999 0.50 -0.25 5999 5999 1 ...
  static std::string make_record_text(const _WorldModel& wm, const _SeeInfo* see,
                                      _ViewWidth view_width_with_see);
  // "(wm <text>)" and an empty line; false for a null file or a failed write.
  static bool write_record(FILE* file, const std::string& text);
};
