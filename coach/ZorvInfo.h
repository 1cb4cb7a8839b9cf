// The coach's information store: settings, our identity, the opponents' name, the match state.
#pragma once

#include "frame/ZorvTypes.h"

class CZorvClassPointers;
struct _WorldModel;

// The coach's information store: its settings, our identity and the opponents'
// name. Written on the main thread at start-up; afterwards only the receive
// thread writes it (the opponents' name, the match state).
class CZorvInfo {
 public:
  static constexpr int PATH_SIZE = 257;      // 256 characters and the NUL
  static constexpr int TEAM_NAME_SIZE = 17;  // 16 characters and the NUL
  static constexpr int SERVER_IP_SIZE = 17;

  explicit CZorvInfo(CZorvClassPointers* pClassPointers);
  virtual ~CZorvInfo();

  void init_info();

  double get_server_version() const { return m_dServerVersion; }
  void set_server_version(double version) { m_dServerVersion = version; }
  int get_coach_port() const { return m_nCoachPort; }
  void set_coach_port(int port) { m_nCoachPort = port; }
  int get_match_state() const { return m_nMatchState; }
  void inc_match_state() { m_nMatchState++; }

  // Path setters copy at most 256 characters and always end the text.
  const char* get_zorv_soccer_path() const { return m_strZorvSoccerPath; }
  void set_zorv_soccer_path(const char* path);
  const char* get_coach_log_file_path() const { return m_strCoachLogFilePath; }
  void set_coach_log_file_path(const char* path);
  const char* get_log_directory_path() const { return m_strLogDirectoryPath; }
  void set_log_directory_path(const char* path);
  const char* get_team_graphic_path() const { return m_strTeamGraphicPath; }
  void set_team_graphic_path(const char* path);

  // Name and address setters copy at most 16 characters. The quoted name is
  // our name between double quotes, as see_global writes team names.
  const char* get_our_team_name() const { return m_strOurTeamName; }
  void set_our_team_name(const char* name);
  const char* get_our_team_name_with_quotes() const { return m_strOurTeamNameWithQuotes; }
  void set_our_team_name_with_quotes(const char* name);
  const char* get_opp_team_name() const { return m_strOppTeamName; }
  void set_opp_team_name(const char* name);
  const char* get_server_ip() const { return m_strServerIP; }
  void set_server_ip(const char* ip);

  // The server type 0..17 whose full-power dash (when the body kept its
  // direction) or inertia (when it turned) best explains how opponent i moved
  // from previous to current, each quantity within the relative tolerance; 19
  // when no type does. Ties go to the lower type.
  _PlayerType get_probable_player_type(const _WorldModel* previous, const _WorldModel* current, int i,
                                       double tolerance) const;

  // The shared clamping's one-argument neck turn reads the agent's head angle;
  // the coach has no body and never calls it, so the angle is 0.
  double get_head_angle() const { return 0.0; }

  _Side get_init_side() const { return m_nInitSide; }
  void set_init_side(_Side side) { m_nInitSide = side; }

  // The local date and time as the log-file names write it, YYYYMMDDhhmm (for
  // 5 March 2009 at 14:07: 200903051407), in the object's own buffer, which
  // every call overwrites.
  const char* get_current_time();

 private:
  CZorvClassPointers* m_pClassPointers;
  double m_dServerVersion;
  int m_nCoachPort;
  int m_nMatchState;
  char m_strZorvSoccerPath[PATH_SIZE];
  char m_strCoachLogFilePath[PATH_SIZE];
  char m_strLogDirectoryPath[PATH_SIZE];
  char m_strTeamGraphicPath[PATH_SIZE];
  char m_strOurTeamName[TEAM_NAME_SIZE];
  char m_strOurTeamNameWithQuotes[TEAM_NAME_SIZE + 2];
  char m_strOppTeamName[TEAM_NAME_SIZE];
  char m_strServerIP[SERVER_IP_SIZE];
  _Side m_nInitSide;
  char m_strCurrentTime[32];
};
