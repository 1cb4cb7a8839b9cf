/*
 * Checks how server parameter messages become stored values, at two levels. The first tests hand
 * one message text to a parser and check the count of pairs it returns, the printed refusals and
 * the values read back. The reception tests run GetParameters against FakeServer, which hands out
 * recorded datagrams one by one, usually after a test has edited, reordered or dropped some.
 * Printed output is compared word for word, so a changed message text breaks tests here.
 * Parameters are built anew for each message or reception that a loop tries, so a value left
 * unread shows its default.
 */
#include "server/ZorvParameters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "frame/ZorvUtility.h"
#include "server/tests/ZorvScanInfo_support.h"
#include "tests/ZorvPlayerObjects_support.h"

namespace {

// Makes a writable, zero-terminated copy, because the parsers take a char pointer and a literal or
// c_str() could not be passed. The vector must outlive the parse call that uses its data().
std::vector<char> text_of(const std::string& s) {
  std::vector<char> text(s.begin(), s.end());
  text.push_back('\0');
  return text;
}

}  // namespace

// Nothing is parsed here, so these numbers are the baseline that later tests expect whenever a
// value or a whole block is refused.
TEST(Parameters, DefaultsAndDerivedDefaults) {
  CZorvPlayerObjects objects_p;
  CZorvParameters& p = *objects_p.registry().GetParametersPointer();
  EXPECT_EQ(p.get_simulation_step(), 100);
  EXPECT_EQ(p.get_send_step(), 150);
  EXPECT_EQ(p.get_receive_step(), 10);
  EXPECT_EQ(p.get_player_types(), 18);
  EXPECT_DOUBLE_EQ(p.get_stamina_max(), 4000);
  EXPECT_DOUBLE_EQ(p.get_min_moment(), -180);
  // The sum of the default player size and ball size: 0.3 + 0.085. The kickable area adds the
  // margin to it.
  EXPECT_DOUBLE_EQ(p.get_collision_area(), 0.385);
  EXPECT_DOUBLE_EQ(p.get_catchable_area(), 1.3);
  EXPECT_STREQ(p.get_server_string("module_dir"), "/usr/local/share/rcssserver/modules");
  // 0 and 17 are the ends of the server's own types; 18 and 19 are two further entries that also
  // start with defaults. The derived values follow from them: 0.7 + 0.385 = 1.085, and 100 * 0.006
  // * 1 = 0.6.
  for (int t : {0, 17, 18, 19}) {
    EXPECT_DOUBLE_EQ(p.get_h_kickable_margin(t), 0.7) << t;
    EXPECT_DOUBLE_EQ(p.get_h_kickable_area(t), 1.085) << t;
    EXPECT_DOUBLE_EQ(p.get_h_speed_dash_max(t), 0.6) << t;
  }
  EXPECT_EQ(p.get_h_id(5), 5);
  EXPECT_EQ(p.get_h_id(18), 0);
  EXPECT_DOUBLE_EQ(p.get_h_player_decay(-3), 0.4) << "an index outside the tables reads entry 19";
}

// Feeds the recorded messages straight to the three parsers, without the reception loop, so a
// failure here points at parsing and not at message order or counting.
TEST(Parameters, RecordedMessagesParseWholeWithRoundedMargins) {
  std::vector<std::string> messages = recorded_messages("params_v12.txt");
  // Entry 0 is the init reply, 1 the server_param, 2 the player_param and 3 to 20 the eighteen
  // player types. The check is fatal because the code below indexes up to 20.
  ASSERT_EQ(messages.size(), 21u);
  CZorvPlayerObjects objects_p;
  CZorvParameters& p = *objects_p.registry().GetParametersPointer();
  // Capturing covers all twenty parse calls, so one unknown key or one refused value anywhere in
  // the recording makes the empty-output check below fail.
  testing::internal::CaptureStdout();
  auto server = text_of(messages[1]);
  EXPECT_EQ(p.GetServerParameters(server.data()), 173);
  auto player = text_of(messages[2]);
  EXPECT_EQ(p.GetPlayerParameters(player.data()), 24);
  // The recording holds the types in id order, so k serves both as the message offset and as the
  // entry to fill.
  for (int k = 0; k < 18; ++k) {
    auto type = text_of(messages[3 + k]);
    EXPECT_EQ(p.GetPlayerTypeParameters(type.data(), k), 12) << k;
  }
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_DOUBLE_EQ(p.get_stamina_max(), 8000);
  EXPECT_DOUBLE_EQ(p.get_player_speed_max(), 1.05);
  double d = 0;
  // The getters that take a key return false when they have no value of that kind for it, hence
  // the fatal check before d is used.
  ASSERT_TRUE(p.get_server_double("extra_stamina", &d));
  EXPECT_DOUBLE_EQ(d, 50);
  int i = 0;
  ASSERT_TRUE(p.get_server_int("half_time", &i));
  EXPECT_EQ(i, 60);
  EXPECT_STREQ(p.get_server_string("game_log_fixed_name"), "match");
  EXPECT_STREQ(p.get_server_string("log_date_format"), "%Y%m%d%H%M%S-");
  EXPECT_STREQ(p.get_server_string("team_l_start"), "");
  ASSERT_TRUE(p.get_player_double("player_decay_delta_min", &d));
  EXPECT_DOUBLE_EQ(d, -0.1);
  // Type 0 as sent: margin 0.7 -> floor(1.085 * 10) / 10 - 0.385 + 1e-10.
  EXPECT_NEAR(p.get_h_kickable_margin(0), 0.6150000001, 1e-12);
  // The area is rebuilt from the rounded margin: 0.6150000001 + 0.385. Its tolerance of 1e-12 is
  // tight enough to notice if the added 1e-10 were lost.
  EXPECT_NEAR(p.get_h_kickable_area(0), 1.0000000001, 1e-12);
  EXPECT_DOUBLE_EQ(p.get_h_player_speed_max(0), 1.05);
  // Type 1: (player_decay 0.339273)(dash_power_rate 0.00676638)(kickable_margin 0.711438)(effort_max
  // 0.893327)
  EXPECT_DOUBLE_EQ(p.get_h_player_decay(1), 0.339273);
  // Maximum power times dash power rate times effort, about 0.6045 for this type. The default 0.6
  // would mean that the derived speed was not computed again after the type was read.
  EXPECT_DOUBLE_EQ(p.get_h_speed_dash_max(1), 100 * 0.00676638 * 0.893327);
  // 0.711438 + 0.385 = 1.096438 rounds down to 1.0, and the margin lies between the two bands
  // listed in MarginRoundingBands, so no further step is taken off.
  EXPECT_NEAR(p.get_h_kickable_margin(1), 1.0 - 0.385 + 1e-10, 1e-12);
  EXPECT_EQ(p.get_h_id(17), 17);
  // Entries 18 and 19 belong to no message. They keep the unrounded default even after all
  // eighteen types are read, so the rounding must stay confined to the entry being parsed.
  EXPECT_DOUBLE_EQ(p.get_h_kickable_area(18), 1.085);
  EXPECT_DOUBLE_EQ(p.get_h_kickable_area(19), 1.085);
}

