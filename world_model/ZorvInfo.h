// The agent's information store: settings, own state, view width, prediction, interception, situation.
#pragma once

#include <atomic>
#include <cstdint>
#include <ctime>
#include <mutex>
#include <vector>

#include "frame/ZorvTypes.h"
#include "world_model/ZorvKeepBall.h"

class CZorvClassPointers;
struct _HearInfo;
struct _KeepBall;
struct _WorldModel;

// The player's store of facts about itself: who and where it is (uniform number,
// sides, team names, server address, file paths), its latest physical state as
// the world model merged it, the server's command counts of the last sense_body,
// its view settings, its player type and its two formation roles.
//
// Start-up writes the names and paths before any other thread runs; afterwards
// the receive thread writes the physical state, view settings and counters while
// the decision thread reads them: single values are atomic, records are copied
// under a short lock.
class CZorvInfo {
 public:
  static constexpr int TEAM_NAME_SIZE = 17;  // 16 characters and the NUL
  static constexpr int SERVER_IP_SIZE = 17;
  static constexpr int PATH_SIZE = 257;  // 256 characters and the NUL
  static constexpr int CURRENT_TIME_SIZE = 16;

  explicit CZorvInfo(CZorvClassPointers* pClassPointers);
  virtual ~CZorvInfo();

  // Sets every member that has an initial value; names, paths, address, version,
  // sides and roles are left as they are.
  void init_info();
  // Stamina 4000, effort 1, recovery 1: at each "before_kick_off".
  void init_player_state();
  // 0 -> 1 -> 0 at each "before_kick_off".
  void inc_match_state();
  int get_match_state() const { return m_iMatchState; }
  void set_penalty_play_mode(bool penalty) { m_bPenaltyPlayMode = penalty; }
  bool get_penalty_play_mode() const { return m_bPenaltyPlayMode; }

  void set_unum(int unum) { m_iUnum = unum; }
  int get_unum() const { return m_iUnum; }
  void set_player_port(int port) { m_iPlayerPort = port; }
  int get_player_port() const { return m_iPlayerPort; }
  void set_server_version(double version) { m_dServerVersion = version; }
  double get_server_version() const { return m_dServerVersion; }

  // Texts are cut to their buffers: names and address at 16 characters, paths at
  // 256. A null text is stored as the empty text.
  void set_server_ip(const char* ip);
  char* get_server_ip() { return m_strServerIP; }
  void set_our_team_name(const char* name);
  char* get_our_team_name() { return m_strOurTeamName; }
  // The buffer becomes '"', at most the first 16 characters of the name, '"'.
  void set_our_team_name_with_quotes(const char* name);
  char* get_our_team_name_with_quotes() { return m_strOurTeamNameWithQuotes; }
  void set_opp_team_name(const char* name);
  char* get_opp_team_name() { return m_strOppTeamName; }
  void set_zorv_soccer_path(const char* path);
  char* get_zorv_soccer_path() { return m_strZorvSoccerPath; }
  void set_team_strategy_path(const char* path);
  char* get_team_strategy_path() { return m_strTeamStrategyPath; }
  void set_team_score_message_path(const char* path);
  char* get_team_score_message_path() { return m_strTeamScoreMessagePath; }
  // Stored only: no part of the player opens them.
  void set_server_param_path(const char* path);
  void set_player_param_path(const char* path);
  void set_player_type_path(const char* path);
  void set_log_directory_path(const char* path);
  char* get_log_directory_path() { return m_strLogDirectoryPath; }
  // The base followed by ".gml", ".kbl" or ".wml". A path too long for the
  // buffer is stored empty, never cut: a cut name would name another file.
  void set_game_log_file_path(const char* base);
  char* get_game_log_file_path() { return m_strGameLogFilePath; }
  void set_kick_ball_log_file_path(const char* base);
  char* get_kick_ball_log_file_path() { return m_strKickBallLogFilePath; }
  void set_world_model_log_file_path(const char* base);
  char* get_world_model_log_file_path() { return m_strWorldModelLogFilePath; }

