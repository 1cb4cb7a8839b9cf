// The coach's say model: what it tells our players.
#include "coach/ZorvMessage.h"

#include "coach/ZorvClassPointers.h"
#include "coach/ZorvPlay.h"
#include "frame/ZorvSayBits.h"

CZorvMessage::CZorvMessage(CZorvClassPointers* pClassPointers) : m_pClassPointers(pClassPointers) {
  init_message();
}

CZorvMessage::~CZorvMessage() = default;

void CZorvMessage::init_message() {
  m_strSayMessage[0] = '\0';
}

bool CZorvMessage::make_say_model() {
  // Emptied first, so the text left from the previous call is gone when no type qualifies and the
  // packing is skipped.
  m_strSayMessage[0] = '\0';
  CZorvPlay* play = m_pClassPointers->GetPlayPointer();
  play->UpdateProbablePlayerTypes();
  int types[CZorvSayBits::OPPONENTS];
  bool any = false;
  for (int i = 0; i < CZorvSayBits::OPPONENTS; i++) {
    types[i] = CZorvSayBits::NOT_TOLD;
    _ProbablePlayerTypeInfo* info = play->get_probable_player_type_info(i);
    const int t = info->probable_type;
    // An opponent whose count is still too low keeps its changed flag, so a later call can say it:
    // at a count of 10 it stays NOT_TOLD, at 11 it goes into the message.
    if (info->changed && t >= 0 && t < SERVER_PLAYER_TYPES && info->count[t] > CZorvPlay::COUNT_TO_SAY) {
      types[i] = t;
      info->changed = false;
      any = true;
    }
  }
  return any && CZorvSayBits::make_coach_types_message(types, m_strSayMessage, SAY_MESSAGE_SIZE);
}
