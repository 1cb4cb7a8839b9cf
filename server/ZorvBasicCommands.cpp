// The server's command texts and the init handshake.
#include "server/ZorvBasicCommands.h"

#include <time.h>

#include <cctype>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "frame/ZorvClassPointers.h"
#include "frame/ZorvStartup.h"
#include "frame/ZorvStatics.h"
#include "server/ZorvParameters.h"
#include "server/ZorvSocket.h"
#include "server/ZorvSocketCommands.h"
#include "world_model/ZorvInfo.h"

namespace {

// vsnprintf into the buffer. A text that does not fit is never left cut (the
// server would read a cut command as another one, or swallow the next): the
// buffer is left empty instead, and the queue refuses the command.
__attribute__((format(printf, 3, 4))) char* format_text(char* buffer, int size, const char* format, ...) {
  va_list args;
  va_start(args, format);
  // vsnprintf returns the length the whole text needs, without its terminator, so a length equal
  // to size already means a cut text.
  const int length = vsnprintf(buffer, size, format, args);
  va_end(args);
  if (length < 0 || length >= size) {
    buffer[0] = '\0';
  }
  return buffer;
}

// Seconds and nanoseconds are split because nanosleep wants the latter below one billion: 1500 ms
// becomes 1 s and 500000000 ns. An interrupted sleep writes the time left back into pause, and the
// loop sleeps on for just that.
void sleep_milliseconds(int milliseconds) {
  timespec pause = {milliseconds / 1000, (milliseconds % 1000) * 1000000L};
  while (nanosleep(&pause, &pause) != 0) {
  }
}

// Reads "(WORD " at the start of a reply into word (at most size - 1 characters);
// false when the reply does not start so.
bool first_word(const char* reply, char* word, int size) {
  // From "(init l 3 ...)" it takes "init". On false the word may be unterminated, so callers must
  // test the result before they read it.
  if (reply[0] != '(') {
    return false;
  }
  int length = 0;
  for (const char* c = reply + 1; *c != '\0' && *c != ' ' && *c != ')'; ++c) {
    // A word that would leave no room for the terminator is refused, not shortened, so it cannot
    // pass for a shorter one.
    if (length == size - 1) {
      return false;
    }
    word[length++] = *c;
  }
  word[length] = '\0';
  return length > 0;
}

// The side letter and a blank at *cursor.
bool read_side(const char*& cursor, _Side& side) {
  // cursor[1] is looked at only once cursor[0] is a letter, so an empty rest is not read past its
  // end. The cursor and side change only on success.
  if ((cursor[0] != 'l' && cursor[0] != 'r') || cursor[1] != ' ') {
    return false;
  }
  side = cursor[0] == 'l' ? 0 : 1;
  cursor += 2;
  return true;
}

// A play-mode word of the table followed by ")" and the end of the text.
bool read_play_mode(const char* cursor, char* name, _PlayMode& mode) {
  // name must have room for PLAY_MODE_NAME_SIZE characters. The word is built in a local copy
  // first, so neither name nor mode is touched when the word turns out to be unknown.
  const char* close = strchr(cursor, ')');
  // Nothing may follow the bracket: a reply with trailing text is refused whole.
  if (close == nullptr || close[1] != '\0') {
    return false;
  }
  const int length = static_cast<int>(close - cursor);
  if (length <= 0 || length >= PLAY_MODE_NAME_SIZE) {
    return false;
  }
  char word[PLAY_MODE_NAME_SIZE];
  memcpy(word, cursor, static_cast<size_t>(length));
  word[length] = '\0';
  const _PlayMode value = CZorvStatics::play_mode_value(word);
  if (value == CZorvStatics::PLAY_MODE_UNKNOWN) {
    return false;
  }
  // The extra byte carries the terminator along.
  memcpy(name, word, static_cast<size_t>(length) + 1);
  mode = value;
  return true;
}

}  // namespace

