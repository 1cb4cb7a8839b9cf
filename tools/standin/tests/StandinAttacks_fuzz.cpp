// Fuzzes the recorded attacks' readers: a truth text, the attacks planned on it (a shot
// at each of its times), and a summary's attack line.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tools/standin/StandinAttacks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<standin::STruthRow> rows;
  std::string error;
  if (standin::ParseTruth(text, &rows, &error)) {
    std::vector<long> shots;
    for (const standin::STruthRow& r : rows) {
      shots.push_back(r.time);
    }
    standin::SAttacks attacks;
    (void)standin::PlanAttacks(rows, shots, &attacks, &error);
  }
  standin::SAttackResult a;
  (void)standin::ParseAttackLine(text, &a);
  return 0;
}
