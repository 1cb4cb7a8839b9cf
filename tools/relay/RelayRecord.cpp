// The recorded match's line format and its file names.
#include "tools/relay/RelayRecord.h"

#include <cstdio>
#include <cstdlib>

#include "tools/text/ToolsText.h"

namespace relay {

namespace {

// The record's whole numbers: at most 9 digits.
constexpr long kMaxWhole = 999999999;

// A whole number, with an optional leading '-' when allowed.
bool ReadInt(std::string_view word, bool negative_allowed, int* out) {
  long v = 0;
  // The limit of nine digits fits an int of 32 bits, so the cast below loses nothing.
  if (!(negative_allowed ? toolstext::ReadSignedWhole(word, kMaxWhole, &v)
                         : toolstext::ReadWhole(word, kMaxWhole, &v))) {
    return false;
  }
  *out = static_cast<int>(v);
  return true;
}

// Milliseconds: digits, optionally a point and digits.
bool ReadMs(std::string_view word, double* out) {
  // Takes "0", "12.345"; refuses a sign, an exponent and blanks, which strtod alone would let
  // through.
  if (word.empty() || word.size() > 20) {
    return false;
  }
  bool point = false;
  for (std::size_t i = 0; i < word.size(); ++i) {
    char c = word[i];
    // A point needs a character on both sides, so ".5" and "5." fail. A second point falls to the
    // next test and fails there, since '.' is below '0'.
    if (c == '.' && !point && i > 0 && i + 1 < word.size()) {
      point = true;
    } else if (c < '0' || c > '9') {
      return false;
    }
  }
  *out = std::strtod(std::string(word).c_str(), nullptr);
  return true;
}

// The name becomes part of a file name. With '/' and '.' refused, a client that calls itself
// "../x" cannot lead the record out of its folder.
bool SafeTeamName(std::string_view name) {
  if (name.empty() || name.size() > 15) {
    return false;
  }
  for (char c : name) {
    bool ok =
        (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    if (!ok) {
      return false;
    }
  }
  return true;
}

// The word starting at pos, up to a blank, a parenthesis or the end.
std::string_view WordAt(std::string_view text, std::size_t pos) {
  if (pos >= text.size()) {
    return {};
  }
  std::size_t end = text.find_first_of(" ()", pos);
  return text.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
}

}  // namespace

// Only one NUL goes, the last byte; others are escaped. An empty datagram and one of a single NUL
// therefore give the same empty text.
std::string EscapeDatagram(std::string_view bytes) {
  if (!bytes.empty() && bytes.back() == '\0') {
    bytes.remove_suffix(1);
  }
  return toolstext::EscapeLine(bytes, false);
}

bool UnescapeText(std::string_view text, std::string* out) {
  return toolstext::UnescapeLine(text, out);
}

std::string FormatRecordLine(double ms, char dir, int cycle, std::string_view datagram) {
  char head[64];
  // Only the three short columns go through the fixed buffer; the datagram is appended to the
  // string, so its length has no bound here.
  std::snprintf(head, sizeof head, "%.3f\t%c\t%d\t", ms, dir, cycle);
  return head + EscapeDatagram(datagram);
}

// Everything is read into a local record that is moved to *out at the very end, which keeps *out
// untouched on each failing path.
bool ParseRecordLine(std::string_view line, SRecordLine* out) {
  std::size_t t1 = line.find('\t');
  if (t1 == std::string_view::npos) {
    return false;
  }
  SRecordLine parsed;
  if (!ReadMs(line.substr(0, t1), &parsed.ms)) {
    return false;
  }
  std::string_view rest = line.substr(t1 + 1);
  // The new format's direction and cycle columns; a datagram's text never starts with
  // "r\t" or "s\t" (a tab in it is escaped), so the two formats cannot be confused.
  std::size_t t2 = rest.find('\t');
  // For "12.500\tr\t5\t(see)" rest is "r\t5\t(see)", so t2 is 1, t3 is 3, the cycle is the one
  // character at 2 and the text starts at 4. An old line has no raw tab in rest, which leaves both
  // at npos.
  std::size_t t3 = t2 == std::string_view::npos ? t2 : rest.find('\t', t2 + 1);
  if (t2 == 1 && (rest[0] == 'r' || rest[0] == 's') && t3 != std::string_view::npos) {
    parsed.dir = rest[0];
    // The sign is allowed for the sake of -1 alone, the cycle before the first sensed one.
    if (!ReadInt(rest.substr(2, t3 - 2), true, &parsed.cycle) || parsed.cycle < -1) {
      return false;
    }
    rest = rest.substr(t3 + 1);
  } else {
    parsed.dir = 'r';
    parsed.cycle = -1;
    parsed.known_cycle = false;
  }
  if (!UnescapeText(rest, &parsed.text)) {
    return false;
  }
  *out = std::move(parsed);
  return true;
}

// The blank that ends each head keeps longer message names from matching, and the cycle must be
// the whole word after it. *cycle changes only on success, so a caller can keep its last value
// there.
bool SensedCycle(std::string_view datagram, bool coach, int* cycle) {
  std::string_view head = coach ? "(see_global " : "(sense_body ";
  if (!datagram.starts_with(head)) {
    return false;
  }
  int value = 0;
  if (!ReadInt(WordAt(datagram, head.size()), false, &value)) {
    return false;
  }
  *cycle = value;
  return true;
}

// In "(reconnect Zorv 3)" the name starts at 11 and ends before 15, and the number is the word at
// 16. A missing number, or one outside 1 to 11, leaves 0 but still gives the team. The number is
// set even when the name is refused.
std::string ClientTeam(std::string_view datagram, int* reconnect_unum) {
  *reconnect_unum = 0;
  std::string_view name;
  if (datagram.starts_with("(init ")) {
    name = WordAt(datagram, 6);
  } else if (datagram.starts_with("(reconnect ")) {
    name = WordAt(datagram, 11);
    int unum = 0;
    std::size_t after = 11 + name.size();
    if (after < datagram.size() && datagram[after] == ' ' &&
        ReadInt(WordAt(datagram, after + 1), false, &unum) && unum >= 1 && unum <= 11) {
      *reconnect_unum = unum;
    }
  }
  return SafeTeamName(name) ? std::string(name) : std::string();
}

EInitReply ReadInitReply(std::string_view datagram, bool coach, int reconnect_unum, int* unum) {
  // Without this the NUL would belong to a last word that no parenthesis closes, and the
  // comparisons below would fail.
  if (!datagram.empty() && datagram.back() == '\0') {
    datagram.remove_suffix(1);
  }
  if (datagram.starts_with("(error")) {
    return EInitReply::kRefused;
  }
  bool init = datagram.starts_with("(init ");
  bool reconnect = datagram.starts_with("(reconnect ");
  if (!init && !reconnect) {
    return EInitReply::kNotYet;
  }
  std::size_t pos = init ? 6 : 11;
  std::string_view side = WordAt(datagram, pos);
  // The side must be exactly one letter; the next word's place, pos + 2, counts on that.
  if (side != "l" && side != "r") {
    return EInitReply::kNotYet;
  }
  std::string_view next = WordAt(datagram, pos + 2);
  // A coach is accepted by "(init l ok)" only; a reconnect's reply never settles it.
  if (coach) {
    if (!init || next != "ok") {
      return EInitReply::kNotYet;
    }
    *unum = 0;
    return EInitReply::kAccepted;
  }
  if (reconnect) {
    // The reply to a reconnect carries no number, so it settles nothing unless the client's own
    // first datagram gave one.
    if (reconnect_unum < 1) {
      return EInitReply::kNotYet;
    }
    *unum = reconnect_unum;
    return EInitReply::kAccepted;
  }
  int n = 0;
  if (!ReadInt(next, false, &n) || n < 1 || n > 11) {
    return EInitReply::kNotYet;
  }
  *unum = n;
  return EInitReply::kAccepted;
}

std::string RecordFileName(const std::string& team, bool coach, int unum, int client_index) {
  std::string name = SafeTeamName(team) ? team : std::string("unknown");
  // This comes before the coach's case, so a coach that was never accepted is also filed under its
  // client number and cannot take the name of the accepted coach's record.
  if (unum < 0) {
    return name + "_client_" + std::to_string(client_index) + ".tsv";
  }
  if (coach) {
    return name + "_coach.tsv";
  }
  return name + "_" + std::to_string(unum) + ".tsv";
}

}  // namespace relay
