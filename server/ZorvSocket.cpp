// The player's UDP socket record.
#include "server/ZorvSocket.h"

CZorvSocket::CZorvSocket(CZorvClassPointers* pClassPointers) : m_pClassPointers(pClassPointers), m_Socket() {
  m_Socket.descriptor = -1;
  m_Socket.port_fixed = false;
}

CZorvSocket::~CZorvSocket() = default;
