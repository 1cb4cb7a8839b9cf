// The start-up steps the player and the coach share: command line, defaults, configuration file, threads.
#include "frame/ZorvStartup.h"

#include <sched.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "frame/ZorvTextFile.h"
#include "world_model/ZorvInfo.h"

namespace {

// The value as the notices show it: cut, so that a hostile word cannot flood the
// output.
constexpr int SHOWN_VALUE_LENGTH = 40;

void refuse_value(const char* option, const char* value, const char* reason) {
  if (value[0] == '\0') {
    printf("Refused %s with no value: %s.\n", option, reason);
    return;
  }
  printf("Refused %s %.*s%s: %s.\n", option, SHOWN_VALUE_LENGTH, value,
         strlen(value) > static_cast<size_t>(SHOWN_VALUE_LENGTH) ? "..." : "", reason);
}

// The option's own check, if it has one; without one an empty value is refused
// all the same: the default would take its place.
bool check_value(const _StartupOption& option, const char* value) {
  if (option.accept != nullptr) {
    return option.accept(option.name, value);
  }
  if (value[0] == '\0') {
    refuse_value(option.name, value, "this option takes a value");
    return false;
  }
  return true;
}

// Copies an option's value; a value too long for the buffer is refused.
bool take_value(const char* option, const char* value, char* buffer, int size) {
  if (static_cast<int>(strlen(value)) >= size) {
    char reason[64];
    snprintf(reason, sizeof(reason), "longer than %d characters", size - 1);
    refuse_value(option, value, reason);
    return false;
  }
  memcpy(buffer, value, strlen(value) + 1);
  return true;
}

const _StartupOption* find_option(const char* word, std::span<const _StartupOption> options) {
  for (const _StartupOption& option : options) {
    if (strcmp(word, option.name) == 0) {
      return &option;
    }
  }
  return nullptr;
}

// The options that only one of the two programs takes, to say where a word
// given to the other one belongs.
struct _OwnOption {
  const char* name;
  const char* program;
};
constexpr _OwnOption OWN_OPTIONS[] = {
    {"-goalie", "player"},
    {"-player_port", "player"},
    {"-coach_port", "coach"},
};
static_assert(std::size(OWN_OPTIONS) == 3);

// A word the program does not take, with the value given after it, if any.
void refuse_word(const char* word, const char* value, const char* program) {
  char shown[SHOWN_VALUE_LENGTH + 4];
  snprintf(shown, sizeof(shown), "%.*s%s", SHOWN_VALUE_LENGTH, word,
           strlen(word) > static_cast<size_t>(SHOWN_VALUE_LENGTH) ? "..." : "");
  char reason[160];
  if (word[0] != '-') {
    snprintf(reason, sizeof(reason), "%s is not an option of %s, nor the value of one", shown, program);
  } else {
    const char* owner = nullptr;
    for (const _OwnOption& own : OWN_OPTIONS) {
      if (strcmp(word, own.name) == 0 && strcmp(program, own.program) != 0) {
        owner = own.program;
      }
    }
    if (owner != nullptr) {
      snprintf(reason, sizeof(reason), "%s is not an option of %s (it is one of %s)", shown, program, owner);
    } else {
      snprintf(reason, sizeof(reason), "%s is not an option of %s", shown, program);
    }
  }
  if (value == nullptr) {
    printf("Refused %s: %s.\n", shown, reason);
  } else {
    char both[2 * SHOWN_VALUE_LENGTH + 8];
    snprintf(both, sizeof(both), "%s %.*s%s", shown, SHOWN_VALUE_LENGTH, value,
             strlen(value) > static_cast<size_t>(SHOWN_VALUE_LENGTH) ? "..." : "");
    printf("Refused %s: %s.\n", both, reason);
  }
}

// Digits only: no sign, no blank, no base prefix.
bool is_digits(const char* text) {
  if (text == nullptr || text[0] == '\0') {
    return false;
  }
  for (const char* c = text; *c != '\0'; c++) {
    if (!isdigit(static_cast<unsigned char>(*c))) {
      return false;
    }
  }
  return true;
}

}  // namespace

