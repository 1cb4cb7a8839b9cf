/*
 * Checks how command line words and configuration file lines become the player's settings, which
 * of them are refused and with what notice, and how a few start-up strings are formatted. The
 * fixture makes a temporary directory and passes it as the program's directory through argument 0;
 * run() then goes through the start-up steps, and the tests read the result through
 * CZorvMain::m_pClassPointers. Each run() is paired with an ExitZorvPlayer(), which leaves that
 * pointer null before the next start. Tests that look only at notices call
 * read_player_command_line() alone, and the tests without a fixture call static functions of
 * CZorvStartup and CZorvMain directly.
 */
#include "frame/ZorvMain.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "frame/ZorvClassPointers.h"
#include "frame/ZorvStartup.h"
#include "tests/ZorvPlayerRun_support.h"
#include "world_model/ZorvInfo.h"

namespace {

// What the player takes from its command line and configuration file.
struct Settings {
  // The initial values are what a run with no arguments and no configuration file must give, so a
  // case assigns only the fields its input changes.
  std::string team = "Zorv";
  std::string ip = "127.0.0.1";
  int port = 6000;
  double version = 12.1;
  std::string soccer_path;  // empty: the program's directory + "/zorvsoccer.conf"
  // 18 is expected with -goalie and 0 without it; the expected m_bIsGoalie is derived from this
  // field.
  int player_type = 0;
  // This path and the two below are compared as written: unlike the default soccer_path, they do
  // not have the program's directory put before them.
  std::string log_directory = "/";
  std::string strategy = "/zorvstrategy.conf";
  std::string score_message = "/zorvscoremessage.conf";
};

// One start-up and the settings it must leave. The temporary directory has a new name in each run,
// so a table cannot spell it out: an '@' in the arguments or in expected.soccer_path is replaced
// by it when the case is run.
struct Case {
  const char* label;
  std::vector<std::string> arguments;  // after argument 0
  // Written to the file as it stands; an '@' in this text would not be replaced.
  const char* configuration;           // written to the program's default file; null: none
  Settings expected;
};

// Gives each test a directory of its own. Because run() passes directory_ + "/player" as argument
// 0, the default configuration file is directory_ + "/zorvsoccer.conf", and a test controls it by
// writing or removing that file.
class MainSettings : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp puts the generated name over the six X characters, so this has to be a writable
    // array and not a pointer to a literal.
    char pattern[] = "/tmp/zorv_main_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    directory_ = pattern;
  }
  // Either file may be missing, so the results of remove are ignored. rmdir takes away only an
  // empty directory: a test that writes a file under another name has to have it removed here too,
  // or the directory stays behind.
  void TearDown() override {
    remove((directory_ + "/zorvsoccer.conf").c_str());
    remove((directory_ + "/other.conf").c_str());
    rmdir(directory_.c_str());
  }
  // Replaces the whole file, as "w" cuts an existing one to nothing. A failed ASSERT leaves only
  // this function, so the calling test would go on without the file.
  void write(const std::string& name, const char* text) {
    FILE* f = fopen((directory_ + "/" + name).c_str(), "w");
    ASSERT_NE(f, nullptr);
    fputs(text, f);
    // Closing flushes the text, so the start-up that follows reads the file complete.
    fclose(f);
  }
  // Runs the start-up steps up to the configuration file and returns the store.
  void run(const std::vector<std::string>& arguments) {
    // The result is not looked at: with a refused value the steps below still run, and that is how
    // a test can see that the default stayed in the store.
    read_player_command_line(directory_ + "/player", arguments);
    CZorvMain::InitZorvPlayerClasses();
    CZorvMain::Test();
    CZorvMain::InitZorvPlayerVariables();
  }
  // Without a slash at its end, so each use adds "/" and the name.
  std::string directory_;
};

// Puts the directory in place of the first '@' and returns text without one unchanged:
// "@/other.conf" with /tmp/zorv_main_a1b2c3 becomes /tmp/zorv_main_a1b2c3/other.conf. A second '@'
// would stay.
std::string at_directory(const std::string& text, const std::string& directory) {
  std::string result = text;
  const size_t mark = result.find("@");
  if (mark != std::string::npos) {
    result.replace(mark, 1, directory);
  }
  return result;
}

