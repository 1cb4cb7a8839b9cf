// The coach's information store: its paths, the team names and the match's state.
#include "coach/ZorvInfo.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "coach/ZorvClassPointers.h"
#include "coach/ZorvWorldModel.h"
#include "frame/ZorvUtility.h"
#include "server/ZorvParameters.h"

namespace {

// Copies at most capacity - 1 characters and always ends the text.
void copy_bounded(char* to, int capacity, const char* from) {
  // A null pointer given to %s is undefined behaviour, so null is stored as an empty text.
  if (from == nullptr) {
    from = "";
  }
  std::snprintf(to, capacity, "%s", from);
}

}  // namespace

// The registry is only kept here, not read, because other slots may still be empty at this point.
CZorvInfo::CZorvInfo(CZorvClassPointers* pClassPointers) : m_pClassPointers(pClassPointers) {
  init_info();
}

CZorvInfo::~CZorvInfo() = default;

// Writing a NUL into the first byte is enough to empty a text. The registry pointer is left alone.
void CZorvInfo::init_info() {
  m_dServerVersion = 0.0;
  m_nCoachPort = 0;
  m_nMatchState = 0;
  m_strZorvSoccerPath[0] = '\0';
  m_strCoachLogFilePath[0] = '\0';
  m_strLogDirectoryPath[0] = '\0';
  m_strTeamGraphicPath[0] = '\0';
  m_strOurTeamName[0] = '\0';
  m_strOurTeamNameWithQuotes[0] = '\0';
  m_strOppTeamName[0] = '\0';
  m_strServerIP[0] = '\0';
  m_nInitSide = 0;
  m_strCurrentTime[0] = '\0';
}

void CZorvInfo::set_zorv_soccer_path(const char* path) {
  copy_bounded(m_strZorvSoccerPath, PATH_SIZE, path);
}

void CZorvInfo::set_coach_log_file_path(const char* path) {
  copy_bounded(m_strCoachLogFilePath, PATH_SIZE, path);
}

void CZorvInfo::set_log_directory_path(const char* path) {
  copy_bounded(m_strLogDirectoryPath, PATH_SIZE, path);
}

void CZorvInfo::set_team_graphic_path(const char* path) {
  copy_bounded(m_strTeamGraphicPath, PATH_SIZE, path);
}

void CZorvInfo::set_our_team_name(const char* name) {
  copy_bounded(m_strOurTeamName, TEAM_NAME_SIZE, name);
}

void CZorvInfo::set_our_team_name_with_quotes(const char* name) {
  // The precision of 16 keeps the closing quote from being cut off: 16 characters, two quotes and
  // the NUL fill the 19 bytes exactly. A null name is stored as two quotes with nothing between
  // them.
  std::snprintf(m_strOurTeamNameWithQuotes, sizeof(m_strOurTeamNameWithQuotes), "\"%.16s\"",
                name == nullptr ? "" : name);
}

void CZorvInfo::set_opp_team_name(const char* name) {
  copy_bounded(m_strOppTeamName, TEAM_NAME_SIZE, name);
}

void CZorvInfo::set_server_ip(const char* ip) {
  copy_bounded(m_strServerIP, SERVER_IP_SIZE, ip);
}

const char* CZorvInfo::get_current_time() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  // localtime_r fills the caller's own structure instead of the C library's shared one.
  if (localtime_r(&now, &local) == nullptr) {
    m_strCurrentTime[0] = '\0';
    return m_strCurrentTime;
  }
  // tm_year counts from 1900 and tm_mon from 0, so March 2009 arrives as 109 and 2.
  std::snprintf(m_strCurrentTime, sizeof(m_strCurrentTime), "%d%02d%02d%02d%02d", local.tm_year + 1900,
                local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min);
  return m_strCurrentTime;
}

_PlayerType CZorvInfo::get_probable_player_type(const _WorldModel* previous, const _WorldModel* current,
                                                int i, double tolerance) const {
  // The index is that of the opponents array, 0 to 10, not a player number.
  if (previous == nullptr || current == nullptr || i < 0 || i > 10) {
    return PLAYER_TYPE_UNKNOWN;
  }
  const CZorvParameters* parameters = m_pClassPointers->GetParametersPointer();
  const CZorvUtility* utility = m_pClassPointers->GetUtilityPointer();
  const _GlobalPlayerModel& before = previous->opponents[i];
  const _GlobalPlayerModel& after = current->opponents[i];
  const double psm = parameters->get_player_speed_max();
  const double low = 1.0 - tolerance;
  const double high = 1.0 + tolerance;
  const double d = utility->pp_dist(before.pos.value, after.pos.value);
  // The small margin absorbs rounding in the angle subtraction; a larger change counts as a turn.
  const bool straight = std::fabs(utility->sub_dir(before.body_dir.value, after.body_dir.value)) < 1e-10;
  const double w = utility->speed_value(after.vel.value);
  // Where the opponent would stand had it only kept its velocity; the distance from here to the
  // real position is what a dash added.
  const _Pos inertia = {before.pos.value.x + before.vel.value.x, before.pos.value.y + before.vel.value.y};
  const double body = before.body_dir.value * DEG_TO_RAD;
  double best = NO_LIMIT_VALUE;
  _PlayerType result = PLAYER_TYPE_UNKNOWN;
  for (int t = 0; t < SERVER_PLAYER_TYPES; t++) {
    double v = 0.0;
    if (straight) {
      // Near the top speed the limit could hide part of the dash, so such a step is not judged.
      // The negated comparisons in this loop also reject a NaN.
      if (!(d < 0.9 * psm)) {
        continue;
      }
      const double a = parameters->get_max_power() * parameters->get_h_dash_power_rate(t) *
                       parameters->get_h_effort_max(t);
      const double e = utility->pp_dist(inertia, after.pos.value);
      // With a tolerance of 0.1 and a full dash of 0.6, the observed gain has to lie between 0.54
      // and 0.66.
      if (!(low * a <= e && e <= high * a)) {
        continue;
      }
      const _Pos dashed = {before.vel.value.x + a * std::cos(body), before.vel.value.y + a * std::sin(body)};
      v = utility->speed_value(dashed);
      if (!(v < 0.9 * psm)) {
        continue;
      }
    } else {
      // A tiny step says too little about the speed to be compared by ratio.
      if (!(d > 0.1 * psm)) {
        continue;
      }
      // A turn adds no speed, so the distance covered should equal the earlier speed.
      v = utility->speed_value(before.vel.value);
      if (!(low * v <= d && d <= high * v)) {
        continue;
      }
    }
    // Decay acts after the move: a speed of 0.5 with a decay of 0.4 should be seen as 0.2.
    v = v * parameters->get_h_player_decay(t);
    if (!(low * v <= w && w <= high * v)) {
      continue;
    }
    // Of the types that pass both tests, the one with the closest final speed wins; the strict
    // comparison keeps the earlier type on a tie.
    if (std::fabs(v - w) < best) {
      best = std::fabs(v - w);
      result = t;
    }
  }
  return result;
}
