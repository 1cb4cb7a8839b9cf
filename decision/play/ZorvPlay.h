// The receive loop, the decision thread and the per-cycle decision (CZorvPlay).
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>

#include "decision/strategy/ZorvStrategy.h"
#include "frame/ZorvTypes.h"
#include "world_model/ZorvMessage.h"

class CZorvClassPointers;
struct _WorldModel;

// The receive loop, the decision thread's loop and the per-cycle decision.
//
// The receive thread waits on the socket until a datagram comes or the open
// cycle's next deadline is due, drains it, files each message, opens a
// cycle at each sense_body and closes it once the see it expects and a
// teammate's hear had their time; then, when the decision is idle, it builds the
// cycle's model and wakes the decision thread. The decision chooses the cycle's
// commands and ends by sending them.
class CZorvPlay {
 public:
  // The largest datagram read; a longer one is dropped, not parsed cut.
  static constexpr int DATAGRAM_SIZE = 4096;
  // The longest wait between two passes of the receive loop, in milliseconds.
  static constexpr int LONGEST_WAIT = 100;

  // What the receive and decision threads did, for the session's report.
  struct _ReceiveCounts {
    int sense_bodies;
    int sees;
    int hears;
    int fullstates;
    int dropped;          // datagrams that did not parse
    int closed_cycles;    // cycles closed, with or without a decision
    int woken_decisions;  // cycles whose decision thread was woken
    int busy_cycles;      // cycles skipped because the decision was busy
    int decisions;        // Play calls completed
    int change_views;     // change_view datagrams sent (the see timing's and the decision's)
    int late_cycles;      // cycles without a decision: their sense_body was read too late
    // CPU time of the receive thread over its whole loop, once the loop ended.
    int64_t receive_cpu_microseconds;
  };

  explicit CZorvPlay(CZorvClassPointers* pClassPointers);
  virtual ~CZorvPlay();

  // The receive thread's loop. Returns once no datagram came for the silence
  // limit (CZorvParameters::get_silence_limit_milliseconds: fifty steps, 5 s with
  // 100 ms cycles), when the play mode is
  // "time_over", or when the player is stopping (the server is no longer alive).
  // Between passes it waits on the socket until a datagram comes or the open
  // cycle's next deadline is due, instead of waking every 10 ms.
  void ReceiveInformation();
  // One pass of the loop: ends it when idle for longer than idle_limit_us since
  // the last datagram (last_datagram_us, on the signal's clock, updated here),
  // drains the socket and tries to close the cycle. False when the loop must end.
  bool ReceivePass(int64_t& last_datagram_us, int64_t idle_limit_us);
  // Milliseconds until the open cycle's see or hear wait runs out (0 when it
  // can close now); without an open cycle, the longest wait between passes.
  int GetWaitTime();
  // Parses one datagram (cut in place) and files it; an unparsable one is dropped.
  // age_us: how long it waited in the socket before it was read (microseconds);
  // the cycle's waits count from the arrival of its sense_body.
  void HandleMessage(char* text, int64_t age_us = 0);
  // Closes the open cycle once its see wait and hear wait are over; true when it
  // closed. A busy decision prints the busy line and gets no wake-up. Nor does
  // the decision of a cycle whose sense_body waited in the socket past the see
  // deadline (a loop that started or ran late): its commands would reach the
  // server about or after its next step, and a late body command takes the next
  // cycle's place.
  bool CloseCycle();
  // The see-timing choices of the view width, sent as a change_view of its own
  // when the width differs from the last sense_body's. With synchronous sees
  // they send nothing: a cycle's see comes with its sense_body or not at all,
  // and the sees to come are the decision's choice.
  void SenseBodyInfoReceived();
  void SeeInfoReceived();
  void SeeInfoWaitingIsUp();
  // With synchronous sees, the decision's width for the next cycle
  // (CZorvInfo::get_view_width after select_view_width_for_next_cycle) goes
  // out as the cycle's change_view, in a datagram of its own, when it differs
  // from the width in force. When the cycle already had its change, the width
  // the server will have is written back instead, so that the next see's
  // prediction and the looking hold. Decision thread; without synchronous sees
  // it does nothing.
  void SendViewWidthForNextCycle();

