// The team strategy (CZorvStrategy): its records, files, formation, roles, score message and dash tables.
#pragma once

#include <cstdint>
#include <vector>

#include "frame/ZorvStatics.h"
#include "frame/ZorvTypes.h"

class CZorvClassPointers;

// The last ball touch: written by the world model's cycle step, the hear model
// and the decision.
struct _LastKicker {
  int time;         // server time of the touch, UNKNOWN_VALUE none
  int cycle;        // sub-cycle of stopped time, UNKNOWN_VALUE none
  _WhichTeam team;  // 0 ours, 1 opponents, 2 undecided
  int index;        // player index 0..10, UNKNOWN_VALUE none
};

// The opponent this player presses, kept across cycles by the pressing decisions.
struct _PressingStrategy {
  bool active;
  int target;  // opponent index 0..10, UNKNOWN_VALUE none
};

// The opponent whose passes this player blocks, kept across cycles.
struct _BlockingPassesStrategy {
  bool active;
  int target;  // opponent index 0..10, UNKNOWN_VALUE none
};

// The role-shift handshake between two teammates; flags holds the SHIFT_ROLES_
// bits of frame/ZorvTypes.h.
struct _ShiftRolesStrategy {
  uint8_t flags;
  int partner;  // player index 0..10, UNKNOWN_VALUE none
};

// An opponent's player type as our online coach told it.
struct _OppPlayerTypeFromCoach {
  bool received;     // told and not yet taken into the world model
  int time;          // server time of the hear, UNKNOWN_VALUE none
  _PlayerType type;  // 19 not yet known
};

// One frame of the picture after our goal that holds this player's letter.
struct _TeamScoreMessage {
  int frame_id;
  int frame_cycles;       // stopped-time cycles the frame is shown
  int row_length;         // characters of the row word that holds the letter
  int rows_in_frame;      // the row's 1-based number, then one more per later row of the frame
  double frame_offset_x;  // metres: x of column 0
  double frame_offset_y;  // metres: y of row 0
  double cell_width;      // metres per column
  double cell_height;     // metres per row
  double column;          // 0-based position of the letter in its row word
  double row;             // 0-based row line within the frame
};

// The nine formation limits of one strategy slot for one state (attack or
// defence), as written in the file: field fractions (x 0 our goal line, 1 the
// opponents'; y 0 the top touch line, 1 the bottom one). Each is the slot's
// fraction when the ball is at that edge or third boundary; x_influence_for_y is
// the fraction of the pitch width added to y per pitch length the ball advances.
struct _FormationLimits {
  double x_influence_for_y;
  double x_min_limit;
  double x_left_third;
  double x_right_third;
  double x_max_limit;
  double y_min_limit;
  double y_top_third;
  double y_bottom_third;
  double y_max_limit;
};

// The team strategy: the team strategy file (formation, roles, pressing regions
// and limits per slot, offside trap, kick-off kicker), the records that several
// threads share across cycles, the role shifts, the penalty order, the picture
// after our goal and the per-player-type dash tables.
//
// The file data are written once on the main thread before the other threads
// start and afterwards change only by role shifts on the decision thread; the
// dash tables are filled once after the parameters arrive and only read after.
class CZorvStrategy {
 public:
  static constexpr int PLAYERS = 11;
  // Keys of a complete player block.
  static constexpr int BLOCK_KEYS = 23;
  // The diagonal of the pitch with its 5 m margin, sqrt(115² + 78²): a dash
  // table ends with its first entry at or beyond it.
  static constexpr double DASH_TABLE_DISTANCE = CZorvStatics::PITCH_DIST_MAX_WITH_MARK;
  // A dash table never holds more entries than this, whatever the parameters.
  static constexpr int DASH_TABLE_MAX_ENTRIES = 1000;
  static constexpr int SECURE_PASSING_MAP_X = 106;
  static constexpr int SECURE_PASSING_MAP_Y = 35;
  static constexpr int SYSTEM_OF_PLAY_SIZE = 23;  // 22 characters and the NUL
  // Role line masks.
  static constexpr _PlayerRole DEFENDERS_ROLES = ROLE_LSB | ROLE_LB | ROLE_CB | ROLE_SW | ROLE_RB | ROLE_RSB;
  static constexpr _PlayerRole DEFENDERS_ROLES_WITHOUT_SWEEPER = DEFENDERS_ROLES & ~ROLE_SW;
  static constexpr _PlayerRole MIDFIELDERS_ROLES = ROLE_LSM | ROLE_LM | ROLE_CM | ROLE_RM | ROLE_RSM;
  static constexpr _PlayerRole OFFENDERS_ROLES = ROLE_LF | ROLE_CF | ROLE_RF;

