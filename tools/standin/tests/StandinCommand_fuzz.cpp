// Fuzzes what clients may send the stand-in: the command parsers, the init parser, the
// script, record line and summary readers, and a game that gets the data from a player, an
// online coach and a stranger at both well-known ports.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "tools/standin/StandinCommand.h"
#include "tools/standin/StandinGame.h"
#include "tools/standin/StandinRecorder.h"
#include "tools/standin/StandinScript.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  for (bool coach : {false, true}) {
    std::string_view rest = text;
    standin::SCommand cmd;
    for (int i = 0; i < 10000 && standin::ParseCommand(rest, coach, &cmd) == standin::EParse::Ok; ++i) {
    }
    standin::SInitCommand init;
    (void)standin::ParseInitCommand(text, coach, &init);
  }
  standin::SScriptEvent e;
  bool skip = false;
  (void)standin::ParseScriptLine(text, &e, &skip);
  standin::SRecordLine r;
  (void)standin::ParseRecordLine(text, &r);
  standin::SMatchSummary summary;
  (void)standin::ParseSummary(text, &summary);

  standin::SGameOptions o;
  o.auto_kick_off = false;
  standin::CStandinGame game(o);
  standin::SEndpoint p{0x7f000001, 1000};
  standin::SEndpoint c{0x7f000001, 1001};
  standin::SEndpoint s{0x7f000001, 1002};
  game.OnListenDatagram(standin::EPort::Player, p, std::string_view("(init Zorv (version 12.10))\0", 28), 0);
  game.OnListenDatagram(standin::EPort::Coach, c, std::string_view("(init Zorv (version 12.10))\0", 28), 0);
  game.OnClientDatagram(0, text, 1);
  game.OnClientDatagram(standin::kCoachIdBase, text, 1);
  game.OnListenDatagram(standin::EPort::Player, s, text, 2);
  game.OnListenDatagram(standin::EPort::Coach, s, text, 2);
  game.Advance(250);
  game.OnClientDatagram(0, text, 251);
  game.KickOff();
  game.Advance(400);
  game.outbox().clear();
  return 0;
}
