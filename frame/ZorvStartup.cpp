#include "frame/ZorvStartup.h"

#include <sched.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "world_model/ZorvInfo.h"

namespace {

// Copies an option's value by the program's rule for values too long for it.
void take_value(const char* option, const char* value, char* buffer, int size, _OverlongValue overlong) {
  if (static_cast<int>(strlen(value)) >= size) {
    if (overlong == _OverlongValue::Refuse) {
      printf("Ignored value of %s: longer than %d characters.\n", option, size - 1);
      return;
    }
    snprintf(buffer, size, "%.*s", size - 1, value);
    return;
  }
  memcpy(buffer, value, strlen(value) + 1);
}

}  // namespace

void CZorvStartup::read_command_line(int argc, char** argv, char* directory, int directory_size,
                                     std::span<const _StartupOption> options, _OverlongValue overlong) {
  directory[0] = '\0';
  clear_options(options);
  if (argc < 1 || argv == nullptr || argv[0] == nullptr) {
    return;
  }
  snprintf(directory, directory_size, "%.*s", directory_size - 1, argv[0]);
  char* slash = strrchr(directory, '/');
  if (slash != nullptr) {
    *slash = '\0';
  }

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
        if (option.accept == nullptr || option.accept(option.name, value)) {
          take_value(option.name, value, option.buffer, option.size, overlong);
        }
      }
      break;
    }
  }
  fflush(stdout);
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
  char* end = nullptr;
  const long value = strtol(text, &end, 10);
  if (end == text || value < 0 || value > 65535 * 10) {
    return 0;
  }
  return static_cast<int>(value);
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
  if (path == nullptr) {
    return;
  }
  FILE* file = fopen(path, "r");
  if (file == nullptr) {
    return;
  }
  char line[CONFIGURATION_LINE_SIZE];
  while (fgets(line, sizeof(line), file) != nullptr) {
    if (line[0] == '#' || line[0] == '\n') {
      continue;
    }
    char key[CONFIGURATION_LINE_SIZE];
    char value[CONFIGURATION_LINE_SIZE];
    if (sscanf(line, "%255s", key) != 1) {
      continue;
    }
    if (sscanf(line + strlen(key), "%255s", value) != 1) {
      continue;
    }
    for (const _ConfigurationKey& k : keys) {
      if (strcmp(key, k.name) == 0) {
        (pInfo->*k.setter)(value);
        break;
      }
    }
  }
  fclose(file);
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
