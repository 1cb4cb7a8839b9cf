// The current play mode and the analysis of the referee's messages.
#pragma once

#include <mutex>

#include "frame/ZorvTypes.h"

class CZorvClassPointers;

// The announcements of the newest server time; a handful at most in a real match.
constexpr int PLAY_MODE_INFO_ARRAY_SIZE = 16;
struct _PlayModeInfoArray {
  int count;
  _PlayModeInfo items[PLAY_MODE_INFO_ARRAY_SIZE];
};

// The current play mode, and the analysis of the referee's messages that also
// follows goals, the start of each half and the penalty shoot-out. Written by the
// receive thread (start-up aside), read by the decision thread.
class CZorvPlayMode {
 public:
  explicit CZorvPlayMode(CZorvClassPointers* pClassPointers);
  virtual ~CZorvPlayMode();

  // The row of the play-mode table whose name equals the text exactly, else 59.
  _PlayMode get_play_mode(const char* name) const;
  // A referee message (the text after "referee" in a hear) at a server time. A
  // text that names no play mode (a card, "penalty_draw") changes nothing.
  void analyze_play_mode(const char* text, int time);
  _PlayModeInfo get_play_mode_info() const;
  // Replaces the current record without touching the announcements.
  void set_play_mode_info(_PlayModeInfo info);
  // A copy of the announcements made at the time of the newest one.
  _PlayModeInfoArray get_play_mode_info_array() const;

 private:
  CZorvClassPointers* m_pClassPointers;
  mutable std::mutex m_Mutex;
  _PlayModeInfo m_PlayModeInfo = {0, 2};
  _PlayModeInfoArray m_PlayModeInfoArray = {};
};
