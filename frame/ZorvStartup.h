// The command-line options and configuration keys of both programs, and their checks.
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
  // Optional check of a value: one of the accept_ checks of CZorvStartup. When
  // it refuses, it has printed its notice and the buffer keeps what it held.
  bool (*accept)(const char* option, const char* value);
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
  // the buffer is cut) and walks the arguments after argument 0: an option with
  // a buffer followed by another word takes that word as its value, whatever its
  // first character, and the walk goes on after it; an option in last place has
  // the empty value. A value longer than its buffer holds, one its check
  // refuses, and an empty one are refused with a notice naming the option and
  // the reason ("Refused -team_name with no value: ..." for an empty one): then
  // the result is false, and the program does not start (it would join another
  // team or server than the one asked for, or with a default in place of the
  // value). An option followed by one of the program's own option words has no
  // value either ("-team_name -goalie" forgot the name): it is refused so, and
  // the word after it stays an option.
  // Refused the same way: a word that is no option of the program, named with
  // program ("Refused -tem_name Foo: -tem_name is not an option of player."; a
  // word after an unknown option that does not begin with "-" is shown and
  // skipped with it as its value; an option of the other program is said to be
  // one), and a word after an option without a value ("-goalie 1").
  // A repeated option overwrites: after the walk, when nothing was refused,
  // each repeated option is named once with the value kept, and the result
  // stays true.
  static bool read_command_line(int argc, char** argv, char* directory, int directory_size,
                                std::span<const _StartupOption> options, const char* program);
  // Clears the buffer and the flag of every option.
  static void clear_options(std::span<const _StartupOption> options);
  // Every empty buffer that has a default gets it.
  static void fill_defaults(std::span<const _StartupOption> options);
  // An empty path becomes the directory followed by "/zorvsoccer.conf"; the
  // directory is cut so that the file name is always whole.
  static void fill_default_configuration_path(char* path, int size, const char* directory);

  // A port: the whole word digits only, at most MAX_PORT_DIGITS of them, a
  // number from 1 to 65535; else 0.
  static int read_port(const char* text);
  static constexpr int MAX_PORT_DIGITS = 5;

  // The checks of the command-line values both programs share. Each prints
  // "Refused -option VALUE: reason." when it refuses, and refuses an empty value.
  // A team name the init command can carry: 1 to MAX_TEAM_NAME_LENGTH letters,
  // digits, '_' and '-'.
  static bool accept_team_name(const char* option, const char* value);
  static bool accept_port(const char* option, const char* value);
  // A version the server knows, sent as it was given: a plain decimal number
  // (digits, optionally a point and digits) from MIN_SERVER_VERSION up to, not
  // including, MAX_SERVER_VERSION (the server takes the integer part) that the
  // init command's two decimals carry exactly ("12.1", "12.10", "12.100"),
  // without a leading zero ("012.10" would be sent as 12.10).
  static bool accept_server_version(const char* option, const char* value);
  // Digits, optionally followed by a point and digits: "12", "12.10"; not "0x13",
  // "1e1", "+12", " 12", "12." or ".5".
  static bool is_plain_decimal(const char* text);
  // The version as the init command sends it ("%3.2f": 12.1 gives "12.10") into
  // text (size bytes); false, with text empty, when the text would not be this
  // very version (19.999 would be "20.00") or the version is outside the range.
  static bool format_server_version(double version, char* text, int size);
  static bool is_valid_team_name(const char* name);
  static constexpr int MAX_TEAM_NAME_LENGTH = 15;
  static constexpr double MIN_SERVER_VERSION = 1.0;
  static constexpr double MAX_SERVER_VERSION = 20.0;

  // The line a failed init handshake leaves for the start-up to print after
  // "Error to initiate connection with server.", into text (size bytes): who did
  // not answer in how long ("No answer from 127.0.0.1:6000 in 5 s.") or what
  // they answered ("127.0.0.1:6000 answered: (error no_more_team)", the reply
  // cut to SHOWN_REPLY_LENGTH characters, a character that is not printable
  // shown as '?').
  static constexpr int INIT_FAILURE_SIZE = 160;
  static constexpr int SHOWN_REPLY_LENGTH = 64;
  static void say_no_answer(char* text, int size, const char* host, int port, int waited_milliseconds);
  static void say_refused_reply(char* text, int size, const char* host, int port, const char* reply);

  // Our team name (also between quotes), the opponents' placeholder name
  // "Zorv_Opponent", the server address, the version read as a number, the
  // configuration path, and the log directory "/".
  static void store_settings(CZorvInfo* info, const char* team_name, const char* server_ip,
                             const char* server_version, const char* zorv_soccer_path);

  // Lines of a key and a value: "team_strategy_path /home/zorv/zorvstrategy.conf",
  // read by the line rules of CZorvTextFile (blanks before the key skipped, a
  // line longer than 255 characters refused whole, comments and empty lines
  // skipped, only a regular file within the bounds). Known keys with one value
  // go to their setter, later lines overwrite earlier ones (a key set more than
  // once is named once at the end with the line and the value kept); an unknown
  // key, a key without a value or with more than one word is refused with a
  // notice. A file that cannot be used is named with its reason, and the
  // defaults hold.
  static void read_configuration_file(const char* path, CZorvInfo* info,
                                      std::span<const _ConfigurationKey> keys);

  // A thread of system scope with explicit scheduling and a null argument;
  // false when it could not be created.
  static bool create_thread(pthread_t& handle, void* (*procedure)(void*));
  // Real-time round-robin priority, below_maximum under the policy's maximum;
  // without the right to it the thread keeps its default scheduling.
  static void set_real_time_priority(pthread_t handle, int below_maximum);
};