bool CZorvStartup::read_command_line(int argc, char** argv, char* directory, int directory_size,
                                     std::span<const _StartupOption> options, const char* program) {
  directory[0] = '\0';
  clear_options(options);
  if (argc < 1 || argv == nullptr || argv[0] == nullptr) {
    return true;
  }
  snprintf(directory, directory_size, "%.*s", directory_size - 1, argv[0]);
  char* slash = strrchr(directory, '/');
  if (slash != nullptr) {
    *slash = '\0';
  }

  // How often each option was given, to name a repeated one once at the end.
  constexpr size_t MAX_OPTIONS = 16;
  int given[MAX_OPTIONS] = {};
  if (options.size() > MAX_OPTIONS) {
    printf("Refused the command line of %s: more than %zu options to read.\n", program, MAX_OPTIONS);
    fflush(stdout);
    return false;
  }

  bool accepted = true;
  // Argument 0 is the program itself, never an option word nor a stray one.
  for (int i = 1; i < argc; ++i) {
    if (argv[i] == nullptr) {
      break;
    }
    const bool has_next = i + 1 < argc && argv[i + 1] != nullptr;
    const _StartupOption* option = find_option(argv[i], options);
    if (option == nullptr) {
      // A word that is no option of this program: a misspelt option, one of the
      // other program, or a value without its option. Left unsaid, the program
      // would run with a default in place of what was asked for. The word after
      // an unknown option is shown with it, as the value it was given.
      const bool with_value = argv[i][0] == '-' && has_next && argv[i + 1][0] != '-';
      refuse_word(argv[i], with_value ? argv[i + 1] : nullptr, program);
      if (with_value) {
        ++i;
      }
      accepted = false;
      continue;
    }
    given[option - options.data()]++;
    if (option->buffer == nullptr) {
      if (option->flag != nullptr) {
        *option->flag = true;
      }
      if (has_next && argv[i + 1][0] != '-' && find_option(argv[i + 1], options) == nullptr) {
        // "-goalie 1": the flag takes no value; the word is not dropped unsaid.
        char reason[96];
        snprintf(reason, sizeof(reason), "%s takes no value", option->name);
        refuse_value(option->name, argv[i + 1], reason);
        ++i;
        accepted = false;
      }
      continue;
    }
    // An option in last place has the empty value: left as it stands, the
    // default would be used in its place without a word.
    if (has_next && find_option(argv[i + 1], options) != nullptr) {
      // "-team_name -goalie": the value was forgotten, as with an option in
      // last place; the next word stays an option of its own.
      char reason[96];
      snprintf(reason, sizeof(reason), "%.*s after it is an option of its own", SHOWN_VALUE_LENGTH,
               argv[i + 1]);
      refuse_value(option->name, "", reason);
      accepted = false;
      continue;
    }
    const char* value = has_next ? argv[++i] : "";
    if (!check_value(*option, value) || !take_value(option->name, value, option->buffer, option->size)) {
      accepted = false;
    }
  }
  // A repeated option is no refusal: the later value overwrites the earlier,
  // as a shell script that adds an option to a list of defaults expects. It is
  // named once, with what is kept. After a refusal the program does not start,
  // and the kept value would not be the one named.
  for (size_t k = 0; accepted && k < options.size(); ++k) {
    if (given[k] < 2) {
      continue;
    }
    const _StartupOption& option = options[k];
    if (option.buffer == nullptr) {
      printf("%s is given %d times; it counts once.\n", option.name, given[k]);
    } else {
      printf(
          "%s is given %d times; the last value, %.*s, is kept (a later option overwrites an earlier one).\n",
          option.name, given[k], SHOWN_VALUE_LENGTH, option.buffer);
    }
  }
  fflush(stdout);
  return accepted;
}

void CZorvStartup::clear_options(std::span<const _StartupOption> options) {
  for (const _StartupOption& option : options) {
    if (option.buffer != nullptr) {
      option.buffer[0] = '\0';
    }
    if (option.flag != nullptr) {
      *option.flag = false;
    }
  }
}

void CZorvStartup::fill_defaults(std::span<const _StartupOption> options) {
  for (const _StartupOption& option : options) {
    if (option.buffer != nullptr && option.default_value != nullptr && option.buffer[0] == '\0') {
      snprintf(option.buffer, option.size, "%s", option.default_value);
    }
  }
}

void CZorvStartup::fill_default_configuration_path(char* path, int size, const char* directory) {
  if (path[0] != '\0') {
    return;
  }
  const char* file = "/zorvsoccer.conf";
  const int room = size - 1 - static_cast<int>(strlen(file));
  snprintf(path, size, "%.*s%s", room < 0 ? 0 : room, directory, file);
}

int CZorvStartup::read_port(const char* text) {
  int port = 0;
  // strtol alone would take "+1" and " 6000".
  return is_digits(text) && strlen(text) <= static_cast<size_t>(MAX_PORT_DIGITS) &&
                 ZorvTextFile::read_integer(text, 1, 65535, &port)
             ? port
             : 0;
}