// The words of a command line, each in brackets, for a case's trace.
std::string bracketed(const std::vector<std::string>& words) {
  // The brackets make an empty word and blanks inside a word visible: "-team_name" followed by an
  // empty word gives [-team_name][].
  std::string label;
  for (const std::string& w : words) {
    label += "[" + w + "]";
  }
  return label;
}

}  // namespace

// Takes each case through a complete start-up and exit and compares all the settings, not just
// those the case is about, so an option that disturbs another setting is noticed as well.
TEST_F(MainSettings, OptionsAndConfigurationFile) {
  Settings goalie;
  goalie.player_type = 18;
  Settings named;
  named.team = "Alpha";
  Settings odd_name;
  // Differs from every option word of the player, so the leading '-' does not make it an option.
  odd_name.team = "-Alpha";
  Settings address;
  address.ip = "10.0.0.7";
  address.port = 6100;
  address.version = 9.0;
  Settings repeated;
  repeated.team = "Second";
  Settings configured;
  configured.log_directory = "/tmp/logs/";
  configured.strategy = "/home/z/strategy.conf";
  configured.score_message = "/home/z/score.conf";
  Settings indented;
  indented.strategy = "/home/z/strategy.conf";  // blanks before a key are skipped
  Settings other_file;
  // The mark is replaced both in the argument and in this expected path, so the two agree whatever
  // the directory is called.
  other_file.soccer_path = "@/other.conf";
  // Comes from other.conf. The default file of the same case sets /not/read, so this value shows
  // that the named file is read in place of the default one, not in addition to it.
  other_file.strategy = "/from/other";

  // In the case "configuration keys", server_param_path and unknown_key have no field in Settings;
  // the case shows that such lines leave the compared settings as they are. In the case after it,
  // log_directory_path first stands without a value and then with one, and the strategy path is
  // set twice, with the second value expected.
  const Case cases[] = {
      {"no arguments", {}, nullptr, Settings()},
      {"goalie", {"-goalie"}, nullptr, goalie},
      {"goalie before another option",
       {"-goalie", "-team_name", "Alpha"},
       nullptr,
       [&] {
         // A copy, so the expectation shared with the plain goalie case keeps its default team
         // name.
         Settings s = goalie;
         s.team = "Alpha";
         return s;
       }()},
      {"team name", {"-team_name", "Alpha"}, nullptr, named},
      {"a value may start with '-'", {"-team_name", "-Alpha"}, nullptr, odd_name},
      {"address, port and version",
       {"-server_ip", "10.0.0.7", "-player_port", "6100", "-server_version", "9"},
       nullptr,
       address},
      {"a repeated option overwrites", {"-team_name", "First", "-team_name", "Second"}, nullptr, repeated},
      {"configuration keys",
       {},
       "# a comment\n"
       "\n"
       "log_directory_path /tmp/logs/\n"
       "team_strategy_path /home/z/strategy.conf\n"
       "team_score_message_path /home/z/score.conf\n"
       "server_param_path /ignored/but/stored\n"
       "unknown_key /somewhere\n",
       configured},
      {"later lines overwrite, a key without value is ignored",
       {},
       "team_strategy_path /first\nteam_strategy_path /home/z/strategy.conf\nlog_directory_path\n"
       "log_directory_path /tmp/logs/\nteam_score_message_path /home/z/score.conf\n",
       configured},
      {"a key after blanks is read as the key", {}, "  team_strategy_path /home/z/strategy.conf\n", indented},
      {"comment lines are skipped", {}, "#team_strategy_path /x\n", Settings()},
      {"a key without value keeps the default", {}, "log_directory_path\n", Settings()},
      {"another configuration file",
       {"-zorv_soccer_path", "@/other.conf"},
       "team_strategy_path /not/read\n",
       other_file},
  };
  // Written once and present during all the cases, so the others also show that it is not read
  // unless -zorv_soccer_path names it.
  write("other.conf", "team_strategy_path /from/other\n");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // The file of the case before would otherwise still be there and be read by a case whose
    // configuration is null.
    remove((directory_ + "/zorvsoccer.conf").c_str());
    if (c.configuration != nullptr) {
      write("zorvsoccer.conf", c.configuration);
    }
    std::vector<std::string> arguments;
    for (const std::string& a : c.arguments) {
      arguments.push_back(at_directory(a, directory_));
    }
    run(arguments);
    CZorvInfo* info = CZorvMain::m_pClassPointers->GetInfoPointer();
    const Settings& e = c.expected;
    EXPECT_STREQ(info->get_our_team_name(), e.team.c_str());
    EXPECT_STREQ(info->get_our_team_name_with_quotes(), ("\"" + e.team + "\"").c_str());
    EXPECT_STREQ(info->get_opp_team_name(), "Zorv_Opponent");
    EXPECT_STREQ(info->get_server_ip(), e.ip.c_str());
    EXPECT_EQ(info->get_player_port(), e.port);
    EXPECT_DOUBLE_EQ(info->get_server_version(), e.version);
    // An empty expected path means the default file beside the program; otherwise the expected
    // text goes through the same replacement as the argument did.
    const std::string soccer =
        e.soccer_path.empty() ? directory_ + "/zorvsoccer.conf" : at_directory(e.soccer_path, directory_);
    EXPECT_STREQ(info->get_zorv_soccer_path(), soccer.c_str());
    EXPECT_EQ(info->get_player_type(), e.player_type);
    EXPECT_EQ(CZorvMain::m_bIsGoalie, e.player_type == 18);
    EXPECT_STREQ(info->get_log_directory_path(), e.log_directory.c_str());
    EXPECT_STREQ(info->get_team_strategy_path(), e.strategy.c_str());
    EXPECT_STREQ(info->get_team_score_message_path(), e.score_message.c_str());
    // Ends this case's player before the next run() starts one. The exit clears m_pClassPointers,
    // which is why info is fetched anew in each pass.
    CZorvMain::ExitZorvPlayer();
    EXPECT_EQ(CZorvMain::m_pClassPointers, nullptr);
  }
}