  void set_init_side(_Side side) { m_InitSide = side; }
  _Side get_init_side() const { return m_InitSide; }
  void set_current_side(_Side side) { m_CurrentSide = side; }
  _Side get_current_side() const { return m_CurrentSide; }
  void set_player_type(_PlayerType type) { m_PlayerType = type; }
  _PlayerType get_player_type() const { return m_PlayerType; }
  void set_player_role_when_defends(_PlayerRole role) { m_PlayerRoleWhenDefends = role; }
  _PlayerRole get_player_role_when_defends() const { return m_PlayerRoleWhenDefends; }
  void set_player_role_when_attacks(_PlayerRole role) { m_PlayerRoleWhenAttacks = role; }
  _PlayerRole get_player_role_when_attacks() const { return m_PlayerRoleWhenAttacks; }

  void set_effort(double effort) { m_dEffort = effort; }
  double get_effort() const { return m_dEffort; }
  void set_recovery(double recovery) { m_dRecovery = recovery; }
  double get_recovery() const { return m_dRecovery; }
  void set_stamina(double stamina) { m_dStamina = stamina; }
  double get_stamina() const { return m_dStamina; }
  // Degrees: the body absolute, the head relative to the body.
  void set_body_angle(double angle) { m_dBodyAngle = angle; }
  double get_body_angle() const { return m_dBodyAngle; }
  void set_head_angle(double angle) { m_dHeadAngle = angle; }
  double get_head_angle() const { return m_dHeadAngle; }
  void set_pos(_Pos pos) { write(m_Pos, pos); }
  _Pos get_pos() const { return read(m_Pos); }
  void set_speed(_Pos speed) { write(m_Speed, speed); }
  _Pos get_speed() const { return read(m_Speed); }
  void set_speed_value(double value) { m_dSpeedValue = value; }
  double get_speed_value() const { return m_dSpeedValue; }
  void set_speed_dir(double dir) { m_dSpeedDir = dir; }
  void set_ball_pos(_Pos pos) { write(m_BallPos, pos); }
  _Pos get_ball_pos() const { return read(m_BallPos); }
  void set_ball_speed(_Pos speed) { write(m_BallSpeed, speed); }
  _Pos get_ball_speed() const { return read(m_BallSpeed); }
  void set_ball_speed_value(double value) { m_dBallSpeedValue = value; }
  double get_ball_speed_value() const { return m_dBallSpeedValue; }
  void set_ball_speed_dir(double dir) { m_dBallSpeedDir = dir; }
  double get_ball_speed_dir() const { return m_dBallSpeedDir; }

  void set_catch_info(_CatchInfo info) { m_CatchInfo = info; }
  _CatchInfo get_catch_info() const { return m_CatchInfo; }
  void set_tackle_info(_TackleInfo info) { m_TackleInfo = info; }
  _TackleInfo get_tackle_info() const { return m_TackleInfo; }
  void set_arm_info(_ArmInfo info) { write(m_ArmInfo, info); }
  _ArmInfo get_arm_info() const { return read(m_ArmInfo); }
  void set_focus_info(const _FocusInfo& info);

  // The width in force. Written by the receive thread and the decision.
  void set_view_width(_ViewWidth width) { m_ViewWidth = width; }
  _ViewWidth get_view_width() const { return m_ViewWidth; }
  void set_view_width_with_see_info(_ViewWidth width) { m_ViewWidthWithSeeInfo = width; }
  _ViewWidth get_view_width_with_see_info() const { return m_ViewWidthWithSeeInfo; }
  void set_view_quality(_ViewQuality quality) { m_ViewQuality = quality; }
  void set_ball_view_cone(_ViewCone cone) { m_BallViewCone = cone; }
  void set_ball_visibility(_Visibility visibility) { m_BallVisibility = visibility; }
  _ViewCone get_player_view_cone() const { return m_PlayerViewCone; }
  void set_player_visibility(_Visibility visibility) { m_PlayerVisibility = visibility; }
  _Visibility get_player_visibility() const { return m_PlayerVisibility; }
  // Bits of the last sense_body: 1 ball, 2 player, 4 post.
  void set_collision_type(uint8_t type) { m_CollisionType = type; }

