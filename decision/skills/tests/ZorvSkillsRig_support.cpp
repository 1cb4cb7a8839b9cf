#include "decision/skills/tests/ZorvSkillsRig_support.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "decision/strategy/ZorvStrategy.h"
#include "frame/ZorvCyclesInfo.h"
#include "frame/ZorvMain.h"
#include "frame/ZorvStatics.h"
#include "frame/ZorvTime.h"
#include "server/ZorvBasicCommands.h"
#include "server/ZorvCommandsList.h"
#include "server/ZorvParameters.h"
#include "server/ZorvPlayMode.h"
#include "tests/ZorvPlayerRun_support.h"
#include "tools/standin/StandinCommand.h"
#include "tools/standin/StandinParams.h"
#include "world_model/ZorvCache.h"
#include "world_model/ZorvInfo.h"
#include "world_model/ZorvWorldModel.h"

namespace {

// The readers take a writable char*, so each gets its own copy of the constant text, alive only
// for the call.
void parse(int (CZorvParameters::*read)(char*), CZorvParameters* params, const char* text) {
  std::string copy(text);
  (params->*read)(copy.data());
}

// Here t is the absolute time of the sighting; callers with an age subtract it first. Angles and
// stamina are left as they were.
void seen_player(_PlayerModel* m, _Pos pos, _Pos vel, _PlayerType type, int t) {
  m->visibility = {t, VISIBILITY_PLAYER_SEEN};
  m->pos = {t, pos};
  m->vel = {t, vel};
  m->type = {t, type};
}

}  // namespace

void prepare_team_strategy(CZorvClassPointers* registry, int unum) {
  CZorvStrategy* strategy = registry->GetStrategyPointer();
  strategy->SetDashesDistanceArray();
  strategy->SetAdditionalCyclesArray(0);
  strategy->SetDistanceAverageInOneCycle(3, 1);
  strategy->SetKickableAreaDifference(0);
  // The team's own strategy file, in team/ beside decision/.
  std::string path = __FILE__;
  // The last "/decision/" is cut, so a folder of that name higher up does no harm:
  // /x/decision/skills/tests/F.cpp gives /x/team/zorvstrategy.conf. __FILE__ must contain that
  // part with forward slashes.
  path = path.substr(0, path.rfind("/decision/")) + "/team/zorvstrategy.conf";
  strategy->LoadTeamStrategyFile(path.c_str());
  CZorvInfo* info = registry->GetInfoPointer();
  info->set_unum(unum);
  // Numbers start at 1 and strategy slots at 0: number 7 reads slot 6. The strategy file has to be
  // loaded by now.
  info->set_player_role_when_defends(strategy->get_player_role_when_defends(unum - 1));
  info->set_player_role_when_attacks(strategy->get_player_role_when_attacks(unum - 1));
}

SkillsRig::SkillsRig(int unum, int time) : m_iUnum(unum), m_iTime(time) {
  prepare_player_without_server();
  hold_player_clock_still();
  m_pRegistry = CZorvMain::m_pClassPointers;
  CZorvParameters* params = m_pRegistry->GetParametersPointer();
  parse(&CZorvParameters::GetServerParameters, params, standin::kServerParamText);
  parse(&CZorvParameters::GetPlayerParameters, params, standin::kPlayerParamText);
  for (int k = 0; k < standin::kPlayerTypeCount; k++) {
    std::string copy(standin::kPlayerTypeTexts[k]);
    params->GetPlayerTypeParameters(copy.data(), k);
  }
  prepare_team_strategy(m_pRegistry, unum);
  m_pRegistry->GetTimePointer()->set_time(time);
  m_pRegistry->GetCyclesInfoPointer()->cycle();
  // The world model's time must equal the time object's and m_iTime; next_cycle() moves all three
  // together.
  wm()->time = time;
  wm()->cycle = 0;
  set_play_mode("play_on");
}

SkillsRig::~SkillsRig() {
  CZorvMain::ExitZorvPlayer();
}

_WorldModel* SkillsRig::wm() const {
  return m_pRegistry->GetWorldModelPointer()->get_world_model();
}