// The margin plus 0.385 is rounded down to a tenth, lowered by another 0.1 when the margin lies
// inside a band, and turned back into a margin. For 0.65: 1.035 becomes 1.0, then 0.9, which
// leaves 0.515. For 0.8: 1.185 becomes 1.1, which leaves 0.715.
TEST(Parameters, MarginRoundingBands) {
  // P = 0.3, B = 0.085; bands (0.614999, 0.666272) and (0.714999, 0.776835), strict.
  const double cases[][2] = {
      {0.7, 0.6150000001},       // area 1.085 rounds down to 1.0; outside both bands
      {0.65, 0.5150000001},      // area 1.0, less one step: inside the first band
      {0.75, 0.6150000001},      // area 1.1, less one step: inside the second band
      {0.614999, 0.5150000001},  // area 0.9; a bound itself is outside its band
      {0.8, 0.7150000001},
  };
  for (const auto& c : cases) {
    CZorvPlayerObjects objects_p;
    CZorvParameters& p = *objects_p.registry().GetParametersPointer();
    // All twelve keys are present, as in a real player_type. std::to_string writes six decimals,
    // just enough to carry the bound 0.614999 into the text unchanged.
    std::string message =
        "(player_type (id 3)(player_speed_max 1.05)(stamina_inc_max 45)(player_decay 0.4)"
        "(inertia_moment 5)(dash_power_rate 0.006)(player_size 0.3)(kickable_margin " +
        std::to_string(c[0]) + ")(kick_rand 0.1)(extra_stamina 50)(effort_max 1)(effort_min 0.6))";
    auto text = text_of(message);
    ASSERT_EQ(p.GetPlayerTypeParameters(text.data(), 3), 12);
    // The tolerance is wider than the added 1e-10, so this checks which tenth was chosen. The
    // offset itself is pinned by the recorded-message test.
    EXPECT_NEAR(p.get_h_kickable_margin(3), c[1], 1e-9) << c[0];
    EXPECT_NEAR(p.get_h_kickable_area(3), 0.385 + c[1], 1e-9) << c[0];
  }
}

namespace {

// A server that sends the given datagrams, one per receive; a null entry stands
// for "nothing waiting" in that pass.
struct FakeServer {
  // Served in order. An entry of length zero is not a message but a gap in the traffic.
  std::vector<std::string> datagrams;
  // Index of the entry to serve next. It moves past gaps as well, so once it equals
  // datagrams.size() the whole script has been consumed.
  size_t next = 0;
  // Number of idle waits the reception asked for, which stands in for elapsed time.
  int pauses = 0;
  // Carries a gap over to the following call: an empty entry sets it and returns false, and the
  // next call returns false once more and clears it.
  bool nothing_waiting = false;

  // Static because the source holds plain function pointers; the object comes back through
  // context. False means that no datagram is available, and it is also the answer for good once
  // the script has run out.
  static bool receive(void* context, char* buffer, int size) {
    auto* s = static_cast<FakeServer*>(context);
    if (s->nothing_waiting || s->next >= s->datagrams.size()) {
      s->nothing_waiting = false;
      return false;
    }
    const std::string& d = s->datagrams[s->next++];
    if (d.empty()) {
      s->nothing_waiting = true;  // this pass finds nothing more
      return false;
    }
    size_t n = std::min(d.size(), static_cast<size_t>(size));
    std::memcpy(buffer, d.data(), n);
    buffer[n] = '\0';
    return true;
  }
  // Counts instead of sleeping, so tests that wait out the whole silence limit still finish at
  // once.
  static void pause(void* context) { ++static_cast<FakeServer*>(context)->pauses; }
  // The returned source points at this object, so the server must stay alive and in place until
  // GetParameters has returned.
  _ParameterSource source() { return {&FakeServer::receive, &FakeServer::pause, this}; }
};

std::vector<std::string> recorded_parameters() {
  std::vector<std::string> messages = recorded_messages("params_v12.txt");
  // Dropping it shifts the indexes that the edits below rely on: 0 is server_param, 1 is
  // player_param, and type t is at 2 + t, so m[4] is type 2.
  messages.erase(messages.begin());  // the init reply
  return messages;
}

// What a caller of GetParameters can observe directly: its return value and everything it printed.
// The stored values stay in the rig, where the test reads them afterwards.
struct Reception {
  bool result;
  std::string output;
};

// The last line of a reception that failed: the blocks that did not come whole.
std::string stops(const std::string& blocks) {
  return "The server's parameters are incomplete (" + blocks +
         "): the program stops rather than play with abilities the server does not give it.\n";
}

Reception receive_parameters(ParserRig& rig, FakeServer& server) {
  testing::internal::CaptureStdout();
  // Kept in a variable so that the reception has surely finished before the captured text is
  // fetched.
  bool result = rig.parameters.GetParameters(server.source());
  return {result, testing::internal::GetCapturedStdout()};
}

}  // namespace