  // The server's command counts of the last sense_body.
  void set_old_say_counter(int count) { m_iOldSayCounter = count; }
  int get_old_say_counter() const { return m_iOldSayCounter; }
  void set_say_counter(int count) { write(m_CommandsCounter.say, count); }
  int get_say_counter() const { return read(m_CommandsCounter.say); }
  void set_kick_counter(int count) { write(m_CommandsCounter.kick, count); }
  int get_kick_counter() const { return read(m_CommandsCounter.kick); }
  void set_dash_counter(int count) { write(m_CommandsCounter.dash, count); }
  int get_dash_counter() const { return read(m_CommandsCounter.dash); }
  void set_turn_counter(int count) { write(m_CommandsCounter.turn, count); }
  int get_turn_counter() const { return read(m_CommandsCounter.turn); }
  void set_turn_neck_counter(int count) { write(m_CommandsCounter.turn_neck, count); }
  int get_turn_neck_counter() const { return read(m_CommandsCounter.turn_neck); }
  void set_catch_counter(int count) { write(m_CommandsCounter.catch_, count); }
  int get_catch_counter() const { return read(m_CommandsCounter.catch_); }
  void set_move_counter(int count) { write(m_CommandsCounter.move, count); }
  int get_move_counter() const { return read(m_CommandsCounter.move); }
  void set_change_view_counter(int count) { write(m_CommandsCounter.change_view, count); }
  int get_change_view_counter() const { return read(m_CommandsCounter.change_view); }
  void set_tackle_counter(int count) { write(m_CommandsCounter.tackle, count); }
  int get_tackle_counter() const { return read(m_CommandsCounter.tackle); }
  void set_point_to_counter(int count) { write(m_CommandsCounter.point_to, count); }
  int get_point_to_counter() const { return read(m_CommandsCounter.point_to); }
  void set_attention_to_counter(int count) { write(m_CommandsCounter.attention_to, count); }
  int get_attention_to_counter() const { return read(m_CommandsCounter.attention_to); }

  // ---- World-model merge support (world_model/ZorvInfoQueries.cpp) ----
  // The ball velocity after this cycle's commands, without decay: a kick or a
  // tackle accelerates it (a kick of a ball out of reach does not), a catch
  // stops it; (UNKNOWN_VALUE, UNKNOWN_VALUE) when the ball's velocity is not known. Built with
  // the prediction (world_model/ZorvInfoPrediction.cpp).
  _Pos get_next_ball_speed(const _CommandsArray* commands) const;
  // The fewest cycles a player needs from a to b at player_speed_max, after
  // taking off an observation tolerance of max((|a - observer| + |b -
  // observer|) / 20, 0.2); 0 when b lies within the tolerance of a.
  int get_minimal_steps_made_by_player_between_two_pos(_Pos observer, _Pos a, _Pos b) const;
  // The nearest recent teammate (self excluded) and opponent to pos: at most
  // one of the two indices is set, the other is UNKNOWN_VALUE; a teammate keeps a tie.
  void get_player_most_near_to_pos(_Pos pos, int* tmate, int* opp) const;
  // Decodes our coach's message of opponent types into the strategy's coach
  // records. False for an empty text, one above 128 characters or one with a
  // character outside the say alphabet; true otherwise.
  bool get_opp_player_types_from_coach_message(const _HearInfo* hear);
  // ---- end of world-model merge support ----

  // ---- Motion, kick and tackle prediction (world_model/ZorvInfoPrediction.cpp) ----
  // The server's one-cycle physics without noise, read from the current
  // world-model record, the own state of this store and the parameters.
  // Directions are degrees; "rel" is the ball's direction relative to the body.
  // No result is NaN or infinite for finite input: a zero denominator gives the
  // operation's marker (NO_LIMIT_VALUE) or 0.

