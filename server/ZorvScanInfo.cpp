// The message dispatch and the parsers of hear, sense_body, fullstate, score and change of type.
#include "server/ZorvScanInfo.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "frame/ZorvClassPointers.h"
#include "frame/ZorvStatics.h"
#include "frame/ZorvTime.h"
#include "server/ZorvParameters.h"
#include "server/ZorvScanInfoText.h"
#include "server/ZorvScoreInfo.h"
#include "world_model/ZorvInfo.h"
#include "world_model/ZorvWorldModel.h"

using zorv_scan::copy_bounded;
using zorv_scan::is_one_list;
using zorv_scan::quoted_text;
using zorv_scan::read_double;
using zorv_scan::read_int;

CZorvScanInfo::CZorvScanInfo(CZorvClassPointers* pClassPointers) : m_pClassPointers(pClassPointers) {}

CZorvScanInfo::~CZorvScanInfo() = default;

namespace {

// The first word of a message: the characters after "(" up to a blank or ")".
bool first_word(const char* message, char* word, int size) {
  if (message == nullptr || message[0] != '(') {
    return false;
  }
  size_t n = std::strcspn(message + 1, " )");
  if (n == 0) {
    return false;
  }
  return copy_bounded(word, size, message + 1, n);
}

}  // namespace

bool CZorvScanInfo::scan_info(char* message, _SensorInfo* info, const char* our_team_with_quotes) {
  char sensor_type[SENSOR_TYPE_SIZE];
  if (info == nullptr || !first_word(message, sensor_type, sizeof(sensor_type))) {
    return false;
  }
  std::memcpy(info->type, sensor_type, sizeof(sensor_type));
  if (std::strcmp(sensor_type, "see") == 0) {
    info->kind = SENSOR_SEE;
    return scan_visual_info(message, &info->see, our_team_with_quotes);
  }
  if (std::strcmp(sensor_type, "hear") == 0) {
    info->kind = SENSOR_HEAR;
    return scan_auditorial_info(message, &info->hear);
  }
  if (std::strcmp(sensor_type, "sense_body") == 0) {
    info->kind = SENSOR_SENSE_BODY;
    return scan_sensebody_info(message, &info->sense_body);
  }
  if (std::strcmp(sensor_type, "fullstate") == 0) {
    info->kind = SENSOR_FULLSTATE;
    return scan_fullstate_info(message, &info->fullstate);
  }
  if (std::strcmp(sensor_type, "score") == 0) {
    info->kind = SENSOR_APPLIED;
    return scan_score_info(message);
  }
  if (std::strcmp(sensor_type, "change_player_type") == 0) {
    info->kind = SENSOR_APPLIED;
    return scan_change_player_type_info(message);
  }
  // The parameters are read once, at the start-up; one that comes later (a
  // 19th player_type sent after the other 18) is named once, not read.
  if (std::strcmp(sensor_type, "player_type") == 0 || std::strcmp(sensor_type, "server_param") == 0 ||
      std::strcmp(sensor_type, "player_param") == 0) {
    static std::atomic<bool> named{false};
    if (!named.exchange(true)) {
      std::printf(
          "Refused %s: it came after the start-up, which reads the parameters once; it is not read.\n",
          sensor_type);
      std::fflush(stdout);
    }
  }
  return false;
}

int CZorvScanInfo::get_init_side() {
  return m_pClassPointers->GetInfoPointer()->get_init_side();
}

// The server's type numbers that index the per-type tables: 0..player_types-1,
// and never beyond the 18 entries the tables give the server's types.
int CZorvScanInfo::server_player_types() const {
  const int types = m_pClassPointers->GetParametersPointer()->get_player_types();
  return std::clamp(types, 0, SERVER_PLAYER_TYPES);
}

namespace {

// A word of a closed vocabulary and the value it stands for.
struct _WordValue {
  const char* word;
  int value;
};

template <size_t N>
bool word_value(const _WordValue (&table)[N], const char* word, int* value_out) {
  for (const _WordValue& row : table) {
    if (std::strcmp(row.word, word) == 0) {
      *value_out = row.value;
      return true;
    }
  }
  return false;
}

// The senders whose word does not depend on our side; the online coaches'
// words name a side.
constexpr _WordValue SENDERS[] = {
    {"our", SENDER_OUR}, {"opp", SENDER_OPP}, {"self", SENDER_SELF}, {"referee", SENDER_REFEREE}};
static_assert(std::size(SENDERS) == 4);

}  // namespace

