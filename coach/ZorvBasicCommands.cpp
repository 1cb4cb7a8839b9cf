// The coach's command texts: init, say, eye, team_graphic, change_player_type and bye.
#include "coach/ZorvBasicCommands.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

#include "coach/ZorvClassPointers.h"
#include "coach/ZorvInfo.h"
#include "frame/ZorvStartup.h"
#include "server/ZorvParameters.h"
#include "server/ZorvSocket.h"
#include "server/ZorvSocketCommands.h"

namespace {

// The result of formatting a command into text (size bytes): its length, or
// -1 with text empty when it did not fit.
int bounded(char* text, int size, int length) {
  // snprintf returns the length the whole text needs, without the NUL, even when it had to cut it.
  // A length equal to size therefore already means a lost character: "(bye)" needs 5, which passes
  // for size 8 but is refused for size 5. A negative length is a formatting error.
  if (length < 0 || length >= size) {
    text[0] = '\0';
    return -1;
  }
  return length;
}

// Gives a refused argument the same outcome as a text that did not fit, so callers need only test
// for a negative result.
int refuse(char* text, int size) {
  if (text != nullptr && size > 0) {
    text[0] = '\0';
  }
  return -1;
}

}  // namespace

CZorvBasicCommands::CZorvBasicCommands(CZorvClassPointers* pClassPointers)
    : m_pClassPointers(pClassPointers), m_strInitFailure() {}

CZorvBasicCommands::~CZorvBasicCommands() = default;

// The buffer is checked before the arguments, since both ways of failing write a NUL into it. Team
// name "Zorv" with the version text "12.10" gives "(init Zorv (version 12.10))", 27 characters.
int CZorvBasicCommands::format_init_online_coach(char* text, int size, const char* team_name,
                                                 double version) {
  if (text == nullptr || size <= 0) {
    return -1;
  }
  // A version is sent exactly as it was checked, never rounded on its way out.
  char sent_version[16];
  if (!CZorvStartup::is_valid_team_name(team_name) ||
      !CZorvStartup::format_server_version(version, sent_version, sizeof(sent_version))) {
    return refuse(text, size);
  }
  return bounded(text, size, std::snprintf(text, size, "(init %s (version %s))", team_name, sent_version));
}

// The free-form text is said between double quotes: a quote inside it would end it.
int CZorvBasicCommands::format_say(char* text, int size, const char* message) {
  if (text == nullptr || size <= 0) {
    return -1;
  }
  // The fixed part around the message takes 19 characters, so with SAY_COMMAND_SIZE of 160 a
  // message of 140 characters still fits with its NUL and one of 141 is refused.
  if (message == nullptr || message[0] == '\0' || std::strchr(message, '"') != nullptr) {
    return refuse(text, size);
  }
  return bounded(text, size, std::snprintf(text, size, "(say (freeform \"%s\"))", message));
}

int CZorvBasicCommands::format_eye(char* text, int size, const char* mode) {
  if (text == nullptr || size <= 0) {
    return -1;
  }
  // The comparison is exact: "On" or "on " is refused like any other word.
  if (mode == nullptr || (std::strcmp(mode, "on") != 0 && std::strcmp(mode, "off") != 0)) {
    return refuse(text, size);
  }
  return bounded(text, size, std::snprintf(text, size, "(eye %s)", mode));
}

int CZorvBasicCommands::format_team_graphic(char* text, int size, int column, int row, const char* tile) {
  if (text == nullptr || size <= 0) {
    return -1;
  }
  if (tile == nullptr) {
    return refuse(text, size);
  }
  return bounded(text, size, std::snprintf(text, size, "(team_graphic (%d %d %s))", column, row, tile));
}

// With a null buffer of size 0, snprintf only measures. For column 3 and row 4 the frame
// "(team_graphic (3 4 ))" is 21 characters, so a tile of 100 gives 121. The command fits its send
// buffer while the result stays below TEAM_GRAPHIC_COMMAND_SIZE.
int CZorvBasicCommands::get_team_graphic_command_length(int column, int row, int tile_length) {
  return std::snprintf(nullptr, 0, "(team_graphic (%d %d ))", column, row) + tile_length;
}

int CZorvBasicCommands::format_change_player_type(char* text, int size, int unum, int type) {
  if (text == nullptr || size <= 0) {
    return -1;
  }
  // The server's heterogeneous types are 0..17, 0 the default type.
  if (unum < 1 || unum > 11 || type < 0 || type >= SERVER_PLAYER_TYPES) {
    return refuse(text, size);
  }
  return bounded(text, size, std::snprintf(text, size, "(change_player_type %d %d)", unum, type));
}

int CZorvBasicCommands::format_bye(char* text, int size) {
  if (text == nullptr || size <= 0) {
    return -1;
  }
  return bounded(text, size, std::snprintf(text, size, "(bye)"));
}