  // The largest and the most negative body turn one turn command gives at that
  // speed: the moment limits / (1 + inertia_moment(t) * speed).
  double get_max_turn_dir(double speed, _PlayerType t) const;
  double get_min_turn_dir(double speed, _PlayerType t) const;
  // Stamina that can be spent without falling to the recovery-decrement
  // threshold: stamina - recover_dec_thr * stamina_max - 1.
  double get_safe_stamina(double stamina) const;
  // Speed gain of the strongest dash that keeps stamina safe, sign 1.0 forward
  // or -1.0 backward (a backward dash costs its power, like a forward one, and
  // pushes DASH_BACK_RATE of it). The power is clamped into
  // 0..max_power: a tired player's gain is 0, never one of the other sign.
  double get_speed_dash_max(_PlayerType t, double stamina, double sign) const;
  // The dash speed along body after which |vel| becomes |speed|; when the
  // lateral part alone exceeds |speed|, the dash that cancels the part along
  // the body.
  double get_speed_dash_to_obtain_speed_value(_Pos vel, double body, double speed) const;
  // Dash power for the greatest useful speed of the own player.
  double get_dash_power_max() const;
  // Speed gain along kb's body direction that keeps the ball of kb safe while
  // running: within keep of the run, out of collision.
  double get_speed_dash_to_keep_ball_safe(const _KeepBall* kb, bool absolute, double keep, double offset,
                                          bool absolute_collision, double collision) const;

  // Next cycle without commands: position plus velocity, velocity times decay.
  _Pos get_next_self_pos_without_dash() const;
  _Pos get_next_self_speed_without_dash() const;
  _Pos get_next_ball_pos_without_kick() const;
  _Pos get_next_ball_speed_without_kick() const;
  // UNKNOWN_POSITION for a missing position or an index outside 0..10.
  _Pos get_next_tmate_position(int i) const;
  _Pos get_next_opp_position(int i) const;

  // Next cycle under the cycle's commands (at most the array's ten records).
  // UNKNOWN_POSITION when the position (and, for the own player, the body
  // direction) is missing. A dash of negative power runs backward, as it is sent.
  _Pos get_next_self_position(const _CommandsArray* commands) const;
  _Pos get_next_ball_position(const _CommandsArray* commands) const;

  // Decay series of the ball (no stopping threshold).
  double get_distance_made_by_ball_with_speed_in_cycles(double v, int n) const;
  // NO_LIMIT_VALUE when n <= 0.
  double get_ball_speed_to_make_distance_in_cycles(double d, int n) const;
  // -1 when the end speed cannot be reached.
  int get_ball_cycles_to_make_distance_with_desired_end_speed(double d, double v_end) const;
  double get_ball_speed_to_make_distance_with_desired_end_speed(double d, double v_end) const;
  // 0 for d = 0; NO_LIMIT_VALUE when the ball never covers d.
  int get_ball_cycles_to_make_distance_with_speed(double d, double v) const;
  // Decay series of a player of type t with a constant speed gain a per cycle,
  // starting at speed u.
  double get_player_speed_after_cycles(_PlayerType t, double a, int n, double u) const;
  double get_distance_made_by_player_with_speed_in_cycles(_PlayerType t, double a, int n, double u) const;
  // NO_LIMIT_VALUE when n = 0.
  double get_player_speed_to_make_distance_in_cycles(_PlayerType t, double d, int n, double u) const;
  // Cycles until the run covers |to - from| within tolerance; NO_LIMIT_VALUE when the
  // steps shrink before it does.
  int get_player_cycles_to_make_distance_with_speed(_PlayerType t, _Pos from, _Pos to, double u, double a,
                                                    double tolerance) const;
  // The same run with the power of gain a held while stamina stays safe; a
  // backward run gains DASH_BACK_RATE of a forward one's speed per unit of power.
  double get_distance_made_by_player_with_speed_and_stamina_in_cycles(_PlayerType t, double a, double stamina,
                                                                      int n, bool backward) const;