  explicit CZorvStrategy(CZorvClassPointers* pClassPointers);
  virtual ~CZorvStrategy();

  // ---- Records, construction and accessors (decision/strategy/ZorvStrategy.cpp) ----
  // The records shared across cycles to their initial values, no block received,
  // the coach's types not yet known, and the secure passing map. Also sets the
  // members a file may leave unset: identity slots, Unknown roles, zero limits
  // and regions, no offside trap, no kick-off kicker, identity penalty order.
  void init_strategy();

  bool GetPlayerMustOnlyPass() const { return m_bMustOnlyPass; }
  bool SetPlayerMustOnlyPass(bool value) { return m_bMustOnlyPass = value; }
  bool get_offside_trap() const { return m_bOffsideTrap; }
  // The player index that takes our kick-offs, through the role shifts; UNKNOWN_VALUE
  // when the file named no kicker 1..11.
  int get_kick_off_kicker_number() const;
  // Player index i is 0..10; any other index reads nothing: Unknown role, false,
  // 0, UNKNOWN_REGION.
  _PlayerRole get_player_role_when_defends(int i) const;
  _PlayerRole get_player_role_when_attacks(int i) const;
  double get_x_max_limit_when_blocks(int i) const;  // a field fraction of x
  bool get_player_strategy_received(int i) const;
  // In metres.
  _Region GetBallPressingRegion(int i) const;
  _Region GetPlayerPressingRegion(int i) const;
  _LastKicker* GetLastKicker() { return &m_LastKicker; }
  _PressingStrategy* GetPressingStrategy() { return &m_PressingStrategy; }
  _BlockingPassesStrategy* GetBlockingPassesStrategy() { return &m_BlockingPassesStrategy; }
  _ShiftRolesStrategy* GetShiftRolesStrategy() { return &m_ShiftRolesStrategy; }
  // The coach's type of opponent index 0..10, in place; null for any other index.
  _OppPlayerTypeFromCoach* GetOppPlayerTypeFromCoach(int index) {
    return index >= 0 && index < PLAYERS ? &m_OppPlayerTypesFromCoach[index] : nullptr;
  }
  const char* get_system_of_play_when_defends() const { return m_strSystemOfPlayWhenDefends; }
  const char* get_system_of_play_when_attacks() const { return m_strSystemOfPlayWhenAttacks; }
  // The slot player index i plays now; -1 for an index outside 0..10.
  int get_slot_of_player(int i) const { return i >= 0 && i < PLAYERS ? m_iSlotOfPlayer[i] : -1; }
  // The limits of the slot of player i (zero limits outside 0..10).
  _FormationLimits get_limits_when_attacks(int i) const;
  _FormationLimits get_limits_when_defends(int i) const;
  static _PlayerRole get_defenders_roles(bool with_sweeper) {
    return with_sweeper ? DEFENDERS_ROLES : DEFENDERS_ROLES_WITHOUT_SWEEPER;
  }
  static _PlayerRole get_midfielders_roles() { return MIDFIELDERS_ROLES; }
  static _PlayerRole get_offenders_roles() { return OFFENDERS_ROLES; }
  // The role bit of a name of the role table (exact comparison), ROLE_UNKNOWN when none.
  static _PlayerRole GetPlayerRole(const char* name);
  // The name of a role bit, "Unknown" when none.
  static const char* GetPlayerRole(_PlayerRole role);
  // ---- end of records and accessors ----

