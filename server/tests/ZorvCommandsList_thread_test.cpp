/*
 * Queues commands, sends them to a UDP peer on loopback and compares the datagram byte for byte,
 * its closing NUL included. A command is stamped with the time and cycle current when it is
 * queued, so sense_body comes before queueing, and a send picks the unsent commands of the time
 * and cycle it is given. The tests cover clamping, refusal, ring order, the length limit of a
 * datagram, the record of sent commands and the counters. Most of them go through Queue, which
 * adds a connected socket to the shared rig.
 */
#include "server/ZorvCommandsList.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "server/ZorvSocket.h"
#include "server/ZorvSocketCommands.h"
#include "server/tests/ZorvCommandsList_support.h"
#include "tests/ZorvUdpPeer_support.h"

namespace {

constexpr double NOT_A_NUMBER = std::numeric_limits<double>::quiet_NaN();
constexpr double INFINITE = std::numeric_limits<double>::infinity();

// The queue with the objects it uses, sending to a local peer.
struct Queue : CommandsListRig {
  // The base class is built before these members, so registry is ready to be read here.
  CZorvSocket& socket = *registry.GetSocketPointer();
  CZorvSocketCommands& socket_commands = *registry.GetSocketCommandsPointer();
  ZorvUdpPeer server;

  // The team names are needed by the attention commands, which accept a team's own name besides
  // "our" and "opp". The peer is a member and so has its port before this body connects to it.
  Queue() {
    info.set_our_team_name("Zorv");
    info.set_opp_team_name("Rival");
    info.set_player_type(0);
    socket.set_socket(socket_commands.init_connection("127.0.0.1", server.port()));
  }
  ~Queue() { socket_commands.close_connection(socket.get_socket()); }

  // Sends the queue for the current time and cycle and returns the datagram.
  std::string send() {
    // Time and cycle are read at the moment of sending, so commands queued before a later
    // sense_body no longer match. A test that expects no datagram calls Send_Commands itself and
    // does not wait here.
    list.Send_Commands(cycles.get_current_time(), cycles.get_current_cycle());
    std::string datagram;
    server.receive(datagram, nullptr, 2000);
    return datagram;
  }
};

// One row of the table: queue fills a fresh Queue already at time 100, and datagram is what must
// arrive after a single send.
struct Case {
  const char* label;
  std::function<void(Queue&)> queue;
  const char* datagram;  // without its NUL
};

}  // namespace

