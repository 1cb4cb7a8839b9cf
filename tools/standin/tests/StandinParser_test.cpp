// The parsers of the stand-in: client commands, init commands, script lines, the
// record's escaping and the command line.
#include <gtest/gtest.h>

#include <string>

#include "tools/standin/StandinCommand.h"
#include "tools/standin/StandinOptions.h"
#include "tools/standin/StandinRecorder.h"
#include "tools/standin/StandinScript.h"
#include "tools/standin/StandinText.h"

namespace standin {
namespace {

// Each row is one datagram text parsed with the player's command set. Form is checked strictly but
// a turn's size is not: "(turn 500)" comes through as 500, while nan and 1e999, which overflows a
// double, are refused. A name the parser does not know gives Unknown; a known name with bad
// arguments gives Illegal.
TEST(StandinParser, PlayerCommandsTable) {
  // kind, a and b are compared only in rows that expect Ok. In the other rows they are
  // placeholders, so ECommand::Dash beside "(fly 1 2)" says nothing about the parser.
  struct SCase {
    const char* text;
    EParse result;
    ECommand kind;
    double a, b;
  };
  const SCase cases[] = {
      {"(dash 50)", EParse::Ok, ECommand::Dash, 50, 0},
      {"(dash -1e2 30.5)", EParse::Ok, ECommand::Dash, -100, 30.5},
      {"(dash)", EParse::Illegal, ECommand::Dash, 0, 0},
      {"(dash abc)", EParse::Illegal, ECommand::Dash, 0, 0},
      {"(dash 50 20 10)", EParse::Illegal, ECommand::Dash, 0, 0},
      {"(dash nan)", EParse::Illegal, ECommand::Dash, 0, 0},
      {"(dash 1e999)", EParse::Illegal, ECommand::Dash, 0, 0},
      {"(turn 500)", EParse::Ok, ECommand::Turn, 500, 0},
      {"(kick 100)", EParse::Illegal, ECommand::Kick, 0, 0},
      {"(kick 100 -45)", EParse::Ok, ECommand::Kick, 100, -45},
      {"(fly 1 2)", EParse::Unknown, ECommand::Dash, 0, 0},
      {"(move 0 0)", EParse::Ok, ECommand::Move, 0, 0},
      {"(tackle 50 on)", EParse::Ok, ECommand::Tackle, 50, 0},
      {"(tackle 50 maybe)", EParse::Illegal, ECommand::Tackle, 0, 0},
      {"(pointto off)", EParse::Ok, ECommand::PointToOff, 0, 0},
      {"(pointto 10 0)", EParse::Ok, ECommand::PointTo, 10, 0},
      {"(attentionto off)", EParse::Ok, ECommand::AttentionToOff, 0, 0},
      {"(attentionto opp 1)", EParse::Ok, ECommand::AttentionTo, 0, 0},
      {"(attentionto opp x)", EParse::Illegal, ECommand::AttentionTo, 0, 0},
      {"(ear (on our complete))", EParse::Ok, ECommand::Ear, 0, 0},
      {"(ear (off))", EParse::Ok, ECommand::Ear, 0, 0},
      {"(ear on)", EParse::Illegal, ECommand::Ear, 0, 0},
      {"(clang (ver 7 8))", EParse::Ok, ECommand::Clang, 0, 0},
      {"(change_view bogus)", EParse::Illegal, ECommand::ChangeView, 0, 0},
      {"(change_view wide low)", EParse::Ok, ECommand::ChangeView, 0, 0},
      {"(say \"ok\")", EParse::Ok, ECommand::Say, 0, 0},
      {"(say unquoted)", EParse::Ok, ECommand::Say, 0, 0},
      {"(say \"bad{char\")", EParse::Illegal, ECommand::Say, 0, 0},
      {"(say \"unterminated)", EParse::Illegal, ECommand::Say, 0, 0},
      {"(synch_see)", EParse::Ok, ECommand::SynchSee, 0, 0},
      {"(synch_see", EParse::Illegal, ECommand::SynchSee, 0, 0},
      {"(init Zorv (version 12.10))", EParse::Ok, ECommand::Init, 0, 0},
      {")", EParse::Illegal, ECommand::Dash, 0, 0},
      {"   \n", EParse::End, ECommand::Dash, 0, 0},
  };
  for (const SCase& c : cases) {
    // The view is both input and output: ParseCommand moves its start past what it has read. It
    // has to be made anew for each row.
    std::string_view rest = c.text;
    SCommand cmd;
    // The false picks the player's commands; CoachCommands passes true. The flag matters for
    // shared names: a "say" gives ECommand::Say here and ECommand::CoachSay there.
    EParse r = ParseCommand(rest, false, &cmd);
    EXPECT_EQ(r, c.result) << c.text;
    if (r == EParse::Ok) {
      EXPECT_EQ(cmd.kind, c.kind) << c.text;
      EXPECT_EQ(cmd.a, c.a) << c.text;
      EXPECT_EQ(cmd.b, c.b) << c.text;
      // An accepted command must be consumed up to and including its closing parenthesis, or the
      // next call on the same datagram would start on the leftovers.
      EXPECT_TRUE(rest.empty()) << c.text;
    }
  }
}

// Walks one datagram the way a receiver must: call ParseCommand on the same view until it returns
// End. The ASSERTs stop the test at the first refusal, since the later expectations depend on the
// view standing at the right command.
TEST(StandinParser, FieldsOfWordCommandsAndSeveralCommandsInOneDatagram) {
  // The commands are joined both with and without a space between them, so the parser has to
  // accept either.
  std::string_view rest = "(turn 0)(turn_neck -30) (change_view narrow high)(say hello there)(ear (off opp))";
  // One SCommand serves for the five calls, so after each call only the fields that belong to that
  // command are checked.
  SCommand c;
  ASSERT_EQ(ParseCommand(rest, false, &c), EParse::Ok);
  EXPECT_EQ(c.kind, ECommand::Turn);
  ASSERT_EQ(ParseCommand(rest, false, &c), EParse::Ok);
  EXPECT_EQ(c.a, -30);
  ASSERT_EQ(ParseCommand(rest, false, &c), EParse::Ok);
  // The words of change_view arrive as numbers: narrow is width 0 and high is quality 1.
  EXPECT_EQ(c.width, 0);
  EXPECT_EQ(c.quality, 1);
  ASSERT_EQ(ParseCommand(rest, false, &c), EParse::Ok);
  // Without quotes the message runs to the closing parenthesis, so the space inside it is kept.
  // The quoted flag lets a caller tell this form from the quoted one.
  EXPECT_EQ(c.text, "hello there");
  EXPECT_FALSE(c.quoted);
  ASSERT_EQ(ParseCommand(rest, false, &c), EParse::Ok);
  // "(ear (off opp))" is split in two: off clears the flag, and the side is left in word.
  EXPECT_FALSE(c.on);
  EXPECT_EQ(c.word, "opp");
  // With the view used up the result is End, not Illegal. The player table expects the same for a
  // datagram of nothing but white space.
  EXPECT_EQ(ParseCommand(rest, false, &c), EParse::End);
}

// A coach's say puts the message type in word and its content in text. A freeform loses its
// quotes, an info message keeps its own parentheses, and the old quoted form is accepted with both
// fields empty. Names are matched whole: change_player_type is known, change_player_types is
// Unknown.
TEST(StandinParser, CoachCommands) {
  struct SCase {
    const char* text;
    EParse result;
    ECommand kind;
    const char* word;
    const char* text_field;
  };
  // The two team_graphic oddities differ on purpose: "(0 0 bad)" has its two leading numbers and
  // passes with empty text, while a graphic without those numbers is Illegal.
  const SCase cases[] = {
      {"(eye on)", EParse::Ok, ECommand::Eye, "", ""},
      {"(eye maybe)", EParse::Illegal, ECommand::Eye, "", ""},
      {"(change_player_types 2 3)", EParse::Unknown, ECommand::Eye, "", ""},
      {"(change_player_type 2 goalie)", EParse::Ok, ECommand::ChangePlayerType, "", ""},
      {"(say (freeform \"(pt --Q----J---)\"))", EParse::Ok, ECommand::CoachSay, "freeform",
       "(pt --Q----J---)"},
      {"(say \"old form\")", EParse::Ok, ECommand::CoachSay, "", ""},
      {"(say (info (6000 (true) (do our {2} (pos (rec (pt 1 1) (pt 2 2)))))))", EParse::Ok,
       ECommand::CoachSay, "info", "(info (6000 (true) (do our {2} (pos (rec (pt 1 1) (pt 2 2))))))"},
      {"(team_graphic (0 0 \"8 8 1 1\" \"a c None\"))", EParse::Ok, ECommand::TeamGraphic, "",
       "\"8 8 1 1\" \"a c None\""},
      {"(team_graphic (0 0 bad))", EParse::Ok, ECommand::TeamGraphic, "", ""},
      {"(team_graphic (\"8 8 1 1\"))", EParse::Illegal, ECommand::TeamGraphic, "", ""},
      {"(team_names)", EParse::Ok, ECommand::TeamNames, "", ""},
  };
  for (const SCase& c : cases) {
    std::string_view rest = c.text;
    SCommand cmd;
    EParse r = ParseCommand(rest, true, &cmd);
    EXPECT_EQ(r, c.result) << c.text;
    if (r == EParse::Ok) {
      EXPECT_EQ(cmd.kind, c.kind) << c.text;
      EXPECT_EQ(cmd.word, c.word) << c.text;
      EXPECT_EQ(cmd.text, c.text_field) << c.text;
    }
  }
}

// The first command of a connection has its own parser with finer refusals. An init without a
// version counts as version 3, and the same text can differ by role: "(goalie)" is accepted from a
// player and is an IllegalForm from a coach, who may give a name after the team instead.
TEST(StandinParser, InitCommands) {
  struct SCase {
    const char* text;
    bool coach;
    EInitParse result;
    const char* team;
    double version;
    bool goalie;
  };
  const SCase cases[] = {
      {"(init Zorv (version 12.10))", false, EInitParse::Ok, "Zorv", 12.1, false},
      {"(init Zorv (version 12.10) (goalie))", false, EInitParse::Ok, "Zorv", 12.1, true},
      {"(init Zorv)", false, EInitParse::Ok, "Zorv", 3, false},
      {"(init)", false, EInitParse::UnknownCommand, "", 0, false},
      {"(init Zorv (version 12.10)", false, EInitParse::IllegalForm, "", 0, false},
      {"(init this_team_name_is_too_long (version 12))", false, EInitParse::TeamNameTooLong, "", 0, false},
      {"(init Zorv (version 12) junk)", false, EInitParse::IllegalForm, "", 0, false},
      {"(reconnect Zorv 3)", false, EInitParse::Ok, "Zorv", 3, false},
      {"(reconnect Zorv)", false, EInitParse::IllegalForm, "", 0, false},
      {"(init Zorv Coachy (version 12))", true, EInitParse::Ok, "Zorv", 12, false},
      {"(init Zorv (goalie))", true, EInitParse::IllegalForm, "", 0, false},
      {"(init Zorv (version abc))", true, EInitParse::IllegalVersion, "", 0, false},
  };
  for (const SCase& c : cases) {
    SInitCommand init;
    EInitParse r = ParseInitCommand(c.text, c.coach, &init);
    EXPECT_EQ(r, c.result) << c.text;
    // After a refusal the fields of init are not looked at, so the team, version and goalie
    // columns of those rows carry no expectation.
    if (r == EInitParse::Ok) {
      EXPECT_EQ(init.team, c.team) << c.text;
      EXPECT_DOUBLE_EQ(init.version, c.version) << c.text;
      EXPECT_EQ(init.goalie, c.goalie) << c.text;
    }
  }
}

// A line begins with step, cycle or play_on and a count that may not be negative. A ball takes two
// numbers or four, and a player may follow only the four: "ball 1 2 l9" is refused. Player numbers
// stop at 11, and a set_piece refuses kick_off_l and play_on.
TEST(StandinParser, ScriptLines) {
  struct SCase {
    const char* line;
    bool ok;
    bool skip;
    EScriptAction action;
    long at;
  };
  const SCase cases[] = {
      {"step 5 referee kick_off_l", true, false, EScriptAction::Referee, 5},
      {"cycle 30 l11 (hear 30 referee x)", true, false, EScriptAction::Send, 30},
      {"step 1 team_r (x)", true, false, EScriptAction::Send, 1},
      {"step 9 silent", true, false, EScriptAction::Silent, 9},
      {"step 9 end", true, false, EScriptAction::End, 9},
      {"step 9 exit", true, false, EScriptAction::Exit, 9},
      {"# a comment", true, true, EScriptAction::Send, 0},
      {"   ", true, true, EScriptAction::Send, 0},
      {"step x referee a", false, false, EScriptAction::Send, 0},
      {"step -1 referee a", false, false, EScriptAction::Send, 0},
      {"step 3 l12 (x)", false, false, EScriptAction::Send, 0},
      {"step 3 l1", false, false, EScriptAction::Send, 0},
      {"step 3 silent now", false, false, EScriptAction::Send, 0},
      {"when 3 l1 (x)", false, false, EScriptAction::Send, 0},
      {"play_on 40 ball 42 -3 2 0 l9", true, false, EScriptAction::Ball, 40},
      {"cycle 4 ball 1.5 2", true, false, EScriptAction::Ball, 4},
      {"play_on 40 set_piece corner_kick_l 51.5 33", true, false, EScriptAction::SetPiece, 40},
      {"step 3 ball 1", false, false, EScriptAction::Send, 0},
      {"step 3 ball 1 2 3", false, false, EScriptAction::Send, 0},
      {"step 3 ball 1 2 0 0 team_l", false, false, EScriptAction::Send, 0},
      {"step 3 ball 1 2 l9", false, false, EScriptAction::Send, 0},
      {"step 3 ball 1 2 0 0 l9 more", false, false, EScriptAction::Send, 0},
      {"step 3 ball nan 0", false, false, EScriptAction::Send, 0},
      {"step 3 ball 1e9 0", false, false, EScriptAction::Send, 0},
      {"step 3 set_piece kick_off_l 0 0", false, false, EScriptAction::Send, 0},
      {"step 3 set_piece play_on 0 0", false, false, EScriptAction::Send, 0},
      {"step 3 set_piece kick_in_r 0", false, false, EScriptAction::Send, 0},
      {"step 3 set_piece kick_in_r 0 34 1 0", false, false, EScriptAction::Send, 0},
  };
  for (const SCase& c : cases) {
    SScriptEvent e;
    // Blank lines and comments are successes that yield no event. The parser returns true and sets
    // skip, so a caller must test skip before using the event.
    bool skip = false;
    EXPECT_EQ(ParseScriptLine(c.line, &e, &skip), c.ok) << c.line;
    if (c.ok) {
      EXPECT_EQ(skip, c.skip) << c.line;
      if (!skip) {
        EXPECT_EQ(e.action, c.action) << c.line;
        EXPECT_EQ(e.at, c.at) << c.line;
      }
    }
  }
}

TEST(StandinParser, RecordLinesKeepEveryByteOfADatagram) {
  // The second text has ten characters before its end; the length 11 takes in the literal's
  // closing zero byte too. So a zero byte, a control byte and 0xff are covered along with tab,
  // newline, carriage return and backslash.
  const std::string texts[] = {"(see 0 ((f c) 1 2))", std::string("a\tb\nc\\d\r\x01\xff", 11), ""};
  for (const std::string& t : texts) {
    std::string esc = EscapeForRecord(t);
    // Tabs separate the fields of a record and a line break ends it, so none of these may survive
    // raw in the escaped text.
    EXPECT_EQ(esc.find_first_of("\t\n\r"), std::string::npos);
    std::string line = "12.500\t3\t0\tl1\tsend\t" + esc;
    SRecordLine r;
    ASSERT_TRUE(ParseRecordLine(line, &r));
    EXPECT_EQ(r.text, t);
    EXPECT_EQ(r.client, "l1");
    EXPECT_EQ(r.dir, "send");
    EXPECT_EQ(r.ms, 12.5);
  }
  SRecordLine r;
  // Three refusals: an escape cut off after one hex digit, a direction word that is not known, and
  // a line with too few fields.
  EXPECT_FALSE(ParseRecordLine("1\t2\t3\tl1\tsend\tbad\\x4", &r));
  EXPECT_FALSE(ParseRecordLine("1\t2\t3\tl1\tsideways\tx", &r));
  EXPECT_FALSE(ParseRecordLine("1\t2\tl1", &r));
}

TEST(StandinParser, NumbersPrintAsTheServerPrintsThem) {
  struct SCase {
    double v;
    const char* text;
  };
  // The rows agree with printf's %g: at most six significant digits, no trailing zeros, an
  // exponent for very small values, and the sign of a negative zero kept.
  const SCase cases[] = {
      {0, "0"},     {8000, "8000"},  {52.5, "52.5"},    {7983.64, "7983.64"}, {0.859872, "0.859872"},
      {-0.0, "-0"}, {1e-7, "1e-07"}, {-0.186, "-0.186"}};
  for (const SCase& c : cases) {
    std::string out;
    AppendNumber(out, c.v);
    EXPECT_EQ(out, c.text);
  }
  // Distances seen of moving objects fall on the recorded steps.
  EXPECT_DOUBLE_EQ(QuantizeDistance(3.05, 0.1), 3);
  // The steps are even in the logarithm, which is why 20 becomes 20.1: ln 20 is about 2.996, the
  // nearest multiple of 0.1 is 3.0, and e^3 is about 20.09, which rounds to 20.1.
  EXPECT_DOUBLE_EQ(QuantizeDistance(20.0, 0.1), 20.1);
  EXPECT_DOUBLE_EQ(QuantizeDistance(6.7, 0.1), 6.7);
}

// Parses "standin" plus the given words.
bool ParseWords(std::vector<const char*> words, SOptions* out, std::string* error) {
  // The parser gets its words as main would, with the program's name first. The vector is taken by
  // value, so the insertion leaves the caller's table row alone.
  words.insert(words.begin(), "standin");
  // Unlike main's argv, this array has no null pointer after the last word, so ParseOptions must
  // go by the count.
  return ParseOptions(static_cast<int>(words.size()), words.data(), out, error);
}

// The numbers given are all different, so a value that lands in the wrong setting shows up.
TEST(StandinParser, CommandLineOptionsReachTheirSettings) {
  SOptions o;
  std::string error;
  ASSERT_TRUE(ParseWords({"--player-port",
                          "7000",
                          "--coach-port",
                          "7002",
                          "--record",
                          "r.tsv",
                          "--script",
                          "s.txt",
                          "--replay",
                          "p.tsv",
                          "--stats",
                          "-",
                          "--replay-exit-ms",
                          "300",
                          "--half-cycles",
                          "20",
                          "--halves",
                          "1",
                          "--no-auto-kick-off",
                          "--kick-off-wait",
                          "3",
                          "--connect-wait",
                          "4",
                          "--game-over-wait",
                          "5",
                          "--client-timeout-ms",
                          "0"},
                         &o, &error))
      << error;
  EXPECT_EQ(o.player_port, 7000);
  EXPECT_EQ(o.coach_port, 7002);
  EXPECT_EQ(o.record_path, "r.tsv");
  EXPECT_EQ(o.script_path, "s.txt");
  EXPECT_EQ(o.replay_path, "p.tsv");
  // A lone "-" is taken as the value of --stats, not as another option.
  EXPECT_EQ(o.stats_path, "-");
  EXPECT_EQ(o.game.exit_after_replay_ms, 300);
  EXPECT_EQ(o.game.half_cycles, 20);
  EXPECT_EQ(o.game.halves, 1);
  EXPECT_FALSE(o.game.auto_kick_off);
  EXPECT_EQ(o.game.kick_off_wait, 3);
  EXPECT_EQ(o.game.connect_wait, 4);
  EXPECT_EQ(o.game.game_over_wait, 5);
  // Zero is a valid timeout, whereas --half-cycles refuses it in the table below.
  EXPECT_EQ(o.game.client_timeout_ms, 0);
  EXPECT_FALSE(o.help);
  // Free ports override the given ones, wherever the option stands.
  ASSERT_TRUE(ParseWords({"--free-ports", "--player-port", "7000", "-h"}, &o, &error));
  // o still holds 7000 and 7002 from the first parse, so the zeros show that --free-ports really
  // writes both ports, even with --player-port after it.
  EXPECT_EQ(o.player_port, 0);
  EXPECT_EQ(o.coach_port, 0);
  EXPECT_TRUE(o.help);

  struct SCase {
    std::vector<const char*> words;
    const char* error;
  };
  // An absent number is reported as a bad value, an absent path as a missing one, and an empty
  // path counts as absent. 65536 is one above the largest port.
  const SCase bad[] = {
      {{"--player-port", "65536"}, "bad value for --player-port"},
      {{"--coach-port", "-1"}, "bad value for --coach-port"},
      {{"--half-cycles", "0"}, "bad value for --half-cycles"},
      {{"--halves", "11"}, "bad value for --halves"},
      {{"--kick-off-wait", "3x"}, "bad value for --kick-off-wait"},
      // A whole number is the whole word of digits, as every tool reads it.
      {{"--player-port", "+80"}, "bad value for --player-port"},
      {{"--player-port", " 80"}, "bad value for --player-port"},
      {{"--client-timeout-ms", "100000001"}, "bad value for --client-timeout-ms"},
      {{"--game-over-wait"}, "bad value for --game-over-wait"},
      {{"--record"}, "missing value for --record"},
      {{"--stats", ""}, "missing value for --stats"},
      {{"--colour"}, "unknown option --colour"},
  };
  for (const SCase& c : bad) {
    SOptions kept;
    // A marker that no row passes as a port, so that any write to it would be seen.
    kept.player_port = 1234;
    EXPECT_FALSE(ParseWords(c.words, &kept, &error)) << c.error;
    // error is shared by the rows and compared whole, so each refusal must replace the previous
    // message, not add to it.
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(kept.player_port, 1234) << c.error;  // nothing written on a refusal
  }
}

}  // namespace
}  // namespace standin