TEST(ParameterReception, RecordedParametersInArrivalOrder) {
  ParserRig rig;
  rig.info.set_server_version(12.1);
  FakeServer server{recorded_parameters()};
  // Hear and see datagrams in between are drained.
  server.datagrams.insert(server.datagrams.begin() + 1, "(hear 0 referee before_kick_off)");
  // Offset 2 already counts the message inserted just before. The order served is server_param,
  // hear, see, player_param and then the types, so the foreign messages fall between two blocks
  // that are still needed.
  server.datagrams.insert(server.datagrams.begin() + 2, "(see 0 ((b) 1 1))");
  Reception r = receive_parameters(rig, server);
  EXPECT_TRUE(r.result);
  EXPECT_EQ(r.output, "");
  // All 22 entries were taken: the 20 parameter messages and the 2 foreign ones. The reception may
  // not end before the last type has come.
  EXPECT_EQ(server.next, server.datagrams.size());
  EXPECT_DOUBLE_EQ(rig.parameters.get_stamina_max(), 8000);
  EXPECT_DOUBLE_EQ(rig.parameters.get_player_speed_max(), 1.05);
  EXPECT_NEAR(rig.parameters.get_h_kickable_area(0), 1.0000000001, 1e-12);
  EXPECT_DOUBLE_EQ(rig.parameters.get_h_player_decay(1), 0.339273);
  EXPECT_DOUBLE_EQ(rig.parameters.get_h_kickable_area(18), 1.085);
}

// Compares two receptions of the same texts, one with its types reversed. If entries were filled
// by arrival position instead of id, type 0 and type 17 would change places.
TEST(ParameterReception, TypesArePlacedByTheirIdsWhateverTheOrder) {
  ParserRig inOrder;
  FakeServer a{recorded_parameters()};
  ASSERT_TRUE(receive_parameters(inOrder, a).result);
  ParserRig reversed;
  std::vector<std::string> messages = recorded_parameters();
  // The server_param and player_param stay in front; only the eighteen types are turned round.
  std::reverse(messages.begin() + 2, messages.end());
  FakeServer b{messages};
  ASSERT_TRUE(receive_parameters(reversed, b).result);
  for (int t = 0; t < 20; ++t) {
    // Exact equality is right here, since both sides come from parsing the same digits with the
    // same steps. The loop runs to 19 so that the two entries without a message are compared too.
    EXPECT_EQ(inOrder.parameters.get_h_player_decay(t), reversed.parameters.get_h_player_decay(t)) << t;
    EXPECT_EQ(inOrder.parameters.get_h_kickable_area(t), reversed.parameters.get_h_kickable_area(t)) << t;
    EXPECT_EQ(inOrder.parameters.get_h_id(t), reversed.parameters.get_h_id(t)) << t;
  }
  // Two types with one id fail the block.
  ParserRig twice;
  messages = recorded_parameters();
  // The message of type 3 becomes a second copy of type 2. The 3 in the expected text is therefore
  // the position of the message among the types, counted from 0, and not the id it carries.
  messages[5] = messages[4];
  FakeServer c{messages};
  Reception r = receive_parameters(twice, c);
  EXPECT_FALSE(r.result);
  EXPECT_EQ(r.output,
            "Refused player_type 3: its id came in an earlier message; every type keeps its defaults.\n" +
                stops("player_type"));
  // Type 1 arrived intact and would read 0.339273, yet it is back at 0.4: the types are accepted
  // together or not at all.
  EXPECT_DOUBLE_EQ(twice.parameters.get_h_player_decay(1), 0.4);
}

// The server, player and type blocks succeed or fail separately. Each case damages one of them and
// checks one value from all three, so a fallback that spread to a healthy block would show.
TEST(ParameterReception, IncompleteBlocksFallBackToTheirDefaults) {
  struct Case {
    const char* name;
    // Changes the recorded messages in place before they are served. The lambdas capture nothing,
    // which lets them convert to this plain function pointer.
    void (*edit)(std::vector<std::string>&);
    std::string output;
    // stamina_max: 8000 as recorded, 4000 when the block falls back.
    double stamina_max;      // the server block's value afterwards
    // The decay of type 1: 0.339273 as recorded, 0.4 when the types fall back. No case damages
    // type 1 itself except the one that removes it.
    double type1_decay;      // the type block's value afterwards
    // Compared with player_decay_delta_min: -0.1 as recorded, -0.05 when the block falls back.
    double speed_max_delta;  // the player block
  };
  // Offset 14 is the length of "(server_param " and of "(player_param ", so an inserted unknown
  // pair comes first. Reading stops at an unknown key, which is why those cases report 0 pairs.
  // Inserting at size() - 1 puts a surplus pair just before the final parenthesis, where all the
  // others have already been counted.
  const Case cases[] = {
      {"a 174th key",
       [](std::vector<std::string>& m) { m[0].insert(m[0].size() - 1, "(module_dir \"/x\")"); },
       "Incorrect receiving <server_param> from server.Receiving 174 from 173 parameters\n" +
           stops("server_param"),
       4000, 0.339273, -0.1},
      {"an unknown first key", [](std::vector<std::string>& m) { m[0].insert(14, "(brand_new 1)"); },
       "server_param : parameter (brand_new 1) is new\n"
       "Incorrect receiving <server_param> from server.Receiving 0 from 173 parameters\n" +
           stops("server_param"),
       4000, 0.339273, -0.1},
      {"an unknown player key", [](std::vector<std::string>& m) { m[1].insert(14, "(new_key 2)"); },
       "player_param : parameter (new_key 2) is new\n"
       "Incorrect receiving <player_param> from server.Receiving 0 from 24 parameters\n" +
           stops("player_param"),
       8000, 0.339273, -0.05},
      {"a short third player_type",
       [](std::vector<std::string>& m) {
         size_t at = m[4].find("(effort_min");
         // Cuts the pair from its opening to its closing parenthesis, both included, so that the
         // message stays well formed and is merely one key short: 11 of 12.
         m[4].erase(at, m[4].find(')', at) + 1 - at);
       },
       "Incorrect receiving <player_type 2> from server.Receiving 11 from 12 parameters\n" +
           stops("player_type"),
       8000, 0.4, -0.1},
      // 17 messages ended after the silence with no word on what was missing.
      {"a missing player_type", [](std::vector<std::string>& m) { m.pop_back(); },
       "Incorrect receiving <player_type> from server.Receiving 17 from 18 messages (no type 17)\n" +
           stops("player_type"),
       8000, 0.4, -0.1},
      {"two missing player_types", [](std::vector<std::string>& m) { m.erase(m.begin() + 3, m.begin() + 5); },
       "Incorrect receiving <player_type> from server.Receiving 16 from 18 messages (no type 1 2)\n" +
           stops("player_type"),
       8000, 0.4, -0.1},
      {"a player_type of 13 keys",
       [](std::vector<std::string>& m) { m[4].insert(m[4].size() - 1, "(kick_rand 0.1)"); },
       "Incorrect receiving <player_type 2> from server.Receiving 13 from 12 parameters\n" +
           stops("player_type"),
       8000, 0.4, -0.1},
      {"a player_type of id 18",
       [](std::vector<std::string>& m) { m[4].replace(m[4].find("(id 2)"), 6, "(id 18)"); },
       "Refused player_type 2: its id is not one of the server's types 0..17; every type keeps its "
       "defaults.\n" +
           stops("player_type"),
       8000, 0.4, -0.1},
  };
  for (const Case& c : cases) {
    ParserRig rig;
    std::vector<std::string> messages = recorded_parameters();
    c.edit(messages);
    // Where types are missing, the script runs dry and the reception has to end by its idle limit.
    // The other cases deliver all twenty messages.
    FakeServer server{messages};
    Reception r = receive_parameters(rig, server);
    EXPECT_FALSE(r.result) << c.name;
    EXPECT_EQ(r.output, c.output) << c.name;
    EXPECT_DOUBLE_EQ(rig.parameters.get_stamina_max(), c.stamina_max) << c.name;
    EXPECT_DOUBLE_EQ(rig.parameters.get_h_player_decay(1), c.type1_decay) << c.name;
    double d = 0;
    // The result needs no check of its own: if the key were not found, d would stay 0, which
    // matches neither expected value.
    rig.parameters.get_player_double("player_decay_delta_min", &d);
    EXPECT_DOUBLE_EQ(d, c.speed_max_delta) << c.name;
  }
}

