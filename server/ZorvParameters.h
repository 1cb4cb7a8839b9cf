// The server, player and player-type parameters: their reception, store and derived values.
#pragma once

#include "server/ZorvParametersKeys.h"

class CZorvClassPointers;

// Where parameter reception takes its datagrams from. receive fills a buffer that
// has room for size + 1 bytes and returns true when a datagram was read; pause
// waits between two passes of the collection.
struct _ParameterSource {
  bool (*receive)(void* context, char* buffer, int size);
  void (*pause)(void* context);
  void* context;
};

// The simulation server's parameters as the player uses them: the values of the
// "server_param", "player_param" and "player_type" messages, each with a
// built-in default, and a few values derived from them. Filled once at start-up
// by GetParameters, before any other thread runs, and only read afterwards.
class CZorvParameters {
 public:
  explicit CZorvParameters(CZorvClassPointers* pClassPointers);
  virtual ~CZorvParameters();

  void SetDefaultParameters();
  void SetDefaultServerParameters();
  void SetDefaultPlayerParameters();
  void SetDefaultPlayerTypes();

  // Collects the parameter messages from the socket (each read whole, whatever
  // its size), parses and validates them; true only when the server block, the
  // player block and all 18 types were good. Every block that failed holds its
  // defaults afterwards, and a line names what was missing or wrong; the
  // start-up then stops (the team does not play with abilities the server did
  // not give it), saying so.
  bool GetParameters();
  // The same from another source of datagrams (a test, a recording).
  bool GetParameters(const _ParameterSource& source);

  // Parse one whole message text (cut in place); return how many keys were stored.
  int GetServerParameters(char* message);
  int GetPlayerParameters(char* message);
  int GetPlayerTypeParameters(char* message, int entry);

  // Milliseconds, after the slow-down product.
  int get_simulation_step() const { return m_iServer[server_int("simulator_step")]; }
  int get_send_step() const { return m_iServer[server_int("send_step")]; }
  int get_send_vi_step() const { return m_iServer[server_int("send_vi_step")]; }
  int get_sense_body_step() const { return m_iServer[server_int("sense_body_step")]; }
  int get_receive_step() const { return m_iServer[server_int("recv_step")]; }
  int get_slow_down_factor() const { return m_iServer[server_int("slow_down_factor")]; }
  int get_player_types() const { return m_iPlayer[player_int("player_types")]; }

  // ---- Timing ranges and the silence limit ----
  // The range a server's timing parameter must lie in to be stored (in
  // milliseconds before the slow-down product; the factor itself 1..10):
  // simulator_step 50..1000, the steps send_step, sense_body_step and
  // send_vi_step 10..1000, recv_step 1..1000 and at least MIN_DECISION_TIME
  // below simulator_step. A value outside keeps what the key held.
  static constexpr int MIN_TIMING_STEP = 10;
  static constexpr int MAX_TIMING_STEP = 1000;
  static constexpr int MAX_SLOW_DOWN_FACTOR = 10;
  // The receive loop closes a cycle after its see and a teammate's hear (up to
  // 20 ms) and keeps 30 ms free before the next step, from the sense_body that
  // came within a receive step: a step below 50 ms, or a receive step that
  // leaves less than 40 ms of it, gives the decision no time at all (the
  // player would send nothing).
  static constexpr int MIN_SIMULATOR_STEP = 50;
  static constexpr int MIN_DECISION_TIME = 40;
  // The silence, in milliseconds, after which a receive loop gives up: (step /
  // 10) x 500, fifty steps (5 s at the default 100 ms step, 50 s at 1000 ms).
  // The step is brought into 10..MAX_TIMING_STEP x MAX_SLOW_DOWN_FACTOR first,
  // so the limit is at least 500 ms and the product never overflows. The loops
  // that sleep 10 ms a pass count it as passes of 10 ms.
  static int silence_limit_milliseconds(int simulator_step);
  int get_silence_limit_milliseconds() const { return silence_limit_milliseconds(get_simulation_step()); }
  // ---- end of timing ranges ----
  int get_pt_max() const { return m_iPlayer[player_int("pt_max")]; }
  int get_subs_max() const { return m_iPlayer[player_int("subs_max")]; }
  bool get_allow_mult_default_type() const { return m_bPlayer[0]; }
  int get_tackle_cycles() const { return m_iServer[server_int("tackle_cycles")]; }
  int get_catch_ban_cycle() const { return m_iServer[server_int("catch_ban_cycle")]; }
  int get_point_to_ban() const { return m_iServer[server_int("point_to_ban")]; }
  int get_point_to_duration() const { return m_iServer[server_int("point_to_duration")]; }
  int get_say_msg_size() const { return m_iServer[server_int("say_msg_size")]; }
  int get_say_coach_cnt_max() const { return m_iServer[server_int("say_coach_cnt_max")]; }
  int get_say_coach_msg_size() const { return m_iServer[server_int("say_coach_msg_size")]; }
  int get_coach_port() const { return m_iServer[server_int("coach_port")]; }
  int get_olcoach_port() const { return m_iServer[server_int("olcoach_port")]; }
  int get_half_time() const { return m_iServer[server_int("half_time")]; }