// Gives five options a value that is too long in a single command line and expects the default to
// stay in each setting. Later parts do the same for team names with forbidden characters and for
// configuration lines beyond 255 characters.
TEST_F(MainSettings, OverlongOrUnsafeValuesAreRefusedNotOverflowed) {
  const std::string long_name(40, 'n');
  // One more than the 15 characters of the longest dotted address, such as 255.255.255.255.
  const std::string long_ip = "123.123.123.1234";  // 16 characters
  const std::string long_text(300, 'p');
  testing::internal::CaptureStdout();
  run({"-team_name", long_name, "-server_ip", long_ip, "-player_port", "123456789", "-server_version",
       "12.100000", "-zorv_soccer_path", long_text});
  // Also ends the capture. Googletest allows one capture of standard output at a time, so each
  // CaptureStdout needs this call before the next one.
  const std::string notices = testing::internal::GetCapturedStdout();
  CZorvInfo* info = CZorvMain::m_pClassPointers->GetInfoPointer();
  EXPECT_STREQ(info->get_our_team_name(), "Zorv");
  EXPECT_STREQ(info->get_server_ip(), "127.0.0.1");
  EXPECT_EQ(info->get_player_port(), 6000);
  EXPECT_DOUBLE_EQ(info->get_server_version(), 12.1);
  // The refused path does not leave the setting empty: it falls back to the file beside the
  // program.
  EXPECT_STREQ(info->get_zorv_soccer_path(), (directory_ + "/zorvsoccer.conf").c_str());
  EXPECT_NE(notices.find("-team_name"), std::string::npos) << notices;
  EXPECT_NE(notices.find("-server_ip"), std::string::npos) << notices;
  EXPECT_NE(notices.find("-zorv_soccer_path"), std::string::npos) << notices;
  CZorvMain::ExitZorvPlayer();

  // Characters the init command cannot carry.
  for (const char* name : {"two words", "a(b)", "quote\"d", ""}) {
    // Keeps the refusal notices out of the test's own output; their wording is compared in the
    // tests further down.
    testing::internal::CaptureStdout();
    run({"-team_name", name});
    testing::internal::GetCapturedStdout();
    EXPECT_STREQ(CZorvMain::m_pClassPointers->GetInfoPointer()->get_our_team_name(), "Zorv") << name;
    CZorvMain::ExitZorvPlayer();
  }

  // An overlong configuration line is discarded whole: neither its head nor its
  // tail is read as a key.
  write("zorvsoccer.conf", (std::string("team_strategy_path ") + long_text + "\n" + "#" +
                            std::string(254, 'x') + "team_score_message_path /dev/zero\n")
                               .c_str());
  testing::internal::CaptureStdout();
  run({});
  const std::string refusals = testing::internal::GetCapturedStdout();
  EXPECT_STREQ(CZorvMain::m_pClassPointers->GetInfoPointer()->get_team_strategy_path(), "/zorvstrategy.conf");
  EXPECT_STREQ(CZorvMain::m_pClassPointers->GetInfoPointer()->get_team_score_message_path(),
               "/zorvscoremessage.conf");
  EXPECT_NE(refusals.find("line 1: longer than 255 characters, discarded."), std::string::npos) << refusals;
  // The number is 2, so the discarded first line counted as one line although it is longer than
  // the limit.
  EXPECT_NE(refusals.find("line 2: longer than 255 characters, discarded."), std::string::npos) << refusals;
  CZorvMain::ExitZorvPlayer();
}

