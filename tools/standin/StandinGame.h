// The stand-in's game: the clients, their commands, the cycle clock, the referee and
// the messages every client gets. It knows nothing of sockets: the caller hands it each
// datagram and the time, runs its clock with Advance, and sends what it leaves in the
// outbox. So tests drive it in-process with an invented clock, and the server program
// drives it with the monotonic clock and UDP sockets.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "tools/standin/StandinAttacks.h"
#include "tools/standin/StandinCommand.h"
#include "tools/standin/StandinField.h"
#include "tools/standin/StandinPlayMode.h"
#include "tools/standin/StandinRecorder.h"
#include "tools/standin/StandinReplay.h"
#include "tools/standin/StandinScript.h"

namespace standin {

inline constexpr int kCoachSlots = 2;
inline constexpr int kClientSlots = kPlayerSlots + kCoachSlots;
// Client ids: 0..10 the left players 1..11, 11..21 the right players, 22 and 23 the
// left and right online coaches.
inline constexpr int kCoachIdBase = kPlayerSlots;
// Bounds of what clients can make the stand-in keep: say messages of one player
// waiting for the next sense_body, and coach messages waiting for their release.
inline constexpr long kMaxSaysPerCycle = 8;
inline constexpr std::size_t kMaxCoachSays = 256;
// The largest slow_down_factor (the players' own bound).
inline constexpr int kMaxSlowDown = 10;

struct SEndpoint {
  std::uint32_t ip = 0;    // host byte order
  std::uint16_t port = 0;  // host byte order
  bool operator==(const SEndpoint& o) const { return ip == o.ip && port == o.port; }
};

enum class EPort { Player, Coach };

// One datagram to send. client >= 0: from that client's own socket; client < 0: from
// the well-known port `port` to `to` (the error replies to an init).
struct SOutgoing {
  int client = -1;
  EPort port = EPort::Player;
  SEndpoint to;
  std::string text;  // without the terminating NUL, which the sender appends
};

struct SGameOptions {
  int half_cycles = 600;  // cycles of one half (half_time 60 s with 100 ms steps)
  int halves = 2;
  bool auto_kick_off = true;         // kick off on its own, as the server's auto mode does
  int kick_off_wait = 50;            // steps to wait once all 22 players are in (and after half time)
  int connect_wait = 300;            // steps after the first player came, when not all 22 are in
  int game_over_wait = 20;           // steps after time_over before the game is finished
  double client_timeout_ms = 30000;  // a client silent for longer is dropped (0: never)
  std::vector<SScriptEvent> script;
  std::vector<SReplayLine> replay;
  double exit_after_replay_ms = -1;  // finish this long after the last replay line (<0: never)
  int extra_halves = 0;              // halves of extra time when the score is level (nr_extra_halfs)
  bool penalty_shoot_outs = false;   // a shoot-out when the score is level after them
  bool noise = false;                // the server's noise, seeded with noise_seed
  unsigned long long noise_seed = 0;
  std::string idle_team;  // a right team of eleven idle players (connected, never moving)
  // Under tests: a step waits until every player that commanded in the last cycles has
  // sent this cycle's commands, or this many milliseconds have passed (0: real time).
  double command_wait_ms = 0;
  // The server's slow_down_factor: every step and every see takes this many times as
  // long (1: real time), and the server_param message says so.
  int slow_down = 1;
  // The recorded attacks to play instead of a match (the idle team their puppets).
  std::shared_ptr<const SAttacks> attacks;
  bool attacks_goalie_only = false;  // before the shot, only our goalie's touch releases the ball
};

// What each client did over the match, for the summary.
struct SClientTally {
  long datagrams = 0;      // received at its own socket
  long empty = 0;          // of those, empty ones (nothing but blanks)
  long body_sent = 0;      // dash, turn, kick, tackle, catch and move commands
  long body_executed = 0;  // of those, the ones taken as the body command of their cycle
  long refused = 0;        // error and warning replies
  long twice = 0;          // a player's commands of a kind already sent in the same cycle
  long views_twice = 0;    // of those, a second change_view in a cycle
  long repeats = 0;        // a player's commands of a kind already in the same datagram
  // What a player did in the cycles of play_on (free of a tackle's freeze):
  long play_on_cycles = 0;
  long no_body_cycles = 0;  // of those, cycles without a body command taken
  long back_turns = 0;      // a turn of 90 degrees or more right after one the other way
  long still_ball_max = 0;  // the longest run of cycles in kickable reach of a still ball
  // A player's commands that the server takes without an answer and without effect
  // in the state it finds when they come: a catch outside play_on or the catch ban, a
  // kick or tackle in a mode without ball play, a move outside the modes that allow
  // it, a pointto while the arm is not movable, an attentionto to nobody, a say over
  // its length.
  long ignored = 0;
};

// How long the clock waited for the players' commands (SGameOptions::command_wait_ms).
struct SClockWaits {
  long steps = 0;     // steps that waited
  long ms = 0;        // the milliseconds they waited, together
  long timeouts = 0;  // of those steps, the ones whose wait ran out
};

// What happened on the field, for the summary's event lines: "kick" and "tackle" (a
// player reached the ball), "catch" (a goalie's catch that held the ball), "move" (an
// executed move, where it put the player), "place" (where every player on the field
// and the ball ("ball") stood when a play mode began; at a kick-off after a goal, before
// the players were put back into their halves), "idle_kick" (the idle team's kick-off),
// "shot" (a script's shot, its shooter), "ball" (a script put the ball) and "placed" (the
// shoot-out's referee moved a misplaced player).
// Positions are global: the left team's frame, x toward the right goal.
struct SMatchEvent {
  long time = 0;  // game time
  long step = 0;  // steps run
  std::string kind;
  std::string client;  // l1 .. r11, or "ball"
  double x = 0, y = 0;
};

// A play mode as the referee announced it: the time and the name.
struct SModeChange {
  long time = 0;
  std::string name;
  long step = -1;  // the steps run when it began (-1: not told)
};

// A refused command, to trace a refusal from the summary: when it was refused (game
// time, steps run and the play mode), the client, the stand-in's answer (e.g. "(warning
// no_such_player)") and the command it answered, as the client sent it (for a refusal
// of a whole datagram, the datagram), cut to kRefusalCommandChars characters with any
// control character shown as '?'.
struct SRefusal {
  long time = 0;
  long step = 0;
  std::string client;  // l1 .. r11, coach_l, coach_r
  std::string mode;    // the play mode's name
  std::string reply;
  std::string command;
};
// The summary keeps the first kMaxRefusals refusals of a match (the tallies count them
// all), each command cut to kRefusalCommandChars characters and marked "...".
constexpr std::size_t kMaxRefusals = 64;
constexpr std::size_t kRefusalCommandChars = 120;

// The summary of a match, as the stand-in writes it at the end (see SummaryText).
struct SMatchSummary {
  std::string teams[2];
  int score[2] = {0, 0};
  int penalty_score[2] = {0, 0};
  std::vector<SModeChange> modes;
  std::vector<SMatchEvent> events;
  int types[2][kPlayersPerSide] = {};  // each player's type at the end
  struct SRow {
    std::string client;      // l1 .. r11, coach_l, coach_r
    bool connected = false;  // it connected during the match
    SClientTally tally;
  };
  std::vector<SRow> clients;
  SClockWaits waits;
  std::vector<SAttackResult> attacks;  // the recorded attacks played, in order
  std::vector<SRefusal> refusals;      // in order, the first kMaxRefusals
};

// The summary as text: "teams A B", "score L R", "penalties L R", "mode TIME NAME STEP"
// in order, "types l T1 .. T11" and "types r ..", "event TIME STEP KIND CLIENT [X Y]" in
// order (X and Y for move, place and stall), then one line per client that connected:
// "client NAME datagrams N empty N body_sent N body_executed N refused N twice N
// views_twice N repeats N play_on_cycles N no_body_cycles N back_turns N
// still_ball_max N ignored N", "waits STEPS MS TIMEOUTS", and a line per refusal kept:
// "refusal TIME STEP CLIENT MODE (REPLY) COMMAND", e.g.
// "refusal 0 3 coach_l before_kick_off (warning no_such_player) (change_player_type 11 3)".
std::string SummaryText(const SMatchSummary& s);
// One refusal as its summary line.
std::string RefusalLine(const SRefusal& r);
// Reads a summary text back; false for a text of another form.
bool ParseSummary(std::string_view text, SMatchSummary* out);

struct SClient {
  bool used = false;       // slot allocated (a player's slot stays allocated after bye)
  bool connected = false;  // receives messages
  int generation = 0;      // raised at each init or reconnect: the caller opens a new socket
  SEndpoint ep;
  int version = 3;
  bool goalie = false;
  double last_recv_ms = 0;
  bool replay = false;  // gets the replay file instead of the game's messages
  // view
  int view_width = 1;    // 0 narrow, 1 normal, 2 wide
  int view_quality = 1;  // 0 low, 1 high
  bool synch_see = false;
  int visual_ticks = 0;
  // counters of executed commands, as sense_body reports them
  int kick = 0, dash = 0, turn = 0, say = 0, turn_neck = 0, catch_count = 0, move = 0, change_view = 0;
  int arm_count = 0, focus_count = 0, tackle_count = 0;
  bool body_used = false;  // a body command was taken this cycle
  bool neck_used = false;
  int goalie_moves = 0;
  // arm and focus
  int arm_movable = 0;
  int arm_expires = 0;
  SVector arm_target;   // global point
  int focus_side = -1;  // -1 none
  int focus_unum = 0;
  // hearing
  int clang_min = 0, clang_max = 0;
  bool ear_on[2] = {true, true};  // [own team, opponents]
  // coach
  bool eye = false;
  int freeforms = 0;
  // an idle player of the stand-in's own team: on the field, never commanding, sent nothing
  bool idle = false;
  bool ever_connected = false;
  std::uint64_t kinds_this_cycle = 0;     // a bit per command kind sent in this cycle
  std::uint64_t kinds_this_datagram = 0;  // the same for the datagram being read
  long commanded_step = -1000000;         // the last cycle (steps run) it sent commands in
  // the moment of the turn taken as this cycle's body command and the angle it turns the
  // body (without the noise), and the last cycle's (0: none)
  double turn_moment = 0;
  double turn_angle = 0;
  double last_turn_moment = 0;
  double last_turn_angle = 0;
  long still_ball_run = 0;  // cycles of play_on in kickable reach of a still ball, so far
  SClientTally tally;
};

// The referee's part of a recorded state, for tests that start from one.
struct SRecordedState {
  long time = 0;
  int score[2] = {0, 0};
  EPlayMode mode = EPlayMode::PlayOn;
  long mode_steps = 0;       // steps since the mode began
  std::vector<int> touches;  // the slots that last touched the ball, newest first (at most four)
  int ball_holder = -1;      // the goalie holding the ball in its free kick
  SVector stuck_anchor;      // where the ball has stayed since stuck_steps steps
  long stuck_steps = 0;
  // the shoot-out, when one runs
  bool penalty = false;
  int penalty_goal = 0;    // the goal used: 0 the left one
  int penalty_kicker = 0;  // the side whose kick it is
  int penalty_taken[2] = {0, 0};
  int penalty_scored[2] = {0, 0};
  int penalty_taker = -1;  // who took the kick now running
};

// Whether the point b is in the penalty area of side's goal (0 the left goal at
// x = -52.5, 1 the right one), its edges included.
bool InPenaltyArea(int side, SVector b);

class CStandinGame {
 public:
  explicit CStandinGame(const SGameOptions& options, CStandinRecorder* recorder = nullptr);

