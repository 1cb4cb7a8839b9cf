#include "server/ZorvSocket.h"

CZorvSocket::CZorvSocket(CZorvClassPointers* pClassPointers) : m_pClassPointers(pClassPointers) {}

CZorvSocket::~CZorvSocket() = default;