void SkillsRig::set_self(_Pos pos, _Pos vel, double body, double neck, double stamina, _PlayerType type) {
  _PlayerModel* me = &wm()->tmates[self()];
  seen_player(me, pos, vel, type, m_iTime);
  me->body_angle = {m_iTime, body};
  me->head_angle = {m_iTime, neck};
  me->stamina = {m_iTime, stamina};
  CZorvInfo* info = m_pRegistry->GetInfoPointer();
  info->set_pos(pos);
  info->set_speed(vel);
  // The speed value is the length of the velocity: {0.3, 0.4} gives 0.5.
  info->set_speed_value(std::hypot(vel.x, vel.y));
  info->set_body_angle(body);
  info->set_head_angle(neck);
  info->set_stamina(stamina);
  info->set_player_type(type);
}

// An age only changes the stamps: at time 100 with seen = 3 the records say 97, while the position
// is stored as given, not rolled forward.
void SkillsRig::set_ball(_Pos pos, _Pos vel, int seen) {
  wm()->ball_visibility = {m_iTime - seen, VISIBILITY_BALL_SEEN};
  wm()->ball_view_cone = {m_iTime - seen, VIEW_CONE_INSIDE};  // in the player's own see
  wm()->ball_pos = {m_iTime - seen, pos};
  wm()->ball_vel = {m_iTime - seen, vel};
  m_pRegistry->GetInfoPointer()->set_ball_pos(pos);
  m_pRegistry->GetInfoPointer()->set_ball_speed(vel);
}

void SkillsRig::set_opp(int i, _Pos pos, _PlayerType type, int seen, _Pos vel) {
  seen_player(&wm()->opps[i], pos, vel, type, m_iTime - seen);
}

// Passing i equal to self() overwrites the position, velocity and type that set_self() wrote in
// the world model.
void SkillsRig::set_tmate(int i, _Pos pos, _PlayerType type, int seen) {
  seen_player(&wm()->tmates[i], pos, {0.0, 0.0}, type, m_iTime - seen);
}

void SkillsRig::lose_opp(int i, int lost_since) {
  // Only the visibility changes; position, velocity and type keep their values and older stamps.
  wm()->opps[i].visibility = {m_iTime - lost_since, VISIBILITY_LOST};
}

void SkillsRig::order_players() {
  CZorvCache* cache = m_pRegistry->GetCachePointer();
  // Stamps far in the past keep an earlier order from passing as current, so a test can move
  // players and reorder within one cycle.
  cache->get_order_of_tmates_near_to_ball()->computed_at = -32768;
  cache->get_order_of_opps_near_to_ball()->computed_at = -32768;
  cache->set_order_of_tmates_near_to_ball();
  cache->set_order_of_opps_near_to_ball();
}

void SkillsRig::search_keep_ball() {
  CZorvCache* cache = m_pRegistry->GetCachePointer();
  CZorvInfo* info = m_pRegistry->GetInfoPointer();
  // The opponent comes first because its cycles, read back from the cache, are an argument of both
  // teammate searches below.
  info->get_first_opp_to_keep_ball(cache->get_first_opp_to_keep_ball(), 0.0, 0, 0);
  info->get_first_tmate_to_keep_ball(cache->get_first_tmate_to_keep_ball(), 0.0,
                                     CZorvStatics::MAX_BACKWARD_CYCLES,
                                     cache->get_first_opp_to_keep_ball_cycles());
  info->get_tmates_to_keep_ball(cache->get_tmates_to_keep_ball(), 0.0, CZorvStatics::MAX_BACKWARD_CYCLES,
                                cache->get_first_opp_to_keep_ball_cycles(), 32767);
}

void SkillsRig::next_cycle() {
  m_iTime++;
  m_pRegistry->GetTimePointer()->set_time(m_iTime);
  wm()->time = m_iTime;
}

void SkillsRig::turn_then_next_cycle(double moment) {
  CZorvCommandsList* list = m_pRegistry->GetCommandsListPointer();
  CZorvCyclesInfo* cycles = m_pRegistry->GetCyclesInfoPointer();
  if (moment != 0.0) {
    list->Turn(moment);
    // Sent before the clock moves, so the turn belongs to the cycle that is ending.
    list->Send_Commands(cycles->get_current_time(), cycles->get_current_cycle());
  }
  next_cycle();
  cycles->cycle();
}

FieldPlayer::FieldPlayer(SkillsRig* rig, _Pos pos, double body, double stamina, int type) : m_pRig(rig) {
  m_Field.Enter(0, 0, rig->self() + 1, type == 18);
  // Type 18 marks the goalie on the rig's side; the field holds a goalie flag with type 0 instead,
  // and sync() turns it back into 18.
  m_Field.SetType(0, type == 18 ? 0 : type);
  // Comes before the assignment of p.stamina, so that the caller's value stands.
  m_Field.RestoreStamina(0);
  standin::SFieldPlayer& p = m_Field.player(0);
  p.pos = {pos.x, pos.y};
  p.body = body;
  p.stamina = stamina;
  m_Field.PlaceBall(0.0, -60.0);  // out of everybody's way
  sync();
}

