// The three parameter parsers and the reception's validation, fed one
// datagram as every block.
#include <cmath>

#include "server/tests/ZorvScanInfoFuzz.h"
#include "tests/ZorvPlayerObjects_support.h"

namespace {

struct OneDatagram {
  const char* text;
  int left;  // how many more times it is handed out
  static bool receive(void* pContext, char* pBuffer, int iSize) {
    auto* d = static_cast<OneDatagram*>(pContext);
    if (d->left <= 0)
      return false;
    --d->left;
    std::strncpy(pBuffer, d->text, static_cast<size_t>(iSize));
    pBuffer[iSize] = '\0';
    return true;
  }
  static void pause(void*) {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t iSize) {
  static char strMessage[FUZZ_MESSAGE_SIZE + 1];
  static char strCopy[FUZZ_MESSAGE_SIZE + 1];
  if (!fuzz_message(pData, iSize, strMessage))
    return 0;
  static CZorvPlayerObjects* pObjects = new CZorvPlayerObjects();
  static CZorvParameters* pParameters = pObjects->registry().GetParametersPointer();
  pParameters->SetDefaultParameters();
  std::memcpy(strCopy, strMessage, iSize + 1);
  pParameters->GetServerParameters(strCopy);
  std::memcpy(strCopy, strMessage, iSize + 1);
  pParameters->GetPlayerParameters(strCopy);
  std::memcpy(strCopy, strMessage, iSize + 1);
  pParameters->GetPlayerTypeParameters(strCopy, static_cast<int>(iSize % 18));
  // Values that later code divides by or loops on stay usable.
  fuzz_check(pParameters->get_simulation_step() > 0 && pParameters->get_send_step() > 0);
  fuzz_check(pParameters->get_ball_decay() < 1 && std::isfinite(pParameters->get_ball_decay()));
  for (int t = 0; t < 20; ++t)
    fuzz_check(pParameters->get_h_player_decay(t) < 1);

  CZorvPlayerObjects fresh;
  CZorvParameters& received = *fresh.registry().GetParametersPointer();
  OneDatagram source = {strMessage, 20};
  received.GetParameters({&OneDatagram::receive, &OneDatagram::pause, &source});
  return 0;
}