bool CZorvStartup::is_valid_team_name(const char* name) {
  if (name == nullptr || name[0] == '\0') {
    return false;
  }
  int length = 0;
  for (const char* c = name; *c != '\0'; c++, length++) {
    const unsigned char u = static_cast<unsigned char>(*c);
    if (length == MAX_TEAM_NAME_LENGTH || !(isalnum(u) || u == '_' || u == '-')) {
      return false;
    }
  }
  return true;
}

bool CZorvStartup::accept_team_name(const char* option, const char* value) {
  if (is_valid_team_name(value)) {
    return true;
  }
  char reason[80];
  snprintf(reason, sizeof(reason), "a team name is 1 to %d letters, digits, '_' and '-'",
           MAX_TEAM_NAME_LENGTH);
  refuse_value(option, value, reason);
  return false;
}

bool CZorvStartup::accept_port(const char* option, const char* value) {
  if (read_port(value) != 0) {
    return true;
  }
  // "00006000": a number in range, but in more digits than a port has.
  const char* significant = value;
  while (significant[0] == '0' && significant[1] != '\0') {
    significant++;
  }
  refuse_value(option, value,
               is_digits(value) && significant != value && read_port(significant) != 0
                   ? "a port is a whole number from 1 to 65535, in at most 5 digits"
                   : "a port is a whole number from 1 to 65535");
  return false;
}

bool CZorvStartup::is_plain_decimal(const char* text) {
  if (text == nullptr || !isdigit(static_cast<unsigned char>(text[0]))) {
    return false;
  }
  const char* c = text;
  while (isdigit(static_cast<unsigned char>(*c))) {
    c++;
  }
  if (*c == '.') {
    c++;
    if (!isdigit(static_cast<unsigned char>(*c))) {
      return false;
    }
    while (isdigit(static_cast<unsigned char>(*c))) {
      c++;
    }
  }
  return *c == '\0';
}

bool CZorvStartup::format_server_version(double version, char* text, int size) {
  if (text == nullptr || size <= 0) {
    return false;
  }
  const int length = std::isfinite(version) ? snprintf(text, size, "%3.2f", version) : -1;
  // Read back, the text must be this very version: two decimals are sent, and a
  // third would be rounded away (19.999 would go out as 20.00).
  if (length < 0 || length >= size || strtod(text, nullptr) != version || version < MIN_SERVER_VERSION ||
      version >= MAX_SERVER_VERSION) {
    text[0] = '\0';
    return false;
  }
  return true;
}

bool CZorvStartup::accept_server_version(const char* option, const char* value) {
  char reason[96];
  snprintf(reason, sizeof(reason), "a version is a plain decimal number from %.0f up to, not including, %.0f",
           MIN_SERVER_VERSION, MAX_SERVER_VERSION);
  // Only digits and a point: strtod alone would take "0x13" as 19 and " 12" as 12.
  if (!is_plain_decimal(value)) {
    refuse_value(option, value, reason);
    return false;
  }
  const double version = strtod(value, nullptr);
  if (!std::isfinite(version) || version < MIN_SERVER_VERSION || version >= MAX_SERVER_VERSION) {
    refuse_value(option, value, reason);
    return false;
  }
  char sent[32];
  if (!format_server_version(version, sent, sizeof(sent))) {
    snprintf(sent, sizeof(sent), "%3.2f", version);
    snprintf(reason, sizeof(reason), "it would be sent as %s; a version has at most two decimals", sent);
    refuse_value(option, value, reason);
    return false;
  }
  // "012.10" would go out as 12.10: the version is sent as it was given.
  if (value[0] == '0' && isdigit(static_cast<unsigned char>(value[1]))) {
    snprintf(reason, sizeof(reason), "it would be sent as %s; a version has no leading zero", sent);
    refuse_value(option, value, reason);
    return false;
  }
  return true;
}

void CZorvStartup::say_no_answer(char* text, int size, const char* host, int port, int waited_milliseconds) {
  if (waited_milliseconds % 1000 == 0) {
    snprintf(text, size, "No answer from %s:%d in %d s.", host, port, waited_milliseconds / 1000);
  } else {
    snprintf(text, size, "No answer from %s:%d in %.1f s.", host, port, waited_milliseconds / 1000.0);
  }
}