// Only the player is copied. The rig's ball stays where set_ball() put it, whatever the field's
// ball does.
void FieldPlayer::sync() {
  const standin::SFieldPlayer& p = m_Field.player(0);
  const int type = p.goalie ? 18 : p.type;
  m_pRig->set_self({p.pos.x, p.pos.y}, {p.vel.x, p.vel.y}, p.body, p.neck, p.stamina, type);
}

double FieldPlayer::play(const _CommandsArray& commands) {
  standin::SFieldPlayer& p = m_Field.player(0);
  CZorvBasicCommands* texts = m_pRig->registry()->GetBasicCommandsPointer();
  for (int i = 0; i < commands.count; i++) {
    const _Command& c = commands.commands[i];
    // Each body and neck command as the player sends it: our text, read by the
    // stand-in's parser and played by its field.
    const char* text = nullptr;
    if (c.name == COMMAND_DASH) {
      text = texts->get_formated_com_dash(c.power);
    } else if (c.name == COMMAND_TURN) {
      text = texts->get_formated_com_turn(c.dir);
    } else if (c.name == COMMAND_TURN_NECK) {
      text = texts->get_formated_com_turn_neck(c.dir);
    } else if (c.name == COMMAND_KICK) {
      text = texts->get_formated_com_kick(c.power, c.dir);
    } else if (c.name == COMMAND_CATCH) {
      text = texts->get_formated_com_catch(c.dir);
    } else if (c.name == COMMAND_TACKLE) {
      text = texts->get_formated_com_tackle(c.dir);
    } else if (c.name == COMMAND_MOVE) {
      text = texts->get_formated_com_move(c.x, c.y);
    }
    // A command with no branch above, such as COMMAND_UNKNOWN, is neither recorded nor played.
    if (text == nullptr) {
      continue;
    }
    m_Sent.emplace_back(text);
    // The view points into the stored string and holds until the next emplace_back.
    std::string_view rest = m_Sent.back();
    standin::SCommand parsed;
    // ASSERT_EQ needs a void function, so a failed parse is reported here and the loop goes on.
    EXPECT_EQ(standin::ParseCommand(rest, false, &parsed), standin::EParse::Ok) << m_Sent.back();
    switch (parsed.kind) {
      case standin::ECommand::Dash:
        m_Field.Dash(0, parsed.a, parsed.has_b ? parsed.b : 0.0);
        break;
      case standin::ECommand::Turn:
        m_Field.Turn(0, parsed.a);
        break;
      case standin::ECommand::TurnNeck:
        m_Field.TurnNeck(0, parsed.a);
        break;
      case standin::ECommand::Kick:
        m_Field.Kick(0, parsed.a, parsed.b);
        break;
      case standin::ECommand::Catch:
        m_Field.Catch(0, parsed.a);
        break;
      case standin::ECommand::Tackle:
        m_Field.Tackle(0, parsed.a);
        break;
      case standin::ECommand::Move:
        m_Field.Move(0, parsed.a, parsed.b);  // our side is the left one: no mirroring
        break;
      default:
        break;
    }
  }
  // p refers to the field's live player, so the value must be taken before the step changes it.
  const double after = p.stamina;
  m_Field.Step(true, false);
  m_Field.UpdateStamina();
  // The clock moves before sync(), so commands played at time 100 give a record stamped 101.
  m_pRig->next_cycle();
  sync();
  return after;
}

_CommandsArray empty_commands() {
  _CommandsArray a = {};
  // The whole capacity is named, while count stays 0, so play() runs nothing until a skill
  // appends.
  for (_Command& c : a.commands) {
    c.name = COMMAND_UNKNOWN;
  }
  return a;
}

void SkillsRig::set_play_mode(const char* name) {
  CZorvPlayMode* modes = m_pRegistry->GetPlayModePointer();
  // One record goes to both places, so mode and start time agree; setting the same mode again
  // restarts its time.
  const _PlayModeInfo info = {m_iTime, modes->get_play_mode(name)};
  modes->set_play_mode_info(info);
  wm()->play_mode_info = info;
}
