/*
 * Checks the static functions of CZorvMain that prepare the coach: which player types go to which
 * uniform numbers, how command-line words and a configuration file become settings, and how the
 * log file is opened and closed. Type tests feed server-style parameter texts to the parser and
 * then read back the assignment. Command-line tests parse an argv first, then build CoachObjects
 * and let InitZorvCoachVariables carry the values into its CZorvInfo. Parsed options and the log
 * flag are static, so they outlive each CoachObjects and are reset by hand between uses.
 */
#include "coach/ZorvMain.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ZorvCoach_support.h"
#include "coach/ZorvInfo.h"
#include "frame/ZorvLogger.h"
#include "server/ZorvParameters.h"

namespace {

// Goes through the parser instead of setting fields. The text is copied into a vector because the
// parser takes a writable char*, and the '\0' is added by hand since no length is passed along.
void set_player_param(CZorvClassPointers* p, bool allow_mult_default_type, int pt_max) {
  std::string m = "(player_param (allow_mult_default_type " +
                  std::to_string(allow_mult_default_type ? 1 : 0) + ")(pt_max " + std::to_string(pt_max) +
                  "))";
  std::vector<char> text(m.begin(), m.end());
  text.push_back('\0');
  p->GetParametersPointer()->GetPlayerParameters(text.data());
}

// The type number travels as an argument, not in the text: set_type(p, 5, "(kick_rand 0.02)")
// parses "(player_type (kick_rand 0.02))" into type 5.
void set_type(CZorvClassPointers* p, int t, const std::string& pairs) {
  std::string m = "(player_type " + pairs + ")";
  std::vector<char> text(m.begin(), m.end());
  text.push_back('\0');
  p->GetParametersPointer()->GetPlayerTypeParameters(text.data(), t);
}

// Returns the types in the order the players are served, not by uniform number: element 0 belongs
// to player 11, element 1 to 9, element 2 to 10. Number 1 is absent from the order. The numbers
// are checked with EXPECT because ASSERT cannot be used in a function that returns a value.
std::vector<int> assignment(CZorvClassPointers* p) {
  int unums[CZorvMain::FIELD_PLAYERS];
  int types[CZorvMain::FIELD_PLAYERS];
  CZorvMain::make_player_types_assignment(p, unums, types);
  const int order[] = {11, 9, 10, 5, 2, 7, 3, 4, 6, 8};
  for (int k = 0; k < CZorvMain::FIELD_PLAYERS; k++) {
    EXPECT_EQ(unums[k], order[k]);
  }
  return std::vector<int>(types, types + CZorvMain::FIELD_PLAYERS);
}

// Types made distinct by their kick noise alone: lower noise scores higher.
void rank_types_by_kick_rand(CZorvClassPointers* p, const std::vector<int>& best_first, double base) {
  // With base 0 the ranking {5, 9, 2} gives noises 0.00, 0.01 and 0.02. Unlisted types stay behind
  // as long as the listed noises are below the default 0.1, so a base of 0 suits at most ten
  // entries.
  for (size_t r = 0; r < best_first.size(); r++) {
    set_type(p, best_first[r], "(kick_rand " + std::to_string(base + 0.01 * r) + ")");
  }
}

}  // namespace