// A 19th type that comes before the others are all in is named once, and the
// reception goes on with the 18 it holds.
TEST(ParameterReception, ANineteenthTypeIsNamedAndNotRead) {
  ParserRig rig;
  std::vector<std::string> m = recorded_parameters();
  // t17, player_param, t0..t17, server_param: the second t17 is the 19th type.
  std::vector<std::string> messages = {m.back(), m[1]};
  // Appends all eighteen types after the early t17. With t16 the reception holds eighteen
  // different ids, and the t17 that follows is the surplus one.
  messages.insert(messages.end(), m.begin() + 2, m.end());
  // The server_param must come last. It keeps the reception waiting while the surplus type
  // arrives; with all blocks complete earlier, that message would not be looked at.
  messages.push_back(m[0]);
  FakeServer server{messages};
  Reception r = receive_parameters(rig, server);
  // A surplus message costs nothing, unlike a repeated id among the first eighteen, which fails
  // the whole type block.
  EXPECT_TRUE(r.result);
  EXPECT_EQ(r.output,
            "Refused player_type (id 17): a message beyond the server's 18 types; it is not read.\n");
  EXPECT_DOUBLE_EQ(rig.parameters.get_h_player_decay(1), 0.339273);
}

// Parameter messages longer than the server of today sends (more keys, more
// digits, more blanks) are read whole: the datagram is received whole.
TEST(ParameterReception, MessagesOfAnySizeAreReadWhole) {
  struct Case {
    const char* name;
    // An index into the list without the init reply, so 5 is the message of type 3.
    size_t block;  // the message made long
    size_t least;  // the size it must reach
  };
  const Case cases[] = {{"a server_param over 4096 bytes", 0, 4097},
                        {"a player_param over 1023 bytes", 1, 1024},
                        {"a player_type over 511 bytes", 5, 512}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> messages = recorded_parameters();
    std::string& text = messages[c.block];
    // Every real number written with 24 more digits: the same values.
    for (size_t at = text.find('.'); at != std::string::npos; at = text.find('.', at + 1)) {
      // A digit is required on both sides so that dots in paths such as "./logs" are left alone.
      // The casts are needed because std::isdigit is undefined for negative char values.
      if (std::isdigit(static_cast<unsigned char>(text[at - 1])) != 0 &&
          std::isdigit(static_cast<unsigned char>(text[at + 1])) != 0) {
        size_t end = at + 1;
        while (std::isdigit(static_cast<unsigned char>(text[end])) != 0) {
          ++end;
        }
        // Zeros after the last decimal leave the value as it was. The insertion lies behind at and
        // adds no dot, so the outer search can go on from at + 1.
        text.insert(end, std::string(24, '0'));
      }
    }
    // Blanks before the final parenthesis make up any length still lacking. The comparison comes
    // first because the sizes are unsigned, and a text already long enough would make the
    // difference wrap to a huge count.
    text.insert(text.size() - 1, std::string(c.least > text.size() ? c.least - text.size() : 0, ' '));
    // Makes sure that the case really crosses the size it is named after, even if the recording
    // changes.
    ASSERT_GE(text.size(), c.least);
    ParserRig rig;
    FakeServer server{messages};
    Reception r = receive_parameters(rig, server);
    EXPECT_TRUE(r.result);
    EXPECT_EQ(r.output, "");
    EXPECT_DOUBLE_EQ(rig.parameters.get_stamina_max(), 8000);
    EXPECT_DOUBLE_EQ(rig.parameters.get_h_player_decay(1), 0.339273);
  }
}