void CZorvStartup::say_refused_reply(char* text, int size, const char* host, int port, const char* reply) {
  // The line ends and blanks a reply may close with are not shown.
  size_t end = strlen(reply);
  while (end > 0 && (reply[end - 1] == '\n' || reply[end - 1] == '\r' || reply[end - 1] == ' ')) {
    end--;
  }
  char shown[SHOWN_REPLY_LENGTH + 4];
  size_t length = 0;
  for (; length < end && length < static_cast<size_t>(SHOWN_REPLY_LENGTH); length++) {
    const unsigned char u = static_cast<unsigned char>(reply[length]);
    shown[length] = u >= 0x20 && u < 0x7f ? reply[length] : '?';
  }
  if (length < end) {
    memcpy(shown + length, "...", 3);
    length += 3;
  }
  shown[length] = '\0';
  snprintf(text, size, "%s:%d answered: %s", host, port, shown);
}

void CZorvStartup::store_settings(CZorvInfo* info, const char* team_name, const char* server_ip,
                                  const char* server_version, const char* zorv_soccer_path) {
  info->set_our_team_name(team_name);
  info->set_our_team_name_with_quotes(team_name);
  info->set_opp_team_name(OPP_TEAM_NAME_UNKNOWN);
  info->set_server_ip(server_ip);
  info->set_server_version(strtod(server_version, nullptr));
  info->set_zorv_soccer_path(zorv_soccer_path);
  info->set_log_directory_path("/");
}

void CZorvStartup::read_configuration_file(const char* path, CZorvInfo* info,
                                           std::span<const _ConfigurationKey> keys) {
  CZorvTextFile file(path, "configuration file");
  if (!file.is_open()) {
    CZorvTextFile::say_unusable("configuration file", path, file.why_not(),
                                "every setting keeps its default");
    return;
  }
  // Where each key was last set and how often, to name a repeated key once at
  // the end with the value it keeps.
  constexpr size_t MAX_KEYS = 16;
  if (keys.size() > MAX_KEYS) {
    file.say("more than %zu keys to read; every setting keeps its default", MAX_KEYS);
    return;
  }
  int set_count[MAX_KEYS] = {};
  int first_line[MAX_KEYS] = {};
  int last_line[MAX_KEYS] = {};
  char kept[MAX_KEYS][CZorvTextFile::LINE_SIZE] = {};
  char line[CZorvTextFile::LINE_SIZE];
  const char* start = nullptr;
  while (file.next_key_line(line, &start)) {
    char key[CZorvTextFile::LINE_SIZE];
    char value[CZorvTextFile::LINE_SIZE];
    char extra[CZorvTextFile::LINE_SIZE];
    const int words = sscanf(start, "%255s %255s %255s", key, value, extra);
    const _ConfigurationKey* known = nullptr;
    for (const _ConfigurationKey& k : keys) {
      if (strcmp(key, k.name) == 0) {
        known = &k;
        break;
      }
    }
    if (known == nullptr) {
      file.refuse("unknown key %s, ignored", key);
    } else if (words < 2) {
      file.refuse("%s has no value, ignored", key);
    } else if (words > 2) {
      file.refuse("%s has more than one word after it (a value is one word), ignored", key);
    } else {
      const size_t k = static_cast<size_t>(known - keys.data());
      if (set_count[k]++ == 0) {
        first_line[k] = file.line_number();
      }
      last_line[k] = file.line_number();
      snprintf(kept[k], sizeof(kept[k]), "%s", value);
      (info->*known->setter)(value);
    }
  }
  // The later line overwrites the earlier, as the file's readers expect of a
  // list of settings; a key set twice is named all the same, as one of the two
  // lines was probably not meant.
  for (size_t k = 0; k < keys.size(); ++k) {
    if (set_count[k] > 1) {
      file.say(
          "%s is set %d times, first on line %d; the value of line %d, %s, is kept (a later line "
          "overwrites an earlier one)",
          keys[k].name, set_count[k], first_line[k], last_line[k], kept[k]);
    }
  }
}

bool CZorvStartup::create_thread(pthread_t& handle, void* (*procedure)(void*)) {
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setscope(&attributes, PTHREAD_SCOPE_SYSTEM);
  pthread_attr_setinheritsched(&attributes, PTHREAD_EXPLICIT_SCHED);
  const int result = pthread_create(&handle, &attributes, procedure, nullptr);
  pthread_attr_destroy(&attributes);
  return result == 0;
}

void CZorvStartup::set_real_time_priority(pthread_t handle, int below_maximum) {
  sched_param parameter = {};
  parameter.sched_priority = sched_get_priority_max(SCHED_RR) - below_maximum;
  pthread_setschedparam(handle, SCHED_RR, &parameter);
}