  // ---- Team strategy file (decision/strategy/ZorvStrategyFile.cpp) ----
  // Reads a team strategy file; a missing file leaves everything as it was.
  // Lines longer than the 256-byte line buffer are discarded whole; words are
  // cut to their buffers; a number that is not finite is refused, and so is
  // what no formation means (a weight beyond 0..1, a region inside out, a
  // second GK, a second block for one player, a key after blanks), each named
  // with its line and what is kept.
  void LoadTeamStrategyFile(const char* path);
  // ---- end of team strategy file ----

  // ---- Formation, roles, role shifts, penalty order (decision/strategy/ZorvStrategyFormation.cpp) ----
  // The formation position of player i for a ball position, from the limits of
  // its slot; (UNKNOWN_VALUE, UNKNOWN_VALUE) for an index outside 0..10.
  _Pos GetTmatePositionWhenAttacks(_Pos ball, int i) const;
  _Pos GetTmatePositionWhenDefends(_Pos ball, int i) const;
  // The same on given limits: bands from the ball as given, interpolation from
  // the ball clamped to the pitch; the result is not clamped.
  static _Pos formation_position(const _FormationLimits& limits, _Pos ball);
  // An evenly spread position of the player's role line; UNKNOWN_VALUE parts where no
  // rule applies. State 0 uses the attacking roles, any other the defending ones.
  _Pos GetEquilibratedTmatePosition(int i, _ActionState state) const;
  int get_defenders_count(_ActionState state) const;
  int get_midfielders_count(_ActionState state) const;
  int get_offenders_count(_ActionState state) const;
  void InitPlayersRoles();
  // Swaps the slots of players a and b (nothing for an index outside 0..10).
  void ShiftRoles(int a, int b);
  // Asks the partner to shift roles; false when already shifted with another.
  bool ShiftWith(int partner);
  // True in the cycle in which this player's roles were shifted (or back).
  bool WasRolesShifted();
  // The shoot-out's order: teammates by their type's kick randomness, smallest
  // first. Set by the decision's penalty step on its own thread.
  void SetOrderOfPenaltyTakers();
  // Entry n modulo 11 of the order; any n, negative ones wrap non-negatively.
  int GetPenaltyTaker(int n) const;
  // ---- end of formation ----

  // ---- Score message (decision/strategy/ZorvStrategyScoreMessage.cpp) ----
  void LoadTeamScoreMessageFile(const char* path);
  // The target before a kick-off or after our goal; true when it lies more than
  // 1.0 m from the own position.
  bool GetSelfHomePositionBeforeKickOff(_Pos* target, bool our_goal) const;
  const std::vector<_TeamScoreMessage>& get_team_score_messages() const { return m_TeamScoreMessages; }
  // The picture's target for a sub-cycle of stopped time on a side; false when
  // past the last frame (or no frame).
  static bool score_message_target(const std::vector<_TeamScoreMessage>& frames, int cycle, _Side side,
                                   _Pos* target);
  // ---- end of score message ----

  // ---- Per-type dash tables and secure passing map (decision/strategy/ZorvStrategyDashTables.cpp) ----
  void SetDashesDistanceArray();
  void SetAdditionalCyclesArray(_PlayerType reference_type);
  void SetDistanceAverageInOneCycle(int dashes, int groups);
  void SetKickableAreaDifference(_PlayerType reference_type);
  // A type outside the table (or the announced count) reads type 0's.
  const std::vector<double>& GetForwardDashesDistanceArray(_PlayerType type) const;
  const std::vector<double>& GetBackwardDashesDistanceArray(_PlayerType type) const;
  double GetDistanceAverageInOneCycle(_PlayerType type) const;
  double GetKickableAreaDifference(_PlayerType type) const;
  // Entry n of the type's table; n outside the table reads entry 0 (always 0).
  int GetAdditionalCycles(_PlayerType type, int n) const;
  // The largest value over our 11 players by their recorded types (ours) or over
  // every type; UNKNOWN_VALUE when nothing is larger.
  double GetMaxOfDistanceAverageInOneCycle(bool ours) const;
  double GetMaxOfKickableAreaDifference(bool ours) const;
  int GetMaxOfAdditionalCycles(int n, bool ours) const;
  void CreateSecurePassingMap();
  double GetSecurePassingValue(_Pos pos) const;
  // A type of the tables: 0..17 and below the server's announced count.
  bool is_valid_player_type(_PlayerType type) const;
  // ---- end of dash tables ----