  // The decision thread's loop: wait for the cycle's event, run Play, until the
  // server is no longer alive.
  void SimulationCycleControler();
  // ---- World-model log (decision/play/ZorvPlayLog.cpp) ----
  // The world-model-log thread's loop: at each wake-up of its event, one record
  // of the current world model and of this cycle's see into the world-model
  // log, until a wake-up finds the server no longer alive. As the player is
  // built the event is set only when the receive loop ends, and the log is not
  // opened, so nothing is written.
  void LogWorldModel();
  // One record into the open world-model log, from copies of the current
  // record, the see and the view width; false (and nothing formatted) when the
  // log is not open, or when the write failed.
  bool WriteWorldModelRecord();
  // ---- end of world-model log ----
  // ---- Per-cycle decision (ZorvPlayPreparation.cpp, ZorvPlayModes.cpp, ZorvPlayLooking.cpp) ----
  // One decision: the preparation of the cache, roles, interception figures,
  // attention and offside lines; the play-mode dispatch and the behaviour; the
  // looking, the say and the timing margin; then the cycle's commands are sent.
  // Virtual, so that a session test can read each cycle's model where the
  // decision reads it, on the decision thread.
  virtual void Play();

  // The shoot-out's phase: our kick is prepared or taken, theirs, or no penalty
  // kick seen yet.
  static constexpr int PENALTY_ACTION_OURS = 0;
  static constexpr int PENALTY_ACTION_THEIRS = 1;
  static constexpr int PENALTY_ACTION_NONE = 2;

