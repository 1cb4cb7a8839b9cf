// The coach's command texts and handshake, each formatted and sent at once.
#pragma once

#include "frame/ZorvStartup.h"

class CZorvClassPointers;

// The coach's commands, formatted and sent at once (the coach queues nothing).
// Every command is formatted into a buffer of its own size; a command that would
// not fit with its NUL is refused and nothing is sent.
class CZorvBasicCommands {
 public:
  // "(init " + a team name of at most 16 characters + " (version " + the
  // version text + "))": 64 bytes hold every name the coach accepts and any
  // version of up to 7 digits before the point.
  static constexpr int INIT_COMMAND_SIZE = 64;
  static constexpr int SAY_COMMAND_SIZE = 160;
  static constexpr int EYE_COMMAND_SIZE = 16;
  static constexpr int TEAM_GRAPHIC_COMMAND_SIZE = 4096;
  static constexpr int CHANGE_PLAYER_TYPE_COMMAND_SIZE = 32;
  static constexpr int BYE_COMMAND_SIZE = 8;
  // The reply is read whole: an error reply is longer than 32 bytes, and the
  // link drops a datagram that does not fit rather than cut it.
  static constexpr int INIT_REPLY_SIZE = 4096;

  explicit CZorvBasicCommands(CZorvClassPointers* pClassPointers);
  virtual ~CZorvBasicCommands();

  // The online-coach handshake on a new connection to the server ip and coach
  // port of CZorvInfo: 0 we play on the left, 1 on the right, 2 failure.
  int send_com_init_online_coach(const char* team_name, double version);
  // After a failed handshake, the line that says why, when no other line did
  // ("No answer from 127.0.0.1:6002 in 5 s.", "127.0.0.1:6002 answered: ..."):
  // the player's rules.
  const char* get_init_failure() const { return m_strInitFailure; }
  bool send_com_say(const char* text);
  bool send_com_eye(const char* mode);
  bool send_com_team_graphic(int column, int row, const char* tile);
  // A number or type the server does not take is refused with a line that says so.
  bool send_com_change_player_type(int unum, int type);
  bool send_com_bye();

  // The command texts. Each writes into text (size bytes) and returns the
  // length written, or -1 with text empty when the command is refused: it would
  // not fit, or an argument is outside what the command takes (a say text with
  // a quote, an eye mode other than on and off, a player number outside 1..11 or
  // a player type outside 0..17).
  static int format_init_online_coach(char* text, int size, const char* team_name, double version);
  static int format_say(char* text, int size, const char* message);
  static int format_eye(char* text, int size, const char* mode);
  static int format_team_graphic(char* text, int size, int column, int row, const char* tile);
  static int format_change_player_type(char* text, int size, int unum, int type);
  static int format_bye(char* text, int size);

  // Length, without the NUL, of the team_graphic command for tile (column, row)
  // whose XPM text has tile_length characters.
  static int get_team_graphic_command_length(int column, int row, int tile_length);

  // Reads the server's reply to the handshake: 0 for "(init l ...", 1 for
  // "(init r ...", 2 for anything else.
  static int read_init_reply(const char* reply);

 private:
  bool send_text(const char* text);

  static constexpr int INIT_POLL_MILLISECONDS = 10;

  CZorvClassPointers* m_pClassPointers;
  char m_strInitFailure[CZorvStartup::INIT_FAILURE_SIZE];
};