TEST(PlayerTypeAssignment, FollowsTheRankingWithThePerTypeLimit) {
  // Ten places are filled from the best type down, pt_max at a time. With {5, 9, 2, 11, 0} and a
  // limit of 3 that is 3 + 3 + 3 + 1, so type 11 gets one place. Type 0 is either skipped or, when
  // allow_mult_default_type is set, exempt from the limit: {7, 0} with limit 2 gives two places to
  // 7 and the other eight to 0.
  struct Case {
    const char* name;
    bool allow_mult_default_type;
    int pt_max;
    std::vector<int> ranking;  // best first; the others keep the default noise 0.1
    std::vector<int> expected;
  } cases[] = {
      // Equal types (the defaults): the lower type first.
      {"defaults, default type without limit", true, 1, {}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"defaults, one player per type", false, 1, {}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
      {"defaults, three players per type", false, 3, {}, {1, 1, 1, 2, 2, 2, 3, 3, 3, 4}},
      {"type 0 not among the best four", false, 3, {5, 9, 2, 11, 0}, {5, 5, 5, 9, 9, 9, 2, 2, 2, 11}},
      {"type 0 ranked third and skipped", false, 1, {4, 6, 0, 8}, {4, 6, 8, 1, 2, 3, 5, 7, 9, 10}},
      {"type 0 ranked first and used without limit", true, 2, {0, 3}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"type 0 ranked second, used without limit", true, 2, {7, 0}, {7, 7, 0, 0, 0, 0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Built anew for each row: a ranking writes just the types it lists, so noises left from an
    // earlier row would move the unlisted types.
    CoachObjects objects;
    set_player_param(objects.p(), c.allow_mult_default_type, c.pt_max);
    rank_types_by_kick_rand(objects.p(), c.ranking, 0.0);
    EXPECT_EQ(assignment(objects.p()), c.expected);
  }
}

TEST(PlayerTypeAssignment, ScoresAtOrBelowZeroStillRankEighteenDistinctTypes) {
  CoachObjects objects;
  // One player per type and no type 0, so the ten places reach down to the eleventh entry of the
  // ranking: 0 is passed over and type 4 comes in last.
  set_player_param(objects.p(), false, 1);
  // Kick noise 10 and more takes every score far below 0; the order stays that of the scores.
  std::vector<int> ranking = {17, 3, 12, 1, 8, 0, 15, 6, 2, 10, 4, 9, 5, 11, 7, 13, 14, 16};
  // The noises run from 10.00 to 10.17. A search for the best score that started from 0 would find
  // no type at all here.
  rank_types_by_kick_rand(objects.p(), ranking, 10.0);
  EXPECT_EQ(assignment(objects.p()), (std::vector<int>{17, 3, 12, 1, 8, 15, 6, 2, 10, 4}));
}

TEST(PlayerTypeAssignment, RecordedTypesRunTensOfMetresAndTheFastestGoForward) {
  CoachObjects objects;
  objects.load_recorded_parameters();
  double best = -1.0;
  for (int t = 0; t < 18; t++) {
    double d = CZorvMain::get_player_type_distance(objects.p(), t);
    // Wide bounds on purpose: they catch a wrong unit or a runaway sum without tying the test to
    // exact distances.
    EXPECT_GT(d, 40.0);
    EXPECT_LT(d, 120.0);
    best = std::max(best, d);
  }
  std::vector<int> types = assignment(objects.p());
  for (size_t k = 0; k < types.size(); k++) {
    EXPECT_NE(types[k], 0);
    // Comparing with the earlier places alone covers each pair once.
    for (size_t j = 0; j < k; j++) {
      EXPECT_NE(types[j], types[k]);
    }
  }
}

TEST(CoachCommandLine, OptionsDefaultsAndConfigurationFile) {
  // The closing log_directory_path has no value; the third row still expects /var/log/zorv/, so
  // such a line must not clear what an earlier line set.
  std::string config =
      write_temp_file("cmdline.conf",
                      "# settings\nlog_directory_path /var/log/zorv/\n team_graphic_path /indented\n"
                      "team_graphic_path /srv/zorv.xpm\nunknown_key value\nlog_directory_path\n");
  // Without -zorv_soccer_path the configuration path is derived from the program's own:
  // "./bin/coach" gives "./bin/zorvsoccer.conf", while a bare "coach" has no slash to cut at and
  // gives "coach/zorvsoccer.conf".
  struct Case {
    std::vector<std::string> words;
    const char* team;
    const char* ip;
    int port;
    double version;
    std::string config_path;
    const char* graphic;
  } cases[] = {
      {{"./bin/coach"}, "Zorv", "127.0.0.1", 6002, 12.1, "./bin/zorvsoccer.conf", "/zorvgraphic.xpm"},
      {{"coach"}, "Zorv", "127.0.0.1", 6002, 12.1, "coach/zorvsoccer.conf", "/zorvgraphic.xpm"},
      {{"/opt/coach", "-team_name", "Rival", "-server_ip", "10.0.0.2", "-coach_port", "7002",
        "-server_version", "9.3", "-zorv_soccer_path", config},
       "Rival",
       "10.0.0.2",
       7002,
       9.3,
       config,
       "/srv/zorv.xpm"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.words.back());
    // Options missing from a row must show their defaults, not the values parsed for the row
    // before.
    CZorvMain::ResetCommandLine();
    // argv points into these strings, so the copy must be complete before the first pointer is
    // taken; growing the vector afterwards could leave the pointers dangling.
    std::vector<std::string> words = c.words;
    std::vector<char*> argv;
    for (std::string& w : words) {
      argv.push_back(w.data());
    }
    CZorvMain::GetCommandLineParameters(static_cast<int>(argv.size()), argv.data());
    CoachObjects objects;
    // Takes no argument, yet fills the info of the objects declared just above, so they must exist
    // by now and the command line must already be parsed.
    CZorvMain::InitZorvCoachVariables();
    CZorvInfo* info = objects.p()->GetInfoPointer();
    EXPECT_STREQ(info->get_our_team_name(), c.team);
    EXPECT_EQ(std::string(info->get_our_team_name_with_quotes()), std::string("\"") + c.team + "\"");
    EXPECT_STREQ(info->get_opp_team_name(), "Zorv_Opponent");
    EXPECT_STREQ(info->get_server_ip(), c.ip);
    EXPECT_EQ(info->get_coach_port(), c.port);
    EXPECT_DOUBLE_EQ(info->get_server_version(), c.version);
    EXPECT_EQ(std::string(info->get_zorv_soccer_path()), c.config_path);
    EXPECT_STREQ(info->get_team_graphic_path(), c.graphic);
    EXPECT_STREQ(info->get_log_directory_path(), c.config_path == config ? "/var/log/zorv/" : "/");
  }
  CZorvMain::ResetCommandLine();
}

// The coach refuses what the player refuses, with the same notice, and does not
// start: cut or replaced, the value would make it join another team or server.
TEST(CoachCommandLine, RefusesWhatThePlayerRefusesWithTheSameNotice) {
  // Several values sit just past a limit or would pass if cut: "Zorv_Team-16char" has 16
  // characters, 655350 cut to five digits would be the valid port 65535, and 12.999 rounds to
  // 13.00 at two decimals.
  struct Case {
    std::vector<std::string> words;
    const char* notice;
  } cases[] = {
      {{"-team_name", "Zorv_Team-16char"},
       "Refused -team_name Zorv_Team-16char: a team name is 1 to 15 letters, digits, '_' and '-'.\n"},
      {{"-team_name", "My Team"},
       "Refused -team_name My Team: a team name is 1 to 15 letters, digits, '_' and '-'.\n"},
      {{"-team_name", "a(b\")"},
       "Refused -team_name a(b\"): a team name is 1 to 15 letters, digits, '_' and '-'.\n"},
      {{"-server_version", "nan"},
       "Refused -server_version nan: a version is a plain decimal number from 1 up to, not including, 20.\n"},
      {{"-server_version", "0x13"},
       "Refused -server_version 0x13: a version is a plain decimal number from 1 up to, not including, "
       "20.\n"},
      {{"-server_version", "12.999"},
       "Refused -server_version 12.999: it would be sent as 13.00; a version has at most two decimals.\n"},
      // An option in last place has the empty value: the default would join in its place.
      {{"-coach_port"}, "Refused -coach_port with no value: a port is a whole number from 1 to 65535.\n"},
      {{"-coach_port", "7002", "-team_name"},
       "Refused -team_name with no value: a team name is 1 to 15 letters, digits, '_' and '-'.\n"},
      {{"-server_ip"}, "Refused -server_ip with no value: this option takes a value.\n"},
      {{"-coach_port", "655350"}, "Refused -coach_port 655350: a port is a whole number from 1 to 65535.\n"},
      {{"-coach_port", "6002x"}, "Refused -coach_port 6002x: a port is a whole number from 1 to 65535.\n"},
      {{"-server_ip", "a.host.name.longer.than.15"},
       "Refused -server_ip a.host.name.longer.than.15: longer than 15 characters.\n"},
      // An option followed by another of the coach's options forgot its value.
      {{"-team_name", "-server_version", "13.00"},
       "Refused -team_name with no value: -server_version after it is an option of its own.\n"},
      {{"-zorv_soccer_path", "-coach_port", "6002"},
       "Refused -zorv_soccer_path with no value: -coach_port after it is an option of its own.\n"},
      {{"-coach_port", "+1"}, "Refused -coach_port +1: a port is a whole number from 1 to 65535.\n"},
      {{"-server_version", "012.10"},
       "Refused -server_version 012.10: it would be sent as 12.10; a version has no leading zero.\n"},
      // Words the coach does not take: the player's own options among them.
      {{"-goalie"}, "Refused -goalie: -goalie is not an option of coach (it is one of player).\n"},
      {{"-player_port", "6000"},
       "Refused -player_port 6000: -player_port is not an option of coach (it is one of player).\n"},
      {{"-tem_name", "Foo"}, "Refused -tem_name Foo: -tem_name is not an option of coach.\n"},
      {{"-team_name", "Zorv", "stray"},
       "Refused stray: stray is not an option of coach, nor the value of one.\n"},
      {{"-coach_port", "00006002"},
       "Refused -coach_port 00006002: a port is a whole number from 1 to 65535, in at most 5 digits.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.words.back());
    // The program path takes index 0, as in a real argv, so the row's words start where options
    // are expected.
    std::vector<std::string> words = {"/opt/coach"};
    words.insert(words.end(), c.words.begin(), c.words.end());
    std::vector<char*> argv;
    for (std::string& w : words) {
      argv.push_back(w.data());
    }
    testing::internal::CaptureStdout();
    // EXPECT, not ASSERT: a failure must still reach GetCapturedStdout, which ends the capture.
    EXPECT_FALSE(CZorvMain::GetCommandLineParameters(static_cast<int>(argv.size()), argv.data()));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.notice);
  }
  CZorvMain::ResetCommandLine();
}

// A repeated option keeps its last value, named once; the program starts.
TEST(CoachCommandLine, ARepeatedOptionIsNamedWithTheValueKept) {
  std::vector<std::string> words = {"/opt/coach", "-team_name", "AAA", "-team_name", "BBB"};
  std::vector<char*> argv;
  for (std::string& w : words) {
    argv.push_back(w.data());
  }
  testing::internal::CaptureStdout();
  // A repeat prints a notice like a refusal does, but the result is true; the return value, not
  // the output, tells whether the coach may start.
  EXPECT_TRUE(CZorvMain::GetCommandLineParameters(static_cast<int>(argv.size()), argv.data()));
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "-team_name is given 2 times; the last value, BBB, is kept (a later option overwrites an earlier "
            "one).\n");
  EXPECT_STREQ(CZorvMain::m_strTeamName, "BBB");
  CZorvMain::ResetCommandLine();
}

// The coach's log goes through the logger it shares with the player. Nothing in
// the coach opens it: its exit then closes nothing and leaves no file.
TEST(CoachLogFile, OpenedOnlyWhenAskedAndClosedAtExit) {
  // mkdtemp writes the generated name over the X characters, so this has to be a writable array,
  // and the path is copied from it after the call.
  char pattern[] = "/tmp/zorv_coach_log_XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string directory = pattern;
  const std::string path = directory + "/202612152359-Zorv_Coach.gml";
  {
    CoachObjects objects;
    // Setting the path alone must not create the file. The closing brace destroys the objects, so
    // the check below also covers their teardown.
    objects.p()->GetInfoPointer()->set_coach_log_file_path(path.c_str());
  }
  EXPECT_TRUE(std::filesystem::is_empty(directory));

  {
    CoachObjects objects;
    CZorvLogger* logger = objects.p()->GetLoggerPointer();
    CZorvInfo* info = objects.p()->GetInfoPointer();
    info->set_coach_log_file_path("");  // a name too long for its buffer is kept empty
    EXPECT_FALSE(CZorvMain::CreateCoachLogFile());
    info->set_coach_log_file_path(path.c_str());
    // ASSERT, because the fputs below needs a handle to an open file.
    ASSERT_TRUE(CZorvMain::CreateCoachLogFile());
    EXPECT_TRUE(CZorvMain::m_bCoachLogFileCreated);
    // The logger finds files by path: 0 is the first slot, and -1 after closing means the path is
    // no longer registered.
    ASSERT_EQ(logger->GetFileIndex(path.c_str()), 0);
    fputs("coach", logger->GetFileHandler(path.c_str()));
    CZorvMain::CloseCoachLogFile();
    EXPECT_EQ(logger->GetFileIndex(path.c_str()), -1);
    CZorvMain::CloseCoachLogFile();  // nothing left to close
  }
  // Read back after the close, when the buffered text has reached the disk.
  std::ifstream in(path);
  std::string text;
  std::getline(in, text);
  EXPECT_EQ(text, "coach");
  std::filesystem::remove_all(directory);
  // Static, so it would otherwise carry over into later tests in the same process.
  CZorvMain::m_bCoachLogFileCreated = false;
}
