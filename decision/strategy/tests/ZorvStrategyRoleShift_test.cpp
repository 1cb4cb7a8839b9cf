// The role-shift handshake between teammates, their say and hear going through
// the stand-in's game (its say counters, its one message per team and cycle):
// each player is a whole decision of its own (strategy, message model, parser
// and Play), its say the one its own decision sends.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "decision/play/ZorvPlay.h"
#include "decision/positions/tests/ZorvKickSituation_support.h"
#include "decision/strategy/tests/ZorvStrategyRig_support.h"
#include "frame/ZorvStatics.h"
#include "server/ZorvSensorRecords.h"
#include "tools/standin/StandinGame.h"

namespace {

// The team's own strategy file, in team/ beside decision/.
std::string team_strategy_path() {
  std::string path = __FILE__;
  return path.substr(0, path.rfind("/decision/")) + "/team/zorvstrategy.conf";
}

struct Player {
  explicit Player(int unum) : rig(unum) {
    loaded = rig.load_recorded_parameters();
    situation = std::make_unique<KickSituation>(&rig.registry, unum);
    rig.strategy->LoadTeamStrategyFile(team_strategy_path().c_str());
    rig.info->set_player_role_when_defends(rig.strategy->get_player_role_when_defends(unum - 1));
    rig.info->set_player_role_when_attacks(rig.strategy->get_player_role_when_attacks(unum - 1));
  }
  StrategyRig rig;
  bool loaded = false;
  std::unique_ptr<KickSituation> situation;
  int id = -1;                  // the stand-in's client id
  std::vector<int> shifted_at;  // cycles whose decision swapped our slot
  // Per cycle, the teammate our decision attended to (0 none).
  std::map<int, int> attended;
  // The cycles in which we attended to teammate unum.
  std::vector<int> attending(int unum) const {
    std::vector<int> cycles;
    for (const auto& [cycle, partner] : attended) {
      if (partner == unum) {
        cycles.push_back(cycle);
      }
    }
    return cycles;
  }
};

// Per cycle: who asks whom (ShiftWith), and who says its message twice.
struct Script {
  std::map<int, std::vector<std::pair<int, int>>> asks;  // cycle -> (asker unum, partner unum)
  std::set<std::pair<int, int>> double_says;             // (cycle, unum)
};

class Match {
 public:
  Match() : game_(options()) {
    for (int unum = 1; unum <= 3; unum++) {
      players_.push_back(std::make_unique<Player>(unum));
      Player& p = *players_.back();
      EXPECT_TRUE(p.loaded);
      game_.OnListenDatagram(standin::EPort::Player, {0x7f000001, static_cast<uint16_t>(41000 + unum)},
                             "(init Zorv (version 12))", now_);
      for (const standin::SOutgoing& o : game_.outbox()) {
        if (o.client >= 0 && o.text.rfind("(init l " + std::to_string(unum), 0) == 0) {
          p.id = o.client;
        }
      }
      game_.outbox().clear();
    }
  }
  Player& player(int unum) { return *players_[unum - 1]; }

  // Runs cycles 1..last of the script.
  void run(const Script& script, int last) {
    int cycle = 0;
    while (cycle < last) {
      now_ += 1.0;
      game_.Advance(now_);
      std::map<int, std::vector<std::string>> texts;
      bool stepped = false;
      for (const standin::SOutgoing& o : game_.outbox()) {
        texts[o.client].push_back(o.text);
        stepped = stepped || o.text.rfind("(sense_body", 0) == 0;
      }
      game_.outbox().clear();
      if (!stepped) {
        continue;
      }
      cycle++;
      for (auto& p : players_) {
        receive(*p, texts[p->id]);
      }
      for (auto& p : players_) {
        decide(*p, script, cycle);
      }
    }
  }

 private:
  static standin::SGameOptions options() {
    standin::SGameOptions o;
    o.auto_kick_off = false;
    o.client_timeout_ms = 0;
    return o;
  }