  // What the decision keeps from one cycle to the next (one set per player).
  struct _PlayState {
    // PENALTY_ACTION_ of the shoot-out.
    int penaltyAction = PENALTY_ACTION_NONE;
    // Times our phase was entered; our current taker is entry penalties_count - 1.
    int penalties_count = 0;
    // The goalie takes our current kick and its current side is flipped.
    bool bIsGoaliePenaltyTaker = false;
    // The shoot-out's order of takers has been set from a model of the shoot-out.
    bool penalty_order_set = false;
    // The commands asked for once, on the first decision.
    bool bSynchSeeEnabled = false;
    bool bOppHearMessagesDisabled = false;
    bool bCLangEnabled = false;
    int attentionto_index = 1;  // rotating counter of the attention partner
    int turn_cycles = 0;        // counted cycles of an opponents' set piece
    int catch_cycles = 0;       // cycles since the goalie's catch
    int turn_mode = 0;          // next neck of the sweep: 0 ahead, 1 -90, 2 +90 degrees
    // Our last kick in our set piece (time and stopped-time cycle); UNKNOWN_VALUE
    // when there is none, or another player has touched the ball since.
    int set_piece_kick_time = UNKNOWN_VALUE;
    int set_piece_kick_cycle = UNKNOWN_VALUE;
    double set_piece_kick_dir = 0.0;  // the global direction it pushed the ball
    // When the player last turned to look for the ball of our set piece, not yet
    // seen since it began; UNKNOWN_VALUE before the first such turn.
    int ball_search_turn_time = UNKNOWN_VALUE;
    // The last touch on record before the goalie's own ones.
    _LastKicker touch_before_own = {UNKNOWN_VALUE, UNKNOWN_VALUE, TEAM_UNDECIDED, UNKNOWN_VALUE};
    // The goalie's turn of the last decision (its time and moment);
    // UNKNOWN_VALUE when that decision sent no turn.
    int goalie_turn_time = UNKNOWN_VALUE;
    double goalie_turn_moment = 0.0;
  };
  // The figures one call computes in its preparation for its later steps.
  struct _PlayCycle {
    double opp_margin = 0.0;         // widening of the opponents' kickable areas (m)
    double sustainable_speed = 0.0;  // metres per cycle, for penalty positioning
    bool their_kick_in_progress = false;
    bool our_kick_in_progress = false;
    double turn_tolerance = 0.0;        // degrees, of the teammate searches
    int tmate_cycles = NO_LIMIT_VALUE;  // T: our first teammate to the ball
    int opp_cycles = NO_LIMIT_VALUE;    // O: the first opponent to the ball
  };
  // Which step of the last decision chose the cycle's body command (or chose
  // none), and the interception figures it read: an account for the tools that
  // replay a recorded match beside the server's record. Play writes it, nothing
  // in the decision reads it.
  enum _PlayChoice : int {
    PLAY_CHOICE_NONE = 0,               // Play has not run, or decided nothing
    PLAY_CHOICE_FROZEN_BY_TACKLE,       // our tackle's freeze: no decision
    PLAY_CHOICE_KICK_OFF_MOVE,          // the move of before_kick_off or after a goal
    PLAY_CHOICE_PENALTY_POSITIONS,      // the shoot-out's places
    PLAY_CHOICE_MODE_WITHOUT_DECISION,  // a play mode that decides nothing
    PLAY_CHOICE_WAIT_THEIR_SET_PIECE,   // the first cycles of their set piece
    PLAY_CHOICE_LOOK_FOR_BALL,          // our set piece, the ball not seen since it began
    PLAY_CHOICE_OLD_INFORMATION,        // own or ball information too old
    PLAY_CHOICE_SIT_OUT_PENALTY,        // not this player's penalty phase
    PLAY_CHOICE_GOALIE_CATCH,
    PLAY_CHOICE_GOALIE_HOLD,
    PLAY_CHOICE_TACKLE,
    PLAY_CHOICE_WAIT_FOR_STAMINA,   // with the ball at our set piece, resting
    PLAY_CHOICE_WITH_BALL_KICK,     // the kick decision's kick (with_ball_result says which)
    PLAY_CHOICE_WITH_BALL_FORCED,   // the forced kick late in our set piece
    PLAY_CHOICE_WITH_BALL_CONTROL,  // no kick chosen: hide, put or stop the ball
    PLAY_CHOICE_WITH_BALL_NOTHING,  // with the ball and nothing appended
    PLAY_CHOICE_PENALTY_TAKER_RUN,
    PLAY_CHOICE_GOALIE_POSITION,
    PLAY_CHOICE_BLOCK,
    PLAY_CHOICE_KEEP_BALL,  // the run to intercept the ball
    PLAY_CHOICE_PRESS,
    PLAY_CHOICE_MOVE_DEFENDING,  // the formation move while the opponents have the ball
    PLAY_CHOICE_MOVE_ATTACKING,  // the formation move while we have it
    PLAY_CHOICE_COUNT
  };
  struct _PlayNote {
    _PlayChoice choice = PLAY_CHOICE_NONE;
    // The move appended no body command and the body was held toward the ball.
    bool faced_ball = false;
    // The ball was the player's to play (the with-ball test held).
    bool with_ball = false;
    int with_ball_result = UNKNOWN_VALUE;  // DoActionWithBall's KICK_*; UNKNOWN_VALUE when not asked
    int tmate_cycles = NO_LIMIT_VALUE;     // T and O of the cycle's preparation
    int opp_cycles = NO_LIMIT_VALUE;
  };
  const _PlayNote& GetPlayNote() const { return m_PlayNote; }
  // The name of a choice, for reports.
  static const char* play_choice_name(_PlayChoice choice);
  const _PlayState& GetPlayState() const { return m_PlayState; }
  _PlayState* GetPlayStatePointer() { return &m_PlayState; }