// Both text buffers start zeroed, so each reads as an empty string before its first use.
CZorvBasicCommands::CZorvBasicCommands(CZorvClassPointers* pClassPointers)
    : m_pClassPointers(pClassPointers), m_strCommand(), m_strInitFailure() {}

CZorvBasicCommands::~CZorvBasicCommands() = default;

// Like the other get_formated_com_ methods it writes into the shared m_strCommand and returns it,
// so the text lasts only until the next of these calls; use or copy it before that. One decimal is
// sent: 12.34 goes out as 12.3.
char* CZorvBasicCommands::get_formated_com_catch(double dir) {
  return format_text(m_strCommand, COMMAND_TEXT_SIZE, "(catch %.1f)", dir);
}

char* CZorvBasicCommands::get_formated_com_dash(double power) {
  // The server clamps a negative power to 0: a backward dash goes out as its
  // magnitude turned round.
  if (power < 0.0) {
    // A power of -60 is sent as 60.0 followed by the backward direction in whole degrees.
    return format_text(m_strCommand, COMMAND_TEXT_SIZE, "(dash %.1f %.0f)", -power,
                       CZorvStatics::BACKWARD_DASH_DIR);
  }
  // Negative zero is not below 0.0 and gets here; fabs keeps it from being printed as "-0.0".
  return format_text(m_strCommand, COMMAND_TEXT_SIZE, "(dash %.1f)", std::fabs(power));
}

char* CZorvBasicCommands::get_formated_com_kick(double power, double dir) {
  return format_text(m_strCommand, COMMAND_TEXT_SIZE, "(kick %.1f %.1f)", power, dir);
}

char* CZorvBasicCommands::get_formated_com_move(double x, double y) {
  return format_text(m_strCommand, COMMAND_TEXT_SIZE, "(move %.1f %.1f)", x, y);
}

char* CZorvBasicCommands::get_formated_com_tackle(double dir) {
  return format_text(m_strCommand, COMMAND_TEXT_SIZE, "(tackle %.1f)", dir);
}

char* CZorvBasicCommands::get_formated_com_turn(double moment) {
  return format_text(m_strCommand, COMMAND_TEXT_SIZE, "(turn %.1f)", moment);
}

char* CZorvBasicCommands::get_formated_com_turn_neck(double angle) {
  return format_text(m_strCommand, COMMAND_TEXT_SIZE, "(turn_neck %.1f)", angle);
}

char* CZorvBasicCommands::get_formated_com_point_to(double dist, double dir) {
  // The pair 0, 0 is reserved for switching the pointing off; a distance of 0 with another
  // direction is still sent as a point.
  if (dist == 0.0 && dir == 0.0) {
    return format_text(m_strCommand, COMMAND_TEXT_SIZE, "(pointto off)");
  }
  return format_text(m_strCommand, COMMAND_TEXT_SIZE, "(pointto %.1f %.1f)", dist, dir);
}

char* CZorvBasicCommands::get_formated_com_attention_to(const char* team, int unum) {
  if (team == nullptr) {
    team = "";
  }
  // Both must be blank to switch attention off: an empty or null team together with number 0.
  if (team[0] == '\0' && unum == 0) {
    return format_text(m_strCommand, COMMAND_TEXT_SIZE, "(attentionto off)");
  }
  return format_text(m_strCommand, COMMAND_TEXT_SIZE, "(attentionto %s %d)", team, unum);
}

char* CZorvBasicCommands::get_formated_com_change_view(_ViewWidth width, _ViewQuality quality) {
  // The enum values index these tables directly, so the order of the words must follow _ViewWidth
  // and _ViewQuality.
  static constexpr const char* WIDTHS[] = {"narrow", "normal", "wide"};
  static constexpr const char* QUALITIES[] = {"low", "high"};
  // Checked before indexing the tables. A value outside them leaves the command empty, the same
  // sign of failure that format_text gives.
  if (width < 0 || width > 2 || quality < 0 || quality > 1) {
    m_strCommand[0] = '\0';
    return m_strCommand;
  }
  return format_text(m_strCommand, COMMAND_TEXT_SIZE, "(change_view %s %s)", WIDTHS[width],
                     QUALITIES[quality]);
}

