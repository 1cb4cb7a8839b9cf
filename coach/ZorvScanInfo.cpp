// The coach's parsers: see_global, hear and change_player_type.
#include "coach/ZorvScanInfo.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "coach/ZorvClassPointers.h"
#include "coach/ZorvInfo.h"
#include "coach/ZorvWorldModel.h"
#include "frame/ZorvTime.h"
#include "server/ZorvParameters.h"
#include "server/ZorvScanInfoText.h"

namespace {

// A whole token as an int within [low, high].
bool read_int_within(const char* token, int low, int high, int* value) {
  int v = 0;
  // The range test relies on read_int having succeeded, so it comes second. On failure *value
  // keeps what it held, which lets callers pass a field already set to its default.
  if (!zorv_scan::read_int(token, &v) || v < low || v > high) {
    return false;
  }
  *value = v;
  return true;
}

// The first word after "(" of a message, as "(%s " reads it, into word (size bytes).
bool read_first_word(const char* text, char* word, int size) {
  if (text[0] != '(') {
    return false;
  }
  int n = 0;
  for (const char* c = text + 1; *c != '\0' && *c != ' '; c++) {
    // One byte is kept for the NUL: a 36-byte buffer takes 35 characters, and a longer word is
    // refused rather than cut short.
    if (n + 1 >= size) {
      return false;
    }
    word[n++] = *c;
  }
  // Only a blank ends the word, so "(hear)" yields "hear)", which matches no known type.
  word[n] = '\0';
  return n > 0;
}

// The arguments of a message, the tokens after its first word: at most most of
// them into tokens and their count into count. False when the list holds more.
bool read_arguments(char* text, char** tokens, int most, int* count) {
  char* rest = CZorvScanInfo::next_token(text + 1);  // the first word
  int n = 0;
  while (rest != nullptr && n < most) {
    tokens[n] = rest;
    // This call must come before tokens[n] is used, because it is what ends that token in the
    // text.
    rest = CZorvScanInfo::next_token(tokens[n]);
    n++;
  }
  *count = n;
  // Rest is still set only when the loop stopped at most. With most = 2, "(change_player_type 7
  // 3)" gives a count of 2 and true, while a further argument gives false.
  return rest == nullptr;
}

// The mark a token stands for after a player's values, 0 for any other token.
unsigned player_mark(const char* token) {
  static constexpr struct {
    const char* token;
    unsigned mark;
  } marks[] = {{"t", PLAYER_MARK_TACKLE},
               {"k", PLAYER_MARK_KICK},
               {"f", PLAYER_MARK_FOUL_CHARGED},
               {"y", PLAYER_MARK_YELLOW_CARD},
               {"r", PLAYER_MARK_RED_CARD}};
  for (const auto& m : marks) {
    if (std::strcmp(token, m.token) == 0) {
      return m.mark;
    }
  }
  return 0;
}

}  // namespace

CZorvScanInfo::CZorvScanInfo(CZorvClassPointers* pClassPointers) : m_pClassPointers(pClassPointers) {}

CZorvScanInfo::~CZorvScanInfo() = default;

bool CZorvScanInfo::scan_info(char* text, _SensorInfo* info, const char* our_team_name_with_quotes) {
  // The tokenizers expect one balanced parenthesised list.
  if (text == nullptr || info == nullptr || !zorv_scan::is_one_list(text)) {
    return false;
  }
  char type[sizeof(info->type)];
  // This only copies the word and leaves the text uncut, so the prefix test at the start of each
  // parser still finds its blank.
  if (!read_first_word(text, type, sizeof(type))) {
    return false;
  }
  if (std::strcmp(type, "see_global") == 0) {
    // Type and kind are stored before the parser runs and stay set when it fails. Use the rest of
    // the record only after a true return.
    std::memcpy(info->type, type, sizeof(type));
    info->kind = COACH_SENSOR_SEE_GLOBAL;
    return scan_visual_info(text, &info->see_global, our_team_name_with_quotes);
  }
  if (std::strcmp(type, "hear") == 0) {
    std::memcpy(info->type, type, sizeof(type));
    info->kind = COACH_SENSOR_HEAR;
    return scan_auditorial_info(text, &info->hear);
  }
  if (std::strcmp(type, "change_player_type") == 0) {
    std::memcpy(info->type, type, sizeof(type));
    info->kind = COACH_SENSOR_CHANGE_PLAYER_TYPE;
    // The result goes to the world model; the record receives nothing beyond type and kind.
    return scan_change_player_type_info(text);
  }
  return false;
}