// A server_param that cannot be read names what stopped it: the key whose pair
// is not closed, or the final parenthesis that is missing.
TEST(ParameterReception, AnUnreadableBlockNamesWhatStoppedIt) {
  struct Case {
    const char* name;
    void (*edit)(std::vector<std::string>&);
    const char* output;
  };
  const Case cases[] = {
      {"an unterminated string",
       [](std::vector<std::string>& m) {
         const size_t at = m[0].find("(landmark_file \"");
         // A fatal check inside the lambda leaves only the lambda; the test itself goes on and
         // fails at its later comparisons.
         ASSERT_NE(at, std::string::npos);
         // at + 16 is the first character after the opening quote, so the quote found from there
         // is the closing one.
         m[0].erase(m[0].find('"', at + 16), 1);
       },
       nullptr},
      {"a server_param without its final parenthesis", [](std::vector<std::string>& m) { m[0].pop_back(); },
       nullptr},
      {"a player_param without its final parenthesis", [](std::vector<std::string>& m) { m[1].pop_back(); },
       nullptr},
  };
  std::vector<std::string> expected;
  {
    std::vector<std::string> m = recorded_parameters();
    // The expected text is cut from the edited message, because the quoted excerpt has to show
    // what the parser met once the closing quote was gone.
    cases[0].edit(m);
    const size_t at = m[0].find("(landmark_file \"");
    // Starts at the opening quote, at + 15, and takes 40 characters, the length at which the
    // refusal cuts the value and adds "...".
    const std::string value = m[0].substr(at + 15, 40);
    int pairs = 0;
    for (size_t i = 0; i < at; i++) {
      // Counts the pairs in front of the damaged one. The parenthesis that opens the message is
      // counted too and is subtracted below: "(server_param (a 1)(landmark_file" gives 2 - 1 = 1.
      pairs += m[0][i] == '(' ? 1 : 0;
    }
    expected.push_back(
        "Refused server_param (landmark_file " + value +
        "...): the pair is not closed (a text in its value may lack its closing quote); the rest "
        "of the message is not read.\n"
        "Incorrect receiving <server_param> from server.Receiving " +
        std::to_string(pairs - 1) + " from 173 parameters\n" + stops("server_param"));
    // Only the last character is missing and every pair is still closed, yet the count is one
    // short of 173. That keeps a cut message from passing as complete.
    expected.push_back(
        "Refused server_param: the message does not end with its closing parenthesis; it is not read as "
        "whole.\nIncorrect receiving <server_param> from server.Receiving 172 from 173 parameters\n" +
        stops("server_param"));
    expected.push_back(
        "Refused player_param: the message does not end with its closing parenthesis; it is not read as "
        "whole.\nIncorrect receiving <player_param> from server.Receiving 23 from 24 parameters\n" +
        stops("player_param"));
  }
  for (size_t k = 0; k < std::size(cases); ++k) {
    SCOPED_TRACE(cases[k].name);
    ParserRig rig;
    std::vector<std::string> messages = recorded_parameters();
    cases[k].edit(messages);
    FakeServer server{messages};
    Reception r = receive_parameters(rig, server);
    EXPECT_FALSE(r.result);
    EXPECT_EQ(r.output, expected[k]);
    // Only case 2 leaves server_param whole, so only there does stamina_max have the recorded
    // value.
    EXPECT_DOUBLE_EQ(rig.parameters.get_stamina_max(), k == 2 ? 8000 : 4000);
  }
}

TEST(ParameterReception, SilenceEndsAfterFiveHundredIdlePasses) {
  ParserRig rig;
  FakeServer server;
  // Only other messages: they are drained without resetting the idle count.
  for (int i = 0; i < 50; ++i) {
    server.datagrams.push_back("(hear 0 referee before_kick_off)");
  }
  Reception r = receive_parameters(rig, server);
  EXPECT_FALSE(r.result);
  // The blocks are named in a fixed order on one line. A block of which nothing arrived gets no
  // "Incorrect receiving" line of its own.
  EXPECT_EQ(r.output, stops("server_param, player_param, player_type"));
  // Exactly 500: the fifty foreign messages neither add idle passes nor restart the count.
  EXPECT_EQ(server.pauses, 500);
  EXPECT_DOUBLE_EQ(rig.parameters.get_stamina_max(), 4000);
}