char* CZorvBasicCommands::get_formated_com_ear(const char* mode, const char* team, const char* detail) {
  // Each optional word brings its own leading blank, so a missing one leaves no double space:
  // "on", "our", "partial" give "(ear (on our partial))", and "on" alone gives "(ear (on))".
  const bool with_team = team != nullptr && team[0] != '\0';
  const bool with_detail = detail != nullptr && detail[0] != '\0';
  return format_text(m_strCommand, COMMAND_TEXT_SIZE, "(ear (%s%s%s%s%s))", mode != nullptr ? mode : "",
                     with_team ? " " : "", with_team ? team : "", with_detail ? " " : "",
                     with_detail ? detail : "");
}

char* CZorvBasicCommands::get_formated_com_say(const char* text) {
  // A null text is sent as an empty message, because handing a null pointer to %s is undefined.
  return format_text(m_strCommand, COMMAND_TEXT_SIZE, "(say \"%s\")", text != nullptr ? text : "");
}

char* CZorvBasicCommands::get_formated_com_eye(const char* mode) {
  return format_text(m_strCommand, COMMAND_TEXT_SIZE, "(eye %s)", mode != nullptr ? mode : "");
}

char* CZorvBasicCommands::get_formated_com_compression(int level) {
  return format_text(m_strCommand, COMMAND_TEXT_SIZE, "(compression %d)", level);
}

char* CZorvBasicCommands::get_formated_com_clang() {
  return format_text(m_strCommand, COMMAND_TEXT_SIZE, "(clang (ver 7 8))");
}

char* CZorvBasicCommands::get_formated_com_look() {
  return format_text(m_strCommand, COMMAND_TEXT_SIZE, "(look)");
}

char* CZorvBasicCommands::get_formated_com_bye() {
  return format_text(m_strCommand, COMMAND_TEXT_SIZE, "(bye)");
}

char* CZorvBasicCommands::get_formated_com_done() {
  return format_text(m_strCommand, COMMAND_TEXT_SIZE, "(done)");
}

char* CZorvBasicCommands::get_formated_com_synch_see() {
  return format_text(m_strCommand, COMMAND_TEXT_SIZE, "(synch_see)");
}

char* CZorvBasicCommands::get_formated_com_sense_body() {
  return format_text(m_strCommand, COMMAND_TEXT_SIZE, "(sense_body)");
}

char* CZorvBasicCommands::get_formated_com_score() {
  return format_text(m_strCommand, COMMAND_TEXT_SIZE, "(score)");
}

bool CZorvBasicCommands::is_valid_team_name(const char* name) {
  // The rule itself lives in CZorvStartup, so names are judged alike there and here.
  return CZorvStartup::is_valid_team_name(name);
}

_InitInfo CZorvBasicCommands::failed_init_info() {
  // Side 2 is neither left (0) nor right (1), which lets a caller tell a failed handshake from a
  // real one.
  _InitInfo info = {2, UNKNOWN_VALUE, "Unknown", CZorvStatics::PLAY_MODE_UNKNOWN};
  return info;
}