  // The branch of the body decision that a play mode selects.
  enum _PlayBranch : int {
    PLAY_BRANCH_KICK_OFF_MOVE = 0,
    PLAY_BRANCH_PENALTY_POSITIONS = 1,
    PLAY_BRANCH_DECISION = 2,
    PLAY_BRANCH_NOTHING = 3,
  };
  static _PlayBranch play_mode_branch(_PlayMode mode);

  // The penalty shoot-out bookkeeping of one cycle on the state: the phase, our
  // kick count and the goalie-taker flag. taker(n) gives the player index of our
  // n-th taker; it is asked only in our phase, where n is 0 or more. Returns
  // flip_side when the goalie's current side is to be flipped this cycle.
  struct _PenaltyStep {
    bool their_kick_in_progress;
    bool our_kick_in_progress;
    bool flip_side;
  };
  static _PenaltyStep penalty_step(_PlayState* state, _Side init_side, _PlayMode mode, bool goalie,
                                   int own_index, const std::function<int(int)>& taker);
  // Our current taker's index; -1 outside our phase (or before our first kick).
  int current_penalty_taker() const;

  // The taker of our set piece plays the ball again only after another player
  // has touched it (else the referee calls a free kick fault). One cycle's facts:
  struct _SecondTouchFacts {
    int time;  // now: server time and stopped-time cycle
    int cycle;
    bool set_piece;  // our set piece runs or comes (no penalty kick), not play_on
    bool goal_kick;  // and it is our goal kick
    bool play_on;
    int mode_time;       // when the current play mode began
    _LastKicker last;    // the last touch on record
    int own_index;       // 0..10
    bool other_at_ball;  // the ball is in another player's kickable area
    // The ball's velocity as seen or told this cycle (speed 0 when it was not),
    // m a cycle and its global direction in degrees.
    double ball_speed;
    double ball_dir;
  };
  // Before the decision: whether we may not play the ball this cycle. Forgets our
  // kick once another player has touched the ball (on record, at the ball, or the
  // ball running well off the way our kick sent it), or play has stopped for
  // something other than our set piece.
  static bool second_touch_banned(_PlayState* state, const _SecondTouchFacts& facts);
  // Whether the last touches let our goalie catch: his own touches (a goal kick,
  // a dribble) do not count, the touch before them does; a teammate's is a back
  // pass. Keeps that touch on the state.
  static bool catch_allowed_by_touches(_PlayState* state, const _LastKicker& last, int own_index);
  // The goalie's turn about: a turn of nearly 180 degrees, either way round,
  // after a large turn the other way in the last cycle goes the same way round
  // as that one, so that the two do not undo each other. Notes the cycle's
  // turn on the state (time: the model's).
  static void keep_turning_about_one_way(_PlayState* state, _CommandsArray* commands, int time);
  // Whether the ball, rolling on without a touch, crosses our goal line
  // between the posts, half_width from the goal's centre line.
  static bool ball_heading_into_goal(_Pos ball, _Pos vel, double decay, double half_width);
  // Whether the goalie catches now, the ball dist metres away and next_dist in the
  // next cycle: within the catch area, and not at its edge while the ball still
  // comes closer (a catch beyond the area fails and bans the next ones), unless
  // the ball is over our goal line by then.
  static bool catch_now(double dist, double next_dist, bool past_goal_line, double catchable_area);
  // After the decision: remembers a kick we sent in our set piece, and the global
  // direction (degrees) it pushes the ball.
  static void note_set_piece_kick(_PlayState* state, const _SecondTouchFacts& facts, bool kicked,
                                  double kick_dir);

  // The attention partner's draws (the rotation): from the counter, with the
  // facts of each teammate. Returns the uniform number 1..11 and advances the
  // counter as the draws do.
  struct _AttentionFacts {
    int own_unum;           // 1..11
    bool own_pos_known;     // our own position time is known
    bool known[11];         // the teammate's position time is known
    bool within_audio[11];  // within audio_cut_dist of us
    bool within_x[11];      // x gap within 26.25 m
  };
  static int attention_rotation(const _AttentionFacts& facts, int* counter);

