// The coach's message parsers: see_global, hear and change_player_type.
#pragma once

#include "coach/ZorvSensorInfo.h"

class CZorvClassPointers;

// The coach's message parsers: see_global, hear and change_player_type. Each
// cuts the text it is given in place, reads into locals and writes the caller's
// record only when the whole message was understood. Receive thread only.
class CZorvScanInfo {
 public:
  explicit CZorvScanInfo(CZorvClassPointers* pClassPointers);
  virtual ~CZorvScanInfo();

  // The player's tokenizers (server/ZorvScanInfoTokens.cpp). The blank-level
  // one ends the first token of text (a word, a quoted text or a whole
  // parenthesised group) and returns the rest, or null when the token was the
  // last of its list, whose closing parenthesis it removes. The delimiter one
  // ends text at the first of the delimiters outside double quotes and returns
  // the rest.
  static char* next_token(char* text);
  static char* next_token(char* text, const char* delimiters);

  // Dispatch on the first word: "see_global" (kind 0), "hear" (1) and
  // "change_player_type" (2). False for any other message.
  bool scan_info(char* text, _SensorInfo* info, const char* our_team_name_with_quotes);

  // (see_global TIME OBJECT...), each object a name part and its values:
  //   (see_global 12 ((g r) 52.5 0) ((b) 1.2 -0.5 0.3 0) ((p "Zorv" 1 goalie) -49 0 0 0 1 0)
  //    ((p "Rival" 7) 10.5 3 0.2 -0.1 45 -30 90 t))
  // Goals have 2 values (x y), the ball 4 (x y vx vy), a player 6 (x y vx vy
  // body neck) or 7 (and its pointing direction), then the player's marks: "t"
  // tackling, "k" kicked, "f" charged by a foul, "y" or "r" its card
  // (((p "Rival" 4) 3.1 0.2 0 0 -90 0 k y)).
  // Refused whole: more than 25 objects, a value that is not a finite number,
  // another count of values, a number after a mark, a mark that is none of
  // these or on an object that is no player, a uniform number outside 1..11,
  // an unknown name.
  bool scan_visual_info(char* text, _SeeGlobalInfo* see, const char* our_team_name_with_quotes);

  // (hear TIME SENDER MESSAGE), for example (hear 460 referee goal_r_1). True
  // only for the referee; its message must fit the record.
  bool scan_auditorial_info(char* text, _HearInfo* hear);

  // 0 "our", 1 "opp", 2 "referee", 3 anything else.
  int GetSender(const char* word) const;

  // (change_player_type UNUM TYPE) for our player, (change_player_type UNUM) for
  // an opponent whose new type the server hides: stored in the newest world
  // model with the current time, and printed.
  bool scan_change_player_type_info(char* text);

 private:
  CZorvClassPointers* m_pClassPointers;
};