// "(init l 3 before_kick_off)": side letter, uniform number 1..11, play-mode word.
bool CZorvBasicCommands::parse_init_reply(const char* reply, _InitInfo& info) {
  // Works on a local copy and fills info only when every part has matched, so a refused reply
  // leaves the caller's value alone. In the example above, the cursor starts at "l", read_side
  // moves it to "3", strtol stops at the blank, and the play mode is read from just after it.
  if (reply == nullptr || strncmp(reply, "(init ", 6) != 0) {
    return false;
  }
  _InitInfo parsed = {};
  const char* cursor = reply + 6;
  if (!read_side(cursor, parsed.side)) {
    return false;
  }
  // strtol would skip leading blanks and accept a sign; asking for a digit first refuses " 3" and
  // "+3".
  if (*cursor < '0' || *cursor > '9') {
    return false;
  }
  char* end = nullptr;
  const long unum = strtol(cursor, &end, 10);
  // A number too large for long comes back as LONG_MAX and so fails the upper bound as well.
  if (end == cursor || *end != ' ' || unum < 1 || unum > 11) {
    return false;
  }
  parsed.unum = static_cast<int>(unum);
  if (!read_play_mode(end + 1, parsed.play_mode_name, parsed.play_mode)) {
    return false;
  }
  info = parsed;
  return true;
}

// "(reconnect l play_on)": side letter and play-mode word.
bool CZorvBasicCommands::parse_reconnect_reply(const char* reply, int unum, _InitInfo& info) {
  // The reply carries no uniform number, so the caller supplies it. As with the init reply, info
  // is written only on full success.
  if (reply == nullptr || strncmp(reply, "(reconnect ", 11) != 0) {
    return false;
  }
  _InitInfo parsed = {};
  const char* cursor = reply + 11;
  if (!read_side(cursor, parsed.side)) {
    return false;
  }
  if (!read_play_mode(cursor, parsed.play_mode_name, parsed.play_mode)) {
    return false;
  }
  parsed.unum = unum;
  info = parsed;
  return true;
}

// Opens the connection, sends text and waits for the first answer. On true the reply holds that
// answer, still unchecked; on false the caller has nothing to parse. Both handshakes go through
// here and differ only in the text they send and how they read the answer.
bool CZorvBasicCommands::connect_and_ask(const char* text, char* reply, int reply_size) {
  CZorvInfo* info = m_pClassPointers->GetInfoPointer();
  CZorvSocket* server_socket = m_pClassPointers->GetSocketPointer();
  CZorvSocketCommands* socket_commands = m_pClassPointers->GetSocketCommandsPointer();
  const _Socket connection = socket_commands->init_connection(info->get_server_ip(), info->get_player_port());
  if (connection.descriptor == -1) {
    return false;  // the link has said why
  }
  // Must come before sending: the send and the polling below both fetch the connection back from
  // server_socket.
  server_socket->set_socket(connection);
  if (!socket_commands->send_message(server_socket->get_socket(), text)) {
    snprintf(m_strInitFailure, sizeof(m_strInitFailure), "Cannot send to %s:%d.", info->get_server_ip(),
             info->get_player_port());
    return false;
  }
  // Poll every 10 ms; give up after (simulator_step / 10) * 50 empty tries, about
  // five seconds (the parameters have not come yet: the step is the default).
  const int limit =
      m_pClassPointers->GetParametersPointer()->get_silence_limit_milliseconds() / INIT_POLL_MILLISECONDS;
  // The loop tries first and sleeps afterwards, so an answer already there costs no pause. With a
  // limit of 500, the 501st empty try gives up, after 500 pauses of 10 ms.
  for (int empty = 0;;) {
    if (socket_commands->receive_message(server_socket->get_socket(), reply, reply_size)) {
      return true;
    }
    if (++empty > limit) {
      // The time reported is rebuilt from the polls, so it is the time really paused even when the
      // silence limit is no multiple of the poll interval.
      CZorvStartup::say_no_answer(m_strInitFailure, sizeof(m_strInitFailure), info->get_server_ip(),
                                  info->get_player_port(), limit * INIT_POLL_MILLISECONDS);
      return false;
    }
    sleep_milliseconds(INIT_POLL_MILLISECONDS);
  }
}

