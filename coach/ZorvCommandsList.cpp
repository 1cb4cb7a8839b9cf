// The coach's command queue: each command formatted and sent in a datagram of its own.
#include "coach/ZorvCommandsList.h"

#include "coach/ZorvBasicCommands.h"
#include "coach/ZorvClassPointers.h"

// Passes each command on to the CZorvBasicCommands object in the registry and returns its result
// unchanged. That object is looked up at each call, so it must be registered before the first
// command, not before this constructor runs.
CZorvCommandsList::CZorvCommandsList(CZorvClassPointers* pClassPointers) : m_pClassPointers(pClassPointers) {}

CZorvCommandsList::~CZorvCommandsList() = default;

// Blocks until a reply comes or the silence limit runs out. It comes before the other commands,
// which use the connection it stores.
int CZorvCommandsList::Init_Online_Coach(const char* team_name, double version) {
  return m_pClassPointers->GetBasicCommandsPointer()->send_com_init_online_coach(team_name, version);
}

bool CZorvCommandsList::Say(const char* text) {
  return m_pClassPointers->GetBasicCommandsPointer()->send_com_say(text);
}

bool CZorvCommandsList::Eye(const char* mode) {
  return m_pClassPointers->GetBasicCommandsPointer()->send_com_eye(mode);
}

bool CZorvCommandsList::Team_Graphic(int column, int row, const char* tile) {
  return m_pClassPointers->GetBasicCommandsPointer()->send_com_team_graphic(column, row, tile);
}

bool CZorvCommandsList::Change_Player_Type(int unum, int type) {
  return m_pClassPointers->GetBasicCommandsPointer()->send_com_change_player_type(unum, type);
}

bool CZorvCommandsList::Bye() {
  return m_pClassPointers->GetBasicCommandsPointer()->send_com_bye();
}