 private:
  _PlayerType table_type(_PlayerType type) const { return is_valid_player_type(type) ? type : 0; }
  int slot_of(int i) const { return i >= 0 && i < PLAYERS ? m_iSlotOfPlayer[i] : -1; }
  int count_roles(_ActionState state, bool (*in_line)(_PlayerRole)) const;
  // Stores a block key's value in slot; null when stored, else why it was
  // refused (the member keeps what it held).
  const char* store_block_key(int key, int slot, const char* value_part, bool own_block);

  _OppPlayerTypeFromCoach m_OppPlayerTypesFromCoach[PLAYERS];
  CZorvClassPointers* m_pClassPointers;
  bool m_bMustOnlyPass = false;
  double m_dDistanceAverageInOneCycle[SERVER_PLAYER_TYPES] = {};
  double m_dKickableAreaDifference[SERVER_PLAYER_TYPES] = {};
  double m_dSecurePassingMap[SECURE_PASSING_MAP_X][SECURE_PASSING_MAP_Y] = {};
  int m_iPenaltyOrder[PLAYERS] = {};
  _BlockingPassesStrategy m_BlockingPassesStrategy = {false, UNKNOWN_VALUE};
  _LastKicker m_LastKicker = {UNKNOWN_VALUE, UNKNOWN_VALUE, TEAM_UNDECIDED, UNKNOWN_VALUE};
  _PressingStrategy m_PressingStrategy = {false, UNKNOWN_VALUE};
  _ShiftRolesStrategy m_ShiftRolesStrategy = {0, UNKNOWN_VALUE};
  char m_strSystemOfPlayWhenDefends[SYSTEM_OF_PLAY_SIZE] = {};
  char m_strSystemOfPlayWhenAttacks[SYSTEM_OF_PLAY_SIZE] = {};
  bool m_bOffsideTrap = false;
  double m_dAttackingOnLeftWing = 0.0;
  double m_dAttackingOnCenter = 0.0;
  double m_dAttackingOnRightWing = 0.0;
  double m_dAttackingWithPossession = 0.0;
  double m_dAttackingWithLongPasses = 0.0;
  int m_iKickOffKickerNumber = UNKNOWN_VALUE;
  bool m_bPlayerStrategyReceived[PLAYERS] = {};
  int m_iSlotOfPlayer[PLAYERS] = {};
  _PlayerRole m_PlayerRoleWhenDefends[PLAYERS] = {};
  _Region m_BallPressingRegion[PLAYERS] = {};
  _Region m_PlayerPressingRegion[PLAYERS] = {};
  double m_dXMaxLimitWhenBlocks[PLAYERS] = {};
  _FormationLimits m_LimitsWhenDefends[PLAYERS] = {};
  _PlayerRole m_PlayerRoleWhenAttacks[PLAYERS] = {};
  _FormationLimits m_LimitsWhenAttacks[PLAYERS] = {};
  std::vector<double> m_ForwardDashesDistance[SERVER_PLAYER_TYPES];
  std::vector<double> m_BackwardDashesDistance[SERVER_PLAYER_TYPES];
  std::vector<int> m_AdditionalCycles[SERVER_PLAYER_TYPES];
  std::vector<_TeamScoreMessage> m_TeamScoreMessages;
};