void CZorvBasicCommands::say_refused_reply(const char* reply) {
  // Puts the server's address and the reply it gave into m_strInitFailure, for answers that
  // arrived but could not be accepted.
  CZorvInfo* info = m_pClassPointers->GetInfoPointer();
  CZorvStartup::say_refused_reply(m_strInitFailure, sizeof(m_strInitFailure), info->get_server_ip(),
                                  info->get_player_port(), reply);
}

// Returns the side, number and play mode the server assigned, or the values of failed_init_info.
// The steps run from checking the arguments through building the text and asking to parsing the
// answer; a failure at any of them ends the handshake.
_InitInfo CZorvBasicCommands::send_com_init(const char* team_name, double version, bool goalie) {
  _InitInfo info = failed_init_info();
  // Drops the reason of an earlier attempt. It stays empty when the arguments are refused below,
  // as no connection has been tried yet.
  m_strInitFailure[0] = '\0';
  // The command line refuses both before this; a caller of its own gets no
  // command the server would misread, nor a version rounded on its way out.
  char sent_version[16];
  if (!is_valid_team_name(team_name) ||
      !CZorvStartup::format_server_version(version, sent_version, sizeof(sent_version))) {
    return info;
  }
  char text[COMMAND_TEXT_SIZE];
  // Built in a local buffer, so a command text still held in m_strCommand survives the handshake.
  format_text(text, COMMAND_TEXT_SIZE, goalie ? "(init %s (version %s) (goalie))" : "(init %s (version %s))",
              team_name, sent_version);
  constexpr int REPLY_SIZE = 64;
  // One byte more than the size passed on, and zeroed, so the reply stays terminated even if all
  // REPLY_SIZE bytes are filled.
  char reply[REPLY_SIZE + 1] = {};
  char word[16];
  if (!connect_and_ask(text, reply, REPLY_SIZE)) {
    return failed_init_info();
  }
  // The order counts: word may be compared only after first_word has succeeded, and parsing comes
  // last because it writes info. An answer starting with another word, such as an error, ends in
  // the refusal text.
  if (!first_word(reply, word, sizeof(word)) || strcmp(word, "init") != 0 || !parse_init_reply(reply, info)) {
    say_refused_reply(reply);
    return failed_init_info();
  }
  // From now on only this connection's port is heard.
  m_pClassPointers->GetSocketPointer()->get_socket()->port_fixed = true;
  return info;
}

// Takes up an existing place in the team again, by name and number, instead of asking for a new
// one. It runs like send_com_init, but sends neither a version nor a goalie flag.
_InitInfo CZorvBasicCommands::send_com_reconnect(const char* team_name, int unum) {
  _InitInfo info = failed_init_info();
  m_strInitFailure[0] = '\0';
  CZorvInfo* agent = m_pClassPointers->GetInfoPointer();
  // agent is needed later for the uniform number, so a missing one is caught before any connection
  // is opened.
  if (!is_valid_team_name(team_name) || agent == nullptr) {
    return info;
  }
  char text[COMMAND_TEXT_SIZE];
  format_text(text, COMMAND_TEXT_SIZE, "(reconnect %s %d)", team_name, unum);
  // Shorter than for init, as the answer has no number: "(reconnect l before_kick_off)" takes 29
  // characters.
  constexpr int REPLY_SIZE = 32;
  char reply[REPLY_SIZE + 1] = {};
  char word[16];
  if (!connect_and_ask(text, reply, REPLY_SIZE)) {
    return failed_init_info();
  }
  // The number missing from the reply is filled in from CZorvInfo.
  if (!first_word(reply, word, sizeof(word)) || strcmp(word, "reconnect") != 0 ||
      !parse_reconnect_reply(reply, agent->get_unum(), info)) {
    say_refused_reply(reply);
    return failed_init_info();
  }
  // Set only once the reply has been accepted, so a failed attempt does not tie the connection to
  // a port.
  m_pClassPointers->GetSocketPointer()->get_socket()->port_fixed = true;
  return info;
}
