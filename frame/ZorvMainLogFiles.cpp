// The player's log files: opening, the commands report, closing and renaming with the final score.
#include "frame/ZorvMain.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "frame/ZorvClassPointers.h"
#include "frame/ZorvLogger.h"
#include "server/ZorvCommandsList.h"
#include "server/ZorvSensorInfo.h"
#include "world_model/ZorvInfo.h"

namespace {

// One line of the commands report: its label, padded so that "Sended:" starts
// in column 25 and numbered by the kind's place among the 23 counters.
struct _ReportRow {
  const char* label;
  // A pointer to member lets one row pick the same counter out of both structures, ours and the
  // server's, so the two columns cannot drift apart.
  int _CommandsCounter::*count;
};

constexpr _ReportRow REPORT_ROWS[] = {
    {"01) Attention_To:       ", &_CommandsCounter::attention_to},
    {"03) Catch:              ", &_CommandsCounter::catch_},
    {"04) Change_View:        ", &_CommandsCounter::change_view},
    {"07) Dash:               ", &_CommandsCounter::dash},
    {"12) Kick:               ", &_CommandsCounter::kick},
    {"14) Move:               ", &_CommandsCounter::move},
    {"15) Point_To:           ", &_CommandsCounter::point_to},
    {"17) Say:                ", &_CommandsCounter::say},
    {"21) Tackle:             ", &_CommandsCounter::tackle},
    {"22) Turn:               ", &_CommandsCounter::turn},
    {"23) Turn_Neck:          ", &_CommandsCounter::turn_neck},
};
// The report is promised as eleven lines, so adding or dropping a row stops the build until this
// count is changed too.
static_assert(std::size(REPORT_ROWS) == 11);

// Opens one log at its stored path and marks it created.
bool create_log_file(const char* path, const char* mode, bool& created) {
  CZorvClassPointers* p = CZorvMain::m_pClassPointers;
  if (p == nullptr || path == nullptr || path[0] == '\0') {
    return false;
  }
  if (p->GetLoggerPointer()->OpenFile(path, mode) == -1) {
    return false;
  }
  // Set only after a successful open. RenameLogFiles goes by this flag because the logger no
  // longer exists when it runs.
  created = true;
  return true;
}

// Does nothing for a log that was never opened. The created flag stays set, since RenameLogFiles
// still needs it after the close.
void close_log_file(const char* path) {
  CZorvLogger* logger =
      CZorvMain::m_pClassPointers != nullptr ? CZorvMain::m_pClassPointers->GetLoggerPointer() : nullptr;
  if (logger != nullptr && logger->GetFileIndex(path) != -1) {
    logger->CloseFile(path);
  }
}

// The model and the extension in a buffer of size; false when they do not fit.
bool make_log_file_name(const char* model, const char* extension, char* name, int size) {
  // snprintf returns the length the whole name needs, without the NUL, so a length equal to size
  // already means a cut name: an 8-character name needs a size of 9.
  const int length = snprintf(name, size, "%s%s", model, extension);
  return length >= 0 && length < size;
}

}  // namespace

bool CZorvMain::CreateGameLogFile() {
  CZorvInfo* info = m_pClassPointers != nullptr ? m_pClassPointers->GetInfoPointer() : nullptr;
  return info != nullptr && create_log_file(info->get_game_log_file_path(), "w", m_bGameLogFileCreated);
}

bool CZorvMain::CreateKickBallLogFile() {
  CZorvInfo* info = m_pClassPointers != nullptr ? m_pClassPointers->GetInfoPointer() : nullptr;
  return info != nullptr &&
         create_log_file(info->get_kick_ball_log_file_path(), "w", m_bKickBallLogFileCreated);
}

bool CZorvMain::CreateWorldModelLogFile() {
  CZorvInfo* info = m_pClassPointers != nullptr ? m_pClassPointers->GetInfoPointer() : nullptr;
  return info != nullptr &&
         create_log_file(info->get_world_model_log_file_path(), "wb", m_bWorldModelLogFileCreated);
}

// The report must come before the close because it writes through the handle the logger holds for
// this path.
void CZorvMain::CloseGameLogFile() {
  CZorvClassPointers* p = m_pClassPointers;
  if (p == nullptr ||
      p->GetLoggerPointer()->GetFileIndex(p->GetInfoPointer()->get_game_log_file_path()) == -1) {
    return;
  }
  // The result is dropped on purpose of order: whether or not the report was written, the log is
  // closed next.
  CreateCommandsReport();
  close_log_file(p->GetInfoPointer()->get_game_log_file_path());
}