  // A datagram (as received, its NUL included if the client sent one) at a
  // well-known port.
  void OnListenDatagram(EPort port, SEndpoint from, std::string_view data, double now_ms);
  // A datagram at client `id`'s own socket.
  void OnClientDatagram(int id, std::string_view data, double now_ms);
  // Runs every 10 ms poll of the clock (steps, visual ticks, script, timeouts) and every
  // replay line due at or before now_ms.
  void Advance(double now_ms);
  // The time of the next thing to do, in ms since the start.
  double NextDeadline() const;

  std::vector<SOutgoing>& outbox() { return outbox_; }
  const SClient& client(int id) const { return clients_[id]; }
  const CStandinField& field() const { return field_; }
  CStandinField& field() { return field_; }
  EPlayMode play_mode() const { return mode_; }
  long time() const { return time_; }
  long steps() const { return steps_; }
  // The game clock's time at a wall time: less the time it stood still waiting for
  // commands, slowed down by slow_down.
  double clock_ms(double wall_ms) const { return (wall_ms - held_ms_) / options_.slow_down; }
  int score(int side) const { return score_[side]; }
  const std::string& team_name(int side) const { return team_names_[side]; }
  bool finished() const { return finished_; }
  const SClientTally& tally(int id) const { return clients_[id].tally; }
  SMatchSummary Summary() const;
  int penalty_score(int side) const { return penalty_.scored[side]; }
  // The offside mark of a player (its candidate's position), false when it is no candidate.
  bool OffsideMark(int slot, SVector* mark) const;

