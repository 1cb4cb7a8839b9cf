// Test helper: the skills' objects with a hand-written world model and a noise-free field.
#pragma once

// The player's objects for the skills' and position calculations' tests: the
// stand-in's parameters, a world model written by hand, and a noise-free field
// of the stand-in that plays the commands a skill appends.

#include <string>
#include <vector>

#include "frame/ZorvClassPointers.h"
#include "frame/ZorvTypes.h"
#include "tools/standin/StandinField.h"
#include "world_model/ZorvWorldModelRecords.h"

class SkillsRig {
 public:
  // The objects as the start-up leaves them, with the stand-in's parameters and
  // the team's strategy file; we are number unum of the left side at server
  // time `time`, with the roles of our strategy slot, in play_on.
  explicit SkillsRig(int unum = 7, int time = 100);
  ~SkillsRig();
  SkillsRig(const SkillsRig&) = delete;
  SkillsRig& operator=(const SkillsRig&) = delete;

  CZorvClassPointers* registry() const { return m_pRegistry; }
  _WorldModel* wm() const;
  int time() const { return m_iTime; }
  int self() const { return m_iUnum - 1; }

  // Writes our own record (seen this cycle) and the agent store's copy.
  void set_self(_Pos pos, _Pos vel, double body, double neck = 0.0, double stamina = 8000.0,
                _PlayerType type = 0);
  void set_ball(_Pos pos, _Pos vel = {0.0, 0.0}, int seen = 0);  // seen: cycles ago, in our own see
  // Opponent or teammate index i (0..10), seen `seen` cycles ago (visibility 1).
  void set_opp(int i, _Pos pos, _PlayerType type = 0, int seen = 0, _Pos vel = {0.0, 0.0});
  void set_tmate(int i, _Pos pos, _PlayerType type = 0, int seen = 0);
  void lose_opp(int i, int lost_since);  // visibility 5 since that many cycles
  // The play mode by name (our side is the left one), from now.
  void set_play_mode(const char* name);
  // The cache's orders of players by distance to the ball, for this cycle.
  void order_players();
  // The cache's first opponent and teammate to keep the ball, and the teammates who
  // can keep it, as the decision's preparation searches them.
  void search_keep_ball();
  // The next cycle: time + 1 (records keep their times).
  void next_cycle();
  // A turn of that moment queued and sent in this cycle (none for 0), then the
  // next cycle with the cycle bookkeeping stepped: the turn is the last cycle's.
  void turn_then_next_cycle(double moment);

 private:
  CZorvClassPointers* m_pRegistry = nullptr;
  int m_iUnum;
  int m_iTime;
};

// One player of ours on the stand-in's field, driven by the commands of a skill.
class FieldPlayer {
 public:
  FieldPlayer(SkillsRig* rig, _Pos pos, double body, double stamina, int type);

  // The field player's state into the rig's world model and agent store.
  void sync();
  // Plays the array's body and neck commands (dash, turn, turn_neck, kick,
  // catch, tackle, move) as the player sends them: the text of each, read by
  // the stand-in's parser, played by its field (a backward dash is
  // "(dash P 180)"). Then steps the field once. Returns the stamina right
  // after the commands (before the step's recovery).
  double play(const _CommandsArray& commands);
  const standin::SFieldPlayer& player() const { return m_Field.player(0); }
  standin::CStandinField& field() { return m_Field; }
  // Every text played so far, in order.
  const std::vector<std::string>& sent() const { return m_Sent; }

 private:
  SkillsRig* m_pRig;
  standin::CStandinField m_Field;
  std::vector<std::string> m_Sent;
};

// The start-up's per-type tables (the parameters already in), the team's own
// strategy file and the roles of number unum, as the player prepares them.
void prepare_team_strategy(CZorvClassPointers* registry, int unum);

// A command array with every slot named "Unknown".
_CommandsArray empty_commands();