  // Whether looking is a look around: the own information older than 10 cycles,
  // the ball's older than 20, or the first counted cycles (1..4) of their set
  // piece, which also make the look around forced.
  static bool look_around_needed(int own_age, int ball_age, int turn_cycles, bool* forced);
  // The say weight of a ball at distance r (metres) from us.
  static double say_ball_weight_factor(double r);
  // The neck sweep: the moment for the neck angle and the sweep position, and
  // the next position.
  static double neck_sweep_moment(int* turn_mode, double neck);
  // The timing margin for the next cycle from the next-cycle distance to the
  // ball and the kickable area: 10 or 30 ms.
  static int timing_margin(double next_distance, double kickable_area);
  // The watch weights of a look about the ball: the players the model places
  // within 20 m of the ball and has not seen for 3 cycles or more keep their
  // weights, everyone else weighs nothing, and the ball a millionth of the
  // least of theirs (it only decides between views that hold the same
  // players). False when there is no such player. self is our index 0..10
  // (our own record never counts).
  static bool about_ball_weights(const _WorldModel* wm, int self, const _ObjectsImportance& watch,
                                 _ObjectsImportance* about);
  // The watch weights of a look at the opponents' offside line: the opponent
  // who holds it, ahead of the ball and last seen 10 cycles ago or more, keeps
  // his weight (at least 1), everyone else weighs nothing, and the ball a
  // millionth of his. False when the line has no such holder.
  static bool offside_line_weights(const _WorldModel* wm, const _ObjectsImportance& watch,
                                   _ObjectsImportance* line);

  // ---- end of per-cycle decision ----
  // Queues and sends every command of the cycle's array; the array is unchanged.
  void ExecuteCommands();
  // The cycle's commands: the decision resets the count and appends.
  _CommandsArray* GetCommandsArray() { return &m_Commands; }

  double GetViewAngle() const { return m_dViewAngle; }
  void SetViewAngle(double angle) { m_dViewAngle = angle; }
  _SemaphoreState GetSemaphoreState() const { return m_Semaphore; }
  void SetSemaphoreState(_SemaphoreState state) { m_Semaphore = state; }
  // The busy test and the mark in one step: true when the decision was idle and
  // is now marked busy by this call.
  bool TryMarkBusy();

  _ReceiveCounts GetReceiveCounts() const;