  // For tests that start a game from a recorded state (the field set by the caller): the
  // mode is announced to nobody; a fault's free kick is taken where the ball is.
  void SetState(const SRecordedState& state);

  // Client names as the record and the script use them: l1 .. r11, coach_l, coach_r.
  static std::string ClientName(int id);

  // Texts the game sends (exposed for tests of their grammar).
  std::string SenseBodyText(int id) const;
  std::string SeeText(int id) const;
  std::string SeeGlobalText(bool look) const;

  // Starts the match now (as a referee's kick-off), whatever the waiting rules say.
  void KickOff();
  // Changes the play mode and tells every client "(hear T referee MODE)".
  void ChangePlayMode(EPlayMode mode);
  void RefereeSay(std::string_view text);

 private:
  struct SSay {
    int speaker;  // slot
    std::string text;
  };
  struct SCoachSay {
    int side;
    std::string clang;  // e.g. (freeform "text")
    long received_cycle;
    long play_on_cycles;  // cycles of play_on already seen when it was received
  };

  void Send(int id, std::string text);
  // Keeps a refusal sent to id for the summary, with the command it answers.
  void NoteRefusal(int id, const std::string& reply);
  void SendFromPort(EPort port, SEndpoint to, std::string text);
  void Record(std::string_view client, std::string_view dir, std::string_view text);
  void SendReplay(int id, const std::string& text);
  void SendToAll(const std::string& text);  // players and coaches

