// The interception estimates of one decided cycle again, with parts of the model replaced by the record's
// truth.
#pragma once

#include "frame/ZorvClassPointers.h"
#include "tools/truth/TruthRecording.h"

namespace truth {

// Who the estimates put first on each side, and after how many cycles (indexes
// 0..10, -1 none; NO_LIMIT cycles for none).
struct SFirstEstimate {
  int tmate = -1, tmate_cycles = 32767;
  int opp = -1, opp_cycles = 32767;
};

// The estimates with what the model holds replaced in steps: the model itself, the
// true ball, the true positions of all 22 players (velocity, body and type as the
// model has them), the true players whole (position, velocity, body, type), and
// everything true; then everything true with the estimates' own margins left out
// (the control radius the record's reach rule uses: the unrounded kickable area of
// the true type, also for a goalie).
enum EInterceptionVariant {
  kVariantModel,
  kVariantTrueBall,
  kVariantTruePositions,
  kVariantTruePlayers,
  kVariantAllTrue,
  kVariantAllTrueRecordReach,
  // One part at a time (the held players only, in the model's order).
  kVariantTrueSelf,
  kVariantTrueTmatePositions,
  kVariantTrueOppPositions,
  kVariantTrueVelocities,
  kVariantTrueBodies,
  kVariantTrueTypes,
  kVariantCount
};
const char* VariantName(int variant);

struct SInterceptionVariants {
  bool computed = false;
  SFirstEstimate estimate[kVariantCount];
};

// Runs the searches the decision runs (the first opponent, then the first teammate
// with the decision's turn tolerance and backward try) for each variant; the world
// model is put back as it was. own_side is the replayed player's side.
SInterceptionVariants EstimateInterceptionVariants(CZorvClassPointers* registry, const STruthStep& step,
                                                   const STruthParams& params, char own_side);

}  // namespace truth