// A value the player could not use keeps what its key held, and one line names
// the key, the value, the reason and what is kept.
TEST(ParameterReception, ValuesThatWouldBreakLaterArithmeticKeepTheirDefaults) {
  struct Case {
    const char* key;
    const char* value;
    // Held as a double for whole-number keys too, since every value in the table fits one exactly
    // enough to compare.
    double expected;     // afterwards
    const char* reason;  // null: taken without a word
    // The kept value as the refusal prints it.
    const char* kept;
  };
  const char* step = "a step is a whole number of milliseconds from 10 to 1000";
  const char* loop =
      "the receive loop keeps a step of 50 to 1000 milliseconds (a shorter one leaves no time to decide)";
  const char* decay = "a decay is a number from 0 up to, not including, 1";
  const char* speed = "a speed limit is a number above 0";
  const char* accel = "an acceleration limit is a number above 0";
  const char* size = "a size is a number above 0";
  const char* most = "a largest moment is a number above 0 up to 360";
  const char* least = "a smallest moment is a number from -360 up to, not including, 0";
  // The form of a value is judged before its range: "nan" for simulator_step is reported as not a
  // whole number, while -1e300 is a finite number and fails only its range. Many entries sit right
  // at a limit: 49 is refused and 50 taken, 1 is refused as a decay and 0 taken, 361 is refused as
  // a moment and 360 taken.
  const Case cases[] = {
      {"simulator_step", "0", 100, loop, "100"},
      {"send_step", "-5", 150, step, "150"},
      {"slow_down_factor", "0", 1, "the factor is a whole number from 1 to 10", "1"},
      {"ball_decay", "1", 0.94, decay, "0.94"},
      {"player_decay", "1.5", 0.4, decay, "0.4"},
      {"stamina_max", "nan", 4000, "not a finite number", "4000"},
      {"stamina_max", "12abc", 4000, "not a finite number", "4000"},
      {"half_time", "99999999999", 300, "not a whole number", "300"},
      // Timing parameters outside their sane ranges (a hostile server's values).
      {"simulator_step", "2147483647", 100, loop, "100"},
      {"simulator_step", "100000", 100, loop, "100"},
      {"simulator_step", "-5", 100, loop, "100"},
      {"simulator_step", "nan", 100, "not a whole number", "100"},
      {"simulator_step", "1", 100, loop, "100"},
      {"simulator_step", "9", 100, loop, "100"},
      {"simulator_step", "1001", 100, loop, "100"},
      // A step the receive loop cannot keep: at 10 ms the player sent nothing.
      {"simulator_step", "10", 100, loop, "100"},
      {"simulator_step", "49", 100, loop, "100"},
      {"send_step", "5", 150, step, "150"},
      {"sense_body_step", "0", 100, step, "100"},
      {"send_vi_step", "2000", 100, step, "100"},
      {"recv_step", "0", 10, "a step is a whole number of milliseconds from 1 to 1000", "10"},
      {"recv_step", "5000", 10, "a step is a whole number of milliseconds from 1 to 1000", "10"},
      {"slow_down_factor", "11", 1, "the factor is a whole number from 1 to 10", "1"},
      // A negative decay or speed limit turns the model's predictions around.
      {"ball_decay", "-0.5", 0.94, decay, "0.94"},
      {"player_decay", "-0.1", 0.4, decay, "0.4"},
      {"ball_speed_max", "-3", 3, speed, "3"},
      {"player_speed_max", "-1.2", 1.2, speed, "1.2"},
      // 0 is no speed limit; no server sends a limit of 0 or below.
      {"ball_speed_max", "0", 3, speed, "3"},
      {"ball_accel_max", "-1", 2.7, accel, "2.7"},
      {"player_accel_max", "-1", 1, accel, "1"},
      {"ball_accel_max", "0", 2.7, accel, "2.7"},
      {"player_size", "0", 0.3, size, "0.3"},
      {"ball_size", "-1", 0.085, size, "0.085"},
      {"quantize_step", "0", 0.1, "a quantisation step is a number above 0", "0.1"},
      {"stamina_max", "0", 4000, "a stamina limit is a number above 0", "4000"},
      {"kick_power_rate", "0", 0.027, "a power rate is a number above 0", "0.027"},
      // Neck and moment limits of -1e300 gave a turn_neck text too long for its
      // buffer, sent cut.
      {"maxneckang", "-1e300", 90, "a largest neck angle is a number from 0 to 360", "90"},
      {"minneckang", "-1e300", -90, "a smallest neck angle is a number from -360 to 0", "-90"},
      {"maxmoment", "-1e300", 180, most, "180"},
      {"minmoment", "-1e300", -180, least, "-180"},
      {"maxneckmoment", "0", 180, most, "180"},
      {"minneckmoment", "1e300", -180, least, "-180"},
      {"maxmoment", "361", 180, most, "180"},
      {"maxpower", "1e300", 100, "a largest power is a number above 0 up to 10000", "100"},
      {"minpower", "5", -100, "a smallest power is a number from -10000 to 0", "-100"},
      // The range's ends are kept, and so is what a server may send.
      {"simulator_step", "50", 50, nullptr, nullptr},
      {"simulator_step", "1000", 1000, nullptr, nullptr},
      {"recv_step", "1", 1, nullptr, nullptr},
      {"ball_decay", "0", 0, nullptr, nullptr},
      {"player_speed_max", "1.05", 1.05, nullptr, nullptr},
      {"ball_speed_max", "1e20", 1e20, nullptr, nullptr},
      {"ball_accel_max", "2.7", 2.7, nullptr, nullptr},
      {"maxmoment", "360", 360, nullptr, nullptr},
      {"minneckang", "0", 0, nullptr, nullptr},
      {"maxpower", "10000", 10000, nullptr, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " " + c.value);
    CZorvPlayerObjects objects_p;
    CZorvParameters& p = *objects_p.registry().GetParametersPointer();
    std::string message = std::string("(server_param (") + c.key + " " + c.value + "))";
    std::vector<char> text(message.begin(), message.end());
    text.push_back('\0');
    testing::internal::CaptureStdout();
    // A refused value still counts as a pair received. Otherwise one bad value would leave a
    // server_param short of 173 and throw away the whole block.
    EXPECT_EQ(p.GetServerParameters(text.data()), 1);
    const std::string output = testing::internal::GetCapturedStdout();
    EXPECT_EQ(output, c.reason == nullptr ? std::string()
                                          : std::string("Refused server_param (") + c.key + " " + c.value +
                                                "): " + c.reason + "; " + c.key + " keeps " + c.kept + ".\n");
    double d = 0;
    int i = 0;
    // Tries the key as a real number first; whole-number keys are not found there and are read as
    // integers below.
    if (p.get_server_double(c.key, &d)) {
      EXPECT_DOUBLE_EQ(d, c.expected);
    } else {
      ASSERT_TRUE(p.get_server_int(c.key, &i)) << c.key;
      EXPECT_EQ(i, c.expected);
    }
  }
  // The slow-down product: steps multiplied, recv_step not.
  CZorvPlayerObjects objects_p;
  CZorvParameters& p = *objects_p.registry().GetParametersPointer();
  char text[] =
      "(server_param (simulator_step 100)(recv_step 10)(slow_down_factor 2)(game_log_dir \"./logs\"))";
  EXPECT_EQ(p.GetServerParameters(text), 4);
  EXPECT_EQ(p.get_simulation_step(), 200);
  // send_step is not in the message, yet its default is doubled as well: 150 * 2 = 300. The factor
  // applies to the steps as they stand after reading, not just to those that were sent.
  EXPECT_EQ(p.get_send_step(), 300);
  EXPECT_EQ(p.get_receive_step(), 10);
  EXPECT_STREQ(p.get_server_string("game_log_dir"), "./logs");
  // A string value without its quotes, or too long for its key, is not stored.
  CZorvPlayerObjects objects_q;
  CZorvParameters& q = *objects_q.registry().GetParametersPointer();
  // 33 characters are one more than the key holds. The single quote after team_l_start opens a
  // text that runs over both closing parentheses, so that pair never ends.
  std::string longName = "(server_param (game_log_fixed_name \"" + std::string(33, 'x') +
                         "\")(landmark_file unquoted)(team_l_start \")";
  std::vector<char> t(longName.begin(), longName.end());
  t.push_back('\0');
  testing::internal::CaptureStdout();
  // The two refused pairs before it count, as a refusal does; the pair that never closes does not.
  EXPECT_EQ(q.GetServerParameters(t.data()), 2) << "the last pair is not closed";
  EXPECT_EQ(
      testing::internal::GetCapturedStdout(),
      "Refused server_param (game_log_fixed_name \"" + std::string(33, 'x') +
          "\"): the text is longer than 32 characters; game_log_fixed_name keeps \"rcssserver\".\n"
          "Refused server_param (landmark_file unquoted): a text is between double quotes; landmark_file "
          "keeps "
          "\"~/.rcssserver-landmark.xml\".\n"
          "Refused server_param (team_l_start \")): the pair is not closed (a text in its value may lack its "
          "closing quote); the rest of the message is not read.\n");
  EXPECT_STREQ(q.get_server_string("game_log_fixed_name"), "rcssserver");
  EXPECT_STREQ(q.get_server_string("landmark_file"), "~/.rcssserver-landmark.xml");
}