  // connection
  void PlayerInit(SEndpoint from, std::string_view text);
  void CoachInit(SEndpoint from, std::string_view text);
  // A new client in slot id (its generation raised, everything else reset).
  void StartClient(int id, SEndpoint from, int version);
  // Makes id the replay's client when the replay is for its kind and has none yet.
  void ClaimReplay(int id);
  void SendInitBurst(int id);
  void Disconnect(int id);
  int FindByEndpoint(SEndpoint ep) const;

  // commands
  // The side a player's attentionto or ear names: "our", "opp", "l", "r" or a team's
  // name; -1 for none.
  int SideNamed(std::string_view word, int own_side) const;
  // A player's datagram: each command parsed, counted, and executed when it is taken.
  void PlayerCommands(int id, std::string_view text);
  // Counts a player's command and applies the one-body-command-a-cycle rule: false
  // for a body command the cycle does not take.
  bool TakePlayerCommand(int id, ECommand kind);
  // Executes a taken command; false when the rest of the datagram is not read (a bye,
  // an error).
  bool PlayerCommand(int id, const SCommand& cmd);
  void PlayerBodyCommand(int id, const SCommand& cmd);  // dash, turn, kick, catch, move, tackle
  void PlayerSay(int id, std::string_view text);
  void PlayerPointTo(int id, const SCommand& cmd);      // pointto and pointto off
  void PlayerAttentionTo(int id, const SCommand& cmd);  // attentionto and attentionto off
  bool PlayerEar(int id, const SCommand& cmd);          // false for an unknown team
  void PlayerClang(int id, const SCommand& cmd);
  void CoachCommands(int id, std::string_view text);
  void CoachChangePlayerType(int id, int unum, int type);
  void CoachSay(int id, std::string_view kind, std::string_view text, std::string_view clang);
  void CoachTeamGraphic(int id, int x, int y, std::string_view tile, bool parsed);
  bool PlayerMove(int slot, double x, double y);
  // Counts a command of the datagram for the summary; body tells a body command.
  void TallyCommand(int id, int kind, bool body);

  // referee (StandinGameReferee.cpp)
  // A kick or tackle command of a player: kicked tells whether it reached the ball.
  void PlayerKickCommand(int slot, bool kicked);
  void PlayerKicked(int slot);
  void GoalieCatch(int slot, double dir);
  void GoalieCaught(int slot);
  bool IsBackPass(int goalie_slot) const;
  void MarkOffside(int kicker);
  void CallOffside(int slot);
  void CallFault(EPlayMode left_mode, int side, SVector mark);
  void EndFault();
  void KeepAway(int side, double radius);
  void EndOfTime();
  void StartHalf();
  void HeldBall();
  void StuckBall();
  void NoteTouch(int slot);
  void AddIdleTeam();
  // The idle team's kick-off: a few steps into it, one idle player touches the ball.
  void IdleKickOff();
  void NoteEvent(std::string_view kind, int slot, SVector at = {});
  // A "place" event for every player on the field and the ball.
  void NotePlaces();
  void ChangeMode(EPlayMode mode);  // without the announcement
  // shoot-out (StandinGamePenalty.cpp)
  void StartShootOut();
  void PenaltyStep();
  void PenaltyKick(int slot);
  void PenaltyCatch(int slot);
  void PenaltyResult(bool score, int foul_side);
  void PenaltySetupKick();
  // Moves misplaced players; before_kick: the taker is still to come.
  void PenaltyPlace(bool before_kick);
  bool PenaltyDecided(int* winner) const;
  bool CatchAllowed(int slot) const;
  // recorded attacks (StandinGameAttacks.cpp)
  void AttackReplay();   // after the step's movement: the truth's row, the ball's release
  void AttackReferee();  // after the referee: the attack's end, the next one's start
  void BeginAttack(int index);
  void PlaceRow(const STruthRow& row, bool ours, bool moving);
  void EndAttack(const std::string& how);