// The tests run from left to right, so reply[6] is read only after six characters matched, and a
// shorter reply ends the chain at its NUL.
int CZorvBasicCommands::read_init_reply(const char* reply) {
  // Exactly "(init l ok)" or "(init r ok)", nothing but blanks after it.
  if (reply == nullptr || std::strncmp(reply, "(init ", 6) != 0 || (reply[6] != 'l' && reply[6] != 'r') ||
      std::strncmp(reply + 7, " ok)", 4) != 0) {
    return 2;
  }
  // Index 11 is the first character after the closing bracket: 7 for "(init l" and 4 for " ok)". A
  // trailing newline passes, while "(init l ok) x" gives 2.
  for (const char* c = reply + 11; *c != '\0'; c++) {
    if (*c != ' ' && *c != '\n' && *c != '\r' && *c != '\t') {
      return 2;
    }
  }
  return reply[6] == 'l' ? 0 : 1;
}

// The last step of the commands sent after the handshake. The socket is looked up on each call, so
// they go out on the connection that send_com_init_online_coach stored.
bool CZorvBasicCommands::send_text(const char* text) {
  CZorvSocket* connection = m_pClassPointers->GetSocketPointer();
  return m_pClassPointers->GetSocketCommandsPointer()->send_message(connection->get_socket(), text);
}

int CZorvBasicCommands::send_com_init_online_coach(const char* team_name, double version) {
  // Clears the reason of an earlier attempt, so that a failure which sets none leaves the text
  // empty.
  m_strInitFailure[0] = '\0';
  char command[INIT_COMMAND_SIZE];
  // Formatting comes before connecting: a refused name or version opens no connection.
  if (format_init_online_coach(command, sizeof(command), team_name, version) < 0) {
    return 2;
  }
  CZorvInfo* info = m_pClassPointers->GetInfoPointer();
  CZorvSocketCommands* socket_commands = m_pClassPointers->GetSocketCommandsPointer();
  CZorvSocket* connection = m_pClassPointers->GetSocketPointer();
  _Socket socket = socket_commands->init_connection(info->get_server_ip(), info->get_coach_port());
  if (socket.descriptor == -1) {
    return 2;  // the link has said why
  }
  // Stored before the first send, so a handshake that fails from here on still leaves the
  // descriptor where CZorvMain::ExitZorvCoach finds and closes it.
  connection->set_socket(socket);
  if (!socket_commands->send_message(connection->get_socket(), command)) {
    std::snprintf(m_strInitFailure, sizeof(m_strInitFailure), "Cannot send to %s:%d.", info->get_server_ip(),
                  info->get_coach_port());
    return 2;
  }
  // The parameters have not come yet: the step is still its default here.
  const int limit =
      m_pClassPointers->GetParametersPointer()->get_silence_limit_milliseconds() / INIT_POLL_MILLISECONDS;
  // One byte more than receive_message is told of, because the reply is read as NUL-terminated
  // text below.
  char reply[INIT_REPLY_SIZE + 1];
  int misses = 0;
  // Each miss is followed by one pause until the limit is passed. A silence limit of 5000 ms gives
  // a limit of 500: the loop gives up at the 501st miss, after 500 pauses of 10 ms.
  while (!socket_commands->receive_message(connection->get_socket(), reply, INIT_REPLY_SIZE)) {
    misses++;
    if (misses > limit) {
      CZorvStartup::say_no_answer(m_strInitFailure, sizeof(m_strInitFailure), info->get_server_ip(),
                                  info->get_coach_port(), limit * INIT_POLL_MILLISECONDS);
      return 2;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(INIT_POLL_MILLISECONDS));
  }
  // The first message received decides the handshake; anything but an exact acceptance ends it as
  // a failure, without waiting for another.
  int side = read_init_reply(reply);
  if (side == SIDE_FAILED) {
    CZorvStartup::say_refused_reply(m_strInitFailure, sizeof(m_strInitFailure), info->get_server_ip(),
                                    info->get_coach_port(), reply);
  } else {
    // From now on only the port the reply came from is listened to.
    connection->get_socket()->port_fixed = true;
  }
  return side;
}

bool CZorvBasicCommands::send_com_say(const char* text) {
  char command[SAY_COMMAND_SIZE];
  // The order of the two operands matters: a refused text stops here with false, before send_text
  // is reached. The eye, team graphic and bye commands follow the same pattern.
  return format_say(command, sizeof(command), text) >= 0 && send_text(command);
}

bool CZorvBasicCommands::send_com_eye(const char* mode) {
  char command[EYE_COMMAND_SIZE];
  return format_eye(command, sizeof(command), mode) >= 0 && send_text(command);
}

bool CZorvBasicCommands::send_com_team_graphic(int column, int row, const char* tile) {
  char command[TEAM_GRAPHIC_COMMAND_SIZE];
  return format_team_graphic(command, sizeof(command), column, row, tile) >= 0 && send_text(command);
}

bool CZorvBasicCommands::send_com_change_player_type(int unum, int type) {
  char command[CHANGE_PLAYER_TYPE_COMMAND_SIZE];
  if (format_change_player_type(command, sizeof(command), unum, type) < 0) {
    std::printf(
        "Refused change_player_type %d %d: the server takes a player number of 1..11 and a type of "
        "0..17; it is not sent.\n",
        unum, type);
    // Flushed so that the refusal shows at once even when the output goes to a file or a pipe.
    std::fflush(stdout);
    return false;
  }
  return send_text(command);
}

bool CZorvBasicCommands::send_com_bye() {
  char command[BYE_COMMAND_SIZE];
  return format_bye(command, sizeof(command)) >= 0 && send_text(command);
}
