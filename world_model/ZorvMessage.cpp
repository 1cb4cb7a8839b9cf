#include "world_model/ZorvMessage.h"

CZorvMessage::CZorvMessage(CZorvClassPointers* pClassPointers) : m_pClassPointers(pClassPointers) {}

CZorvMessage::~CZorvMessage() = default;