bool CZorvScanInfo::scan_visual_info(char* text, _SeeGlobalInfo* see, const char* our_team_name_with_quotes) {
  // The prefix must be tested before the first next_token, which cuts the text behind this word.
  if (text == nullptr || see == nullptr || std::strncmp(text, "(see_global ", 12) != 0) {
    return false;
  }
  CZorvInfo* info = m_pClassPointers->GetInfoPointer();
  // The opponents' name is learned only once the whole message was read.
  char opp_name[CZorvInfo::TEAM_NAME_SIZE] = "";
  bool opp_name_seen = false;
  _SeeGlobalInfo result;
  result.count = 0;

  char* word = text + 1;
  char* rest = next_token(word);  // "see_global"
  if (rest == nullptr) {
    return false;
  }
  char* time_token = rest;
  rest = next_token(time_token);
  if (!zorv_scan::read_int(time_token, &result.time)) {
    return false;
  }
  // A message without objects, such as "(see_global 12)", skips the loop and succeeds with a count
  // of 0.
  while (rest != nullptr && rest[0] != '\0') {
    char* object = rest;
    rest = next_token(object);
    if (object[0] != '(' || object[1] != '(') {
      return false;
    }
    if (result.count == SEE_GLOBAL_OBJECTS) {
      return false;
    }
    _SeeGlobalObject o;
    o.tackling = false;
    o.marks = 0;
    o.side = TEAM_UNDECIDED;
    o.unum = UNKNOWN_VALUE;
    o.type = PLAYER_TYPE_UNKNOWN;
    // Fields the entry does not supply keep these markers, so a reader can tell a missing value
    // from a real 0.
    o.pos = {UNKNOWN_VALUE, UNKNOWN_VALUE};
    o.vel = {UNKNOWN_VALUE, UNKNOWN_VALUE};
    o.body_dir = UNKNOWN_VALUE;
    o.neck_dir = UNKNOWN_VALUE;
    o.point_dir = UNKNOWN_VALUE;

    // Values: the numbers after the name part, then, for a player, its marks.
    char* name = object + 1;
    // This separates the name group from the values. The group keeps its own parentheses and is
    // cut only further down, once the values are read.
    char* value = next_token(name);
    // One slot more than the largest accepted count: an eighth number is stored and then refused
    // by the count test, a ninth is refused at once.
    double values[8];
    int n = 0;
    // Testing the character after "(p" keeps longer words beginning with p from counting as
    // players. For other objects a mark such as "t" is read as a number and fails.
    const bool player = std::strncmp(name, "(p", 2) == 0 && (name[2] == ' ' || name[2] == ')');
    while (value != nullptr) {
      char* token = value;
      value = next_token(token);
      const unsigned mark = player ? player_mark(token) : 0;
      if (mark != 0) {
        // Marks combine in any order, and a repeated one changes nothing.
        o.marks |= mark;
        continue;
      }
      // A number after a mark is no entry the server writes.
      if (n == 8 || o.marks != 0 || !zorv_scan::read_double(token, &values[n])) {
        return false;
      }
      n++;
    }
    o.tackling = (o.marks & PLAYER_MARK_TACKLE) != 0;
    if (n != 2 && n != 4 && n != 6 && n != 7) {
      return false;
    }
    o.pos = {values[0], values[1]};
    // The steps build on each other. "10.5 3 0.2 -0.1 45 -30 90 t" has n = 7: pos (10.5, 3), vel
    // (0.2, -0.1), body 45, neck -30, pointing 90, and tackling set.
    if (n >= 4) {
      o.vel = {values[2], values[3]};
    }
    if (n >= 6) {
      o.body_dir = values[4];
      o.neck_dir = values[5];
    }
    if (n == 7) {
      o.point_dir = values[6];
    }

    // The name part: (b), (g SIDE) or (p "TEAM" UNUM [goalie]).
    if (name[0] != '(') {
      return false;
    }
    char* part = name + 1;
    char* more = next_token(part);
    if (std::strcmp(part, "b") == 0) {
      o.kind = SEE_BALL;
    } else if (std::strcmp(part, "g") == 0) {
      o.kind = SEE_GOAL;
      if (more != nullptr) {
        char* letter = more;
        more = next_token(letter);
        // A letter other than l or r gives SIDE_FAILED, whereas a goal without a letter keeps
        // TEAM_UNDECIDED.
        o.side = std::strcmp(letter, "l") == 0 ? SIDE_LEFT
                                               : (std::strcmp(letter, "r") == 0 ? SIDE_RIGHT : SIDE_FAILED);
      }
    } else if (std::strcmp(part, "p") == 0) {
      o.kind = SEE_PLAYER;
      if (more != nullptr) {
        char* team = more;
        more = next_token(team);
        // The token still has its quotes, so the name compared must have them too. With a null
        // name, each player that has a team counts as an opponent.
        if (our_team_name_with_quotes != nullptr && std::strcmp(team, our_team_name_with_quotes) == 0) {
          o.side = TEAM_OUR;
        } else {
          o.side = TEAM_OPP;
          size_t length = std::strlen(team);
          if (!opp_name_seen && length >= 2) {
            // Drops both quotes and cuts the name to the buffer: "Rival" in quotes has length 7,
            // so 5 characters are copied. The test for length >= 2 keeps the unsigned subtraction
            // from wrapping.
            size_t n = length - 2 < sizeof(opp_name) - 1 ? length - 2 : sizeof(opp_name) - 1;
            std::memcpy(opp_name, team + 1, n);
            opp_name[n] = '\0';
            opp_name_seen = true;
          }
        }
      }
      if (more != nullptr) {
        char* number = more;
        more = next_token(number);
        // A number that is present must be valid or the whole message is refused; an absent one
        // leaves unum at UNKNOWN_VALUE.
        if (!read_int_within(number, 1, 11, &o.unum)) {
          return false;
        }
      }
      if (more != nullptr) {
        char* goalie = more;
        more = next_token(goalie);
        if (std::strcmp(goalie, "goalie") == 0) {
          o.type = PLAYER_TYPE_GOALIE;
        }
      }
    } else {
      return false;
    }
    result.objects[result.count++] = o;
  }
  // Only the placeholder is replaced, so a name already learned is not overwritten by later
  // messages.
  if (opp_name_seen && std::strcmp(info->get_opp_team_name(), OPP_TEAM_NAME_UNKNOWN) == 0) {
    info->set_opp_team_name(opp_name);
  }
  see->time = result.time;
  see->count = result.count;
  // Entries from count onwards keep what they held before, so readers must stop at count.
  std::memcpy(see->objects, result.objects, sizeof(_SeeGlobalObject) * result.count);
  return true;
}