TEST(CommandsList, ACyclesCommandsGoOutAsOneDatagram) {
  const Case cases[] = {
      {"clamped kick", [](Queue& q) { EXPECT_EQ(q.list.Kick(150, 200), 1); }, "(kick 100.0 180.0)"},
      {"negative clamps", [](Queue& q) { q.list.Kick(-150, -200); }, "(kick -100.0 -180.0)"},
      {"turn scaled by speed and inertia",
       [](Queue& q) {
         // At speed 0.5 the 30 degrees go out as 105, a factor of 3.5, which fits 1 + 5 * 0.5. At
         // rest the factor is 1, as the -30 case below shows.
         q.info.set_speed_value(0.5);
         q.list.Turn(30);
       },
       "(turn 105.0)"},
      {"turn clamped", [](Queue& q) { q.list.Turn(400); }, "(turn 180.0)"},
      {"turn at rest", [](Queue& q) { q.list.Turn(-30); }, "(turn -30.0)"},
      {"move inside the pitch", [](Queue& q) { q.list.Move(-60, 40); }, "(move -52.5 34.0)"},
      {"neck limited by the head angle",
       [](Queue& q) {
         // The head already stands at 80 and the neck stops at 90, so only 10 of the 20 degrees
         // are left.
         q.info.set_head_angle(80);
         q.list.Turn_Neck(20);
       },
       "(turn_neck 10.0)"},
      {"mixed cycle, in queue order",
       [](Queue& q) {
         q.list.Dash(80);
         q.list.Turn_Neck(30);
         q.list.Say("hello");
         q.list.Change_View(2, 1);
         q.list.Catch(-45);
         q.list.Tackle(250);
       },
       "(dash 80.0)(turn_neck 30.0)(say \"hello\")(change_view wide high)(catch -45.0)(tackle 180.0)"},
      {"off forms and words",
       [](Queue& q) {
         // Opposite commands of one cycle do not replace each other: the off forms and the later
         // pointto and attentionto go out together in queue order.
         EXPECT_EQ(q.list.Point_To_Off(), 1);
         EXPECT_EQ(q.list.Attention_To_Off(), 1);
         EXPECT_EQ(q.list.Point_To(20, 30), 1);
         EXPECT_EQ(q.list.Attention_To("opp", 5), 1);
         EXPECT_EQ(q.list.Attention_To("Rival", 11), 1);
         EXPECT_EQ(q.list.Ear("on", "", ""), 1);
         EXPECT_EQ(q.list.Ear("off", "our", "complete"), 1);
       },
       "(pointto off)(attentionto off)(pointto 20.0 30.0)(attentionto opp 5)(attentionto Rival 11)(ear (on))"
       "(ear (off our complete))"},
      {"plain commands",
       [](Queue& q) {
         q.list.Synch_See();
         q.list.CLang();
         q.list.Score();
         q.list.Sense_Body();
         q.list.Look();
         q.list.Done();
         q.list.Compression(3);
         q.list.Eye("on");
         q.list.Bye();
       },
       "(synch_see)(clang (ver 7 8))(score)(sense_body)(look)(done)(compression 3)(eye on)(bye)"},
      {"refused commands",
       [](Queue& q) {
         // Numbers end at 11, and "their" is neither "our" nor "opp" nor one of the two team names
         // set in Queue.
         EXPECT_EQ(q.list.Attention_To("our", 12), 0);
         EXPECT_EQ(q.list.Attention_To("their", 3), 0);
         EXPECT_EQ(q.list.Attention_To("", 3), 0);
         EXPECT_EQ(q.list.Ear("maybe", "", ""), 0);
         EXPECT_EQ(q.list.Ear("on", "nobody", ""), 0);
         EXPECT_EQ(q.list.Ear("on", "", "full"), 0);
         EXPECT_EQ(q.list.Eye("maybe"), 0);
         EXPECT_EQ(q.list.Say(""), 0);
         EXPECT_EQ(q.list.Say("eleven char"), 0);  // longer than the server takes
         EXPECT_EQ(q.list.Say("quote\""), 0);      // outside the say alphabet
         EXPECT_EQ(q.list.Say("a,b"), 0);
         EXPECT_EQ(q.list.Change_View(3, 1), 0);
         EXPECT_EQ(q.list.Change_View(1, 2), 0);
         // Values that are not finite are refused with 0 and not clamped, whereas a finite value
         // out of range, such as the kick of 150 above, is clamped and accepted.
         EXPECT_EQ(q.list.Dash(NOT_A_NUMBER), 0);
         EXPECT_EQ(q.list.Kick(50, INFINITE), 0);
         EXPECT_EQ(q.list.Move(NOT_A_NUMBER, 0), 0);
         EXPECT_EQ(q.list.Turn(NOT_A_NUMBER), 0);
         EXPECT_EQ(q.list.Turn_Neck(-INFINITE), 0);
         EXPECT_EQ(q.list.Catch(NOT_A_NUMBER), 0);
         EXPECT_EQ(q.list.Tackle(NOT_A_NUMBER), 0);
         EXPECT_EQ(q.list.Point_To(NOT_A_NUMBER, 0), 0);
         // The one accepted command is also the whole datagram, which shows that the refusals
         // above left nothing in the queue.
         EXPECT_EQ(q.list.Say("(ok) 1+2"), 1);  // the alphabet holds these
       },
       "(say \"(ok) 1+2\")"},
      {"eleven commands: the first is lost, the second goes last",
       [](Queue& q) {
         // The ring keeps ten commands, so Dash(11) takes the place of Dash(1). Reading starts one
         // place after the oldest survivor, which is why 3 comes first and 2 last.
         for (int i = 1; i <= 11; ++i) {
           q.list.Dash(i);
         }
       },
       "(dash 3.0)(dash 4.0)(dash 5.0)(dash 6.0)(dash 7.0)(dash 8.0)(dash 9.0)(dash 10.0)(dash 11.0)(dash "
       "2.0)"},
      {"commands of an earlier cycle stay behind",
       [](Queue& q) {
         q.list.Dash(10);
         // The first dash carries time 100 and the send asks for time 101, so it is passed over.
         q.sense_body(q.cycles.get_current_time() + 1);
         q.list.Dash(20);
       },
       "(dash 20.0)"},
      {"a stopped sub-cycle is its own cycle",
       [](Queue& q) {
         q.list.Dash(10);
         // A sense_body with the same time leaves the time at 100 but moves the cycle number on,
         // and the stamp holds both, so the dash no longer matches.
         q.sense_body(q.cycles.get_current_time());
         q.list.Turn(20);
       },
       "(turn 20.0)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // A new Queue for each row keeps commands, speed and head angle of one case from reaching the
    // next.
    Queue q;
    q.sense_body(100);
    c.queue(q);
    EXPECT_EQ(q.send(), std::string(c.datagram) + '\0');
  }
}

TEST(CommandsList, ADatagramNeverOutgrowsItsBufferAndWhatDoesNotFitStaysQueued) {
  Queue q;
  q.info.set_our_team_name("ABCDEFGHIJKLMNOP");  // 16 characters
  q.sense_body(7);
  const std::string one = "(attentionto ABCDEFGHIJKLMNOP 11)";  // 33 characters
  // Ten commands of 33 characters make 330, over the limit of 255. Seven take 231 and an eighth
  // would need 264, so the datagram ends after a whole command.
  for (int i = 0; i < 10; ++i) {
    ASSERT_EQ(q.list.Attention_To("ABCDEFGHIJKLMNOP", 11), 1);
  }
  const std::string datagram = q.send();
  ASSERT_FALSE(datagram.empty());
  EXPECT_EQ(datagram.back(), '\0');
  // The NUL is taken off first: the limit of 255 counts the text alone.
  EXPECT_LE(datagram.size() - 1, 255u);
  std::string seven;
  for (int i = 0; i < 7; ++i) {
    seven += one;
  }
  EXPECT_EQ(datagram, seven + '\0');
  // The three that did not fit go with the next send of the same cycle.
  EXPECT_EQ(q.send(), one + one + one + '\0');
}

// With every neck and moment limit at -1e300 the player sent a turn_neck cut
// at 63 characters, which swallowed the say after it. The limits are refused
// now; a command whose text still cannot fit (an unclamped pointto distance) is
// refused at the queue, named once, and the rest of the cycle goes out whole.
TEST(CommandsList, ACommandTooLongForItsTextIsRefusedNotSentCut) {
  Queue q;
  // A writable array and not a literal, because the parser takes a plain char pointer.
  char limits[] = "(server_param (maxmoment -1e300)(maxneckang -1e300)(minmoment -1e300)(minneckang -1e300))";
  // What the parser prints is captured and dropped, so the second capture holds only the output of
  // the queue.
  testing::internal::CaptureStdout();
  q.parameters.GetServerParameters(limits);
  testing::internal::GetCapturedStdout();
  q.sense_body(8);
  testing::internal::CaptureStdout();
  // The result -90.0 in the datagram below shows that the old neck limit is still in force after
  // the refused -1e300.
  EXPECT_EQ(q.list.Turn_Neck(-100.0), 1);
  EXPECT_EQ(q.list.Point_To(1e300, 0.0), 0);
  // The second refusal of the same command prints nothing more; the expected output below holds
  // the line once.
  EXPECT_EQ(q.list.Point_To(-1e300, 0.0), 0);
  EXPECT_EQ(q.list.Say("a(g1cZP64"), 1);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "Refused the pointto command: its text is longer than 63 characters; it is not sent.\n");
  EXPECT_EQ(q.send(), std::string("(turn_neck -90.0)(say \"a(g1cZP64\")") + '\0');
  // A command refused for its length is not counted either, like one refused for its value.
  EXPECT_EQ(q.list.GetCommandsCounter().point_to, 0);
}