// Each refused value names its option and the reason, and the player does not
// start: it would join another team or server than the one asked for.
TEST_F(MainSettings, RefusedCommandLineValuesStopThePlayer) {
  // Hides the Case of the namespace within this test. The arguments here are an option and its
  // value, two words in every case, which the trace and the check of the notice rely on.
  struct Case {
    std::vector<std::string> arguments;
    // Looked for inside the output, so it is the reason alone, without the option and value before
    // it.
    const char* notice;
  };
  const char* name_rule = "a team name is 1 to 15 letters, digits, '_' and '-'.";
  const char* version_rule = "a version is a plain decimal number from 1 up to, not including, 20.";
  const char* port_rule = "a port is a whole number from 1 to 65535.";
  // Several values are ones a C conversion function would accept in full or in part: strtod reads
  // "nan", "inf" and "1e9", and strtol takes "+1", " 6000" and the 61 of "61x". "Zorv_Team-16char"
  // is one character over the limit. "12.10000" has 8 characters and gets the length notice,
  // although its number is within the range. "%s%n%x" must come out as plain text and not act as a
  // print format.
  const Case cases[] = {
      {{"-team_name", "My Team"}, name_rule},
      {{"-team_name", "a(b\")"}, name_rule},
      {{"-team_name", "Zorv_Team-16char"}, name_rule},
      {{"-team_name", ""}, name_rule},
      {{"-server_version", "garbage"}, version_rule},
      {{"-server_version", "nan"}, version_rule},
      {{"-server_version", "inf"}, version_rule},
      {{"-server_version", "1e9"}, version_rule},
      {{"-server_version", "%s%n%x"}, version_rule},
      {{"-server_version", "-1e308"}, version_rule},
      {{"-server_version", "20"}, version_rule},
      {{"-server_version", "0.5"}, version_rule},
      {{"-server_version", "12.10000"}, "longer than 7 characters."},
      {{"-player_port", "abc"}, port_rule},
      {{"-player_port", "0"}, port_rule},
      {{"-player_port", "-1"}, port_rule},
      {{"-player_port", "70000"}, port_rule},
      {{"-player_port", "655350"}, port_rule},
      {{"-player_port", "61x"}, port_rule},
      {{"-player_port", "+1"}, port_rule},
      {{"-player_port", " 6000"}, port_rule},
      {{"-player_port", "6000 "}, port_rule},
      {{"-server_ip", "a.host.name.longer.than.15"}, "longer than 15 characters."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments[0] + " " + c.arguments[1]);
    testing::internal::CaptureStdout();
    // Reads the words only. No player objects are built, so the loop needs no ExitZorvPlayer().
    const bool accepted = read_player_command_line(directory_ + "/player", c.arguments);
    const std::string notice = testing::internal::GetCapturedStdout();
    EXPECT_FALSE(accepted);
    // rfind with position 0 can match only at the start, so this asks whether the output begins
    // with the refused option.
    EXPECT_EQ(notice.rfind("Refused " + c.arguments[0] + " ", 0), 0u) << notice;
    EXPECT_NE(notice.find(c.notice), std::string::npos) << notice;
  }
  // The values at the edges of their ranges are taken.
  run({"-team_name", "Zorv_Team-15chr", "-server_version", "19.99", "-player_port", "65535"});
  CZorvInfo* info = CZorvMain::m_pClassPointers->GetInfoPointer();
  // This name has exactly 15 characters. 19.99 is the highest version with two decimals below 20,
  // and 65535 the highest port.
  EXPECT_STREQ(info->get_our_team_name(), "Zorv_Team-15chr");
  EXPECT_DOUBLE_EQ(info->get_server_version(), 19.99);
  EXPECT_EQ(info->get_player_port(), 65535);
  CZorvMain::ExitZorvPlayer();
}