_Sender CZorvScanInfo::GetSender(const char* word) {
  if (word == nullptr) {
    return SENDER_OTHER;
  }
  _Sender sender = SENDER_OTHER;
  if (word_value(SENDERS, word, &sender)) {
    return sender;
  }
  if (std::strcmp(word, "online_coach_left") == 0) {
    return get_init_side() == SIDE_LEFT ? SENDER_OUR_COACH : SENDER_OPP_COACH;
  }
  if (std::strcmp(word, "online_coach_right") == 0) {
    return get_init_side() == SIDE_RIGHT ? SENDER_OUR_COACH : SENDER_OPP_COACH;
  }
  return SENDER_OTHER;
}

namespace {

// Splits the tokens of a list (from rest to its end) into at most max
// tokens; max + 1 tells that there were more.
int split_values(char* rest, char** values, int max) {
  int n = 0;
  while (rest != nullptr) {
    if (n == max) {
      return max + 1;
    }
    values[n++] = rest;
    rest = CZorvScanInfo::next_token(rest);
  }
  return n;
}

bool read_unum(const char* text, int* unum_out) {
  int unum = 0;
  if (!read_int(text, &unum) || unum < 1 || unum > 11) {
    return false;
  }
  *unum_out = unum;
  return true;
}

bool store_quoted_text(char* token, char* target, int size) {
  char* begin = nullptr;
  size_t length = 0;
  return quoted_text(token, &begin, &length) && copy_bounded(target, size, begin, length);
}

// Our coach's message is a group of a word and a quoted text, as in
//   (freeform "(pt -PJ-CB-H--L)")
// The text is what stands between the quotes; a group without one, such as
// (unsupported_clang), carries no text.
bool store_coach_text(char* group, char* target, int size) {
  target[0] = '\0';
  if (group[0] != '(') {
    return false;
  }
  char* quote = std::strchr(group, '"');
  if (quote == nullptr) {
    return true;
  }
  char* p = zorv_scan::closing_quote(quote);
  if (*p != '"') {
    return false;
  }
  return copy_bounded(target, size, quote + 1, static_cast<size_t>(p - quote - 1));
}

// The word after "(" and the first value of a message: "(hear 12 ..." gives 12
// and the rest after it.
bool read_head_time(char* message, int* time_out, char** rest) {
  char* time_text = CZorvScanInfo::next_token(message + 1);
  if (time_text == nullptr) {
    return false;
  }
  *rest = CZorvScanInfo::next_token(time_text);
  return read_int(time_text, time_out);
}

}  // namespace

// (hear 0 referee kick_off_l)
// (hear 12 self "abc")                       (hear 1 137 our 1 "PajQs9")
// (hear 20 -165 opp "abc")                   (hear 20 our 4)   (hear 20 opp)
// (hear 259 online_coach_left (freeform "(pt -PJ-CB-H--L)"))
bool CZorvScanInfo::scan_auditorial_info(char* message, _HearInfo* info) {
  if (info == nullptr || !is_one_list(message)) {
    return false;
  }
  _HearInfo hear;
  hear.time = UNKNOWN_VALUE;
  hear.dir = UNKNOWN_VALUE;
  hear.sender = SENDER_OTHER;
  hear.unum = UNKNOWN_VALUE;
  hear.message[0] = '\0';
  char* rest = nullptr;
  if (!read_head_time(message, &hear.time, &rest)) {
    return false;
  }

  char* tokens[5];
  int n = split_values(rest, tokens, 4);
  switch (n) {
    case 1:
      hear.sender = GetSender(tokens[0]);
      break;
    case 2:
      hear.sender = GetSender(tokens[0]);
      switch (hear.sender) {
        case SENDER_OUR:
          if (!read_unum(tokens[1], &hear.unum)) {
            return false;
          }
          break;
        case SENDER_OUR_COACH:
          if (!store_coach_text(tokens[1], hear.message, sizeof(hear.message))) {
            return false;
          }
          break;
        case SENDER_SELF:
          if (!store_quoted_text(tokens[1], hear.message, sizeof(hear.message))) {
            return false;
          }
          break;
        case SENDER_REFEREE:
          // A referee text such as a play-mode name is not quoted.
          if (!copy_bounded(hear.message, sizeof(hear.message), tokens[1], std::strlen(tokens[1]))) {
            return false;
          }
          break;
        case SENDER_OPP:
        case SENDER_OPP_COACH:
          break;
        default:
          return false;
      }
      break;
    case 3:  // direction, sender, text
    case 4:  // direction, sender, number, text
      if (!read_double(tokens[0], &hear.dir)) {
        return false;
      }
      hear.sender = GetSender(tokens[1]);
      if (n == 4 && !read_unum(tokens[2], &hear.unum)) {
        return false;
      }
      if (!store_quoted_text(tokens[n - 1], hear.message, sizeof(hear.message))) {
        return false;
      }
      break;
    default:
      return false;
  }
  *info = hear;
  return true;
}

