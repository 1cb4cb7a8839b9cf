// Start-up settings: the command-line options, their defaults and checks, the configuration file's path.
#include "frame/ZorvStartup.h"

#include <sched.h>

#include <cctype>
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
  printf("Refused %s %.*s%s: %s.\n", option, SHOWN_VALUE_LENGTH, value,
         strlen(value) > static_cast<size_t>(SHOWN_VALUE_LENGTH) ? "..." : "", reason);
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
      } else if (i + 1 < argc && argv[i + 1] != nullptr) {
        const char* value = argv[++i];
        if ((option.accept != nullptr && !option.accept(option.name, value)) ||
            !take_value(option.name, value, option.buffer, option.size)) {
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
  return ZorvTextFile::read_integer(text, 1, 65535, &port) ? port : 0;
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

bool CZorvStartup::accept_server_version(const char* option, const char* value) {
  double version = 0.0;
  // The upper bound itself is outside: the server reads 20.0 as version 20.
  if (ZorvTextFile::read_real(value, MIN_SERVER_VERSION, MAX_SERVER_VERSION, &version) &&
      version < MAX_SERVER_VERSION) {
    return true;
  }
  char reason[80];
  snprintf(reason, sizeof(reason), "a version is a number from %.0f up to, not including, %.0f",
           MIN_SERVER_VERSION, MAX_SERVER_VERSION);
  refuse_value(option, value, reason);
  return false;
}

void CZorvStartup::store_settings(CZorvInfo* pInfo, const char* team_name, const char* server_ip,
                                  const char* server_version, const char* zorv_soccer_path) {
  pInfo->set_our_team_name(team_name);
  pInfo->set_our_team_name_with_quotes(team_name);
  pInfo->set_opp_team_name("Zorv_Opponent");
  pInfo->set_server_ip(server_ip);
  pInfo->set_server_version(strtod(server_version, nullptr));
  pInfo->set_zorv_soccer_path(zorv_soccer_path);
  pInfo->set_log_directory_path("/");
}

void CZorvStartup::read_configuration_file(const char* path, CZorvInfo* pInfo,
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
      (pInfo->*known->setter)(value);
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
