// The score message file and the positions before a kick-off.
#include "decision/ZorvStrategy.h"

void CZorvStrategy::LoadTeamScoreMessageFile(const char* /*path*/) {}

bool CZorvStrategy::GetSelfHomePositionBeforeKickOff(_Pos* /*target*/, bool /*our_goal*/) const {
  return false;
}

bool CZorvStrategy::score_message_target(const std::vector<_TeamScoreMessage>& /*frames*/, int /*cycle*/,
                                         _Side /*side*/, _Pos* /*target*/) {
  return false;
}