namespace {

// Reads the values of a group "(name v1 v2 ...)" when its name is name and it
// holds exactly count numbers.
bool read_group_doubles(char* group, const char* name, double* values, int count) {
  if (group == nullptr || group[0] != '(') {
    return false;
  }
  char* rest = CZorvScanInfo::next_token(group + 1);
  if (std::strcmp(group + 1, name) != 0) {
    return false;
  }
  for (int i = 0; i < count; ++i) {
    char* value_text = rest;
    if (value_text == nullptr) {
      return false;
    }
    rest = CZorvScanInfo::next_token(value_text);
    if (!read_double(value_text, &values[i])) {
      return false;
    }
  }
  return rest == nullptr;
}

bool read_group_int(char* group, const char* name, int* value_out) {
  double value = 0;
  if (!read_group_doubles(group, name, &value, 1)) {
    return false;
  }
  if (value != std::trunc(value) || value < INT_MIN || value > INT_MAX) {
    return false;
  }
  *value_out = static_cast<int>(value);
  return true;
}

bool read_doubles(char** tokens, double* values, int count) {
  for (int i = 0; i < count; ++i) {
    if (!read_double(tokens[i], &values[i])) {
      return false;
    }
  }
  return true;
}

// The values of an element of exactly two numbers, as (stamina 6819.52 0.964551).
bool read_two_doubles(char** values, int n, double* first, double* second) {
  double d[2];
  if (n != 2 || !read_doubles(values, d, 2)) {
    return false;
  }
  *first = d[0];
  *second = d[1];
  return true;
}

constexpr _WordValue VIEW_QUALITIES[] = {{"high", VIEW_QUALITY_HIGH}, {"low", VIEW_QUALITY_LOW}};
static_assert(std::size(VIEW_QUALITIES) == 2);

constexpr _WordValue VIEW_WIDTHS[] = {
    {"narrow", VIEW_WIDTH_NARROW}, {"normal", VIEW_WIDTH_NORMAL}, {"wide", VIEW_WIDTH_WIDE}};
static_assert(std::size(VIEW_WIDTHS) == 3);

// The words of the collision element, as _SenseBodyInfo::collision bits.
constexpr _WordValue COLLISIONS[] = {
    {"none", 0}, {"(ball)", COLLISION_BALL}, {"(player)", COLLISION_PLAYER}, {"(post)", COLLISION_POST}};
static_assert(std::size(COLLISIONS) == 4);

// Takes the next element "(key v1 v2 ...)" off the rest of a message: ends its
// key and splits its values as split_values does, into at most N - 1 (N when
// there are more). False when the element is not a group.
template <size_t N>
bool take_element(char** rest, char** key_out, char* (&values)[N], int* count_out) {
  char* element = *rest;
  *rest = CZorvScanInfo::next_token(element);
  if (element[0] != '(') {
    return false;
  }
  *key_out = element + 1;
  *count_out = split_values(CZorvScanInfo::next_token(*key_out), values, static_cast<int>(N) - 1);
  return true;
}

// (arm (movable 0) (expires 0) (target 0 0) (count 0))
bool read_arm(char** values, int n, int* movable, int* expires, double* target, int* count_out) {
  return n == 4 && read_group_int(values[0], "movable", movable) &&
         read_group_int(values[1], "expires", expires) &&
         read_group_doubles(values[2], "target", target, 2) && read_group_int(values[3], "count", count_out);
}

// The sense_body elements that report one command counter each.
struct _CounterKey {
  const char* key;
  int _CommandsCounter::*counter;
};
constexpr _CounterKey SENSE_BODY_COUNTERS[] = {
    {"kick", &_CommandsCounter::kick},           {"dash", &_CommandsCounter::dash},
    {"turn", &_CommandsCounter::turn},           {"say", &_CommandsCounter::say},
    {"turn_neck", &_CommandsCounter::turn_neck}, {"catch", &_CommandsCounter::catch_},
    {"move", &_CommandsCounter::move},           {"change_view", &_CommandsCounter::change_view}};
static_assert(std::size(SENSE_BODY_COUNTERS) == 8);

// The counter of _CommandsCounter that a sense_body key reports, null for none.
int* sense_body_counter(_CommandsCounter* c, const char* key) {
  for (const _CounterKey& row : SENSE_BODY_COUNTERS) {
    if (std::strcmp(row.key, key) == 0) {
      return &(c->*row.counter);
    }
  }
  return nullptr;
}

// The counters of a fullstate's (count ...) element, in the order it lists them.
constexpr int _CommandsCounter::*FULLSTATE_COUNTERS[] = {
    &_CommandsCounter::kick,        &_CommandsCounter::dash, &_CommandsCounter::turn,
    &_CommandsCounter::catch_,      &_CommandsCounter::move, &_CommandsCounter::turn_neck,
    &_CommandsCounter::change_view, &_CommandsCounter::say};
static_assert(std::size(FULLSTATE_COUNTERS) == 8);

}  // namespace

