// The server parameters: defaults, the server_param, player_param and player_type messages, derived values.
#include "server/ZorvParameters.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <utility>

#include "frame/ZorvClassPointers.h"
#include "server/ZorvScanInfo.h"
#include "server/ZorvScanInfoText.h"
#include "server/ZorvSocket.h"
#include "server/ZorvSocketCommands.h"
#include "world_model/ZorvInfo.h"

namespace {

// Numbers are read whole: a value with anything after the number, or out of
// range, or not finite, is not a value (the key keeps what it held).
using zorv_scan::read_double;
using zorv_scan::read_int;

// The value as a refusal shows it: cut, so that a hostile message cannot flood
// the output.
constexpr int SHOWN_VALUE_LENGTH = 40;

// A value the player cannot use keeps what its key held, and says so once:
//   Refused server_param (simulator_step 5): a step is a whole number of milliseconds from 10 to
//   1000; simulator_step keeps 100.
void refuse_value(const char* message, const char* key, const char* value, const char* reason,
                  const char* kept) {
  std::printf("Refused %s (%s %.*s%s): %s; %s keeps %s.\n", message, key, SHOWN_VALUE_LENGTH, value,
              std::strlen(value) > static_cast<size_t>(SHOWN_VALUE_LENGTH) ? "..." : "", reason, key, kept);
}

// A string value comes in double quotes, which are not stored. False, with the
// reason in why, when the value is not stored.
bool store_quoted(const char* text, int capacity, char* target, char* why, size_t why_size) {
  size_t n = std::strlen(text);
  if (n < 2 || text[0] != '"' || text[n - 1] != '"') {
    std::snprintf(why, why_size, "a text is between double quotes");
    return false;
  }
  n -= 2;
  if (n > static_cast<size_t>(capacity)) {
    std::snprintf(why, why_size, "the text is longer than %d characters", capacity);
    return false;
  }
  std::memcpy(target, text + 1, n);
  target[n] = '\0';
  return true;
}

bool same_key(const char* a, const char* b) {
  return std::strcmp(a, b) == 0;
}

// Values that later code divides by, loops on or waits for must stay usable:
// the timing parameters within their sane ranges, and the player_param counts
// within what the store and the coach's assignment hold. The reason a value is
// refused, or null.
const char* int_refusal(const char* key, int value) {
  if (same_key(key, "simulator_step")) {
    if (value < CZorvParameters::MIN_SIMULATOR_STEP || value > CZorvParameters::MAX_TIMING_STEP) {
      return "the receive loop keeps a step of 50 to 1000 milliseconds (a shorter one leaves no time to "
             "decide)";
    }
  } else if (same_key(key, "send_step") || same_key(key, "sense_body_step") ||
             same_key(key, "send_vi_step")) {
    if (value < CZorvParameters::MIN_TIMING_STEP || value > CZorvParameters::MAX_TIMING_STEP) {
      return "a step is a whole number of milliseconds from 10 to 1000";
    }
  } else if (same_key(key, "recv_step")) {
    if (value < 1 || value > CZorvParameters::MAX_TIMING_STEP) {
      return "a step is a whole number of milliseconds from 1 to 1000";
    }
  } else if (same_key(key, "slow_down_factor")) {
    if (value < 1 || value > CZorvParameters::MAX_SLOW_DOWN_FACTOR) {
      return "the factor is a whole number from 1 to 10";
    }
  } else if (same_key(key, "player_types")) {
    if (value < 1 || value > SERVER_PLAYER_TYPES) {
      return "the count of player types is a whole number from 1 to 18";
    }
  } else if (same_key(key, "pt_max")) {
    if (value < 1 || value > 11) {
      return "the players of one type are a whole number from 1 to 11";
    }
  }
  return nullptr;
}

// The range a real value of a key must lie in, each bound included or not.
struct _DoubleRange {
  const char* key;
  double low;
  bool low_included;
  double high;
  bool high_included;
  const char* reason;
};

constexpr double NO_BOUND = 1e308;
// The receive step kept when the received one leaves no time to decide: the
// default, which every step the loop keeps allows.
constexpr int RECEIVE_STEP_KEPT = 10;
constexpr double MAX_ANGLE = 360.0;  // degrees: a limit beyond a whole turn is no limit
constexpr double MAX_POWER = 10000.0;

// What no server sends, refused because the model and the commands cannot use
// it: a decay outside 0..1 (1 excluded) turns the predictions upside down; a
// limit, size, rate or quantisation step of 0 or below divides by zero or
// inverts a clamp; moment and neck limits beyond a whole turn, or of the wrong
// sign, and powers beyond MAX_POWER would make a command text too long to send
// (a turn of -1e300) or wrap directions without end. Values a server may send
// are kept, large speed limits included (conversions to integers clamp them).
// The same names in server_param and player_type follow the same rule.
constexpr _DoubleRange DOUBLE_RANGES[] = {
    {"ball_decay", 0.0, true, 1.0, false, "a decay is a number from 0 up to, not including, 1"},
    {"player_decay", 0.0, true, 1.0, false, "a decay is a number from 0 up to, not including, 1"},
    {"ball_speed_max", 0.0, false, NO_BOUND, true, "a speed limit is a number above 0"},
    {"player_speed_max", 0.0, false, NO_BOUND, true, "a speed limit is a number above 0"},
    {"ball_accel_max", 0.0, false, NO_BOUND, true, "an acceleration limit is a number above 0"},
    {"player_accel_max", 0.0, false, NO_BOUND, true, "an acceleration limit is a number above 0"},
    {"ball_size", 0.0, false, NO_BOUND, true, "a size is a number above 0"},
    {"player_size", 0.0, false, NO_BOUND, true, "a size is a number above 0"},
    {"kickable_margin", 0.0, true, NO_BOUND, true, "a margin is a number not below 0"},
    {"inertia_moment", 0.0, true, NO_BOUND, true, "an inertia moment is a number not below 0"},
    {"stamina_inc_max", 0.0, true, NO_BOUND, true, "a stamina increase is a number not below 0"},
    {"extra_stamina", 0.0, true, NO_BOUND, true, "an extra stamina is a number not below 0"},
    {"stamina_max", 0.0, false, NO_BOUND, true, "a stamina limit is a number above 0"},
    {"kick_rand", 0.0, true, NO_BOUND, true, "a kick noise is a number not below 0"},
    {"effort_max", 0.0, false, NO_BOUND, true, "an effort is a number above 0"},
    {"dash_power_rate", 0.0, false, NO_BOUND, true, "a power rate is a number above 0"},
    {"kick_power_rate", 0.0, false, NO_BOUND, true, "a power rate is a number above 0"},
    {"quantize_step", 0.0, false, NO_BOUND, true, "a quantisation step is a number above 0"},
    {"quantize_step_l", 0.0, false, NO_BOUND, true, "a quantisation step is a number above 0"},
    {"maxmoment", 0.0, false, MAX_ANGLE, true, "a largest moment is a number above 0 up to 360"},
    {"maxneckmoment", 0.0, false, MAX_ANGLE, true, "a largest moment is a number above 0 up to 360"},
    {"minmoment", -MAX_ANGLE, true, 0.0, false,
     "a smallest moment is a number from -360 up to, not including, 0"},
    {"minneckmoment", -MAX_ANGLE, true, 0.0, false,
     "a smallest moment is a number from -360 up to, not including, 0"},
    {"maxneckang", 0.0, true, MAX_ANGLE, true, "a largest neck angle is a number from 0 to 360"},
    {"minneckang", -MAX_ANGLE, true, 0.0, true, "a smallest neck angle is a number from -360 to 0"},
    {"maxpower", 0.0, false, MAX_POWER, true, "a largest power is a number above 0 up to 10000"},
    {"minpower", -MAX_POWER, true, 0.0, true, "a smallest power is a number from -10000 to 0"},
};

const char* double_refusal(const char* key, double value) {
  for (const _DoubleRange& range : DOUBLE_RANGES) {
    if (!same_key(key, range.key)) {
      continue;
    }
    const bool above_low = range.low_included ? value >= range.low : value > range.low;
    const bool below_high = range.high_included ? value <= range.high : value < range.high;
    return above_low && below_high ? nullptr : range.reason;
  }
  return nullptr;
}

// The readers of the three kinds of numbers: the reason a text is not a value
// of key, or null with *value_out set.
const char* read_int_value(const char* key, const char* text, int* value_out) {
  int value = 0;
  if (!read_int(text, &value)) {
    return "not a whole number";
  }
  const char* why = int_refusal(key, value);
  if (why == nullptr) {
    *value_out = value;
  }
  return why;
}

const char* read_double_value(const char* key, const char* text, double* value_out) {
  double value = 0.0;
  if (!read_double(text, &value)) {
    return "not a finite number";
  }
  const char* why = double_refusal(key, value);
  if (why == nullptr) {
    *value_out = value;
  }
  return why;
}

// The server's flags are set by any number but 0; the player flags only by 1.
const char* read_server_flag(const char*, const char* text, bool* value_out) {
  int value = 0;
  if (!read_int(text, &value)) {
    return "not a whole number";
  }
  *value_out = value != 0;
  return nullptr;
}

const char* read_player_flag(const char*, const char* text, bool* value_out) {
  int value = 0;
  if (!read_int(text, &value)) {
    return "not a whole number";
  }
  *value_out = value == 1;
  return nullptr;
}

void show_kept(bool value, char* text, size_t size) {
  std::snprintf(text, size, "%d", value ? 1 : 0);
}

void show_kept(int value, char* text, size_t size) {
  std::snprintf(text, size, "%d", value);
}

void show_kept(double value, char* text, size_t size) {
  std::snprintf(text, size, "%g", value);
}

int saturated_product(int a, int b) {
  long long p = static_cast<long long>(a) * b;
  if (p > INT_MAX) {
    return INT_MAX;
  }
  if (p < INT_MIN) {
    return INT_MIN;
  }
  return static_cast<int>(p);
}

template <typename Row, size_t N>
int find_key(const Row (&table)[N], const char* key) {
  for (size_t i = 0; i < N; ++i) {
    if (std::strcmp(table[i].name, key) == 0) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

// Every entry of a block of values takes the default of its key's row.
template <typename Row, size_t N, typename T>
void set_defaults(const Row (&table)[N], T (&values)[N]) {
  for (size_t i = 0; i < N; ++i) {
    values[i] = table[i].value;
  }
}

// Stores the value of a parameter pair into the entry of its key: true when the
// table holds the key, whether or not read accepted the value (the entry keeps
// what it held when read refuses it, and the refusal is printed).
template <typename Row, size_t N, typename T, typename Read>
bool store_value(const char* message, const Row (&table)[N], T (&values)[N], const char* key,
                 const char* value, Read read) {
  int i = find_key(table, key);
  if (i < 0) {
    return false;
  }
  const char* why = read(key, value, &values[i]);
  if (why != nullptr) {
    char kept[32];
    show_kept(values[i], kept, sizeof(kept));
    refuse_value(message, key, value, why, kept);
  }
  return true;
}

// The entry of a key into value_out; false when the table does not hold the key.
template <typename Row, size_t N, typename T>
bool copy_value(const Row (&table)[N], const T (&values)[N], const char* key, T* value_out) {
  int i = find_key(table, key);
  if (i < 0) {
    return false;
  }
  *value_out = values[i];
  return true;
}

}  // namespace

CZorvParameters::CZorvParameters(CZorvClassPointers* pClassPointers) : m_pClassPointers(pClassPointers) {
  SetDefaultParameters();
}

CZorvParameters::~CZorvParameters() = default;

void CZorvParameters::SetDefaultParameters() {
  SetDefaultServerParameters();
  SetDefaultPlayerParameters();
  SetDefaultPlayerTypes();
}

void CZorvParameters::SetDefaultServerParameters() {
  set_defaults(SERVER_BOOL_KEYS, m_bServer);
  for (size_t i = 0; i < std::size(SERVER_STRING_KEYS); ++i) {
    std::snprintf(m_strServer[i], sizeof(m_strServer[i]), "%s", SERVER_STRING_KEYS[i].value);
  }
  set_defaults(SERVER_DOUBLE_KEYS, m_dServer);
  m_dCollisionArea = 0.385;
  m_dCatchableArea = 1.3;
  set_defaults(SERVER_INT_KEYS, m_iServer);
}

void CZorvParameters::SetDefaultPlayerParameters() {
  set_defaults(PLAYER_BOOL_KEYS, m_bPlayer);
  set_defaults(PLAYER_DOUBLE_KEYS, m_dPlayer);
  set_defaults(PLAYER_INT_KEYS, m_iPlayer);
}

void CZorvParameters::SetDefaultPlayerTypes() {
  for (size_t k = 0; k < std::size(PLAYER_TYPE_DOUBLE_KEYS); ++k) {
    for (int n = 0; n < PLAYER_TYPE_ENTRIES; ++n) {
      m_dType[k][n] = PLAYER_TYPE_DOUBLE_KEYS[k].value;
    }
  }
  for (int n = 0; n < PLAYER_TYPE_ENTRIES; ++n) {
    m_iTypeId[n] = n < SERVER_PLAYER_TYPES ? n : 0;
    m_dSpeedDashMax[n] = 0.6;
    m_dKickableArea[n] = 1.085;
  }
}

bool CZorvParameters::store_server_value(const char* key, const char* value) {
  constexpr const char* MESSAGE = "server_param";
  if (store_value(MESSAGE, SERVER_BOOL_KEYS, m_bServer, key, value, read_server_flag)) {
    return true;
  }
  int i = find_key(SERVER_STRING_KEYS, key);
  if (i >= 0) {
    char why[64];
    if (!store_quoted(value, SERVER_STRING_KEYS[i].capacity, m_strServer[i], why, sizeof(why))) {
      char kept[SHOWN_VALUE_LENGTH + 8];
      std::snprintf(kept, sizeof(kept), "\"%.*s\"", SHOWN_VALUE_LENGTH, m_strServer[i]);
      refuse_value(MESSAGE, key, value, why, kept);
    }
    return true;
  }
  return store_value(MESSAGE, SERVER_DOUBLE_KEYS, m_dServer, key, value, read_double_value) ||
         store_value(MESSAGE, SERVER_INT_KEYS, m_iServer, key, value, read_int_value);
}

bool CZorvParameters::store_player_value(const char* key, const char* value) {
  constexpr const char* MESSAGE = "player_param";
  return store_value(MESSAGE, PLAYER_BOOL_KEYS, m_bPlayer, key, value, read_player_flag) ||
         store_value(MESSAGE, PLAYER_DOUBLE_KEYS, m_dPlayer, key, value, read_double_value) ||
         store_value(MESSAGE, PLAYER_INT_KEYS, m_iPlayer, key, value, read_int_value);
}

bool CZorvParameters::store_player_type_value(const char* key, const char* value, _PlayerTypeRow* row) {
  constexpr const char* MESSAGE = "player_type";
  if (store_value(MESSAGE, PLAYER_TYPE_DOUBLE_KEYS, row->value, key, value, read_double_value)) {
    return true;
  }
  if (std::strcmp(key, "id") == 0) {
    const char* why = read_int_value(key, value, &row->id);
    if (why != nullptr) {
      char kept[32];
      show_kept(row->id, kept, sizeof(kept));
      refuse_value(MESSAGE, key, value, why, kept);
    }
    return true;
  }
  return false;
}

namespace {

// "key value" as a refusal shows it, each cut to SHOWN_VALUE_LENGTH characters.
std::string shown_pair(const char* key, const char* value) {
  auto cut = [](const char* p) {
    std::string text(p, strnlen(p, SHOWN_VALUE_LENGTH + 1));
    if (text.size() > static_cast<size_t>(SHOWN_VALUE_LENGTH)) {
      text.replace(SHOWN_VALUE_LENGTH, std::string::npos, "...");
    }
    return text;
  };
  return value == nullptr ? cut(key) : cut(key) + " " + cut(value);
}

// The walk shared by the three parameter messages:
//   (server_param (audio_cut_dist 50)(auto_mode 1)...(wind_random 0))
// Calls store(key, value) per pair; stops at the first key store does not know
// (printing "<name> : parameter (key value) is new") or at a pair that is not
// closed (printing "Refused <name> (key ...): ..."; a quote that is not closed
// takes the rest of the message into the value). Returns the number of pairs
// stored; a message that lacks its final ")" (cut on its way) is not whole:
// it is named and counts one pair less than it holds, so that its block fails.
template <typename Store>
int walk_parameter_pairs(char* message, const char* name, Store store) {
  if (message == nullptr || message[0] != '(') {
    return 0;
  }
  char* rest = CZorvScanInfo::next_token(message + 1, const_cast<char*>(" "));
  int count = 0;
  while (rest != nullptr && rest[0] == '(') {
    ++count;
    char* key = rest + 1;
    char* value = CZorvScanInfo::next_token(key, const_cast<char*>(" "));
    rest = value != nullptr ? CZorvScanInfo::next_token(value, const_cast<char*>(")")) : nullptr;
    if (rest == nullptr) {
      --count;
      std::printf(
          "Refused %s (%s): the pair is not closed (a text in its value may lack its closing quote); "
          "the rest of the message is not read.\n",
          name, shown_pair(key, value).c_str());
      return count;
    }
    if (!store(key, value)) {
      --count;
      std::printf("%s : parameter (%s %s) is new\n", name, key, value);
      return count;
    }
  }
  while (rest != nullptr && (*rest == ' ' || *rest == '\n' || *rest == '\r' || *rest == '\t')) {
    ++rest;
  }
  if (count > 0 && (rest == nullptr || rest[0] != ')')) {
    std::printf(
        "Refused %s: the message does not end with its closing parenthesis; it is not read as whole.\n",
        name);
    --count;
  }
  return count;
}

}  // namespace

int CZorvParameters::GetServerParameters(char* message) {
  int count = walk_parameter_pairs(message, "server_param",
                                   [this](const char* k, const char* v) { return store_server_value(k, v); });
  // Both steps are checked alone as they come; together the receive step must
  // leave the decision its time in each step (before the slow-down product,
  // which multiplies the step and not the receive step).
  int& receive_step = m_iServer[server_int("recv_step")];
  if (get_simulation_step() - receive_step < MIN_DECISION_TIME) {
    char value[16];
    std::snprintf(value, sizeof(value), "%d", receive_step);
    receive_step = RECEIVE_STEP_KEPT;
    char kept[16];
    std::snprintf(kept, sizeof(kept), "%d", receive_step);
    refuse_value("server_param", "recv_step", value,
                 "the receive step must leave 40 milliseconds of the simulator_step to decide in", kept);
  }
  derive_server_values();
  return count;
}

int CZorvParameters::GetPlayerParameters(char* message) {
  return walk_parameter_pairs(message, "player_param",
                              [this](const char* k, const char* v) { return store_player_value(k, v); });
}

int CZorvParameters::parse_player_type(char* message, _PlayerTypeRow* row) {
  return walk_parameter_pairs(message, "player_type", [this, row](const char* k, const char* v) {
    return store_player_type_value(k, v, row);
  });
}

int CZorvParameters::GetPlayerTypeParameters(char* message, int entry) {
  if (entry < 0 || entry >= SERVER_PLAYER_TYPES) {
    return 0;
  }
  _PlayerTypeRow row;
  for (size_t k = 0; k < std::size(PLAYER_TYPE_DOUBLE_KEYS); ++k) {
    row.value[k] = m_dType[k][entry];
  }
  row.id = m_iTypeId[entry];
  int count = parse_player_type(message, &row);
  for (size_t k = 0; k < std::size(PLAYER_TYPE_DOUBLE_KEYS); ++k) {
    m_dType[k][entry] = row.value[k];
  }
  m_iTypeId[entry] = row.id;
  if (count == PLAYER_TYPE_KEYS) {
    derive_player_type(entry);
  }
  return count;
}

int CZorvParameters::silence_limit_milliseconds(int simulator_step) {
  const long long largest = static_cast<long long>(MAX_TIMING_STEP) * MAX_SLOW_DOWN_FACTOR;
  long long step = simulator_step;
  step = step < MIN_TIMING_STEP ? MIN_TIMING_STEP : (step > largest ? largest : step);
  return static_cast<int>(step / 10 * 500);
}

void CZorvParameters::derive_server_values() {
  double player_size = get_player_size();
  double ball_size = get_ball_size();
  double length = get_catchable_area_l();
  double width = get_catchable_area_w();
  m_dCollisionArea = player_size + ball_size;
  m_dCatchableArea = std::sqrt(length * length + (width / 2) * (width / 2));
  int slow_down = get_slow_down_factor();
  for (int i : {server_int("send_step"), server_int("send_vi_step"), server_int("sense_body_step"),
                server_int("simulator_step")}) {
    m_iServer[i] = saturated_product(m_iServer[i], slow_down);
  }
}

// The kickable margin is rounded so that the kickable area is a whole tenth of
// a metre, and reduced by one quantisation step in the two bands of margins
// where the server's distance quantisation would otherwise report the ball as
// kickable when it is not.
void CZorvParameters::derive_player_type(int entry) {
  double P = get_player_size();
  double B = get_ball_size();
  double m = m_dType[type_double("kickable_margin")][entry];
  double mRounded = std::floor((P + B + m) * 10) / 10 - P - B + 1e-10;
  if ((0.614999 < m && m < 0.666272) || (0.714999 < m && m < 0.776835)) {
    mRounded -= get_dist_qstep();
  }
  m_dType[type_double("kickable_margin")][entry] = mRounded;
  m_dSpeedDashMax[entry] = get_max_power() * m_dType[type_double("dash_power_rate")][entry] *
                           m_dType[type_double("effort_max")][entry];
  m_dKickableArea[entry] = P + B + mRounded;
}

bool CZorvParameters::get_server_double(const char* key, double* value_out) const {
  return copy_value(SERVER_DOUBLE_KEYS, m_dServer, key, value_out);
}

bool CZorvParameters::get_server_int(const char* key, int* value_out) const {
  return copy_value(SERVER_INT_KEYS, m_iServer, key, value_out);
}

bool CZorvParameters::get_server_bool(const char* key, bool* value_out) const {
  return copy_value(SERVER_BOOL_KEYS, m_bServer, key, value_out);
}

const char* CZorvParameters::get_server_string(const char* key) const {
  int i = find_key(SERVER_STRING_KEYS, key);
  return i < 0 ? nullptr : m_strServer[i];
}

bool CZorvParameters::get_player_double(const char* key, double* value_out) const {
  return copy_value(PLAYER_DOUBLE_KEYS, m_dPlayer, key, value_out);
}

namespace {

// Datagrams are received whole, whatever their length (a UDP datagram holds at
// most 65507 bytes), and kept whole: a newer server's longer messages, or
// values written with more digits, are read like any other.
constexpr int DATAGRAM_SIZE = 65536;
// Collection sleeps this long between two passes.
constexpr int PASS_MILLISECONDS = 10;

// The value of the "(id n)" pair of a player_type message; -1 when it has none.
int player_type_id(const char* message) {
  const char* p = std::strstr(message, "(id ");
  if (p == nullptr) {
    return -1;
  }
  char* end = nullptr;
  long id = std::strtol(p + 4, &end, 10);
  if (end == p + 4 || *end != ')' || id < 0 || id > INT_MAX) {
    return -1;
  }
  return static_cast<int>(id);
}

// True when a block brought all its pairs; else it says so, as in
//   Incorrect receiving <server_param> from server.Receiving 10 from 173 parameters
bool whole_block(const char* block, int count, int expected) {
  if (count == expected) {
    return true;
  }
  std::printf("Incorrect receiving <%s> from server.Receiving %d from %d parameters\n", block, count,
              expected);
  return false;
}

// Fewer player_type messages than the server's types: the line names the ids
// that did not come, as in
//   Incorrect receiving <player_type> from server.Receiving 17 from 18 messages (no type 17)
void say_missing_types(const std::string kept[], int count) {
  bool seen[SERVER_PLAYER_TYPES] = {};
  for (int k = 0; k < count; ++k) {
    const int id = player_type_id(kept[k].c_str());
    if (id >= 0 && id < SERVER_PLAYER_TYPES) {
      seen[id] = true;
    }
  }
  std::string missing;
  for (int id = 0; id < SERVER_PLAYER_TYPES; ++id) {
    if (!seen[id]) {
      missing += (missing.empty() ? "no type " : " ") + std::to_string(id);
    }
  }
  std::printf("Incorrect receiving <player_type> from server.Receiving %d from %d messages (%s)\n", count,
              SERVER_PLAYER_TYPES, missing.c_str());
}

}  // namespace

// Right after the init reply the server sends one server_param, one player_param
// and one player_type per heterogeneous type. Collection takes one of them per
// pass of about 10 ms (other datagrams are drained meanwhile) and ends when all
// have come or after the silence limit in passes without one. Each block that
// did not come whole falls back to its defaults and is named; the caller stops
// the start-up on false.
bool CZorvParameters::GetParameters(const _ParameterSource& source) {
  const std::unique_ptr<char[]> receive_buffer(new char[DATAGRAM_SIZE + 1]);
  char* datagram = receive_buffer.get();
  std::string server_text;
  std::string player_text;
  std::string types_text[SERVER_PLAYER_TYPES];
  bool server_read = false;
  bool player_read = false;
  int type_count = 0;
  bool extra_type_named = false;
  int idle = 0;
  const int idle_limit = get_silence_limit_milliseconds() / PASS_MILLISECONDS;

  for (;;) {
    if (++idle > idle_limit) {
      break;
    }
    if (server_read && player_read && type_count == SERVER_PLAYER_TYPES) {
      break;
    }
    while (source.receive(source.context, datagram, DATAGRAM_SIZE)) {
      datagram[DATAGRAM_SIZE] = '\0';
      bool accepted = false;
      if (std::strncmp(datagram, "(server_param ", 14) == 0) {
        server_text = datagram;
        server_read = accepted = true;
      } else if (std::strncmp(datagram, "(player_param ", 14) == 0) {
        player_text = datagram;
        player_read = accepted = true;
      } else if (std::strncmp(datagram, "(player_type ", 13) == 0) {
        if (type_count < SERVER_PLAYER_TYPES) {
          types_text[type_count++] = datagram;
          accepted = true;
        } else if (!extra_type_named) {
          extra_type_named = true;
          std::printf(
              "Refused player_type (id %d): a message beyond the server's %d types; it is not read.\n",
              player_type_id(datagram), SERVER_PLAYER_TYPES);
        }
      }
      if (accepted) {
        idle = 0;
        break;
      }
    }
    source.pause(source.context);
  }

  if (server_read) {
    server_read = whole_block("server_param", GetServerParameters(server_text.data()), SERVER_KEYS_REQUIRED);
  }
  if (player_read) {
    player_read = whole_block("player_param", GetPlayerParameters(player_text.data()), PLAYER_KEYS);
  }
  if (type_count > 0 && type_count < SERVER_PLAYER_TYPES) {
    say_missing_types(types_text, type_count);
  } else if (type_count == SERVER_PLAYER_TYPES) {
    // Each type goes to the entry of its own id, so types sent out of order keep
    // their abilities; an id outside 0..17 or one that came before fails the block.
    bool placed[SERVER_PLAYER_TYPES] = {};
    for (int k = 0; k < type_count; ++k) {
      const int id = player_type_id(types_text[k].c_str());
      char block[24];
      std::snprintf(block, sizeof(block), "player_type %d", k);
      if (id < 0 || id >= SERVER_PLAYER_TYPES || placed[id]) {
        std::printf("Refused %s: %s; every type keeps its defaults.\n", block,
                    id < 0                      ? "it has no id of a whole number"
                    : id >= SERVER_PLAYER_TYPES ? "its id is not one of the server's types 0..17"
                                                : "its id came in an earlier message");
        type_count = 0;
        break;
      }
      placed[id] = true;
      if (!whole_block(block, GetPlayerTypeParameters(types_text[k].data(), id), PLAYER_TYPE_KEYS)) {
        type_count = 0;
      }
    }
  }
  if (!server_read) {
    SetDefaultServerParameters();
  }
  if (!player_read) {
    SetDefaultPlayerParameters();
  }
  if (type_count != SERVER_PLAYER_TYPES) {
    SetDefaultPlayerTypes();
  }
  if (server_read && server_version() < 9.3) {
    m_dServer[server_double("effort_init")] = 1.0;
  }
  const bool whole = server_read && player_read && type_count == SERVER_PLAYER_TYPES;
  if (!whole) {
    std::string blocks;
    for (const auto& [good, name] :
         {std::pair{server_read, "server_param"}, std::pair{player_read, "player_param"},
          std::pair{type_count == SERVER_PLAYER_TYPES, "player_type"}}) {
      if (!good) {
        blocks += (blocks.empty() ? "" : ", ") + std::string(name);
      }
    }
    std::printf(
        "The server's parameters are incomplete (%s): the program stops rather than play with abilities "
        "the server does not give it.\n",
        blocks.c_str());
  }
  // The lines above are the start-up's own: out before the match, not when the
  // buffer fills or the program ends.
  std::fflush(stdout);
  return whole;
}

double CZorvParameters::server_version() const {
  return m_pClassPointers->GetInfoPointer()->get_server_version();
}

namespace {

struct _SocketSource {
  CZorvSocketCommands* commands;
  _Socket* socket;
};

bool receive_from_socket(void* context, char* buffer, int size) {
  auto* s = static_cast<_SocketSource*>(context);
  return s->commands->receive_message(s->socket, buffer, size);
}

void sleep_one_pass(void*) {
  struct timespec pause = {0, 10 * 1000 * 1000};
  nanosleep(&pause, nullptr);
}

}  // namespace

bool CZorvParameters::GetParameters() {
  CZorvSocketCommands* socket_commands = m_pClassPointers->GetSocketCommandsPointer();
  CZorvSocket* connection = m_pClassPointers->GetSocketPointer();
  _SocketSource socket = {socket_commands, connection->get_socket()};
  return GetParameters({&receive_from_socket, &sleep_one_pass, &socket});
}
