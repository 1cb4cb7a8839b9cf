// Parsing allocates nothing per message: every allocation through operator new
// in this test binary is counted while the recorded messages are parsed.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "server/tests/ZorvScanInfo_support.h"

namespace {
std::atomic<long> g_allocations{0};
}  // namespace

// The replacements pair malloc with free; once a delete is inlined into gtest's code,
// GCC sees free called on what "new" returned and warns.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t n) {
  ++g_allocations;
  if (void* p = std::malloc(n == 0 ? 1 : n)) {
    return p;
  }
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}

TEST(ScanInfoAllocation, ParsingTheRecordedMatchAllocatesNothing) {
  std::vector<std::string> messages = recorded_messages("match_player.tsv");
  ParserRig rig(0, 9);
  static _SensorInfo info;
  static char text[4097];
  long parsed = 0;
  long before = g_allocations;
  for (const std::string& m : messages) {
    std::memcpy(text, m.c_str(), m.size() + 1);
    parsed += rig.scan.scan_info(text, &info, rig.info.get_our_team_name_with_quotes());
  }
  long after = g_allocations;
  EXPECT_GT(parsed, 3000);
  EXPECT_EQ(after - before, 0);
}
