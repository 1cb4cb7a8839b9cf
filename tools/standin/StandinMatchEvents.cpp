// Reading a whole match back from the stand-in's summary: play-mode spans, events, goals per half.
#include "tools/standin/StandinMatchEvents.h"

#include <algorithm>

namespace standin {

// Turns the summary's flat lists into answers about the match, each function a single pass that
// leaves the summary unchanged. A span ends where the next mode begins, so changes at steps 0, 50
// and 650 give 0 to 50, 50 to 650 and an empty last span at 650. Clients are told apart by their
// short names, whose check lies in one function that the side lookup also uses.
std::vector<SModeSpan> ModeSpans(const SMatchSummary& s) {
  std::vector<SModeSpan> spans;
  for (std::size_t i = 0; i < s.modes.size(); ++i) {
    SModeSpan m;
    m.name = s.modes[i].name;
    m.time = s.modes[i].time;
    m.step = s.modes[i].step;
    const bool last = i + 1 == s.modes.size();
    m.end_time = last ? m.time : s.modes[i + 1].time;
    m.end_step = last ? m.step : s.modes[i + 1].step;
    m.next = last ? "" : s.modes[i + 1].name;
    spans.push_back(m);
  }
  return spans;
}

int SideOfClient(const std::string& client) {
  // A non-zero number also proves that the name isn't empty and begins with 'l' or 'r'.
  if (UnumOfClient(client) == 0) {
    return -1;
  }
  return client[0] == 'l' ? 0 : 1;
}

int UnumOfClient(const std::string& client) {
  if (client.size() < 2 || client.size() > 3 || (client[0] != 'l' && client[0] != 'r')) {
    return 0;
  }
  int n = 0;
  for (std::size_t i = 1; i < client.size(); ++i) {
    if (client[i] < '0' || client[i] > '9') {
      return 0;
    }
    n = n * 10 + (client[i] - '0');
  }
  return n >= 1 && n <= kPlayersPerSide ? n : 0;
}

std::vector<SMatchEvent> EventsBetween(const SMatchSummary& s, const std::string& kind, long from, long to) {
  std::vector<SMatchEvent> out;
  for (const SMatchEvent& e : s.events) {
    if ((kind.empty() || e.kind == kind) && e.step >= from && e.step <= to) {
      out.push_back(e);
    }
  }
  return out;
}

std::vector<SMatchEvent> PlacesAt(const SMatchSummary& s, long step) {
  std::vector<SMatchEvent> out;
  bool in_group = false;
  for (const SMatchEvent& e : s.events) {
    const bool place = e.kind == "place" && e.step == step;
    if (place) {
      out.push_back(e);
      in_group = true;
      // The ball closes the group.
      if (e.client == "ball") {
        // Stopping here keeps out a second group noted at the same step.
        break;
      }
    } else if (in_group) {
      break;
    }
  }
  return out;
}

std::vector<int> GoalsPerHalf(const SMatchSummary& s, int side, int half_cycles, int halves) {
  std::vector<int> goals(static_cast<std::size_t>(std::max(halves, 1)), 0);
  const std::string name = side == 0 ? "goal_l" : "goal_r";
  for (const SModeChange& m : s.modes) {
    if (m.name != name) {
      continue;
    }
    // With halves of 600 cycles, time 599 falls in entry 0 and 600 in entry 1. With two halves,
    // time 1250 gives 2 and is clamped to 1, so later goals count in the last entry.
    const long half =
        std::clamp<long>(m.time / std::max(half_cycles, 1), 0, static_cast<long>(goals.size()) - 1);
    ++goals[static_cast<std::size_t>(half)];
  }
  return goals;
}

}  // namespace standin