  // Ball speed of the strongest kick of the own player at that distance and
  // relative direction; 0.0 beyond the kickable area.
  double get_ball_speed_max_from_kick(_Pos ball, _Pos player, double body) const;
  // The share of a kick's power that becomes ball acceleration for a player of
  // type t at player with body direction body (degrees) and the ball at ball:
  // kick_power_rate less what the ball's direction from the body and its
  // distance cost. False when the ball lies beyond the type's kickable area:
  // the server then leaves the ball as it is. The one reach rule of the kick,
  // for the prediction and for the cycle step of a kick the server confirmed.
  bool get_kick_rate(_Pos player, double body, _Pos ball, _PlayerType t, double* rate) const;
  // The kick of size accel that sends a ball of velocity ball_vel along dir;
  // false when the sideways part cannot be cancelled, the ball would still run
  // against dir, or accel is not positive (kick and result are then the ball
  // left as it is).
  bool get_ball_speed_to_kick_in_dir(double dir, _Pos ball_vel, double accel, _Pos* kick, _Pos* result) const;
  // Failure probability of a tackle of a player at tackler with that body
  // direction on target (1.0 when the target is out of reach behind).
  double get_tackle_fail_probability(_Pos tackler, _Pos target, double body) const;
  // The lowest failure probability of an opponent's tackle on target next cycle.
  double get_opp_tackle_fail_probability_in_next_cycle(_Pos target) const;
  // Positive when dir points within the angle of a circle of radius about to,
  // seen from from (widened by extra, at least 5 degrees); 180.0 inside it.
  double get_secure_dir(_Pos from, _Pos to, double dir, double radius, double extra) const;
  double get_uncover_dist_from_pass(_Pos from, double pass_dir, _Pos other, double clearance) const;
  double get_uncover_angle_from_pass(_Pos from, double pass_dir, _Pos other, double clearance) const;
  // The position to intercept next cycle: the step of an opponent holding the
  // ball that brings it nearer our goal, else the ball's next position.
  _Pos get_next_target_pos() const;
  // ---- end of motion, kick and tackle prediction ----

  // ---- View-width choice ----
  // The server sends a see every 1, 2 or 3 cycles for narrow, normal and wide.
  // These choose the width so that a see still comes before this cycle's
  // decision, and the next cycle's width from the ball's distance. The result 3
  // of the three see-timing choices means that no width qualifies.

  // Cone angle in degrees: visible_angle x simulator_step / send_step times 1, 2
  // or 3; UNKNOWN_VALUE for any other width.
  double get_view_angle(_ViewWidth width) const;
  // The see period in units of send_step: simulator_step x k / send_step with k 1,
  // 2, 3; 0.0 for any other width.
  double get_view_width_factor(_ViewWidth width) const;
  // 0.5 low, 1.0 high, 0.0 otherwise.
  double get_view_quality_factor(_ViewQuality quality) const;
  // The widest width whose next see comes before simulator_step - receive_step -
  // SECURE_TIME after this cycle's sense_body (or the next cycle's).
  int get_view_width_to_receive_see_info_this_cycle();
  int get_view_width_to_receive_see_info_next_cycle();
  // The width that keeps the see within the cycle, from the width of the last
  // sense_body.
  int get_view_width_to_optimize_see_info_this_cycle();
  // The next cycle's width from the current world model (decision thread).
  // With synchronous sees the decision sends it (CZorvPlay).
  void select_view_width_for_next_cycle();

  // The choices on given figures (milliseconds; see_time relative to the
  // sense_body the deadline counts from).
  static int view_width_to_receive_see_info(int simulator_step, int receive_step, int secure_time,
                                            int see_time);
  static int view_width_to_optimize_see_info(int simulator_step, int see_time, _ViewWidth sense_body_width);
  // What the next cycle's width depends on.
  struct _NextViewWidthFacts {
    bool now_or_later_our_kick;
    bool goalie;  // own player type 18
    double ball_distance;
    double visible_distance;
    bool recent;  // own and ball visibility times at least now - 10
    int first_opp_cycles;
    int first_tmate_cycles;
    int see_timing_width;  // get_view_width_to_receive_see_info_next_cycle
    // The server sends its sees right behind the sense_body; the width the last
    // sense_body shows (the one in force) and the decisions since it last changed.
    bool synch_see;
    _ViewWidth width_in_force;
    int cycles_in_force;
  };
  // With synchronous sees the width chosen here is sent and brings the next
  // sees: a see comes right behind a sense_body once 1, 2 or 3 cycles (narrow,
  // normal, wide) have passed since the last one, and a change does not move
  // that count. The see-timing width is then the widest whose see comes next
  // cycle (narrow right after a see, normal a cycle later, wide after two), so
  // near the ball the view settles on narrow and a see every cycle, also when
  // the ball is ours: a wide view would leave the ball unseen one cycle in three.
  // Steadily: the see-timing width is no wider than the width in force (a
  // narrower one brings the next see as soon); a wider view by the ball's
  // distance needs the width in force held VIEW_WIDEN_DWELL decisions, the ball
  // beyond its distance by VIEW_WIDEN_SHARE of it (VIEW_WIDEN_MARGIN metres at
  // least: a far ball's seen distance steps by some 10 %), and a contest for the
  // ball one cycle more on both sides. A narrower view comes at once.
  static constexpr double VIEW_WIDEN_MARGIN = 2.0;
  static constexpr double VIEW_WIDEN_SHARE = 0.1;
  static constexpr int VIEW_WIDEN_DWELL = 3;
  static _ViewWidth next_cycle_view_width(const _NextViewWidthFacts& facts);
  // With synchronous sees the server sends a see only right behind a sense_body,
  // at the width that sense_body shows, one see period after the last one; a
  // change_view sent after the sense_body cannot bring that cycle's see. True
  // when this cycle's see is due (it comes right behind the sense_body).
  bool is_synch_see_due_this_cycle();
  static bool synch_see_due(int simulator_step, int receive_step, int secure_time, int see_time,
                            int see_period);
  // ---- end of view-width choice ----