 private:
  // Where every see-timing choice ends: the cycle's choice of width. At most one
  // change_view goes out per cycle, the last width chosen and only when it
  // differs from the width in force: a choice waits for the close of the cycle,
  // unless now (the width that brings this cycle's see) or the cycle is
  // already closed.
  void apply_view_width(_ViewWidth width, bool now);
  // Sends the pending choice when it differs from the width in force and no
  // change_view went out in this cycle yet; the width is then written into the
  // last sense_body's record.
  void send_decided_view_width();
  void send_decided_view_width_locked();
  // The change_view of the cycle, in a datagram of its own; count_to_show: the
  // server's change_view count of the sense_body that shows it.
  void send_change_view_locked(_ViewWidth width, int count_to_show);
  void append_command(const _Command& command);
  // A command of the cycle with no time or cycle yet and no arguments.
  static _Command make_command(_CommandName name, int importance);
  // The steps of Play, in their order.
  void prepare_margins_and_penalties(_PlayCycle* cycle);
  void prepare_roles_and_cache();
  void prepare_interception(_PlayCycle* cycle);
  void prepare_weights_and_first_commands();
  void prepare_attention();
  void decide_by_play_mode(const _PlayCycle& cycle);
  // The decision, then the goalie's view wish of this cycle's positioning, if any.
  void decide_with_goalie_view(const _PlayCycle& cycle);
  void decide(const _PlayCycle& cycle);
  // The steps of decide, in their order. Each that returns true has decided the
  // cycle (it may have appended nothing).
  // Their set piece: the first cycles of it look around and face the ball.
  bool waits_at_their_set_piece();
  // Our set piece with the ball unseen since it began: a look for it.
  bool looks_for_ball_at_our_set_piece();
  // The penalty phase leaves this player out: their kick, or ours and he is
  // neither our taker nor (the goalie) taking it.
  bool sits_out_penalty_phase(bool goalie, int taker, int own_index) const;
  // The goalie's catch of the ball in our penalty area.
  bool goalie_catches(bool touches_allow_catch);
  // The goalie holding the ball: his moves and the turn up the pitch.
  bool goalie_holds_ball();
  // This cycle's facts of our set-piece taker's second touch.
  _SecondTouchFacts second_touch_facts(int own_index) const;
  // A tackle when it is safe.
  bool tackles();
  // Whether the player plays the ball this cycle.
  bool plays_the_ball(int own_index, bool second_touch) const;
  // With the ball: the kick, shot, pass or dribble, else hold or stop it.
  void act_with_ball(const _SecondTouchFacts& touch);
  // Without the ball: our penalty taker's run, the goalie's place, or a field
  // player's move.
  void act_without_ball(const _PlayCycle& cycle, bool goalie, bool own_penalty_taker);
  // A field player's move without the ball: blocking, keeping, pressing or his
  // formation move.
  void move_without_ball(const _PlayCycle& cycle);
  void look();
  void say_and_point();
  void set_timing_margin();
  // Waits until a datagram is there or the time is up.
  void wait_for_datagram(int milliseconds);

  CZorvClassPointers* m_pClassPointers;
  double m_dViewAngle = 0.0;
  _CommandsArray m_Commands = {};
  std::atomic<_SemaphoreState> m_Semaphore{0};
  // Held while one thread queues and sends, so that the receive thread's
  // change_view goes out in a datagram of its own.
  std::mutex m_SendMutex;
  _PlayState m_PlayState;
  _PlayNote m_PlayNote;
  // Held by either thread over the view-change state below: the receive
  // thread's see timing and the decision's width both send change_views, at
  // most one a cycle. Taken before m_SendMutex.
  std::mutex m_ViewMutex;
  // The receive thread's pending choice of width (3: none) and whether this
  // cycle's change_view went out.
  _ViewWidth m_iDecidedViewWidth = VIEW_WIDTH_NO_CHOICE;
  bool m_bChangeViewSentThisCycle = false;
  // The last change_view sent until a sense_body shows it: its width, the
  // server's change_view count that shows it, and the sense_bodies read since it
  // went out. One that reached the server after its step is taken in the cycle
  // whose sense_body still shows the old width; that cycle sends no second one.
  bool m_bChangeViewUnconfirmed = false;
  _ViewWidth m_iChangeViewUnconfirmedWidth = VIEW_WIDTH_NO_CHOICE;
  int m_iChangeViewCountToShow = 0;
  int m_iSenseBodiesSinceChangeView = 0;
  // The open cycle's sense_body was read later than the see deadline after it
  // arrived: the cycle gets no decision.
  bool m_bSenseBodyReadLate = false;
  _ObjectsImportance m_SayWeights = {};
  _ObjectsImportance m_WatchWeights = {};

  std::atomic<int> m_iSenseBodies{0};
  std::atomic<int> m_iSees{0};
  std::atomic<int> m_iHears{0};
  std::atomic<int> m_iFullStates{0};
  std::atomic<int> m_iDropped{0};
  std::atomic<int> m_iClosedCycles{0};
  std::atomic<int> m_iWokenDecisions{0};
  std::atomic<int> m_iBusyCycles{0};
  std::atomic<int> m_iDecisions{0};
  std::atomic<int> m_iChangeViews{0};
  std::atomic<int> m_iLateCycles{0};
  std::atomic<int64_t> m_iReceiveCpuMicroseconds{0};
};