// The receive step and the simulator step each within its range can still
// leave the decision no time: the receive step is refused then.
TEST(ParameterReception, AReceiveStepThatLeavesNoTimeToDecideIsRefused) {
  struct Case {
    const char* pairs;
    int receive_step;
    const char* output;
  };
  // The limit of 40 milliseconds is inclusive: 100 - 70 = 30 is refused, while 100 - 60 and 50 -
  // 10 leave exactly 40 and are taken. All the values pass their own range checks, so only the
  // difference decides.
  const Case cases[] = {
      {"(recv_step 70)(simulator_step 100)", 10,
       "Refused server_param (recv_step 70): the receive step must leave 40 milliseconds of the "
       "simulator_step "
       "to decide in; recv_step keeps 10.\n"},
      {"(recv_step 60)(simulator_step 100)", 60, ""},
      {"(recv_step 10)(simulator_step 50)", 10, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pairs);
    CZorvPlayerObjects objects_p;
    CZorvParameters& p = *objects_p.registry().GetParametersPointer();
    std::vector<char> text = text_of(std::string("(server_param ") + c.pairs + ")");
    testing::internal::CaptureStdout();
    EXPECT_EQ(p.GetServerParameters(text.data()), 2);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.output);
    EXPECT_EQ(p.get_receive_step(), c.receive_step);
  }
}

// The player_type and player_param values that no server sends keep what their
// key held, named as the server_param refusals are.
TEST(ParameterReception, ImplausibleTypeAndPlayerValuesKeepTheirDefaults) {
  struct Case {
    const char* message;  // player_type or player_param
    const char* key;
    const char* value;
    // What the key holds afterwards: its default after a refusal, the sent value when reason is
    // null.
    double kept;
    const char* reason;  // null: taken
  };
  // Zero is treated by kind: it is a valid margin or kick noise, but is refused as a size, effort,
  // power rate or speed limit. Counts are bounded above as well, since the server has eighteen
  // types.
  const Case cases[] = {
      {"player_type", "player_size", "-1", 0.3, "a size is a number above 0"},
      {"player_type", "player_size", "0", 0.3, "a size is a number above 0"},
      {"player_type", "kickable_margin", "-5", 0.7, "a margin is a number not below 0"},
      {"player_type", "inertia_moment", "-1", 5, "an inertia moment is a number not below 0"},
      {"player_type", "stamina_inc_max", "-100", 45, "a stamina increase is a number not below 0"},
      {"player_type", "effort_max", "0", 1, "an effort is a number above 0"},
      {"player_type", "effort_max", "-1e300", 1, "an effort is a number above 0"},
      {"player_type", "dash_power_rate", "0", 0.006, "a power rate is a number above 0"},
      {"player_type", "kick_rand", "-1", 0.1, "a kick noise is a number not below 0"},
      {"player_type", "player_decay", "1", 0.4, "a decay is a number from 0 up to, not including, 1"},
      {"player_type", "player_speed_max", "0", 1.2, "a speed limit is a number above 0"},
      {"player_type", "kickable_margin", "0", 0, nullptr},
      {"player_type", "kick_rand", "0", 0, nullptr},
      {"player_type", "effort_max", "0.8", 0.8, nullptr},
      {"player_param", "player_types", "0", 18, "the count of player types is a whole number from 1 to 18"},
      {"player_param", "player_types", "-5", 18, "the count of player types is a whole number from 1 to 18"},
      {"player_param", "player_types", "100", 18, "the count of player types is a whole number from 1 to 18"},
      {"player_param", "pt_max", "-1", 1, "the players of one type are a whole number from 1 to 11"},
      {"player_param", "pt_max", "0", 1, "the players of one type are a whole number from 1 to 11"},
      {"player_param", "pt_max", "3", 3, nullptr},
      {"player_param", "player_types", "18", 18, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.message) + " " + c.key + " " + c.value);
    CZorvPlayerObjects objects_p;
    CZorvParameters& p = *objects_p.registry().GetParametersPointer();
    std::vector<char> text = text_of(std::string("(") + c.message + " (" + c.key + " " + c.value + "))");
    const bool type = std::string(c.message) == "player_type";
    testing::internal::CaptureStdout();
    // The player_type texts carry no id, so the index 4 passed here decides which entry is filled
    // and which one the getters below must read.
    EXPECT_EQ(type ? p.GetPlayerTypeParameters(text.data(), 4) : p.GetPlayerParameters(text.data()), 1);
    char kept[32];
    // %g gives the short form used in the refusals, such as 0.006 or 18, so the expected line can
    // be built from the number.
    std::snprintf(kept, sizeof(kept), "%g", c.kept);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              c.reason == nullptr ? std::string()
                                  : std::string("Refused ") + c.message + " (" + c.key + " " + c.value +
                                        "): " + c.reason + "; " + c.key + " keeps " + kept + ".\n");
    if (!type) {
      // The table has two player_param keys, so whatever is not pt_max is player_types. A third
      // key would need its own branch.
      EXPECT_EQ(std::string(c.key) == "pt_max" ? p.get_pt_max() : p.get_player_types(), c.kept);
      continue;
    }
    const std::string key = c.key;
    // The last branch stands for player_speed_max, so a new player_type key in the table needs a
    // branch before it. The margin is expected unrounded here: 0.7 stays 0.7 after a one-pair
    // message, whereas the twelve-pair message in MarginRoundingBands turns it into 0.615.
    const double stored = key == "player_size"       ? p.get_h_player_size(4)
                          : key == "kickable_margin" ? p.get_h_kickable_margin(4)
                          : key == "inertia_moment"  ? p.get_h_inertia_moment(4)
                          : key == "stamina_inc_max" ? p.get_h_stamina_inc_max(4)
                          : key == "effort_max"      ? p.get_h_effort_max(4)
                          : key == "dash_power_rate" ? p.get_h_dash_power_rate(4)
                          : key == "kick_rand"       ? p.get_h_kick_rand(4)
                          : key == "player_decay"    ? p.get_h_player_decay(4)
                                                     : p.get_h_player_speed_max(4);
    EXPECT_DOUBLE_EQ(stored, c.kept);
  }
}