  // The receive thread's part: the sense_body's say counter, a teammate's hear,
  // and a model of play_on with the ball far from the three of us.
  void receive(Player& p, const std::vector<std::string>& texts) {
    _SensorInfo parsed = {};
    for (const std::string& t : texts) {
      std::vector<char> buffer(t.begin(), t.end());
      buffer.push_back('\0');
      if (!p.rig.scan->scan_info(buffer.data(), &parsed, p.rig.info->get_our_team_name_with_quotes())) {
        continue;
      }
      if (parsed.kind == SENSOR_SENSE_BODY) {
        const int time = parsed.sense_body.time;
        p.rig.time->set_time(time);
        p.rig.cycles->cycle();
        p.rig.info->set_old_say_counter(p.rig.info->get_say_counter());
        p.rig.info->set_say_counter(parsed.sense_body.counts.say);
        _WorldModel* wm = p.rig.world->get_world_model();
        wm->time = time;
        wm->play_mode_info = {0, CZorvStatics::play_mode_value("play_on")};
        const int own = p.rig.info->get_unum() - 1;
        _PlayerModel& me = wm->tmates[own];
        me.pos = {time, {-3.0 * (own + 1), -30.0}};
        me.vel = {time, {0.0, 0.0}};
        me.body_angle = {time, 0.0};
        me.head_angle = {time, 0.0};
        me.type = {time, PLAYER_TYPE_DEFAULT};
        me.visibility = {time, VISIBILITY_PLAYER_SEEN};
        wm->ball_pos = {time, {40.0, 30.0}};
        wm->ball_vel = {time, {0.0, 0.0}};
        wm->ball_visibility = {time, VISIBILITY_BALL_SEEN};
      } else if (parsed.kind == SENSOR_HEAR && parsed.hear.sender == SENDER_OUR) {
        p.rig.message->make_hear_model(&parsed.hear);
      }
    }
  }

  // The decision's part: the skills' asks, then Play, whose say goes to the
  // stand-in as the player sends it.
  void decide(Player& p, const Script& script, int cycle) {
    CZorvStrategy* s = p.rig.strategy;
    const int own = p.rig.info->get_unum() - 1;
    auto asks = script.asks.find(cycle);
    if (asks != script.asks.end()) {
      for (const auto& [asker, partner] : asks->second) {
        if (asker == own + 1) {
          s->ShiftWith(partner - 1);
        }
      }
    }
    const int slot_before = s->get_slot_of_player(own);
    p.situation->derive_from_world_model();
    CZorvPlay* play = p.rig.registry.GetPlayPointer();
    play->Play();
    if (s->get_slot_of_player(own) != slot_before) {
      p.shifted_at.push_back(cycle);
    }
    const _CommandsArray* commands = play->GetCommandsArray();
    p.attended[cycle] = 0;
    for (int k = 0; k < commands->count; k++) {
      if (commands->commands[k].name == COMMAND_ATTENTION_TO) {
        p.attended[cycle] = commands->commands[k].unum;
      }
      if (commands->commands[k].name != COMMAND_SAY) {
        continue;
      }
      const std::string command = std::string("(say \"") + commands->commands[k].say_text + "\")";
      const int times = script.double_says.count({cycle, own + 1}) != 0 ? 2 : 1;
      for (int n = 0; n < times; n++) {
        game_.OnClientDatagram(p.id, command, now_);
      }
    }
  }

