#include "world_model/ZorvInfo.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "frame/ZorvClassPointers.h"
#include "frame/ZorvSignal.h"
#include "frame/ZorvStatics.h"
#include "server/ZorvParameters.h"
#include "server/ZorvScoreInfo.h"
#include "server/ZorvSensorInfo.h"
#include "world_model/ZorvCache.h"
#include "world_model/ZorvWorldModel.h"

namespace {

// snprintf whose cut output is intended: the text is bounded by size and ended.
__attribute__((format(printf, 3, 4))) void format_text(char* buffer, int size, const char* format, ...) {
  va_list args;
  va_start(args, format);
  vsnprintf(buffer, size, format, args);
  va_end(args);
}

// Copies at most size - 1 characters of text and always ends the buffer.
void copy_text(char* buffer, int size, const char* text) {
  format_text(buffer, size, "%s", text != nullptr ? text : "");
}

// Base and extension in a buffer of PATH_SIZE. A path that does not fit is left
// empty: cut, it would name another file.
void copy_log_path(char* buffer, const char* base, const char* extension) {
  const int length = snprintf(buffer, CZorvInfo::PATH_SIZE, "%s%s", base != nullptr ? base : "", extension);
  if (length < 0 || length >= CZorvInfo::PATH_SIZE) {
    buffer[0] = '\0';
  }
}

// A team name as it may enter a file name: letters, digits, '_' and '-' are
// kept, any other character (a '/', a '.', a blank from the network) becomes
// '_'.
void copy_file_name_text(char* buffer, int size, const char* text) {
  int n = 0;
  for (; text != nullptr && text[n] != '\0' && n < size - 1; n++) {
    const char c = text[n];
    const bool kept =
        (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    buffer[n] = kept ? c : '_';
  }
  buffer[n] = '\0';
}

}  // namespace

CZorvInfo::CZorvInfo(CZorvClassPointers* pClassPointers) : m_pClassPointers(pClassPointers) {
  init_info();
}

CZorvInfo::~CZorvInfo() = default;

void CZorvInfo::init_info() {
  m_bPenaltyPlayMode = false;
  m_iMatchState = 0;
  m_iUnum = UNKNOWN_VALUE;
  m_iDefenceVerdictsInARow = 0;
  m_iAttackVerdictsInARow = 0;
  m_dEffort = 1.0;
  m_dRecovery = 1.0;
  m_dStamina = 4000.0;
  m_dBodyAngle = 0.0;
  m_dHeadAngle = 0.0;
  m_dBallSpeedValue = 0.0;
  m_dBallSpeedDir = 0.0;
  m_dSpeedValue = 0.0;
  m_dSpeedDir = 0.0;
  m_iOldSayCounter = 0;
  m_CollisionType = 0;
  std::lock_guard<std::mutex> lock(m_RecordMutex);
  m_BallPos = {0.0, 0.0};
  m_BallSpeed = {0.0, 0.0};
  m_Pos = CZorvStatics::UNKNOWN_POSITION;
  m_Speed = {0.0, 0.0};
  m_CommandsCounter.attention_to = 0;
  m_CommandsCounter.catch_ = 0;
  m_CommandsCounter.change_view = 0;
  m_CommandsCounter.dash = 0;
  m_CommandsCounter.kick = 0;
  m_CommandsCounter.move = 0;
  m_CommandsCounter.point_to = 0;
  m_CommandsCounter.say = 0;
  m_CommandsCounter.tackle = 0;
  m_CommandsCounter.turn = 0;
  m_CommandsCounter.turn_neck = 0;
  m_CatchInfo = 0;
  m_TackleInfo = 0;
  m_ArmInfo = {0, 0, {0.0, 0.0}};
  m_FocusInfo = {};
  m_ViewWidth = 1;
  m_ViewWidthWithSeeInfo = 1;
  m_ViewQuality = 1;
  m_BallViewCone = 2;
  m_BallVisibility = 5;
  m_PlayerViewCone = 0;
  m_PlayerVisibility = 1;
  m_PlayerType = PLAYER_TYPE_UNKNOWN;
}

void CZorvInfo::init_player_state() {
  m_dStamina = 4000.0;
  m_dEffort = 1.0;
  m_dRecovery = 1.0;
}

void CZorvInfo::inc_match_state() {
  m_iMatchState = (m_iMatchState.load() + 1) % 2;
}

void CZorvInfo::set_server_ip(const char* ip) {
  copy_text(m_strServerIP, SERVER_IP_SIZE, ip);
}

void CZorvInfo::set_our_team_name(const char* name) {
  copy_text(m_strOurTeamName, TEAM_NAME_SIZE, name);
}

void CZorvInfo::set_our_team_name_with_quotes(const char* name) {
  format_text(m_strOurTeamNameWithQuotes, sizeof(m_strOurTeamNameWithQuotes), "\"%.*s\"", TEAM_NAME_SIZE - 1,
              name != nullptr ? name : "");
}

void CZorvInfo::set_opp_team_name(const char* name) {
  copy_text(m_strOppTeamName, TEAM_NAME_SIZE, name);
}

void CZorvInfo::set_zorv_soccer_path(const char* path) {
  copy_text(m_strZorvSoccerPath, PATH_SIZE, path);
}

void CZorvInfo::set_team_strategy_path(const char* path) {
  copy_text(m_strTeamStrategyPath, PATH_SIZE, path);
}

void CZorvInfo::set_team_score_message_path(const char* path) {
  copy_text(m_strTeamScoreMessagePath, PATH_SIZE, path);
}

void CZorvInfo::set_server_param_path(const char* path) {
  copy_text(m_strServerParamPath, PATH_SIZE, path);
}

void CZorvInfo::set_player_param_path(const char* path) {
  copy_text(m_strPlayerParamPath, PATH_SIZE, path);
}

void CZorvInfo::set_player_type_path(const char* path) {
  copy_text(m_strPlayerTypePath, PATH_SIZE, path);
}

void CZorvInfo::set_log_directory_path(const char* path) {
  copy_text(m_strLogDirectoryPath, PATH_SIZE, path);
}

void CZorvInfo::set_game_log_file_path(const char* base) {
  copy_log_path(m_strGameLogFilePath, base, ".gml");
}

void CZorvInfo::set_kick_ball_log_file_path(const char* base) {
  copy_log_path(m_strKickBallLogFilePath, base, ".kbl");
}

void CZorvInfo::set_world_model_log_file_path(const char* base) {
  copy_log_path(m_strWorldModelLogFilePath, base, ".wml");
}

void CZorvInfo::set_focus_info(const _FocusInfo& info) {
  std::lock_guard<std::mutex> lock(m_RecordMutex);
  copy_text(m_FocusInfo.side, sizeof(m_FocusInfo.side), info.side);
  m_FocusInfo.unum = info.unum;
}

char* CZorvInfo::get_current_time() {
  const time_t now = time(nullptr);
  tm local = {};
  localtime_r(&now, &local);
  format_current_time(local, m_strCurrentTime);
  return m_strCurrentTime;
}

void CZorvInfo::format_current_time(const struct tm& local, char* buffer) {
  const int month = local.tm_mon + 1;
  format_text(buffer, CURRENT_TIME_SIZE, "%d%s%d%s%d%s%d%s%d", local.tm_year + 1900, month < 10 ? "0" : "",
              month, local.tm_mday < 10 ? "0" : "", local.tm_mday, local.tm_hour < 10 ? "0" : "",
              local.tm_hour, local.tm_min < 10 ? "0" : "", local.tm_min);
}

char* CZorvInfo::get_log_file_path_model() {
  _ScoreInfo score = {0, 0, 0, 0};
  CZorvScoreInfo* pScoreInfo =
      m_pClassPointers != nullptr ? m_pClassPointers->GetScoreInfoPointer() : nullptr;
  if (pScoreInfo != nullptr) {
    score = pScoreInfo->get_score_info();
  }
  const bool left = m_InitSide == 0;
  // The opponents' name comes from the network.
  char our_name[TEAM_NAME_SIZE];
  char opp_name[TEAM_NAME_SIZE];
  copy_file_name_text(our_name, TEAM_NAME_SIZE, m_strOurTeamName);
  copy_file_name_text(opp_name, TEAM_NAME_SIZE, m_strOppTeamName);
  const char* left_name = left ? our_name : opp_name;
  const char* right_name = left ? opp_name : our_name;
  const int left_score = left ? score.our_score : score.opp_score;
  const int right_score = left ? score.opp_score : score.our_score;
  const char* time_text = get_current_time();
  format_text(m_strLogFilePathModel, PATH_SIZE, "%s%s-%s(%d)-vs-%s(%d)_%s%d", m_strLogDirectoryPath,
              time_text, left_name, left_score, right_name, right_score, left ? "l_" : "r_", m_iUnum.load());
  return m_strLogFilePathModel;
}

// ---- View-width choice ----

namespace {

// k = 1, 2, 3 for narrow, normal, wide; 0 for any other width.
int see_period_cycles(_ViewWidth width) {
  return width >= 0 && width <= 2 ? width + 1 : 0;
}

}  // namespace

double CZorvInfo::get_view_angle(_ViewWidth width) const {
  const int k = see_period_cycles(width);
  const CZorvParameters* pParameters = m_pClassPointers->GetParametersPointer();
  const int send = pParameters->get_send_step();
  if (k == 0 || send <= 0) {
    return UNKNOWN_VALUE;
  }
  return pParameters->get_visible_angle() * pParameters->get_simulation_step() / send * k;
}

double CZorvInfo::get_view_width_factor(_ViewWidth width) const {
  const int k = see_period_cycles(width);
  const CZorvParameters* pParameters = m_pClassPointers->GetParametersPointer();
  const int send = pParameters->get_send_step();
  if (k == 0 || send <= 0) {
    return 0.0;
  }
  return static_cast<double>(pParameters->get_simulation_step()) * k / send;
}

double CZorvInfo::get_view_quality_factor(_ViewQuality quality) const {
  return quality == VIEW_QUALITY_LOW ? 0.5 : quality == VIEW_QUALITY_HIGH ? 1.0 : 0.0;
}

int CZorvInfo::view_width_to_receive_see_info(int simulator_step, int receive_step, int secure_time,
                                              int see_time) {
  const int64_t deadline = static_cast<int64_t>(simulator_step) - receive_step - secure_time;
  for (int k = 3; k >= 1; --k) {
    if (deadline > static_cast<int64_t>(k) * simulator_step + see_time) {
      return k - 1;
    }
  }
  return 3;
}

int CZorvInfo::view_width_to_optimize_see_info(int simulator_step, int see_time,
                                               _ViewWidth sense_body_width) {
  const int64_t limit = static_cast<int64_t>(simulator_step) + 10;
  const int64_t sim = simulator_step;
  if (limit >= 3 * sim + see_time && sense_body_width <= 2) {
    return 3;
  }
  if (limit >= 2 * sim + see_time && sense_body_width <= 1) {
    return 2;
  }
  if (limit >= sim + see_time && sense_body_width <= 0) {
    return 1;
  }
  return sense_body_width;
}

int CZorvInfo::get_view_width_to_receive_see_info_this_cycle() {
  const CZorvParameters* pParameters = m_pClassPointers->GetParametersPointer();
  return view_width_to_receive_see_info(pParameters->get_simulation_step(), pParameters->get_receive_step(),
                                        CZorvStatics::SECURE_TIME.load(),
                                        m_pClassPointers->GetSignalPointer()->GetSeeTime());
}

int CZorvInfo::get_view_width_to_receive_see_info_next_cycle() {
  const CZorvParameters* pParameters = m_pClassPointers->GetParametersPointer();
  const int sim = pParameters->get_simulation_step();
  // The next see measured from the next cycle's sense_body.
  const int64_t see_time = static_cast<int64_t>(m_pClassPointers->GetSignalPointer()->GetSeeTime()) - sim;
  return view_width_to_receive_see_info(sim, pParameters->get_receive_step(),
                                        CZorvStatics::SECURE_TIME.load(),
                                        see_time < INT32_MIN ? INT32_MIN : static_cast<int>(see_time));
}

int CZorvInfo::get_view_width_to_optimize_see_info_this_cycle() {
  _SenseBodyInfo sense_body;
  m_pClassPointers->GetSensorInfoPointer()->copy_sensebody_info(&sense_body);
  return view_width_to_optimize_see_info(m_pClassPointers->GetParametersPointer()->get_simulation_step(),
                                         m_pClassPointers->GetSignalPointer()->GetSeeTime(),
                                         sense_body.view_width);
}

_ViewWidth CZorvInfo::next_cycle_view_width(const _NextViewWidthFacts& facts) {
  if (facts.now_or_later_our_kick && facts.ball_distance <= facts.visible_distance) {
    return VIEW_WIDTH_WIDE;
  }
  _ViewWidth width =
      facts.see_timing_width == VIEW_WIDTH_NO_CHOICE ? VIEW_WIDTH_NARROW : facts.see_timing_width;
  const bool keeps_see_timing = facts.goalie && !facts.now_or_later_our_kick;
  if (keeps_see_timing || !facts.recent) {
    return width;
  }
  const _ViewWidth c = width == VIEW_WIDTH_WIDE ? VIEW_WIDTH_WIDE : VIEW_WIDTH_NORMAL;
  if (facts.ball_distance >= 40.0) {
    width = VIEW_WIDTH_WIDE;
  } else if (facts.ball_distance >= 20.0) {
    width = c;
  } else if (facts.first_opp_cycles > 1 && facts.first_tmate_cycles > 1 && facts.ball_distance > 5.0) {
    width = c;
  }
  return width;
}

void CZorvInfo::select_view_width_for_next_cycle() {
  CZorvWorldModel* pWorldModel = m_pClassPointers->GetWorldModelPointer();
  CZorvCache* pCache = m_pClassPointers->GetCachePointer();
  const _WorldModel* wm = pWorldModel->get_world_model();
  _NextViewWidthFacts facts = {};
  facts.now_or_later_our_kick = pCache->get_now_or_later_our_kick();
  facts.visible_distance = m_pClassPointers->GetParametersPointer()->get_visible_distance();
  facts.first_opp_cycles = pCache->get_first_opp_to_keep_ball_cycles();
  facts.first_tmate_cycles = pCache->get_first_tmate_to_keep_ball_cycles();
  facts.see_timing_width = get_view_width_to_receive_see_info_next_cycle();
  const int unum = m_iUnum;
  if (unum >= 1 && unum <= 11) {
    const _PlayerModel& self = wm->tmates[unum - 1];
    const double dx = self.pos.value.x - wm->ball_pos.value.x;
    const double dy = self.pos.value.y - wm->ball_pos.value.y;
    facts.ball_distance = std::sqrt(dx * dx + dy * dy);
    facts.goalie = self.type.value == PLAYER_TYPE_GOALIE;
    facts.recent = self.visibility.time >= wm->time - 10 && wm->ball_visibility.time >= wm->time - 10;
  } else {
    // No uniform number yet: nothing to measure, keep the see-timing width.
    facts.ball_distance = NO_LIMIT_VALUE;
    facts.recent = false;
  }
  const _ViewWidth width = next_cycle_view_width(facts);
  if (width != get_view_width()) {
    set_view_width(width);
  }
}

// ---- end of view-width choice ----
