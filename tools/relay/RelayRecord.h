// The lines of a recorded match: one datagram between a program of our team and the
// server a line, and how each program's file is named.
#pragma once

#include <string>
#include <string_view>

namespace relay {

// One line of a program's record, "MS\tDIR\tCYCLE\tTEXT": milliseconds since the
// program's first datagram (three decimals), 'r' for a datagram from the server or 's'
// for one the program sent, the server time of the last sense_body (the coach's:
// see_global) the program had received before it (-1 before the first), and the
// datagram's text escaped (see EscapeDatagram). The older two-column records
// ("MS\tTEXT", received datagrams only) read as 'r' with cycle -1 and known_cycle false.
struct SRecordLine {
  double ms = 0;
  char dir = 'r';
  int cycle = -1;
  bool known_cycle = true;
  std::string text;  // unescaped: the datagram's bytes without their terminating NUL
};

// The datagram's bytes as one line's text: its one terminating NUL byte dropped, then
// '\' as "\\", tab "\t", newline "\n", carriage return "\r", every other byte below 0x20
// and 0x7F as "\xHH" (two lower-case hex digits). Bytes from 0x80 up stay as they are.
std::string EscapeDatagram(std::string_view bytes);

// The reverse of EscapeDatagram's escaping (not of the NUL's drop). False for a text
// with an escape it never writes ("\q", a cut "\x4", a raw tab or newline).
bool UnescapeText(std::string_view text, std::string* out);

// A whole line (without its newline) for one datagram.
std::string FormatRecordLine(double ms, char dir, int cycle, std::string_view datagram);

// One line of either format into *out; false (and *out untouched) for any other line.
bool ParseRecordLine(std::string_view line, SRecordLine* out);

// The cycle of a sense_body ("(sense_body 12 (view_mode ...") or, for the coach, a
// see_global ("(see_global 12 ((g l) ..."); false for any other datagram.
bool SensedCycle(std::string_view datagram, bool coach, int* cycle);

// The team a client names in its first datagram, "(init Zorv (version 12.10))" or
// "(reconnect Zorv 3)" (its uniform number into *reconnect_unum, else 0); "" when the
// datagram is neither or the name is not 1 to 15 letters, digits, '_' or '-' (so that
// it is safe in a file name).
std::string ClientTeam(std::string_view datagram, int* reconnect_unum);

// What the server's reply tells about a client's init.
enum class EInitReply {
  kNotYet,    // no init reply (yet): "(server_param ...)", a warning, anything else
  kAccepted,  // "(init l 7 before_kick_off)", "(init l ok)" (coach), "(reconnect l play_on)"
  kRefused,   // "(error no_more_team)" and every other error
};

// The reply read; on kAccepted *unum is the player's uniform number (from the reply, or
// reconnect_unum for a reconnect's reply, which has none), 0 for the coach.
EInitReply ReadInitReply(std::string_view datagram, bool coach, int reconnect_unum, int* unum);

// The file name (without folder) of a program's record: "Zorv_7.tsv", "Zorv_coach.tsv",
// and "Zorv_client_3.tsv" for the third client of the relay when its init was refused or
// never answered (unum < 0). An empty team gives "unknown".
std::string RecordFileName(const std::string& team, bool coach, int unum, int client_index);

}  // namespace relay