// An option in last place has the empty value, and an empty value is refused:
// left as it stood, the default would take its place without a word (the
// player would join as Zorv, or on port 6000).
TEST_F(MainSettings, AnOptionWithoutItsValueIsRefused) {
  // The notice here is the complete output, line ends included, so an additional or missing line
  // fails the case.
  struct Case {
    std::vector<std::string> arguments;
    const char* notice;
  };
  // An option in last place and one followed by an empty word must give the same notice. In
  // "-team_name -server_version 13.00" only -team_name is refused: -server_version is still read
  // as an option and takes 13.00, which would otherwise be named as a stray word.
  const Case cases[] = {
      {{"-player_port", "6100", "-team_name"},
       "Refused -team_name with no value: a team name is 1 to 15 letters, digits, '_' and '-'.\n"},
      {{"-team_name", ""},
       "Refused -team_name with no value: a team name is 1 to 15 letters, digits, '_' and '-'.\n"},
      {{"-goalie", "-player_port"},
       "Refused -player_port with no value: a port is a whole number from 1 to 65535.\n"},
      {{"-player_port", ""},
       "Refused -player_port with no value: a port is a whole number from 1 to 65535.\n"},
      {{"-server_version"},
       "Refused -server_version with no value: a version is a plain decimal number from 1 up to, not "
       "including, "
       "20.\n"},
      {{"-server_ip"}, "Refused -server_ip with no value: this option takes a value.\n"},
      {{"-server_ip", ""}, "Refused -server_ip with no value: this option takes a value.\n"},
      {{"-zorv_soccer_path"}, "Refused -zorv_soccer_path with no value: this option takes a value.\n"},
      {{"-zorv_soccer_path", ""}, "Refused -zorv_soccer_path with no value: this option takes a value.\n"},
      // A value that is one of the player's own option words is a forgotten
      // value: "-team_name -goalie" would join as team "-goalie", not as a
      // goalie. The word after it stays an option.
      {{"-team_name", "-goalie"},
       "Refused -team_name with no value: -goalie after it is an option of its own.\n"},
      {{"-team_name", "-server_version", "13.00"},
       "Refused -team_name with no value: -server_version after it is an option of its own.\n"},
      {{"-server_ip", "-team_name", "Alpha"},
       "Refused -server_ip with no value: -team_name after it is an option of its own.\n"},
      {{"-player_port", "-player_port", "6001"},
       "Refused -player_port with no value: -player_port after it is an option of its own.\n"},
      {{"-server_version", "-zorv_soccer_path", "x.conf"},
       "Refused -server_version with no value: -zorv_soccer_path after it is an option of its own.\n"},
      {{"-zorv_soccer_path", "-server_ip", "127.0.0.1"},
       "Refused -zorv_soccer_path with no value: -server_ip after it is an option of its own.\n"},
      // Each refusal is named, the earlier one too.
      {{"-team_name", "a b", "-server_ip"},
       "Refused -team_name a b: a team name is 1 to 15 letters, digits, '_' and '-'.\n"
       "Refused -server_ip with no value: this option takes a value.\n"},
  };
  for (const Case& c : cases) {
    // Some cases have a single word, so the trace is built from the whole list and not from the
    // first two words.
    SCOPED_TRACE(bracketed(c.arguments));
    testing::internal::CaptureStdout();
    const bool accepted = read_player_command_line(directory_ + "/player", c.arguments);
    EXPECT_FALSE(accepted);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.notice);
  }
  // -goalie takes no value: in last place it is the flag.
  run({"-team_name", "Alpha", "-goalie"});
  EXPECT_TRUE(CZorvMain::m_bIsGoalie);
  EXPECT_STREQ(CZorvMain::m_pClassPointers->GetInfoPointer()->get_our_team_name(), "Alpha");
  CZorvMain::ExitZorvPlayer();
  // A value that only begins with "-" is a value.
  testing::internal::CaptureStdout();
  run({"-team_name", "-Alpha", "-zorv_soccer_path", "-x.conf"});
  testing::internal::GetCapturedStdout();
  EXPECT_STREQ(CZorvMain::m_pClassPointers->GetInfoPointer()->get_our_team_name(), "-Alpha");
  // A path from the command line is stored as written; the program's directory is not put before
  // it.
  EXPECT_STREQ(CZorvMain::m_pClassPointers->GetInfoPointer()->get_zorv_soccer_path(), "-x.conf");
  CZorvMain::ExitZorvPlayer();
}