  standin::CStandinGame game_;
  double now_ = 0.0;
  std::vector<std::unique_ptr<Player>> players_;
};

// Players 1 (A) and 2 (B) swap; 3 (C) is the foreign player. A player attends
// to his partner in the cycle after he said his request and in the cycle he
// hears one; an acceptance said brings no attention.
struct Attention {
  int unum;
  int cycle;
  int partner;
  bool attends;
};

TEST(RoleShift, HandshakeThroughTheStandin) {
  struct Case {
    const char* name;
    Script script;
    int cycles;
    std::vector<int> a_shifted, b_shifted, c_shifted;
    bool swapped;  // A and B play each other's slots at the end, on both sides
    std::vector<Attention> attention;
  };
  const Case cases[] = {
      {"a request said once shifts nothing",
       {{{1, {{1, 2}}}}, {}},
       5,
       {},
       {},
       {},
       false,
       {{1, 2, 2, true}, {2, 2, 1, true}, {2, 3, 1, false}}},
      // B answers in cycle 2, A repeats its request in cycle 2: both shift in 3;
      // A's attention ends with the acceptance he hears.
      {"said and answered, both shift",
       {{{1, {{1, 2}}}, {2, {{1, 2}}}}, {}},
       5,
       {3},
       {3},
       {},
       true,
       {{1, 2, 2, true}, {1, 3, 2, false}, {2, 2, 1, true}, {2, 3, 1, false}}},
      {"a second handshake undoes the first",
       {{{1, {{1, 2}}}, {2, {{1, 2}}}, {5, {{1, 2}}}, {6, {{1, 2}}}}, {}},
       9,
       {3, 7},
       {3, 7},
       {},
       false,
       {{1, 6, 2, true}, {1, 7, 2, false}, {2, 6, 1, true}, {2, 7, 1, false}}},
      // C, unanswered, attends to A after each of his requests; A does not.
      {"a foreign request while shifted is ignored",
       {{{1, {{1, 2}}}, {2, {{1, 2}}}, {5, {{3, 1}}}, {6, {{3, 1}}}}, {}},
       9,
       {3},
       {3},
       {},
       true,
       {{3, 6, 1, true}, {3, 7, 1, true}, {1, 6, 3, false}}},
      // A says its repeated request twice: its counter grows by two, so the
      // acceptance it hears in cycle 3 does not shift it, nor end its attention.
      {"a say counter that grew by two shifts nothing",
       {{{1, {{1, 2}}}, {2, {{1, 2}}}}, {{2, 1}}},
       5,
       {},
       {3},
       {},
       false,
       {{1, 3, 2, true}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Match match;
    match.run(c.script, c.cycles);
    Player& a = match.player(1);
    Player& b = match.player(2);
    EXPECT_EQ(a.shifted_at, c.a_shifted);
    EXPECT_EQ(b.shifted_at, c.b_shifted);
    EXPECT_EQ(match.player(3).shifted_at, c.c_shifted);
    for (const Attention& at : c.attention) {
      EXPECT_EQ(match.player(at.unum).attended[at.cycle] == at.partner, at.attends)
          << "player " << at.unum << " in cycle " << at.cycle << " to " << at.partner;
    }
    EXPECT_EQ(a.rig.strategy->get_slot_of_player(0), c.swapped ? 1 : 0);
    EXPECT_EQ(a.rig.strategy->get_slot_of_player(1), c.swapped ? 0 : 1);
    if (std::string(c.name) != "a say counter that grew by two shifts nothing") {
      EXPECT_EQ(b.rig.strategy->get_slot_of_player(0), c.swapped ? 1 : 0);
      EXPECT_EQ(b.rig.strategy->get_slot_of_player(1), c.swapped ? 0 : 1);
    }
    if (c.swapped) {
      EXPECT_EQ(a.rig.strategy->GetShiftRolesStrategy()->partner, 1);
      EXPECT_NE(a.rig.strategy->GetShiftRolesStrategy()->flags & SHIFT_ROLES_SHIFTED, 0u);
      EXPECT_NE(a.rig.strategy->GetShiftRolesStrategy()->flags & SHIFT_ROLES_SHIFTED_REQUESTING, 0u);
      EXPECT_NE(b.rig.strategy->GetShiftRolesStrategy()->flags & SHIFT_ROLES_SHIFTED_ACCEPTING, 0u);
    }
    if (std::string(c.name) == "a second handshake undoes the first") {
      EXPECT_EQ(a.rig.strategy->GetShiftRolesStrategy()->flags, 0);
      EXPECT_EQ(a.rig.strategy->GetShiftRolesStrategy()->partner, UNKNOWN_VALUE);
      EXPECT_EQ(b.rig.strategy->GetShiftRolesStrategy()->flags, 0);
    }
  }
}

// Refusals of the asking side: a partner outside 0..10 or the player itself,
// and another partner while shifted.
TEST(RoleShift, ShiftWithRefusals) {
  StrategyRig rig(4);
  CZorvStrategy* s = rig.strategy;
  EXPECT_FALSE(s->ShiftWith(-1));
  EXPECT_FALSE(s->ShiftWith(11));
  EXPECT_FALSE(s->ShiftWith(3)) << "the player itself";
  EXPECT_EQ(s->GetShiftRolesStrategy()->flags, 0);
  EXPECT_TRUE(s->ShiftWith(6));
  EXPECT_EQ(s->GetShiftRolesStrategy()->partner, 6);
  s->GetShiftRolesStrategy()->flags = SHIFT_ROLES_SHIFTED;
  EXPECT_FALSE(s->ShiftWith(7));
  EXPECT_TRUE(s->ShiftWith(6));
  // Nothing heard in this cycle: no shift.
  EXPECT_FALSE(s->WasRolesShifted());
}

// The teller of a heard request comes from the network: only a teammate other
// than the player itself counts, and only a request heard in this very cycle
// and addressed to this player.
TEST(RoleShift, HeardRequestsFromInvalidTellersAreIgnored) {
  struct Case {
    const char* name;
    int teller;   // uniform number
    int target;   // player index the request is addressed to
    int at_time;  // relative to the current time
    bool taken;
  };
  const Case cases[] = {
      {"a teammate's request to us", 6, 3, 0, true},   {"from ourselves", 4, 3, 0, false},
      {"from uniform number 0", 0, 3, 0, false},       {"from uniform number 12", 12, 3, 0, false},
      {"from a negative number", -32768, 3, 0, false}, {"addressed to another player", 6, 5, 0, false},
      {"heard in the cycle before", 6, 3, -1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StrategyRig rig(4);
    rig.time->set_time(50);
    rig.cycles->cycle();
    _MessageModel* hear = rig.message->get_hear_model();
    hear->parts = MESSAGE_SHIFT_ROLES_PART;
    hear->shift_roles = {50 + c.at_time, rig.cycles->get_current_cycle(), c.teller, 4, c.target};
    EXPECT_FALSE(rig.strategy->WasRolesShifted());
    const _ShiftRolesStrategy* shift = rig.strategy->GetShiftRolesStrategy();
    if (c.taken) {
      EXPECT_EQ(shift->flags, SHIFT_ROLES_ATTEND_PARTNER | SHIFT_ROLES_SAY_ACCEPTANCE);
      EXPECT_EQ(shift->partner, c.teller - 1);
    } else {
      EXPECT_EQ(shift->flags, 0);
      EXPECT_EQ(shift->partner, UNKNOWN_VALUE);
    }
  }
}

// A shifted player whose last message carried only objects still holds, in its
// say model, the acceptance it said cycles before. A new request of its partner
// (to undo the shift) is a request to answer, not the repeat of one it
// accepted: no shift until the handshake is done again.
TEST(RoleShift, AnOldAcceptanceInTheSayModelIsNoAcceptanceOfTheLastCycle) {
  StrategyRig rig(2);
  for (int t : {10, 11, 12}) {
    rig.time->set_time(t);
    rig.cycles->cycle();
  }
  rig.strategy->ShiftRoles(0, 1);
  *rig.strategy->GetShiftRolesStrategy() = {
      static_cast<uint8_t>(SHIFT_ROLES_SHIFTED | SHIFT_ROLES_SHIFTED_ACCEPTING), 0};
  _MessageModel* say = rig.message->get_say_model();
  say->time = 11;
  say->cycle = 0;
  say->parts = MESSAGE_OBJECTS_PART;
  say->shift_roles = {10, 0, 2, 2, 0};
  rig.info->set_say_counter(5);
  rig.info->set_old_say_counter(rig.info->get_say_counter());
  rig.info->set_say_counter(6);
  _MessageModel* hear = rig.message->get_hear_model();
  hear->parts = MESSAGE_SHIFT_ROLES_PART;
  hear->shift_roles = {12, 0, 1, 4, 1};
  EXPECT_FALSE(rig.strategy->WasRolesShifted());
  EXPECT_EQ(rig.strategy->get_slot_of_player(1), 0) << "still shifted";
  const _ShiftRolesStrategy* shift = rig.strategy->GetShiftRolesStrategy();
  EXPECT_NE(shift->flags & SHIFT_ROLES_SAY_ACCEPTANCE, 0u) << "the request is answered";
  EXPECT_NE(shift->flags & SHIFT_ROLES_SHIFTED, 0u);
  EXPECT_EQ(shift->partner, 0);
}

}  // namespace