  // ---- Interception set-up and searches (world_model/ZorvInfoInterception.cpp) ----
  // Records team and index, takes the player's type from the current world-model
  // record, chooses the motion model from what is known of the player (stamina:
  // DSIT; else body and velocity at most body_age / vel_age cycles old: DIT, DT,
  // DI or D) and runs that model's set-up. False for a team other than 0 or 1, or
  // an index outside 0..10 (the record then holds only team and index).
  bool set_keep_ball_parameters(_KeepBall* kb, _WhichTeam team, int index, int body_age, int vel_age,
                                bool ball_from_model, bool set_player, int ball_cycles, int player_cycles,
                                int dash_cycles);
  // The set-up of one model: the ball from the world model (or as the caller put
  // it) advanced ball_cycles, the player's state as the model knows it, advanced
  // player_cycles where the model has inertia; turn cycles 0, dash cycles as given.
  bool set_keep_ball_parameters_with_DSIT(_KeepBall* kb, bool ball_from_model, bool set_player,
                                          int ball_cycles, int player_cycles, int dash_cycles);
  bool set_keep_ball_parameters_with_DIT(_KeepBall* kb, bool ball_from_model, bool set_player,
                                         int ball_cycles, int player_cycles, int dash_cycles);
  bool set_keep_ball_parameters_with_DT(_KeepBall* kb, bool ball_from_model, bool set_player, int ball_cycles,
                                        int dash_cycles);
  bool set_keep_ball_parameters_with_DI(_KeepBall* kb, bool ball_from_model, bool set_player, int ball_cycles,
                                        int player_cycles, int dash_cycles);
  bool set_keep_ball_parameters_with_D(_KeepBall* kb, bool ball_from_model, bool set_player, int ball_cycles,
                                       int dash_cycles);
  bool set_keep_ball_parameters_with_DSI(_KeepBall* kb, bool ball_from_model, bool set_player,
                                         int ball_cycles, int player_cycles, int dash_cycles);
  // The first teammate (or opponent) to reach a given ball, both advanced one
  // cycle first, within max_cycles (NO_LIMIT_VALUE for none); nearest to the ball wins
  // ties. True only when a player was found (out->index is UNKNOWN_VALUE otherwise).
  bool get_first_tmate_to_keep_ball(_KeepBall* out, _Pos ball, _Pos ball_vel, int max_cycles,
                                    double turn_tolerance, bool with_self, bool with_goalie);
  bool get_first_opp_to_keep_ball(_KeepBall* out, _Pos ball, _Pos ball_vel, int max_cycles,
                                  double turn_tolerance);
  // The same for the world model's ball, each candidate also tried dashing
  // backward (up to backward_limit cycles; after a forward success that needed
  // turning only when its total is at least backward_min). A backward result
  // replaces the forward one only when it is quicker; its body direction is the
  // facing one.
  bool get_first_tmate_to_keep_ball(_KeepBall* out, double turn_tolerance, int backward_limit,
                                    int backward_min);
  bool get_first_opp_to_keep_ball(_KeepBall* out, double turn_tolerance, int backward_limit,
                                  int backward_min);
  // Every teammate that reaches the ball within max_cycles, in the order by
  // distance to the ball.
  bool get_tmates_to_keep_ball(std::vector<_KeepBall>* out, double turn_tolerance, int backward_limit,
                               int backward_min, int max_cycles);
  // Every teammate that meets the opponent at opp on its way to our goal (the
  // opponent taken as a ball rolling without decay along the bisector of our goal).
  bool get_tmates_to_block_opp(std::vector<_KeepBall>* out, _Pos opp, double turn_tolerance,
                               int backward_limit, int backward_min, int max_cycles);
  // The same from the opponent's own interception record, following its dribble.
  bool get_tmates_to_block_opp(std::vector<_KeepBall>* out, _KeepBall* opp, double turn_tolerance,
                               int backward_limit, int backward_min, int max_cycles);
  // ---- end of interception set-up and searches ----