// A word the player does not take is named and stops it, as a refused value
// does: a misspelt option would let it join with a default in place of what was
// asked. A repeated option is no refusal (a later one overwrites), but it is
// named once with the value kept.
TEST_F(MainSettings, WordsThePlayerDoesNotTakeAreNamed) {
  // The result and the output are separate expectations because a repeated option prints a notice
  // and is still accepted.
  struct Case {
    std::vector<std::string> arguments;
    bool accepted;
    const char* output;
  };
  // Option words must match exactly, including case and the number of dashes. In the case with
  // three team names and two -goalie, the notice for -team_name comes first although -goalie is
  // the first word, so the notices do not follow the command line there. "00006000" is refused for
  // its 8 digits although its number is in range, while "06000" has 5 and is taken.
  const Case cases[] = {
      {{"-tem_name", "Foo"}, false, "Refused -tem_name Foo: -tem_name is not an option of player.\n"},
      {{"--team_name", "Foo"}, false, "Refused --team_name Foo: --team_name is not an option of player.\n"},
      {{"-Team_Name", "Alpha", "-GOALIE"},
       false,
       "Refused -Team_Name Alpha: -Team_Name is not an option of player.\n"
       "Refused -GOALIE: -GOALIE is not an option of player.\n"},
      {{"-team_name", "Alpha", "stray"},
       false,
       "Refused stray: stray is not an option of player, nor the value of one.\n"},
      {{"-coach_port", "6002"},
       false,
       "Refused -coach_port 6002: -coach_port is not an option of player (it is one of coach).\n"},
      // The word after an unknown option stays an option when it is one.
      {{"-unknown", "-goalie"}, false, "Refused -unknown: -unknown is not an option of player.\n"},
      {{"-goalie", "1"}, false, "Refused -goalie 1: -goalie takes no value.\n"},
      {{"-player_port", "00006000"},
       false,
       "Refused -player_port 00006000: a port is a whole number from 1 to 65535, in at most 5 digits.\n"},
      {{"-team_name", "AAA", "-team_name", "BBB"},
       true,
       "-team_name is given 2 times; the last value, BBB, is kept (a later option overwrites an earlier "
       "one).\n"},
      {{"-goalie", "-team_name", "A", "-goalie", "-team_name", "B", "-team_name", "C"},
       true,
       "-team_name is given 3 times; the last value, C, is kept (a later option overwrites an earlier one).\n"
       "-goalie is given 2 times; it counts once.\n"},
      // After a refusal the repeat is not named: the player does not start.
      {{"-team_name", "AAA", "-team_name", "B B"},
       false,
       "Refused -team_name B B: a team name is 1 to 15 letters, digits, '_' and '-'.\n"},
      {{"-player_port", "06000", "-goalie"}, true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(bracketed(c.arguments));
    testing::internal::CaptureStdout();
    const bool accepted = read_player_command_line(directory_ + "/player", c.arguments);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.output);
    EXPECT_EQ(accepted, c.accepted);
  }
  // The kept values are the last ones.
  testing::internal::CaptureStdout();
  run({"-team_name", "AAA", "-team_name", "BBB", "-player_port", "06000"});
  testing::internal::GetCapturedStdout();
  EXPECT_STREQ(CZorvMain::m_pClassPointers->GetInfoPointer()->get_our_team_name(), "BBB");
  // The leading zero does not make the number octal, which would give 3072.
  EXPECT_EQ(CZorvMain::m_pClassPointers->GetInfoPointer()->get_player_port(), 6000);
  CZorvMain::ExitZorvPlayer();
}

