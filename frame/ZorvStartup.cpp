// The start-up steps the player and the coach share: command line, defaults, configuration file, threads.
#include "frame/ZorvStartup.h"

#include <sched.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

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

bool is_option_word(const char* word, std::span<const _StartupOption> options) {
  for (const _StartupOption& option : options) {
    if (strcmp(word, option.name) == 0) {
      return true;
    }
  }
  return false;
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
                                     std::span<const _StartupOption> options) {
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

  bool accepted = true;
  for (int i = 0; i < argc; ++i) {
    if (argv[i] == nullptr) {
      break;
    }
    for (const _StartupOption& option : options) {
      if (strcmp(argv[i], option.name) != 0) {
        continue;
      }
      if (option.buffer == nullptr) {
        if (option.flag != nullptr) {
          *option.flag = true;
        }
      } else {
        // An option in last place has the empty value: left as it stands, the
        // default would be used in its place without a word.
        const bool last = i + 1 >= argc || argv[i + 1] == nullptr;
        if (!last && is_option_word(argv[i + 1], options)) {
          // "-team_name -goalie": the value was forgotten, as with an option in
          // last place; the next word stays an option of its own.
          char reason[96];
          snprintf(reason, sizeof(reason), "%.*s after it is an option of its own", SHOWN_VALUE_LENGTH,
                   argv[i + 1]);
          refuse_value(option.name, "", reason);
          accepted = false;
          break;
        }
        const char* value = last ? "" : argv[++i];
        if (!check_value(option, value) || !take_value(option.name, value, option.buffer, option.size)) {
          accepted = false;
        }
      }
      break;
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
  return is_digits(text) && ZorvTextFile::read_integer(text, 1, 65535, &port) ? port : 0;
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
  refuse_value(option, value, "a port is a whole number from 1 to 65535");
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
      (info->*known->setter)(value);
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
