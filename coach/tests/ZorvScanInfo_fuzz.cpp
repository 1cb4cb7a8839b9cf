// The coach's receive path on arbitrary datagrams: acknowledgements, the
// global view, hear and change_player_type, then the world model and Play.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "coach/ZorvClassPointers.h"
#include "coach/ZorvInfo.h"
#include "coach/ZorvMain.h"
#include "coach/ZorvPlay.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static CZorvClassPointers* p = [] {
    std::freopen("/dev/null", "w", stdout);
    CZorvMain::InitZorvCoachClasses();
    CZorvClassPointers* pointers = CZorvMain::m_pClassPointers;
    pointers->GetInfoPointer()->set_our_team_name_with_quotes("Zorv");
    pointers->GetInfoPointer()->set_opp_team_name("Zorv_Opponent");
    return pointers;
  }();
  if (size > 4096) {
    return 0;
  }
  std::vector<char> text(data, data + size);
  text.push_back('\0');
  CZorvPlay* play = p->GetPlayPointer();
  if (play->ReceiveMessage(text.data())) {
    play->CloseCycle();
    play->Play();
  }
  return 0;
}