// A key set twice in the configuration file keeps the later value, and is named
// once with the line and the value kept.
TEST_F(MainSettings, ARepeatedConfigurationKeyIsNamedWithTheValueKept) {
  write("zorvsoccer.conf",
        "team_strategy_path /first\nlog_directory_path /tmp/\nteam_strategy_path /second\n"
        "team_strategy_path /third\nlog_directory_path\n");
  testing::internal::CaptureStdout();
  run({});
  const std::string output = testing::internal::GetCapturedStdout();
  const std::string file = "configuration file " + directory_ + "/zorvsoccer.conf";
  // The complete output in its order: the line without a value is named first, then the repeated
  // key, whose count and kept line are known only once the whole file has been read.
  EXPECT_EQ(output,
            file + " line 5: log_directory_path has no value, ignored.\n" + file +
                ": team_strategy_path is set 3 times, first on line 1; the value of line 4, /third, is "
                "kept (a later line overwrites an earlier one).\n");
  EXPECT_STREQ(CZorvMain::m_pClassPointers->GetInfoPointer()->get_team_strategy_path(), "/third");
  EXPECT_STREQ(CZorvMain::m_pClassPointers->GetInfoPointer()->get_log_directory_path(), "/tmp/");
  CZorvMain::ExitZorvPlayer();
}

// The init command carries the version with two decimals: a version that
// passes the check is sent exactly, and one that two decimals would round, or
// that strtod alone would read otherwise than it is written, is refused.
TEST(ServerVersion, TheVersionSentIsTheVersionChecked) {
  // A null sent selects the refusal branch of the loop, where notice must be set; with a sent text
  // the notice is null and the output has to be empty.
  struct Case {
    const char* given;
    const char* sent;  // null: refused with the notice
    const char* notice;
  };
  // Without the closing full stop, which the loop adds to every expected notice.
  const char* rule = "a version is a plain decimal number from 1 up to, not including, 20";
  // "12.100" has three decimals but loses nothing at two, so it is taken. 12.125 is exact in
  // binary and lies halfway between two results; rounding to the even digit gives the 12.12 in its
  // notice. strtod would read "0x13" as 19 and "1e1" as 10, both inside the range, so the range
  // check alone would let them through. "019" and "012.10" are in range too and are refused for
  // the leading zero.
  const Case cases[] = {
      {"12.10", "12.10", nullptr},
      {"12.1", "12.10", nullptr},
      {"12", "12.00", nullptr},
      {"12.100", "12.10", nullptr},
      {"019", nullptr, "it would be sent as 19.00; a version has no leading zero"},
      {"012.10", nullptr, "it would be sent as 12.10; a version has no leading zero"},
      {"10.05", "10.05", nullptr},
      {"1", "1.00", nullptr},
      {"19.99", "19.99", nullptr},
      {"19.9999", nullptr, "it would be sent as 20.00; a version has at most two decimals"},
      {"19.995", nullptr, "it would be sent as 20.00; a version has at most two decimals"},
      {"12.999", nullptr, "it would be sent as 13.00; a version has at most two decimals"},
      {"12.125", nullptr, "it would be sent as 12.12; a version has at most two decimals"},
      {"0x13", nullptr, rule},
      {"1e1", nullptr, rule},
      {"+12", nullptr, rule},
      {"-12", nullptr, rule},
      {" 12", nullptr, rule},
      {"12 ", nullptr, rule},
      {"12.", nullptr, rule},
      {".5", nullptr, rule},
      {"12,1", nullptr, rule},
      {"0.99", nullptr, rule},
      {"20", nullptr, rule},
      {"20.00", nullptr, rule},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.given);
    testing::internal::CaptureStdout();
    const bool accepted = CZorvStartup::accept_server_version("-server_version", c.given);
    const std::string notice = testing::internal::GetCapturedStdout();
    EXPECT_EQ(accepted, c.sent != nullptr);
    if (c.sent == nullptr) {
      EXPECT_EQ(notice, std::string("Refused -server_version ") + c.given + ": " + c.notice + ".\n");
      // The refused text is repeated exactly as given, blanks included, and there is nothing to
      // format, so the case ends here.
      continue;
    }
    EXPECT_EQ(notice, "");
    // What the start-up stores and the init command then carries.
    char text[16] = "unchanged";
    // The check takes the word and the formatting takes a number, so strtod stands between them.
    // Comparing the result with sent shows, for example, that an accepted "12" goes out as 12.00.
    EXPECT_TRUE(CZorvStartup::format_server_version(strtod(c.given, nullptr), text, sizeof(text)));
    EXPECT_STREQ(text, c.sent);
  }
  // A caller's own version goes through the same check of what is sent.
  for (double refused : {19.999, 12.999, 20.0, 0.5, -1e308, std::numeric_limits<double>::quiet_NaN(),
                         std::numeric_limits<double>::infinity()}) {
    // Filled beforehand, so the empty string expected below must have been written by the refused
    // call itself.
    char text[16] = "unchanged";
    // 19.999 and 12.999 lie inside the range but would be rounded to 20.00 and 13.00. Written out
    // with two decimals, -1e308 would need more than 300 characters, far beyond these 16.
    EXPECT_FALSE(CZorvStartup::format_server_version(refused, text, sizeof(text))) << refused;
    EXPECT_STREQ(text, "") << refused;
  }
  // "12.10" needs 5 characters and the closing zero, so a version that is valid in itself is
  // refused for lack of room.
  char small[4];
  EXPECT_FALSE(CZorvStartup::format_server_version(12.1, small, sizeof(small)));
}

