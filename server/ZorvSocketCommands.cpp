#include "server/ZorvSocketCommands.h"

CZorvSocketCommands::CZorvSocketCommands(CZorvClassPointers* pClassPointers)
    : m_pClassPointers(pClassPointers) {}

CZorvSocketCommands::~CZorvSocketCommands() = default;
