/*
 * Keeps the pointer given at construction, which the destructor does not delete, and leaves the
 * records to their in-class initialisers. The loading and table operations have empty bodies, so
 * calling them changes no state.
 */
#include "decision/ZorvStrategy.h"

CZorvStrategy::CZorvStrategy(CZorvClassPointers* pClassPointers) : m_pClassPointers(pClassPointers) {}

CZorvStrategy::~CZorvStrategy() = default;

void CZorvStrategy::LoadTeamStrategyFile(char* /*path*/) {}

void CZorvStrategy::LoadTeamScoreMessageFile(char* /*path*/) {}

void CZorvStrategy::SetDashesDistanceArray() {}

void CZorvStrategy::SetAdditionalCyclesArray(_PlayerType /*reference_type*/) {}

void CZorvStrategy::SetDistanceAverageInOneCycle(int /*dashes*/, int /*groups*/) {}

void CZorvStrategy::SetKickableAreaDifference(_PlayerType /*reference_type*/) {}

void CZorvStrategy::SetOrderOfPenaltyTakers() {}