  // clock
  void Poll(long index);
  // Whether the step due now may run; false while players are still to command
  // (command_wait_ms).
  bool StepMayRun(double now_ms);
  void Step();
  // What each player did in the cycle that ends (StandinGameWatch.cpp).
  void WatchCycle();
  void VisualTick();
  void RunScript();
  void ScriptBall(const SScriptEvent& e);
  void DeliverSays();
  void Referee();
  void CheckTimeouts();
  void AssignTypesAtKickOff();
  void AnnounceTypeChange(int slot, int type);
  void ResetForKickOff(int kicking_side);
  void ReleaseCoachSays();
  void BallRules();
  void KeepPositions();
  bool ClockRuns() const;

  SGameOptions options_;
  CStandinRecorder* recorder_;
  SClient clients_[kClientSlots];
  CStandinField field_;
  std::string team_names_[2];
  std::vector<SOutgoing> outbox_;
  std::vector<SSay> says_;
  std::deque<SCoachSay> coach_says_;
  EPlayMode mode_ = EPlayMode::BeforeKickOff;
  long time_ = 0;
  long steps_ = 0;
  long mode_steps_ = 0;  // steps since the mode began
  long play_on_cycles_ = 0;
  int half_ = 1;
  int score_[2] = {0, 0};
  int last_touch_side_ = -1;
  bool kicked_off_once_ = false;
  bool type_used_[2][kPlayerTypeCount] = {};
  bool type_changed_[kPlayerSlots] = {};
  int subs_[2] = {0, 0};
  long poll_index_ = 0;
  double held_ms_ = 0;         // wall time minus the clock's time
  double wait_since_ms_ = -1;  // the wall time the step due began waiting (-1: none)
  SClockWaits waits_;
  EPlayMode cycle_mode_ = EPlayMode::BeforeKickOff;  // the mode the cycle began in
  double next_visual_ms_ = 37.5;
  double now_ms_ = 0;
  std::size_t replay_next_ = 0;
  double replay_start_ms_ = -1;
  int replay_client_ = -1;
  bool silent_ = false;
  long last_play_on_event_step_ = -1000000;  // the script's last play_on event
  bool finished_ = false;
  long over_steps_ = 0;
  long first_present_step_ = -1;  // the step at which the first player was in
  long all_present_step_ = -1;    // the step since which all 22 are in
  // the referee's memory of the ball
  int last_kicker_ = -1;               // the slot that last touched the ball
  int touches_[4] = {-1, -1, -1, -1};  // the last slots to touch it, newest first, distinct runs
  int set_play_kicker_ = -1;           // who took the set play now running, until another touch
  int indirect_taker_ = -1;            // who took an indirect free kick, until another touch
  long touch_step_ = -1;               // the step of the last touch, and the touches in it
  int touch_step_count_ = 0;
  long kick_step_ = -1;  // the step of the last kick, and its kicker
  int kick_step_kicker_ = -1;
  bool offside_candidate_[kPlayerSlots] = {};
  SVector offside_mark_[kPlayerSlots];
  EPlayMode fault_next_ = EPlayMode::PlayOn;  // the free kick that follows a fault
  SVector fault_mark_;
  int ball_holder_ = -1;  // the goalie holding the ball after a catch
  SVector stuck_anchor_;
  long stuck_steps_ = 0;
  SVector ball_before_step_;  // the ball's place before the step's movement
  std::vector<SModeChange> modes_;
  std::vector<SMatchEvent> events_;
  std::vector<SRefusal> refusals_;
  // The command the replies now sent answer: a view into the datagram being read
  // (empty between datagrams).
  std::string_view answering_;
  bool places_noted_ = false;  // the next mode change's places were noted already
  struct SPenalty {
    bool on = false;
    int goal = 0;           // the goal used: 0 the left one (x = -52.5), 1 the right
    int kicker = 0;         // the side whose kick it is
    int taken[2] = {0, 0};  // kicks taken by each side
    int scored[2] = {0, 0};
    int taker = -1;  // who kicked first in this kick
    bool kicked_in_round[kPlayerSlots] = {};
  } penalty_;
  struct SAttackRun {
    int index = -1;  // the attack now played (-1: none yet)
    bool setup = false;
    long setup_left = 0;
    bool done = false;
    long cursor = 0;  // the truth's cycle of the current step
    bool released = false;
    SAttackResult result;
  } attack_;
  std::vector<SAttackResult> attack_results_;
};

}  // namespace standin