int CZorvScanInfo::GetSender(const char* word) const {
  if (word == nullptr) {
    return COACH_SENDER_OTHER;
  }
  if (std::strcmp(word, "our") == 0) {
    return COACH_SENDER_OUR;
  }
  if (std::strcmp(word, "opp") == 0) {
    return COACH_SENDER_OPP;
  }
  if (std::strcmp(word, "referee") == 0) {
    return COACH_SENDER_REFEREE;
  }
  return COACH_SENDER_OTHER;
}

bool CZorvScanInfo::scan_auditorial_info(char* text, _HearInfo* hear) {
  if (text == nullptr || hear == nullptr || std::strncmp(text, "(hear ", 6) != 0) {
    return false;
  }
  char* tokens[3];
  int n = 0;
  // Exactly three arguments are needed: "(hear 460 referee goal_r_1)" gives the time, the sender
  // and the message.
  if (!read_arguments(text, tokens, 3, &n) || n != 3) {
    return false;
  }
  int time = 0;
  if (!zorv_scan::read_int(tokens[0], &time)) {
    return false;
  }
  int sender = GetSender(tokens[1]);
  // The length is checked here so that the copy below cannot truncate: 131 characters fit, 132 are
  // refused.
  if (sender != COACH_SENDER_REFEREE || std::strlen(tokens[2]) >= sizeof(hear->message)) {
    return false;
  }
  hear->time = time;
  hear->sender = sender;
  hear->unum = UNKNOWN_VALUE;
  std::snprintf(hear->message, sizeof(hear->message), "%s", tokens[2]);
  return true;
}

bool CZorvScanInfo::scan_change_player_type_info(char* text) {
  if (text == nullptr || std::strncmp(text, "(change_player_type ", 20) != 0) {
    return false;
  }
  char* tokens[2];
  int n = 0;
  if (!read_arguments(text, tokens, 2, &n)) {
    return false;
  }
  int unum = 0;
  // The count is tested first because tokens[0] is unset when there are no arguments.
  if (n < 1 || !read_int_within(tokens[0], 1, 11, &unum)) {
    return false;
  }
  CZorvWorldModel* world_model = m_pClassPointers->GetWorldModelPointer();
  const int now = m_pClassPointers->GetTimePointer()->get_time();
  // The number of arguments alone tells the teams apart: two for our player, one for an opponent.
  if (n == 2) {
    int type = 0;
    int types = m_pClassPointers->GetParametersPointer()->get_player_types();
    // Types run from 0 to types - 1. If the parameters hold no types yet, that range is empty and
    // the message is refused.
    if (!read_int_within(tokens[1], 0, types - 1, &type)) {
      return false;
    }
    // The first argument is 0 for our team and 1 for the opponents. Players are indexed from 0, so
    // uniform number 11 becomes 10.
    world_model->set_player_type(0, unum - 1, type, now);
    std::printf("OUR : player_number = %d player_type = %d\n", unum, type);
  } else {
    world_model->set_player_type(1, unum - 1, PLAYER_TYPE_UNKNOWN, now);
    std::printf("OPP : player_number = %d\n", unum);
  }
  // Makes the line appear at once even when standard output is buffered, as it is when sent to a
  // file.
  std::fflush(stdout);
  return true;
}
