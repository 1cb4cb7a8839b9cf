// The agent information store: settings, team names, paths, log-file names, own state.
#include "world_model/ZorvInfo.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "frame/ZorvClassPointers.h"
#include "frame/ZorvStatics.h"
#include "server/ZorvScoreInfo.h"

namespace {

// snprintf whose cut output is intended: the text is bounded by size and ended.
__attribute__((format(printf, 3, 4))) void format_text(char* buffer, int size, const char* format, ...) {
  va_list args;
  va_start(args, format);
  // The size must be at least 1: with 0 nothing is written, not even the ending NUL.
  vsnprintf(buffer, size, format, args);
  va_end(args);
}

// Copies at most size - 1 characters of text and always ends the buffer.
void copy_text(char* buffer, int size, const char* text) {
  // The text goes through "%s", so a percent sign in a name or path is copied and not read as a
  // format.
  format_text(buffer, size, "%s", text != nullptr ? text : "");
}

// Base and extension in a buffer of PATH_SIZE. A path that does not fit is left
// empty: cut, it would name another file.
void copy_log_path(char* buffer, const char* base, const char* extension) {
  // snprintf returns the length of the whole text without its NUL, even when it had to cut. A base
  // of 252 characters plus ".gml" gives 256 and fits; one of 253 gives 257 and is refused.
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
  // Stopping at size - 1 leaves room for the NUL. The text "A.B/C" becomes "A_B_C", and a null
  // text becomes the empty one.
  for (; text != nullptr && text[n] != '\0' && n < size - 1; n++) {
    const char c = text[n];
    // The plain ranges do not depend on the locale, and each byte of a multi-byte letter becomes
    // its own '_'.
    const bool kept =
        (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    buffer[n] = kept ? c : '_';
  }
  buffer[n] = '\0';
}

}  // namespace

// The position, speed, arm and focus records have no initial value in the class, so init_info must
// run before they are read.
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
  // The records from here on are shared under this lock, while the atomic values above need none.
  // The mutex is not recursive: the members are assigned directly because set_pos or another
  // setter that uses write would lock it again and hang.
  std::lock_guard<std::mutex> lock(m_RecordMutex);
  m_BallPos = {0.0, 0.0};
  m_BallSpeed = {0.0, 0.0};
  // Unlike the ball's position, which starts at the centre, the own one starts with a marker that
  // readers can tell from a real place.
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

// Only the three stamina values are refreshed; position, counters and uniform number keep what
// they hold.
void CZorvInfo::init_player_state() {
  m_dStamina = 4000.0;
  m_dEffort = 1.0;
  m_dRecovery = 1.0;
}

void CZorvInfo::inc_match_state() {
  // The load and the store are two separate steps, so two threads calling this at once could lose
  // a flip.
  m_iMatchState = (m_iMatchState.load() + 1) % 2;
}

void CZorvInfo::set_server_ip(const char* ip) {
  copy_text(m_strServerIP, SERVER_IP_SIZE, ip);
}

void CZorvInfo::set_our_team_name(const char* name) {
  copy_text(m_strOurTeamName, TEAM_NAME_SIZE, name);
}

void CZorvInfo::set_our_team_name_with_quotes(const char* name) {
  // The precision cuts the name inside the quotes, so the closing quote is kept for a long name
  // too: 1 + 16 + 1 characters and the NUL fill the 19 bytes exactly.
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
  // get_log_file_path_model puts the time directly behind this text, so a directory has to be
  // given with its final '/', as in "/tmp/".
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
  // The side is a text that must be cut and ended, so the fields are set one by one under a single
  // lock, which keeps side and number together.
  std::lock_guard<std::mutex> lock(m_RecordMutex);
  copy_text(m_FocusInfo.side, sizeof(m_FocusInfo.side), info.side);
  m_FocusInfo.unum = info.unum;
}

char* CZorvInfo::get_current_time() {
  const time_t now = time(nullptr);
  tm local = {};
  // localtime_r fills the caller's own tm, where localtime would use storage shared by the whole
  // process.
  localtime_r(&now, &local);
  format_current_time(local, m_strCurrentTime);
  return m_strCurrentTime;
}

void CZorvInfo::format_current_time(const struct tm& local, char* buffer) {
  // tm_mon counts from 0 and tm_year from 1900. For 5 March 2009, 14:07, they are 2 and 109; each
  // part below 10 gets a "0" in front, which gives 200903051407.
  const int month = local.tm_mon + 1;
  format_text(buffer, CURRENT_TIME_SIZE, "%d%s%d%s%d%s%d%s%d", local.tm_year + 1900, month < 10 ? "0" : "",
              month, local.tm_mday < 10 ? "0" : "", local.tm_mday, local.tm_hour < 10 ? "0" : "",
              local.tm_hour, local.tm_min < 10 ? "0" : "", local.tm_min);
}

char* CZorvInfo::get_log_file_path_model() {
  // The local copy keeps both scores from the same reading.
  const _ScoreInfo score = m_pClassPointers->GetScoreInfoPointer()->get_score_info();
  // Side 0 is the left one. This one flag swaps names and scores alike, so each score stays with
  // its team: if we are Alpha, lead 1 to 0 and started on the right, the text reads
  // Beta(0)-vs-Alpha(1) and ends in "_r_" and our number.
  const bool left = m_InitSide == 0;
  // The opponents' name comes from the network.
  char our_name[TEAM_NAME_SIZE];
  char opp_name[TEAM_NAME_SIZE];
  // The names are cleaned in local copies, so the stored ones keep their original characters. A
  // '/' left in a name would be taken as a directory boundary in the path.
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
