#pragma once

#include <pthread.h>

#include <span>

class CZorvInfo;

// One word of a program's command line. An option with a buffer takes the next
// word as its value; an option with a flag takes no value and sets the flag.
struct _StartupOption {
  const char* name;  // "-team_name", compared exactly
  char* buffer;
  int size;                   // of buffer, its NUL included
  const char* default_value;  // for an empty buffer after the command line; null: none
  bool* flag;
  // Optional check of a value. When it refuses, it has printed its notice and the
  // buffer keeps what it held.
  bool (*accept)(const char* option, const char* value);
};

// What becomes of a value longer than its buffer holds.
enum class _OverlongValue {
  Refuse,  // a notice "Ignored value of ...", and the buffer keeps what it held
  Cut,     // the buffer keeps the value's first size - 1 characters
};

// A key of the configuration file and the setter of the information store that
// takes its value.
struct _ConfigurationKey {
  const char* name;
  void (CZorvInfo::*setter)(const char* value);
};

// The start-up steps the player's and the coach's frames share: command line,
// defaults, the settings both keep in their information store, the
// configuration file and the threads. Only static members; never instantiated.
// It writes to the program's own CZorvInfo, so each program compiles it with
// its own classes.
class CZorvStartup {
 public:
  static constexpr int CONFIGURATION_LINE_SIZE = 256;

  // Clears the directory and every option, then sets the directory to argument 0
  // cut before its last "/" (a name without "/" stays whole; a path too long for
  // the buffer is cut) and walks every argument from argument 0 on: an option
  // with a buffer followed by another word takes that word as its value, whatever
  // its first character, and the walk goes on after it; an option in last place
  // changes nothing; any other word is skipped. A repeated option overwrites.
  static void read_command_line(int argc, char** argv, char* directory, int directory_size,
                                std::span<const _StartupOption> options, _OverlongValue overlong);
  // Clears the buffer and the flag of every option.
  static void clear_options(std::span<const _StartupOption> options);
  // Every empty buffer that has a default gets it.
  static void fill_defaults(std::span<const _StartupOption> options);
  // An empty path becomes the directory followed by "/zorvsoccer.conf"; the
  // directory is cut so that the file name is always whole.
  static void fill_default_configuration_path(char* path, int size, const char* directory);

  // The leading decimal digits of a port text; 0 when there are none or the
  // number is far outside any port.
  static int read_port(const char* text);

  // Our team name (also between quotes), the opponents' placeholder name
  // "Zorv_Opponent", the server address, the version read as a number, the
  // configuration path, and the log directory "/".
  static void store_settings(CZorvInfo* pInfo, const char* team_name, const char* server_ip,
                             const char* server_version, const char* zorv_soccer_path);

  // Lines of a key and a value: "team_strategy_path /home/zorv/zorvstrategy.conf",
  // read through a 256-byte buffer (a longer line is read in pieces, each taken
  // as a line). A line beginning with "#" and an empty line are skipped. The key
  // is the line's first word and the value the first word after as many
  // characters as the key has, so a key must start in the first column. Known
  // keys with a value go to their setter, later lines overwrite earlier ones;
  // unknown keys and keys without a value are ignored. A missing file is
  // ignored.
  static void read_configuration_file(const char* path, CZorvInfo* pInfo,
                                      std::span<const _ConfigurationKey> keys);

  // A thread of system scope with explicit scheduling and a null argument;
  // false when it could not be created.
  static bool create_thread(pthread_t& handle, void* (*procedure)(void*));
  // Real-time round-robin priority, below_maximum under the policy's maximum;
  // without the right to it the thread keeps its default scheduling.
  static void set_real_time_priority(pthread_t handle, int below_maximum);
};
