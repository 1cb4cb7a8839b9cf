/*
 * Turns recorded lines into world models, one model per cycle, so that tests can look at each.
 * Lines are read from a tab-separated fixture, then replay() applies parameter lines at once and
 * scans the rest into the shared parsed record, whose contents go to the sensors, the play mode or
 * the player info. Cycle state lives in m_bOpen, m_iOpenedAt, m_iSub and m_iLastTime; time is that
 * of the recorded lines, so no clock decides when a cycle closes.
 */
#include "world_model/tests/ZorvWorldModelReplay_support.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>

std::vector<RecordedLine> received_fixture_lines(const std::string& name) {
  std::string path = __FILE__;
  path = path.substr(0, path.rfind('/') + 1) + "fixtures/" + name;
  std::ifstream in(path);
  std::vector<RecordedLine> lines;
  std::string line;
  while (std::getline(in, line)) {
    const size_t a = line.find('\t');
    const size_t b = a == std::string::npos ? a : line.find('\t', a + 1);
    const size_t c = b == std::string::npos ? b : line.find('\t', b + 1);
    // Needs three tabs and "r" in the second field, other lines are skipped:
    // "120<tab>r<tab>5<tab>(see 5 ...)" gives ms 120 and the text from "(see" on, further tabs
    // included.
    if (c != std::string::npos && line.compare(a + 1, b - a - 1, "r") == 0) {
      lines.push_back({std::atoi(line.substr(0, a).c_str()), line.substr(c + 1)});
    }
  }
  return lines;
}

ReplayRig::ReplayRig(int unum) {
  parsed = std::make_unique<_SensorInfo>();
  info->set_unum(unum);
  info->set_init_side(0);
  info->set_current_side(0);
  info->set_our_team_name("Zorv");
  info->set_our_team_name_with_quotes("Zorv");
}

void ReplayRig::close_cycle() {
  // Makes a second close harmless, so a sense_body and the end of the replay can both call this
  // without checking.
  if (!m_bOpen) {
    return;
  }
  m_bOpen = false;
  // Only the model update is timed; the callback below stays outside the measurement.
  auto start = std::chrono::steady_clock::now();
  world->make_world_model();
  if (update_ns != nullptr) {
    update_ns->push_back(
        std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count());
  }
  if (m_Closed) {
    m_Closed(m_iSub);
  }
}

void ReplayRig::replay(const std::vector<RecordedLine>& lines, const std::function<void(int)>& closed,
                       int wait_ms) {
  m_Closed = closed;
  for (const RecordedLine& line : lines) {
    std::vector<char> text(line.text.begin(), line.text.end());
    text.push_back('\0');
    if (line.text.rfind("(server_param", 0) == 0) {
      params->GetServerParameters(text.data());
      continue;
    }
    if (line.text.rfind("(player_param", 0) == 0) {
      params->GetPlayerParameters(text.data());
      continue;
    }
    if (line.text.rfind("(player_type", 0) == 0) {
      int id = -1;
      // id stays -1 when the scan fails, so the range test also drops lines without a readable id.
      if (std::sscanf(line.text.c_str(), "(player_type (id %d)", &id) == 1 && id >= 0 && id < 18) {
        params->GetPlayerTypeParameters(text.data(), id);
      }
      continue;
    }
    // Tested before the line is scanned, so the line that shows the wait is over falls outside the
    // cycle. Opened at 1000 with its see in and a wait of 20, a hear at 1020 closes the cycle
    // first and is then stored as late.
    if (m_bOpen && sensors->is_received_see_info_this_cycle() && line.ms - m_iOpenedAt >= wait_ms) {
      close_cycle();
    }
    if (!scan->scan_info(text.data(), parsed.get(), info->get_our_team_name_with_quotes())) {
      continue;
    }
    switch (parsed->kind) {
      case SENSOR_SENSE_BODY: {
        // Must come before the store, which clears the flags of the ending cycle, and before
        // m_iSub changes, since the callback reports the old index.
        close_cycle();
        store_sense_body(parsed->sense_body);
        // Sense_body times 5, 5, 6 give 0, 1, 0.
        m_iSub = parsed->sense_body.time == m_iLastTime ? m_iSub + 1 : 0;
        m_iLastTime = parsed->sense_body.time;
        m_bOpen = true;
        m_iOpenedAt = line.ms;
        break;
      }
      case SENSOR_SEE:
        if (m_bOpen) {
          sensors->set_see_info(parsed->see);
          sensors->set_received_see_info_this_cycle(true);
          if (sensors->is_received_hear_info_this_cycle()) {
            close_cycle();
          }
        } else {
          sensors->set_see_info_over_time(parsed->see);
          sensors->set_received_see_info_over_time_this_cycle(true);
        }
        break;
      case SENSOR_HEAR:
        if (parsed->hear.sender == SENDER_REFEREE) {
          play_mode->analyze_play_mode(parsed->hear.message, parsed->hear.time);
        } else if (parsed->hear.sender == SENDER_OUR) {
          if (m_bOpen) {
            sensors->set_hear_info(parsed->hear);
            sensors->set_received_hear_info_this_cycle(true);
          } else {
            sensors->set_hear_info_over_time(parsed->hear);
            sensors->set_received_hear_info_over_time_this_cycle(true);
          }
        } else if (parsed->hear.sender == SENDER_OUR_COACH) {
          info->get_opp_player_types_from_coach_message(&parsed->hear);
        }
        break;
      case SENSOR_FULLSTATE:
        sensors->set_fullstate_info(parsed->fullstate);
        sensors->set_received_fullstate_info_this_cycle(true);
        break;
      default:
        break;
    }
  }
  // The last cycle has no later sense_body to close it.
  close_cycle();
}

void ReplayRig::store_sense_body(const _SenseBodyInfo& sense_body) {
  // Runs first, while the over_time flags and the previous sense_body are still in place.
  world->make_world_model_with_over_time_info();
  sensors->set_received_hear_info_this_cycle(false);
  sensors->set_received_hear_info_over_time_this_cycle(false);
  sensors->set_received_see_info_this_cycle(false);
  sensors->set_received_see_info_over_time_this_cycle(false);
  sensors->set_received_fullstate_info_this_cycle(false);
  sensors->set_sense_body_info(sense_body);
  sensors->set_received_sensebody_info_this_cycle(true);
  sense_body_at(sense_body.time);
}

bool ReplayRig::first_recorded_see(_SeeInfo* see) {
  for (const RecordedLine& line : recorded_file("match_player.tsv")) {
    int t = 0;
    if (std::sscanf(line.text.c_str(), "(see %d", &t) != 1 || t < 20) {
      continue;
    }
    std::vector<char> text(line.text.begin(), line.text.end());
    text.push_back('\0');
    if (scan->scan_info(text.data(), parsed.get(), "Zorv")) {
      *see = parsed->see;
      return true;
    }
  }
  // Here *see is left as the caller passed it.
  return false;
}

void ReplayRig::order_every_opponent() {
  _OrderOfOppsArray* order = cache->get_order_of_opps_near_to_ball();
  order->count = 11;
  for (int i = 0; i < 11; i++) {
    // Plain index order, not sorted by distance to the ball.
    order->index[i] = i;
  }
}
