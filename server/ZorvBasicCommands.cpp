#include "server/ZorvBasicCommands.h"

CZorvBasicCommands::CZorvBasicCommands(CZorvClassPointers* pClassPointers)
    : m_pClassPointers(pClassPointers) {}

CZorvBasicCommands::~CZorvBasicCommands() = default;