// A negative limit reached the speed clamp, which divided by it (a division by
// zero for a still ball) and turned every predicted speed around.
TEST(ParameterReception, NegativeDecaysAndSpeedLimitsLeaveTheClampsFinite) {
  for (const char* pair : {"(ball_decay -0.5)", "(ball_speed_max -3)", "(player_speed_max -1.2)"}) {
    SCOPED_TRACE(pair);
    CZorvPlayerObjects objects_p;
    CZorvParameters& p = *objects_p.registry().GetParametersPointer();
    std::string message = std::string("(server_param ") + pair + ")";
    std::vector<char> text(message.begin(), message.end());
    text.push_back('\0');
    testing::internal::CaptureStdout();
    p.GetServerParameters(text.data());
    // The refusal text is checked elsewhere and is dropped here. The call is still needed, because
    // a capture has to be ended before the next round starts another.
    testing::internal::GetCapturedStdout();
    // A still ball and a still player, as the interception set-up and the merge
    // of a seen player clamp them.
    const CZorvUtility& u = *objects_p.registry().GetUtilityPointer();
    // For a zero speed, scaling by limit over length would be a division by zero. A result that is
    // not a number compares unequal to 0, so the checks below would catch it.
    const _Pos ball = u.normalized_ball_speed(_Pos{0.0, 0.0}, 1.0);
    const _Pos player = u.normalized_player_speed(_Pos{0.0, 0.0}, 1.0);
    EXPECT_EQ(ball.x, 0.0);
    EXPECT_EQ(ball.y, 0.0);
    EXPECT_EQ(player.x, 0.0);
    EXPECT_EQ(player.y, 0.0);
    // A speed of 6 is above the default limit and is cut to 3, which shows that the clamp really
    // works with the kept limit and does not merely pass values through.
    const _Pos fast = u.normalized_ball_speed(_Pos{6.0, 0.0}, 1.0);
    EXPECT_DOUBLE_EQ(fast.x, 3.0);
    EXPECT_DOUBLE_EQ(p.get_ball_decay(), 0.94);
    EXPECT_DOUBLE_EQ(p.get_ball_speed_max(), 3.0);
    EXPECT_DOUBLE_EQ(p.get_player_speed_max(), 1.2);
  }
}

TEST(ParameterReception, OldProtocolVersionsStartWithFullEffort) {
  for (double version : {9.2, 12.1}) {
    ParserRig rig;
    // Has to be set before the reception, which consults the version when it settles effort_init.
    rig.info.set_server_version(version);
    std::vector<std::string> messages = recorded_parameters();
    size_t at = messages[0].find("(effort_init 1)");
    ASSERT_NE(at, std::string::npos);
    // 15 is the length of the text searched for. The recorded value is already 1, so without a
    // different one both versions would give the same result.
    messages[0].replace(at, 15, "(effort_init 0.5)");
    FakeServer server{messages};
    ASSERT_TRUE(receive_parameters(rig, server).result);
    // Below 9.3 the sent 0.5 is overridden with 1.0; version 12.1 keeps it.
    EXPECT_DOUBLE_EQ(rig.parameters.get_effort_init(), version < 9.3 ? 1.0 : 0.5) << version;
  }
}

TEST(ParameterReception, TheSilenceLimitIsFiftyStepsWithoutOverflow) {
  struct Case {
    int step;
    int milliseconds;
  };
  // (step / 10) x 500 with the step brought into 10..10000 first.
  const Case cases[] = {{100, 5000}, {10, 500},     {9, 500},        {0, 500},         {-2147483647 - 1, 500},
                        {105, 5000}, {1000, 50000}, {10000, 500000}, {100000, 500000}, {2147483647, 500000}};
  for (const Case& c : cases) {
    // The division is a whole-number one, so 105 counts as 100 and gives 10 * 500 = 5000. Bringing
    // the step into range first caps the result at 1000 * 500 = 500000; the largest int, used
    // directly, would overflow in the multiplication.
    EXPECT_EQ(CZorvParameters::silence_limit_milliseconds(c.step), c.milliseconds) << c.step;
  }
  CZorvPlayerObjects objects;
  // The member version applies the same rule to the stored simulator step, here the default 100.
  EXPECT_EQ(objects.registry().GetParametersPointer()->get_silence_limit_milliseconds(), 5000);
}