  // ---- Situation queries (world_model/ZorvInfoSituation.cpp) ----
  // Who attacks: 0 we do, 1 they do, from the set play in force or from who
  // reaches the ball first (the cache's interception estimates); margin is how
  // many cycles sooner the opponents must be before it is their attack. A tie
  // keeps the cache's stored state.
  _ActionState get_action_state(int margin) const;
  // The same with hysteresis: a change of side is reported only once a
  // computation on fresh ball and player information agreed with it.
  _ActionState get_stable_action_state(int margin);
  // Recent opponents whose type our coach has not told.
  int get_count_of_unknown_opp_player_types() const;
  // The known opponents (teammates) by distance to the ball, nearest first; the
  // order's computed_at is not touched.
  void get_order_of_known_opps_near_to_ball(struct _OrderOfOppsArray* out) const;
  void get_order_of_known_tmates_near_to_ball(struct _OrderOfTmatesArray* out) const;
  // The teammate whose formation position for the ball (defending unless state
  // is 0) is nearest to pos; our goalie only with with_goalie; UNKNOWN_VALUE when none.
  int get_tmate_number_most_attracted_by_pos(_Pos pos, _Pos ball, _ActionState state, bool with_goalie) const;
  // The distance from pos to the nearest opponent of the cache's order, at most
  // the pitch diagonal with its margin.
  double get_max_free_dist(_Pos pos) const;

  // What the action states depend on, gathered from the cache and the record.
  struct _ActionStateFacts {
    bool now_or_later_our_kick;
    bool now_or_later_opp_kick;
    int first_tmate_cycles;  // NO_LIMIT_VALUE when nobody reaches the ball
    int first_opp_cycles;
    bool fresh;           // ball position and velocity at most a cycle old, first players' positions recent
    _ActionState stored;  // the cache's action state
    _ActionState stored_stable;  // the cache's stable action state
  };
  static _ActionState action_state(const _ActionStateFacts& facts, int margin);
  // Updates the two verdict counters (defence, attack in a row).
  static _ActionState stable_action_state(const _ActionStateFacts& facts, int margin, int* defence_verdicts,
                                          int* attack_verdicts);
  _ActionStateFacts get_action_state_facts() const;
  // ---- end of situation queries ----

  // Local date and time as the 12 characters YYYYMMDDhhmm, in the object's own
  // buffer (each call overwrites it).
  char* get_current_time();
  // The same text for a given local time; buffer of CURRENT_TIME_SIZE.
  static void format_current_time(const struct tm& local, char* buffer);
  // The log directory, the current time, both team names with their scores (left
  // team first), "l_" or "r_" and the unum, for example
  // /tmp/200903051407-Alpha(1)-vs-Beta(0)_l_7, in the object's own buffer. In
  // the names only letters, digits, '_' and '-' are kept, any other character
  // becomes '_'. A model longer than 256 characters is cut there (and then too
  // long for any log-file name).
  char* get_log_file_path_model();

 private:
  template <typename T>
  T read(const T& member) const {
    std::lock_guard<std::mutex> lock(m_RecordMutex);
    return member;
  }
  template <typename T>
  void write(T& member, const T& value) {
    std::lock_guard<std::mutex> lock(m_RecordMutex);
    member = value;
  }

  // The ball velocity after one command of the own player in wm; *changed is
  // true for a kick or a tackle that the prediction applies.
  _Pos ball_speed_after_command(const _WorldModel* wm, const _Command& c, _Pos v, bool* changed) const;

