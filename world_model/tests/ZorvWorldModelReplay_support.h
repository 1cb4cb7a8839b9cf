// Test helper: a recorded match replayed through the parsers and the world-model update.
#pragma once

// A recorded match replayed through the parsers and the world-model update as
// the receive loop drives them: each sense_body opens a cycle, the see and a
// teammate's hear that come before the cycle's close are its own, what comes
// after is late information, and the model is built at the close.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "decision/conditions/ZorvConditions.h"
#include "server/ZorvPlayMode.h"
#include "server/ZorvSensorInfo.h"
#include "tests/ZorvRecorded_support.h"
#include "world_model/ZorvMessage.h"
#include "world_model/tests/ZorvWorldModelRig_support.h"

// The datagrams our player received in an excerpt of the relay's recording (MS,
// DIR, CYCLE, TEXT a line), kept in world_model/tests/fixtures/.
std::vector<RecordedLine> received_fixture_lines(const std::string& name);

struct ReplayRig : WorldModelRig {
  std::unique_ptr<_SensorInfo> parsed;
  // When set, the duration of every make_world_model call, in nanoseconds.
  std::vector<double>* update_ns = nullptr;

  // The recording player's uniform number, of the left team "Zorv".
  explicit ReplayRig(int unum = 9);

  // Replays every line; after each model is built, closed(sub) is called with
  // the sub-cycle index of its time (0 for the first sense_body of a time).
  // The cycle closes once its see is in and either a teammate's hear is in or
  // wait_ms have passed since the sense_body, or at the next sense_body.
  void replay(const std::vector<RecordedLine>& lines, const std::function<void(int sub)>& closed,
              int wait_ms = 20);

  // A sense_body stored as the receive loop stores it at its arrival: the late
  // information kept, the cycle's flags cleared, the cycle counted.
  void store_sense_body(const _SenseBodyInfo& sense_body);
  // The first see of match_player.tsv after the kick-off (time 20 or later), parsed.
  bool first_recorded_see(_SeeInfo* see);
  // Every opponent in the order the kickable-area test walks (the decision keeps
  // it; the replay has none of its own).
  void order_every_opponent();

 private:
  void close_cycle();
  bool m_bOpen = false;
  int m_iOpenedAt = 0;
  std::function<void(int)> m_Closed;
  int m_iSub = 0;
  int m_iLastTime = -32768;
};