  double get_player_speed_max() const { return m_dServer[server_double("player_speed_max")]; }
  double get_ball_speed_max() const { return m_dServer[server_double("ball_speed_max")]; }
  double get_ball_decay() const { return m_dServer[server_double("ball_decay")]; }
  double get_player_size() const { return m_dServer[server_double("player_size")]; }
  double get_ball_size() const { return m_dServer[server_double("ball_size")]; }
  double get_collision_area() const { return m_dCollisionArea; }
  double get_catchable_area() const { return m_dCatchableArea; }
  double get_catchable_area_l() const { return m_dServer[server_double("catchable_area_l")]; }
  double get_catchable_area_w() const { return m_dServer[server_double("catchable_area_w")]; }
  double get_visible_distance() const { return m_dServer[server_double("visible_distance")]; }
  double get_visible_angle() const { return m_dServer[server_double("visible_angle")]; }
  double get_audio_cut_dist() const { return m_dServer[server_double("audio_cut_dist")]; }
  double get_pen_dist_x() const { return m_dServer[server_double("pen_dist_x")]; }
  // The penalty shoot-out's cycles from a kick's first touch to its end.
  int get_pen_taken_wait() const { return m_iServer[server_int("pen_taken_wait")]; }
  double get_max_neck_ang() const { return m_dServer[server_double("maxneckang")]; }
  double get_min_neck_ang() const { return m_dServer[server_double("minneckang")]; }
  double get_max_moment() const { return m_dServer[server_double("maxmoment")]; }
  double get_min_moment() const { return m_dServer[server_double("minmoment")]; }
  double get_max_power() const { return m_dServer[server_double("maxpower")]; }
  double get_min_power() const { return m_dServer[server_double("minpower")]; }
  double get_stamina_max() const { return m_dServer[server_double("stamina_max")]; }
  double get_effort_init() const { return m_dServer[server_double("effort_init")]; }
  double get_recover_dec_thr() const { return m_dServer[server_double("recover_dec_thr")]; }
  double get_recover_min() const { return m_dServer[server_double("recover_min")]; }
  double get_recover_dec() const { return m_dServer[server_double("recover_dec")]; }
  double get_effort_dec() const { return m_dServer[server_double("effort_dec")]; }
  double get_effort_inc() const { return m_dServer[server_double("effort_inc")]; }
  double get_effort_dec_thr() const { return m_dServer[server_double("effort_dec_thr")]; }
  double get_effort_inc_thr() const { return m_dServer[server_double("effort_inc_thr")]; }
  double get_kick_power_rate() const { return m_dServer[server_double("kick_power_rate")]; }
  double get_max_tackle_power() const { return m_dServer[server_double("max_tackle_power")]; }
  double get_max_back_tackle_power() const { return m_dServer[server_double("max_back_tackle_power")]; }
  double get_tackle_power_rate() const { return m_dServer[server_double("tackle_power_rate")]; }
  double get_tackle_dist() const { return m_dServer[server_double("tackle_dist")]; }
  double get_tackle_back_dist() const { return m_dServer[server_double("tackle_back_dist")]; }
  double get_tackle_width() const { return m_dServer[server_double("tackle_width")]; }
  double get_tackle_exponent() const { return m_dServer[server_double("tackle_exponent")]; }
  double get_dist_qstep() const { return m_dServer[server_double("quantize_step")]; }
  double get_land_qstep() const { return m_dServer[server_double("quantize_step_l")]; }

