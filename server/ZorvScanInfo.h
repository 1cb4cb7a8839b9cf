// The message tokenizers, the dispatch and one parser per kind of server message.
#pragma once

#include "server/ZorvSensorRecords.h"

class CZorvClassPointers;

// Turns the server's messages into records. The tokenizers cut the text in
// place; scan_info dispatches on the first word; one parser per kind fills its
// record. Every parser reads into a local record, cleared first, and writes the
// caller's record only when the whole message was understood; it returns false
// for a message it cannot read and prints nothing. Runs on the receive thread
// (the parameter parsers also use the delimiter tokenizer at start-up).
class CZorvScanInfo {
 public:
  explicit CZorvScanInfo(CZorvClassPointers* pClassPointers);
  virtual ~CZorvScanInfo();

  // Blank-level tokenizer: ends the first token of s (a word, a quoted text or a
  // whole parenthesised group) at the first blank outside parentheses and quotes
  // and returns the rest; returns null when the token was the last of its list,
  // whose closing parenthesis it overwrites with NUL.
  static char* next_token(char* s);
  // Delimiter tokenizer: cuts s at the first of the delimiter characters outside
  // double quotes (a backslash-escaped quote does not end a quoted text) and
  // returns the position after it, or null when there is none.
  static char* next_token(char* s, const char* delimiters);

  // our_team_with_quotes is our team name in double quotes, as the see shows it.
  bool scan_info(char* message, _SensorInfo* info, const char* our_team_with_quotes);

  _Sender GetSender(const char* word);
  bool scan_auditorial_info(char* message, _HearInfo* info);
  bool scan_sensebody_info(char* message, _SenseBodyInfo* info);
  bool scan_fullstate_info(char* message, _FullStateInfo* info);
  bool scan_score_info(char* message);
  bool scan_change_player_type_info(char* message);
  bool scan_visual_info(char* message, _SeeInfo* info, const char* our_team_with_quotes);
  // Narrows side and uniform number of players seen without them from the order
  // in which the server lists players (left side first, each in increasing number).
  void rescan_visual_info(_SeeInfo* info);

 private:
  int get_init_side();
  int server_player_types() const;
  // Writes a player's type into the current world model, stamped with the current time.
  void set_world_model_player_type(bool ours, int unum, _PlayerType type);
  int current_time() const;

  CZorvClassPointers* m_pClassPointers;
  // Our initial side and uniform number as rescan_visual_info reads them, once.
  int m_iRescanSide = -1;
  int m_iRescanUnum = -1;
};