// The line after "Error to initiate connection with server.": the reply is the
// server's (or anyone's) text, shown cut and with what is not printable masked.
TEST(InitFailureLine, NamesTheServerAndTheWaitOrWhatItAnswered) {
  using namespace std::string_literals;
  // Shared by all the calls below; each one writes its line from the start of the buffer.
  char text[CZorvStartup::INIT_FAILURE_SIZE];
  CZorvStartup::say_no_answer(text, sizeof(text), "127.0.0.1", 6000, 5000);
  EXPECT_STREQ(text, "No answer from 127.0.0.1:6000 in 5 s.");
  // The wait is passed in milliseconds and shown in seconds, with a decimal only where one is
  // needed: 5000 gives "5 s" and 2500 gives "2.5 s".
  CZorvStartup::say_no_answer(text, sizeof(text), "localhost", 6002, 2500);
  EXPECT_STREQ(text, "No answer from localhost:6002 in 2.5 s.");
  struct Case {
    std::string reply;
    const char* shown;
  };
  // Line ends and blanks at the end of a reply are dropped, not masked. Elsewhere each unprintable
  // byte becomes one '?': the escape, tab, 0x7f and 0xff bytes give four of them. The backslash in
  // the expected "?\?)" keeps the characters from forming a trigraph, which would stand for ']'.
  // The reply of 70 characters is cut and ends in "...", and an empty one leaves just the words
  // before it.
  const Case cases[] = {
      {"(error no_more_team_or_player_or_goalie)", "h:7 answered: (error no_more_team_or_player_or_goalie)"},
      {"(error illegal_teamname)\n", "h:7 answered: (error illegal_teamname)"},
      {"(init x 3 play_on)\r\n ", "h:7 answered: (init x 3 play_on)"},
      {"\x1b[2J(init\tl\x7f\xff)", "h:7 answered: ?[2J(init?l?\?)"},
      {std::string(70, 'x'),
       "h:7 answered: xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx..."},
      {"", "h:7 answered: "},
  };
  for (const Case& c : cases) {
    CZorvStartup::say_refused_reply(text, sizeof(text), "h", 7, c.reply.c_str());
    EXPECT_STREQ(text, c.shown) << c.reply;
  }
}

// The fixture above depends on this rule: its argument 0, directory_ + "/player", has to give
// directory_ for the default configuration file to be found there.
TEST(MainDirectory, ProgramDirectoryIsArgumentZeroCutAtItsLastSlash) {
  struct Case {
    const char* argument0;
    const char* directory;
  };
  // A word without a slash has nothing to cut and stays whole, so "player" gives "player". When
  // the only slash is the first character, nothing is left and the directory is empty.
  const Case cases[] = {
      {"/usr/local/bin/player", "/usr/local/bin"}, {"./player", "."}, {"player", "player"}, {"/player", ""}};
  for (const Case& c : cases) {
    // argv holds pointers to writable characters, so the literal is copied into a string that
    // lives until the checks are done.
    std::string word = c.argument0;
    char* argv[] = {word.data()};
    CZorvMain::GetCommandLineParameters(1, argv);
    EXPECT_STREQ(CZorvMain::m_strCurrentDirectory, c.directory) << c.argument0;
  }
}