  // Any value of the server vocabulary by name (the coach and the tests use these);
  // false when the key is not of that kind.
  bool get_server_double(const char* key, double* value_out) const;
  bool get_server_int(const char* key, int* value_out) const;
  bool get_server_bool(const char* key, bool* value_out) const;
  const char* get_server_string(const char* key) const;  // null for an unknown key
  bool get_player_double(const char* key, double* value_out) const;

  // Per-type values; t is a _PlayerType (0..17 the server's types, 18 goalie,
  // 19 not yet known). A value outside 0..19 reads entry 19.
  double get_h_dash_power_rate(int t) const { return m_dType[type_double("dash_power_rate")][entry(t)]; }
  double get_h_effort_max(int t) const { return m_dType[type_double("effort_max")][entry(t)]; }
  double get_h_effort_min(int t) const { return m_dType[type_double("effort_min")][entry(t)]; }
  double get_h_extra_stamina(int t) const { return m_dType[type_double("extra_stamina")][entry(t)]; }
  double get_h_inertia_moment(int t) const { return m_dType[type_double("inertia_moment")][entry(t)]; }
  double get_h_kick_rand(int t) const { return m_dType[type_double("kick_rand")][entry(t)]; }
  double get_h_kickable_margin(int t) const { return m_dType[type_double("kickable_margin")][entry(t)]; }
  double get_h_player_decay(int t) const { return m_dType[type_double("player_decay")][entry(t)]; }
  double get_h_player_size(int t) const { return m_dType[type_double("player_size")][entry(t)]; }
  double get_h_player_speed_max(int t) const { return m_dType[type_double("player_speed_max")][entry(t)]; }
  double get_h_stamina_inc_max(int t) const { return m_dType[type_double("stamina_inc_max")][entry(t)]; }
  int get_h_id(int t) const { return m_iTypeId[entry(t)]; }
  double get_h_speed_dash_max(int t) const { return m_dSpeedDashMax[entry(t)]; }
  double get_h_kickable_area(int t) const { return m_dKickableArea[entry(t)]; }

 private:
  // One parsed player_type message before it is committed to its entry.
  struct _PlayerTypeRow {
    double value[PLAYER_TYPE_KEYS - 1];
    int id;
  };

  static int entry(int t) { return (t >= 0 && t < PLAYER_TYPE_ENTRIES) ? t : PLAYER_TYPE_ENTRIES - 1; }

  bool store_server_value(const char* key, const char* value);
  bool store_player_value(const char* key, const char* value);
  bool store_player_type_value(const char* key, const char* value, _PlayerTypeRow* row);
  int parse_player_type(char* message, _PlayerTypeRow* row);
  void derive_server_values();
  double server_version() const;
  void derive_player_type(int entry);

  CZorvClassPointers* m_pClassPointers;

  bool m_bServer[std::size(SERVER_BOOL_KEYS)];
  char m_strServer[std::size(SERVER_STRING_KEYS)][PARAMETER_STRING_SIZE];
  double m_dServer[std::size(SERVER_DOUBLE_KEYS)];
  double m_dCollisionArea;
  double m_dCatchableArea;
  int m_iServer[std::size(SERVER_INT_KEYS)];

  bool m_bPlayer[std::size(PLAYER_BOOL_KEYS)];
  double m_dPlayer[std::size(PLAYER_DOUBLE_KEYS)];
  int m_iPlayer[std::size(PLAYER_INT_KEYS)];

  double m_dType[std::size(PLAYER_TYPE_DOUBLE_KEYS)][PLAYER_TYPE_ENTRIES];
  int m_iTypeId[PLAYER_TYPE_ENTRIES];
  double m_dSpeedDashMax[PLAYER_TYPE_ENTRIES];
  double m_dKickableArea[PLAYER_TYPE_ENTRIES];
};