TEST(CommandsList, WasCommandFindsOnlySentCommandsAndCountersCountQueuedOnes) {
  Queue q;
  _Command found = {};
  EXPECT_FALSE(q.list.Send_Commands(-32768, -32768));  // before the first sense_body
  std::string datagram;
  EXPECT_FALSE(q.server.receive(datagram, nullptr, 100));

  q.sense_body(50);
  q.list.Kick(60, 10);
  // The command is in the ring, but was_command reports it only once a send has marked it.
  EXPECT_FALSE(q.list.was_command(50, 0, COMMAND_KICK, &found));  // queued, not sent
  EXPECT_EQ(q.send(), std::string("(kick 60.0 10.0)") + '\0');
  ASSERT_TRUE(q.list.was_command(50, 0, COMMAND_KICK, &found));
  EXPECT_EQ(found.power, 60.0);
  EXPECT_EQ(found.dir, 10.0);
  EXPECT_EQ(found.state, 1);
  // Each of these lookups differs from the sent kick in one key: the name, the time, the cycle,
  // and last the time used for "unknown". One mismatch is enough to find nothing.
  EXPECT_FALSE(q.list.was_command(50, 0, COMMAND_DASH, &found));
  EXPECT_FALSE(q.list.was_command(51, 0, COMMAND_KICK, &found));
  EXPECT_FALSE(q.list.was_command(50, 1, COMMAND_KICK, &found));
  EXPECT_FALSE(q.list.was_command(-32768, 0, COMMAND_KICK, &found));

  q.list.Dash(20);
  q.list.Dash(30);
  q.list.Dash(NOT_A_NUMBER);  // refused: not counted
  // The off forms share the counters of attention_to and point_to, so each of those stands at 1
  // below.
  q.list.Attention_To_Off();
  q.list.Point_To_Off();
  // The returned text is not needed, but the send is: it marks the commands as sent for the lookup
  // that follows.
  q.send();
  ASSERT_TRUE(q.list.was_command(50, 0, COMMAND_DASH, &found));
  EXPECT_EQ(found.power, 30.0);  // the newest
  const _CommandsCounter counters = q.list.GetCommandsCounter();
  EXPECT_EQ(counters.kick, 1);
  EXPECT_EQ(counters.dash, 2);
  EXPECT_EQ(counters.attention_to, 1);
  EXPECT_EQ(counters.point_to, 1);
  EXPECT_EQ(counters.turn, 0);
}

