// The per-cycle cache's reset and its first-to-the-ball cycle counts.
#include "world_model/ZorvCache.h"

// Resets the cache and turns its two first-to-the-ball records into cycle counts. The constructor
// runs init_cache, which marks both records with KEEP_BALL_NO_PLAYER, and the two count getters
// test that mark before they add anything up.
CZorvCache::CZorvCache(CZorvClassPointers* pClassPointers) : m_pClassPointers(pClassPointers) {
  init_cache();
}

CZorvCache::~CZorvCache() = default;

void CZorvCache::init_cache() {
  m_bActionDoKeepBall = false;
  m_bGoaliePenaltyTaker = false;
  m_dBallSpeedMaxFromKick = 0.0;
  m_dDashPowerMax = 100.0;
  m_iCountOfUnknownOppPlayerTypes = 11;
  m_NextBallPosWithoutKick = {0.0, 0.0};
  m_NextBallSpeedWithoutKick = {0.0, 0.0};
  m_NextSelfPosWithoutDash = {UNKNOWN_VALUE, UNKNOWN_VALUE};
  m_NextSelfSpeedWithoutDash = {0.0, 0.0};
  m_ActionState = static_cast<_ActionState>(2);
  m_StableActionState = static_cast<_ActionState>(2);
  m_FirstOppToKeepBall = {};
  // The empty record has index 0, which is a player's index, so the no-player mark has to be set
  // after it.
  m_FirstOppToKeepBall.index = KEEP_BALL_NO_PLAYER;
  m_FirstTmateToKeepBall = {};
  m_FirstTmateToKeepBall.index = KEEP_BALL_NO_PLAYER;
  m_TmatesToKeepBall.clear();
  m_TmatesToBlockOpp.clear();
  m_OrderOfTmatesNearToBall = {};
  // A stamp of 0 would match a total cycle count of 0, and the first order would be skipped.
  m_OrderOfTmatesNearToBall.computed_at = UNKNOWN_VALUE;
  m_OrderOfOppsNearToBall = {};
  m_OrderOfOppsNearToBall.computed_at = UNKNOWN_VALUE;
}

int CZorvCache::get_first_tmate_to_keep_ball_cycles() const {
  // Without this test an empty record would give 0 + 0 cycles, as if the ball were reached at
  // once. A record with 4 dash cycles and 1 turn cycle gives 5.
  if (m_FirstTmateToKeepBall.index == KEEP_BALL_NO_PLAYER) {
    return NO_LIMIT_VALUE;
  }
  return m_FirstTmateToKeepBall.dash_cycles + m_FirstTmateToKeepBall.turn_cycles;
}

int CZorvCache::get_first_opp_to_keep_ball_cycles() const {
  if (m_FirstOppToKeepBall.index == KEEP_BALL_NO_PLAYER) {
    return NO_LIMIT_VALUE;
  }
  return m_FirstOppToKeepBall.dash_cycles + m_FirstOppToKeepBall.turn_cycles;
}
