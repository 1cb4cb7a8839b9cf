// The filter of the server's fullstate by the objects it keeps, and the chosen parts.
#include "tools/relay/RelayTruth.h"

#include <iterator>
#include <vector>

#include "tools/text/ToolsText.h"

namespace relay {

namespace {

struct SPartName {
  std::string_view name;
  unsigned bits;
};

// "all" is an entry like the others whose bits are the four parts together, 1 + 2 + 4 + 8 = 15.
// ReadTruthParts counts on no entry having zero bits.
constexpr SPartName kPartNames[] = {
    {"self", kTruthSelf},           {"ball", kTruthBall}, {"teammates", kTruthTeammates},
    {"opponents", kTruthOpponents}, {"all", kTruthAll},
};
// Adding or removing a part stops the build here until the count is changed too.
static_assert(std::size(kPartNames) == 5);

// A uniform number, 1 to 11, alone in its word.
bool ReadUnum(std::string_view word, int* unum) {
  long n = 0;
  if (!toolstext::ReadWhole(word, 11, &n) || n < 1) {
    return false;
  }
  *unum = static_cast<int>(n);
  return true;
}

// The end (one past the closing parenthesis) of the list opening at text[pos], or
// npos when it does not close.
std::size_t ListEnd(std::string_view text, std::size_t pos) {
  // The caller makes sure that text[pos] is '('. For "((b) 1 2)" the depth goes 1, 2, 1, 0 and the
  // result is 9, the list's length. Parentheses inside quotes would count as well.
  int depth = 0;
  for (std::size_t i = pos; i < text.size(); ++i) {
    if (text[i] == '(') {
      ++depth;
    } else if (text[i] == ')' && --depth == 0) {
      return i + 1;
    }
  }
  return std::string_view::npos;
}

// One kBad element makes FilterFullState drop the whole datagram.
enum class EElement { kOther, kBall, kPlayer, kBad };

// What a top-level element is; for a player, "((p l 7 0) ...)", its side and number.
EElement Classify(std::string_view element, char* side, int* unum) {
  // Objects are told from the rest by their double parenthesis: "((b) 1 2 0.5 0)" against "(pmode
  // play_on)".
  if (element.starts_with("((b)")) {
    return EElement::kBall;
  }
  if (!element.starts_with("((")) {
    return EElement::kOther;
  }
  // An object that is neither ball nor player is bad rather than other, so an unknown one is not
  // handed on unfiltered. The length test comes before the reads at 5 and 6.
  if (!element.starts_with("((p ") || element.size() < 8 || element[5] != ' ') {
    return EElement::kBad;
  }
  *side = element[4];
  std::size_t end = element.find_first_of(" )", 6);
  if ((*side != 'l' && *side != 'r') || end == std::string_view::npos ||
      !ReadUnum(element.substr(6, end - 6), unum)) {
    return EElement::kBad;
  }
  return EElement::kPlayer;
}

}  // namespace

bool ReadTruthParts(std::string_view text, unsigned* parts, std::string* bad) {
  unsigned bits = 0;
  while (true) {
    // The last word has no comma after it: substr then takes all that is left, and the loop ends
    // below. "self,ball" gives 1 | 2 = 3, and a repeated word changes nothing.
    std::size_t comma = text.find(',');
    std::string_view word = text.substr(0, comma);
    unsigned found = 0;
    for (const SPartName& part : kPartNames) {
      if (word == part.name) {
        found = part.bits;
      }
    }
    // An empty word matches no entry either, so "", "self," and "self,,ball" are refused.
    if (found == 0) {
      *bad = std::string(word);
      return false;
    }
    bits |= found;
    if (comma == std::string_view::npos) {
      break;
    }
    text.remove_prefix(comma + 1);
  }
  *parts = bits;
  return true;
}

EFullState FilterFullState(std::string_view datagram, char our_side, int unum, unsigned parts,
                           std::string* out) {
  constexpr std::string_view kHead = "(fullstate ";
  // This test comes before the side's, so the init reply that tells the side still passes as
  // kOther while fullstates are being dropped.
  if (!datagram.starts_with(kHead)) {
    return EFullState::kOther;
  }
  bool nul = !datagram.empty() && datagram.back() == '\0';
  std::string_view text = datagram.substr(0, datagram.size() - (nul ? 1 : 0));
  if (our_side != 'l' && our_side != 'r') {
    return EFullState::kDropped;
  }
  std::size_t time_end = text.find_first_of(" ()", kHead.size());
  if (time_end == std::string_view::npos || time_end == kHead.size()) {
    return EFullState::kDropped;
  }
  std::string kept(text.substr(0, time_end));
  // These are views into the datagram, copied into kept only after the loop. The objects thus
  // follow all the other elements, whatever their order was.
  std::vector<std::string_view> objects;
  std::size_t pos = time_end;
  while (true) {
    while (pos < text.size() && text[pos] == ' ') {
      ++pos;
    }
    if (pos >= text.size()) {
      return EFullState::kDropped;  // the fullstate's own list does not close
    }
    if (text[pos] == ')') {
      // The parenthesis that closes the fullstate must be its last byte; anything after it drops
      // the datagram.
      if (pos + 1 != text.size()) {
        return EFullState::kDropped;
      }
      break;
    }
    // A bare word between the elements has no list to end, so it counts as unreadable.
    std::size_t end = text[pos] == '(' ? ListEnd(text, pos) : std::string_view::npos;
    if (end == std::string_view::npos) {
      return EFullState::kDropped;
    }
    std::string_view element = text.substr(pos, end - pos);
    pos = end;
    char side = 0;
    int number = 0;
    bool keep = false;
    switch (Classify(element, &side, &number)) {
      case EElement::kOther:
        kept += ' ';
        kept += element;
        // This goes on with the while loop, past the keep test, which is for objects only.
        continue;
      case EElement::kBad:
        return EFullState::kDropped;
      case EElement::kBall:
        keep = (parts & kTruthBall) != 0;
        break;
      case EElement::kPlayer:
        // The side is compared before the number, since both teams have a player of each number.
        // With parts 3, side 'l' and number 9, "((p l 9 0) ...)" is kept as self, while l 2 and r
        // 9 are left out.
        if (side != our_side) {
          keep = (parts & kTruthOpponents) != 0;
        } else if (number == unum) {
          keep = (parts & kTruthSelf) != 0;
        } else {
          keep = (parts & kTruthTeammates) != 0;
        }
        break;
    }
    if (keep) {
      objects.push_back(element);
    }
  }
  // Without an object the time and play mode are not sent either.
  if (objects.empty()) {
    return EFullState::kDropped;
  }
  if (objects.size() == 1) {
    objects.push_back(objects.front());
  }
  for (std::string_view object : objects) {
    kept += ' ';
    kept += object;
  }
  kept += ')';
  if (nul) {
    kept += '\0';
  }
  *out = std::move(kept);
  return EFullState::kFiltered;
}

char ReplySide(std::string_view datagram) {
  for (std::string_view head : {std::string_view("(init "), std::string_view("(reconnect ")}) {
    // The side must be one letter with a blank after it: "(init l 7 ...)" has 'l' at 6 and the
    // blank at 7. The size test keeps the read at head.size() + 1 inside the datagram.
    if (datagram.starts_with(head) && datagram.size() > head.size() + 1 && datagram[head.size() + 1] == ' ') {
      char side = datagram[head.size()];
      if (side == 'l' || side == 'r') {
        return side;
      }
    }
  }
  return 0;
}

}  // namespace relay
