// The text of every command the player sends, and the connection handshakes.
#pragma once

#include "frame/ZorvStartup.h"
#include "frame/ZorvTypes.h"

class CZorvClassPointers;

// The text of every command the player sends, and the two connection handshakes.
// Each formatter writes into the object's own buffer and returns it; the next
// call overwrites it. Real numbers are written "%.1f". A text longer than
// COMMAND_TEXT_SIZE - 1 characters comes back empty, never cut: the queue then
// refuses the command. The server's limits that the queue clamps to are
// refused beyond 360 degrees and 10000 of power (CZorvParameters), so every
// clamped command fits; only an unclamped pointto distance can be too long.
class CZorvBasicCommands {
 public:
  static constexpr int COMMAND_TEXT_SIZE = 64;
  // The longest team name the server takes.

  explicit CZorvBasicCommands(CZorvClassPointers* pClassPointers);
  virtual ~CZorvBasicCommands();

  char* get_formated_com_catch(double dir);
  // "(dash P)"; a negative power, a backward dash, gives "(dash |P| 180)".
  char* get_formated_com_dash(double power);
  char* get_formated_com_kick(double power, double dir);
  char* get_formated_com_move(double x, double y);
  char* get_formated_com_tackle(double dir);
  char* get_formated_com_turn(double moment);
  char* get_formated_com_turn_neck(double angle);
  // "(pointto off)" when both are 0.
  char* get_formated_com_point_to(double dist, double dir);
  // "(attentionto off)" when the team word is empty and the number 0.
  char* get_formated_com_attention_to(const char* team, int unum);
  // An empty text for a width other than 0..2 or a quality other than 0..1.
  char* get_formated_com_change_view(_ViewWidth width, _ViewQuality quality);
  // "(ear (" mode [" " team] [" " detail] "))".
  char* get_formated_com_ear(const char* mode, const char* team, const char* detail);
  char* get_formated_com_say(const char* text);
  char* get_formated_com_eye(const char* mode);
  char* get_formated_com_compression(int level);
  char* get_formated_com_clang();
  char* get_formated_com_look();
  char* get_formated_com_bye();
  char* get_formated_com_done();
  char* get_formated_com_synch_see();
  char* get_formated_com_sense_body();
  char* get_formated_com_score();

  // Connects to the server held by CZorvInfo, sends "(init NAME (version V))"
  // (with " (goalie)" for a goalie) and reads the reply "(init SIDE UNUM MODE)".
  // Any failure gives {2, -32768, "Unknown", 59}; the socket stays open when it
  // was created.
  _InitInfo send_com_init(const char* team_name, double version, bool goalie);
  // The same with "(reconnect NAME UNUM)" and the reply "(reconnect SIDE MODE)".
  _InitInfo send_com_reconnect(const char* team_name, int unum);
  // After a failed handshake, the line that says why, when no other line did:
  // "No answer from 127.0.0.1:6000 in 5 s.", "127.0.0.1:6000 answered: (error
  // no_more_team)" or "Cannot send to ..."; else empty (a host that does not
  // resolve and a socket that cannot be set up are named by the link itself).
  const char* get_init_failure() const { return m_strInitFailure; }

  // The start-up's rule: letters, digits, '_' and '-', 1 to 15 characters.
  static bool is_valid_team_name(const char* name);
  // The reply "(init l 3 before_kick_off)": side letter l or r, number 1..11 and a
  // known play-mode word. False, leaving info untouched, for anything else.
  static bool parse_init_reply(const char* reply, _InitInfo& info);
  // The reply "(reconnect l play_on)"; the unum is the caller's.
  static bool parse_reconnect_reply(const char* reply, int unum, _InitInfo& info);
  static _InitInfo failed_init_info();

 private:
  // Connects, sends the text and polls for the first datagram of the reply.
  bool connect_and_ask(const char* text, char* reply, int reply_size);
  void say_refused_reply(const char* reply);

  static constexpr int INIT_POLL_MILLISECONDS = 10;

  CZorvClassPointers* m_pClassPointers;
  char m_strCommand[COMMAND_TEXT_SIZE];
  char m_strInitFailure[CZorvStartup::INIT_FAILURE_SIZE];
};
