#include "decision/ZorvPlay.h"

CZorvPlay::CZorvPlay(CZorvClassPointers* pClassPointers) : m_pClassPointers(pClassPointers) {}

CZorvPlay::~CZorvPlay() = default;