// (sense_body 130 (view_mode high normal) (stamina 6819.52 0.964551) (speed 0.22 -52)
//  (head_angle 49) (kick 0) (dash 85) (turn 113) (say 26) (turn_neck 199) (catch 0)
//  (move 1) (change_view 17) (arm (movable 0) (expires 0) (target 0 0) (count 0))
//  (focus (target l 4) (count 130)) (tackle (expires 0) (count 0)) (collision none))
// Elements may come in any order; one that is missing leaves its cleared value.
bool CZorvScanInfo::scan_sensebody_info(char* message, _SenseBodyInfo* info) {
  if (info == nullptr || !is_one_list(message)) {
    return false;
  }
  _SenseBodyInfo body;
  std::memset(&body, 0, sizeof(body));
  char* rest = nullptr;
  if (!read_head_time(message, &body.time, &rest)) {
    return false;
  }
  while (rest != nullptr) {
    char* key = nullptr;
    char* values[8];
    int n = 0;
    if (!take_element(&rest, &key, values, &n)) {
      return false;
    }
    if (std::strcmp(key, "view_mode") == 0) {
      if (n != 2 || !word_value(VIEW_QUALITIES, values[0], &body.view_quality) ||
          !word_value(VIEW_WIDTHS, values[1], &body.view_width)) {
        return false;
      }
    } else if (std::strcmp(key, "stamina") == 0) {
      if (!read_two_doubles(values, n, &body.stamina, &body.effort)) {
        return false;
      }
    } else if (std::strcmp(key, "speed") == 0) {
      if (!read_two_doubles(values, n, &body.speed_amount, &body.speed_dir)) {
        return false;
      }
    } else if (std::strcmp(key, "head_angle") == 0) {
      if (n != 1 || !read_double(values[0], &body.head_angle)) {
        return false;
      }
    } else if (int* counter = sense_body_counter(&body.counts, key)) {
      if (n != 1 || !read_int(values[0], counter)) {
        return false;
      }
    } else if (std::strcmp(key, "arm") == 0) {
      if (!read_arm(values, n, &body.arm_movable, &body.arm_expires, body.arm_target,
                    &body.counts.point_to)) {
        return false;
      }
    } else if (std::strcmp(key, "focus") == 0) {
      // (focus (target none) (count 0)) or (focus (target l 4) (count 130))
      if (n != 2 || values[0][0] != '(') {
        return false;
      }
      char* target[3];
      int m = split_values(next_token(values[0] + 1), target, 2);
      if (std::strcmp(values[0] + 1, "target") != 0) {
        return false;
      }
      if (m == 1 && std::strcmp(target[0], "none") == 0) {
        body.focus_side[0] = '\0';
        body.focus_unum = 0;
      } else if (m == 2) {
        if (!copy_bounded(body.focus_side, sizeof(body.focus_side), target[0], std::strlen(target[0])) ||
            !read_unum(target[1], &body.focus_unum)) {
          return false;
        }
      } else {
        return false;
      }
      if (!read_group_int(values[1], "count", &body.counts.attention_to)) {
        return false;
      }
    } else if (std::strcmp(key, "tackle") == 0) {
      if (n != 2 || !read_group_int(values[0], "expires", &body.tackle_expires) ||
          !read_group_int(values[1], "count", &body.counts.tackle)) {
        return false;
      }
    } else if (std::strcmp(key, "collision") == 0) {
      if (n < 1 || n > 4) {
        return false;
      }
      body.collision = 0;
      for (int i = 0; i < n; ++i) {
        int bit = 0;
        if (!word_value(COLLISIONS, values[i], &bit)) {
          return false;
        }
        body.collision |= static_cast<uint8_t>(bit);
      }
    } else {
      return false;
    }
  }
  *info = body;
  return true;
}