void CZorvMain::CloseKickBallLogFile() {
  if (m_pClassPointers != nullptr) {
    close_log_file(m_pClassPointers->GetInfoPointer()->get_kick_ball_log_file_path());
  }
}

void CZorvMain::CloseWorldModelLogFile() {
  if (m_pClassPointers != nullptr) {
    close_log_file(m_pClassPointers->GetInfoPointer()->get_world_model_log_file_path());
  }
}

bool CZorvMain::CreateCommandsReport() {
  CZorvClassPointers* p = m_pClassPointers;
  if (p == nullptr) {
    return false;
  }
  // The handle stays the logger's: the report writes to it and flushes it but does not close it.
  FILE* file = p->GetLoggerPointer()->GetFileHandler(p->GetInfoPointer()->get_game_log_file_path());
  if (file == nullptr) {
    return false;
  }
  _SenseBodyInfo sense_body;
  // The server's side of the comparison is the counts in the stored sense_body, taken into a local
  // structure. A command those counts do not include shows up as lost.
  p->GetSensorInfoPointer()->copy_sensebody_info(&sense_body);
  return write_commands_report(file, p->GetCommandsListPointer()->GetCommandsCounter(), sense_body.counts);
}

bool CZorvMain::write_commands_report(FILE* file, const _CommandsCounter& ours,
                                      const _CommandsCounter& theirs) {
  if (file == nullptr) {
    return false;
  }
  bool written = fprintf(file, "\nCOMMANDS REPORT\n---------------\n\n") >= 0;
  for (const _ReportRow& row : REPORT_ROWS) {
    // Widened to 64 bits so that the difference of two int counters cannot overflow. With 200 sent
    // and 195 executed, lost is 5 and the share 2.50 percent; with more executed than sent, both
    // come out negative.
    const int64_t sent = ours.*row.count;
    const int64_t executed = theirs.*row.count;
    const int64_t lost = sent - executed;
    // A kind that was never sent gets 0.00 instead of a division by zero.
    const double miss_percent =
        sent == 0 ? 0.0 : static_cast<double>(lost) * 100.0 / static_cast<double>(sent);
    // The call stands left of "&& written", so every row is still attempted after one has failed,
    // while a single failure keeps the result false.
    written = fprintf(file,
                      "%sSended: %5" PRId64 "   Executed: %5" PRId64 "   Losted: %5" PRId64
                      "   Miss Percent: %.2lf%%\n",
                      row.label, sent, executed, lost, miss_percent) >= 0 &&
              written;
  }
  // Output is buffered, so a write error may appear only at the flush. Flushing first also makes
  // it happen when an earlier row failed.
  return fflush(file) == 0 && written;
}

// Reads both the old paths and the new name from the info object, so it has to run while that
// object is still registered, and after the files are closed.
void CZorvMain::RenameLogFiles() {
  CZorvInfo* info = m_pClassPointers != nullptr ? m_pClassPointers->GetInfoPointer() : nullptr;
  if (info == nullptr) {
    return;
  }
  struct _Log {
    // A pointer rather than a copy, so that the loop can clear the real flag.
    bool* created;
    const char* path;
    const char* extension;
  };
  const _Log logs[] = {
      {&m_bGameLogFileCreated, info->get_game_log_file_path(), ".gml"},
      {&m_bKickBallLogFileCreated, info->get_kick_ball_log_file_path(), ".kbl"},
      {&m_bWorldModelLogFileCreated, info->get_world_model_log_file_path(), ".wml"},
  };
  for (const _Log& log : logs) {
    if (!*log.created) {
      continue;
    }
    *log.created = false;
    char name[CZorvInfo::PATH_SIZE];
    const char* model = info->get_log_file_path_model();
    // A name equal to the present path needs no rename. Here and on a name that does not fit, the
    // flag is already cleared, so a second call does not try this log again.
    if (!make_log_file_name(model, log.extension, name, sizeof(name)) || strcmp(name, log.path) == 0) {
      continue;
    }
    if (rename(log.path, name) != 0) {
      printf("Error rename file %s\n", log.path);
      fflush(stdout);
    }
  }
}