  CZorvClassPointers* m_pClassPointers;
  std::atomic<bool> m_bPenaltyPlayMode{false};
  std::atomic<int> m_iMatchState{0};
  std::atomic<int> m_iPlayerPort{0};
  std::atomic<int> m_iUnum{UNKNOWN_VALUE};
  std::atomic<int> m_iDefenceVerdictsInARow{0};
  std::atomic<int> m_iAttackVerdictsInARow{0};
  char m_strOurTeamName[TEAM_NAME_SIZE] = {};
  char m_strOurTeamNameWithQuotes[TEAM_NAME_SIZE + 2] = {};
  char m_strOppTeamName[TEAM_NAME_SIZE] = {};
  char m_strServerIP[SERVER_IP_SIZE] = {};
  char m_strZorvSoccerPath[PATH_SIZE] = {};
  char m_strTeamStrategyPath[PATH_SIZE] = {};
  char m_strTeamScoreMessagePath[PATH_SIZE] = {};
  char m_strServerParamPath[PATH_SIZE] = {};
  char m_strPlayerParamPath[PATH_SIZE] = {};
  char m_strPlayerTypePath[PATH_SIZE] = {};
  char m_strLogDirectoryPath[PATH_SIZE] = {};
  char m_strGameLogFilePath[PATH_SIZE] = {};
  char m_strKickBallLogFilePath[PATH_SIZE] = {};
  char m_strWorldModelLogFilePath[PATH_SIZE] = {};
  char m_strLogFilePathModel[PATH_SIZE] = {};
  char m_strCurrentTime[CURRENT_TIME_SIZE] = {};
  std::atomic<double> m_dEffort{1.0};
  std::atomic<double> m_dRecovery{1.0};
  std::atomic<double> m_dStamina{4000.0};
  std::atomic<double> m_dServerVersion{0.0};
  std::atomic<double> m_dBodyAngle{0.0};
  std::atomic<double> m_dHeadAngle{0.0};
  std::atomic<double> m_dBallSpeedValue{0.0};
  std::atomic<double> m_dBallSpeedDir{0.0};
  std::atomic<double> m_dSpeedValue{0.0};
  std::atomic<double> m_dSpeedDir{0.0};
  std::atomic<int> m_iOldSayCounter{0};
  std::atomic<uint8_t> m_CollisionType{0};
  // The records below change together with the physical state; a short lock
  // keeps a reader from seeing half of one.
  mutable std::mutex m_RecordMutex;
  _Pos m_BallPos;
  _Pos m_BallSpeed;
  _Pos m_Pos;
  _Pos m_Speed;
  std::atomic<_Side> m_InitSide{0};
  std::atomic<_Side> m_CurrentSide{0};
  _CommandsCounter m_CommandsCounter = {};
  std::atomic<_CatchInfo> m_CatchInfo{0};
  std::atomic<_TackleInfo> m_TackleInfo{0};
  _ArmInfo m_ArmInfo;
  _FocusInfo m_FocusInfo;
  std::atomic<_ViewWidth> m_ViewWidth{VIEW_WIDTH_NORMAL};
  std::atomic<_ViewWidth> m_ViewWidthWithSeeInfo{VIEW_WIDTH_NORMAL};
  // The decision's own record of the width in force and of the decisions since it
  // last changed (decision thread only).
  _ViewWidth m_iDecidedWidthInForce = VIEW_WIDTH_NO_CHOICE;
  int m_iDecisionsWithWidthInForce = 0;
  std::atomic<_ViewQuality> m_ViewQuality{VIEW_QUALITY_HIGH};
  std::atomic<_ViewCone> m_BallViewCone{2};
  std::atomic<_Visibility> m_BallVisibility{5};
  std::atomic<_ViewCone> m_PlayerViewCone{0};
  std::atomic<_Visibility> m_PlayerVisibility{1};
  std::atomic<_PlayerType> m_PlayerType{PLAYER_TYPE_UNKNOWN};
  std::atomic<_PlayerRole> m_PlayerRoleWhenDefends{512};
  std::atomic<_PlayerRole> m_PlayerRoleWhenAttacks{512};
};
