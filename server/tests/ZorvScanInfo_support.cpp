#include "server/tests/ZorvScanInfo_support.h"

ParserRig::ParserRig(int iInitSide, int iUnum, const char* pTeam) {
  registry.SetParametersPointer(&parameters);
  registry.SetInfoPointer(&info);
  registry.SetScoreInfoPointer(&score);
  registry.SetScanInfoPointer(&scan);
  registry.SetWorldModelPointer(&world_model);
  world_model.init_world_model();
  info.set_init_side(iInitSide);
  info.set_unum(iUnum);
  info.set_our_team_name(pTeam);
  info.set_our_team_name_with_quotes(pTeam);
  info.set_opp_team_name("Zorv_Opponent");
}

std::string message_kind(const std::string& message) {
  if (message.empty() || message[0] != '(')
    return "";
  size_t end = message.find_first_of(" )", 1);
  return message.substr(1, end == std::string::npos ? std::string::npos : end - 1);
}