TEST(CommandsList, ACycleWithNothingToSendSendsNoDatagram) {
  Queue q;
  q.sense_body(20);
  std::string datagram;
  // Nothing queued: no datagram, not even the NUL alone.
  EXPECT_FALSE(q.list.Send_Commands(q.cycles.get_current_time(), q.cycles.get_current_cycle()));
  // A zeroed array has count 0, so there is nothing to queue.
  _CommandsArray empty = {};
  q.list.ExecuteCommands(empty);
  // Commands the server cannot be sent (an unknown name) leave the cycle empty too.
  _CommandsArray unknown = {};
  unknown.commands[unknown.count++].name = COMMAND_UNKNOWN;
  q.list.ExecuteCommands(unknown);
  EXPECT_FALSE(q.server.receive(datagram, nullptr, 200));
  // A command already sent is not sent again: the next send of the cycle is empty.
  q.list.Turn(10);
  // The send marks the turn as sent. It stays in the ring for was_command, but the next send of
  // this cycle skips it.
  EXPECT_EQ(q.send(), std::string("(turn 10.0)") + '\0');
  EXPECT_FALSE(q.list.Send_Commands(q.cycles.get_current_time(), q.cycles.get_current_cycle()));
  EXPECT_FALSE(q.server.receive(datagram, nullptr, 200));
}

TEST(CommandsList, ExecuteCommandsQueuesTheArrayAndSendsIt) {
  Queue q;
  q.sense_body(10);
  _CommandsArray commands = {};
  // Takes the next free slot, clears it and returns a reference, so the caller fills in only the
  // fields its command uses. The references stay valid because the slots do not move when more are
  // added.
  auto add = [&](_CommandName name) -> _Command& {
    _Command& c = commands.commands[commands.count++];
    c = {};
    c.name = name;
    return c;
  };
  add(COMMAND_DASH).power = 150;
  _Command& say = add(COMMAND_SAY);
  snprintf(say.say_text, sizeof(say.say_text), "%s", "pass");
  add(COMMAND_POINT_TO_OFF);
  // The init and the unknown command leave no text and no gap: the view queued after them follows
  // the pointto directly.
  add(COMMAND_INIT);     // does nothing
  add(COMMAND_UNKNOWN);  // does nothing
  _Command& view = add(COMMAND_CHANGE_VIEW);
  view.width = 0;
  view.quality = 1;
  q.list.ExecuteCommands(commands);
  std::string datagram;
  ASSERT_TRUE(q.server.receive(datagram));
  EXPECT_EQ(datagram, std::string("(dash 100.0)(say \"pass\")(pointto off)(change_view narrow high)") + '\0');

  // A count beyond the array is held to the array.
  commands.count = 1000;
  // The slots filled above still hold their commands, so there is something to send again. Only
  // arrival and the closing NUL are checked.
  q.list.ExecuteCommands(commands);
  ASSERT_TRUE(q.server.receive(datagram));
  EXPECT_EQ(datagram.back(), '\0');
}