// (fullstate 0 (pmode before_kick_off) (vmode high normal) (count 0 0 0 0 0 0 0 0)
//  (arm (movable 0) (expires 0) (target 0 0) (count 0)) (score 0 0) ((b) 0 0 0 0)
//  ((p l 1 g) -49 0 0 0 -1.25473 0 (stamina 8000 1 1)) ((p r 3 7) ... ) ...)
// Players: x y vx vy body neck, optionally the pointing distance and direction
// (radians), then the stamina group. Accepted with 2 to 23 objects.
bool CZorvScanInfo::scan_fullstate_info(char* message, _FullStateInfo* info) {
  if (info == nullptr || !is_one_list(message)) {
    return false;
  }
  if (std::strncmp(message, "(fullstate ", 11) != 0) {
    return false;
  }
  _FullStateInfo state;
  std::memset(&state, 0, sizeof(state));
  char* rest = nullptr;
  if (!read_head_time(message, &state.time, &rest)) {
    return false;
  }
  int init_side = get_init_side();
  int types = server_player_types();
  while (rest != nullptr) {
    char* key = nullptr;
    char* values[12];
    int n = 0;
    if (!take_element(&rest, &key, values, &n)) {
      return false;
    }
    if (std::strcmp(key, "pmode") == 0) {
      if (n != 1) {
        return false;
      }
      state.play_mode = CZorvStatics::play_mode_value(values[0]);
      if (state.play_mode == CZorvStatics::PLAY_MODE_UNKNOWN) {
        return false;
      }
    } else if (std::strcmp(key, "vmode") == 0) {
      if (n != 2) {
        return false;
      }
      if (!word_value(VIEW_QUALITIES, values[0], &state.view_quality)) {
        state.view_quality = 2;
        return false;
      }
      if (!word_value(VIEW_WIDTHS, values[1], &state.view_width)) {
        state.view_width = 3;
        return false;
      }
    } else if (std::strcmp(key, "count") == 0) {
      if (n != 8) {
        return false;
      }
      for (int i = 0; i < 8; ++i) {
        if (!read_int(values[i], &(state.counts.*FULLSTATE_COUNTERS[i]))) {
          return false;
        }
      }
    } else if (std::strcmp(key, "arm") == 0) {
      if (!read_arm(values, n, &state.arm_movable, &state.arm_expires, state.arm_target,
                    &state.counts.point_to)) {
        return false;
      }
    } else if (std::strcmp(key, "score") == 0) {
      if (n != 2 || !read_int(values[0], &state.score_l) || !read_int(values[1], &state.score_r)) {
        return false;
      }
    } else if (std::strcmp(key, "(b)") == 0) {
      if (state.count == FULLSTATE_OBJECTS) {
        return false;
      }
      double d[4];
      if (n != 4 || !read_doubles(values, d, 4)) {
        return false;
      }
      _FullStateObject& o = state.objects[state.count++];
      o.kind = FULLSTATE_OBJECT_BALL;
      o.x = d[0];
      o.y = d[1];
      o.vx = d[2];
      o.vy = d[3];
    } else if (key[0] == '(') {
      // The player's name group: (p l 1 g) or (p r 3 7).
      if (state.count == FULLSTATE_OBJECTS) {
        return false;
      }
      char* name[4];
      int m = split_values(next_token(key + 1), name, 3);
      if (std::strcmp(key + 1, "p") != 0 || m != 3) {
        return false;
      }
      _FullStateObject o;
      std::memset(&o, 0, sizeof(o));
      o.kind = FULLSTATE_OBJECT_PLAYER;
      if (std::strcmp(name[0], "l") == 0) {
        o.side = init_side == SIDE_LEFT ? TEAM_OUR : TEAM_OPP;
      } else if (std::strcmp(name[0], "r") == 0) {
        o.side = init_side == SIDE_RIGHT ? TEAM_OUR : TEAM_OPP;
      } else {
        return false;
      }
      if (init_side != SIDE_LEFT && init_side != SIDE_RIGHT) {
        return false;
      }
      if (!read_unum(name[1], &o.unum)) {
        return false;
      }
      if (std::strcmp(name[2], "g") == 0) {
        o.type = PLAYER_TYPE_GOALIE;
      } else if (!read_int(name[2], &o.type) || o.type < 0 || o.type >= types) {
        return false;
      }
      // x y vx vy body neck [point_dist point_dir] (stamina s e r)
      if (n != 7 && n != 9) {
        return false;
      }
      double d[8];
      if (!read_doubles(values, d, n - 1)) {
        return false;
      }
      o.x = d[0];
      o.y = d[1];
      o.vx = d[2];
      o.vy = d[3];
      o.body = d[4];
      o.neck = d[5];
      if (n == 9) {
        o.point_dist = d[6];
        o.point_dir = d[7] * RAD_TO_DEG;
      }
      double s[3];
      if (!read_group_doubles(values[n - 1], "stamina", s, 3)) {
        return false;
      }
      o.stamina = s[0];
      o.effort = s[1];
      o.recovery = s[2];
      state.objects[state.count++] = o;
    } else {
      return false;
    }
  }
  if (state.count < 2) {
    return false;
  }
  *info = state;
  return true;
}

