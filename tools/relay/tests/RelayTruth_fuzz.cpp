// Hostile bytes as a fullstate through the relay's filter and as a list of parts: a
// fullstate handed on is one closed list, and filtering it again changes nothing.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "tools/relay/RelayTruth.h"

namespace {

bool OneClosedList(std::string_view text) {
  if (!text.empty() && text.back() == '\0') {
    text.remove_suffix(1);
  }
  int depth = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    depth += text[i] == '(' ? 1 : text[i] == ')' ? -1 : 0;
    if (depth < 0 || (depth == 0 && i + 1 != text.size())) {
      return false;
    }
  }
  return depth == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  unsigned parts = 0;
  std::string bad;
  relay::ReadTruthParts(bytes, &parts, &bad);
  relay::ReplySide(bytes);
  for (unsigned p : {1u, 2u, 3u, 4u, 8u, 15u}) {
    for (char side : {'l', 'r'}) {
      std::string out;
      if (relay::FilterFullState(bytes, side, 9, p, &out) != relay::EFullState::kFiltered) {
        continue;
      }
      std::string again;
      if (!out.starts_with("(fullstate ") || !OneClosedList(out) ||
          relay::FilterFullState(out, side, 9, p, &again) != relay::EFullState::kFiltered || again != out) {
        std::abort();
      }
    }
  }
  return 0;
}