// (score 1200 2 1): time, our score, their score.
bool CZorvScanInfo::scan_score_info(char* message) {
  if (!is_one_list(message)) {
    return false;
  }
  char* rest = nullptr;
  int score_time = 0;
  if (!read_head_time(message, &score_time, &rest)) {
    return false;
  }
  char* values[3];
  int n = split_values(rest, values, 2);
  int our = 0;
  int opp = 0;
  if (n != 2 || !read_int(values[0], &our) || !read_int(values[1], &opp)) {
    return false;
  }
  if (score_time < 0 || our < 0 || opp < 0) {
    return false;
  }
  CZorvScoreInfo* score = m_pClassPointers->GetScoreInfoPointer();
  if (score == nullptr) {
    return false;
  }
  score->set_score_info({score_time, our, score_time, opp});
  return true;
}

// (change_player_type 2 15): our number 2 is now of type 15.
// (change_player_type 7): the opponents' number 7 changed to a type not told.
bool CZorvScanInfo::scan_change_player_type_info(char* message) {
  if (!is_one_list(message)) {
    return false;
  }
  char* first = next_token(message + 1);
  char* values[3];
  int n = split_values(first, values, 2);
  int unum = 0;
  if (n < 1 || n > 2 || !read_unum(values[0], &unum)) {
    return false;
  }
  if (n == 2) {
    int type = 0;
    if (!read_int(values[1], &type) || type < 0 || type >= server_player_types()) {
      return false;
    }
    CZorvInfo* agent = m_pClassPointers->GetInfoPointer();
    if (unum == agent->get_unum()) {
      agent->set_player_type(type);
    }
    set_world_model_player_type(true, unum, type);
  } else {
    set_world_model_player_type(false, unum, PLAYER_TYPE_UNKNOWN);
  }
  return true;
}

void CZorvScanInfo::set_world_model_player_type(bool ours, int unum, _PlayerType type) {
  CZorvWorldModel* world_model = m_pClassPointers->GetWorldModelPointer();
  if (unum < 1 || unum > 11) {
    return;
  }
  world_model->set_player_type_change(ours, unum, type, current_time());
}

// The server time of the last sense_body.
int CZorvScanInfo::current_time() const {
  return m_pClassPointers->GetTimePointer()->get_time();
}
