// The coach's play mode, followed from the referee's hear messages.
#pragma once

#include <atomic>

#include "frame/ZorvTypes.h"

class CZorvClassPointers;

// The coach's play mode: the current mode and the modes announced at the newest
// announcement's time, followed from the referee's hear messages. Written on the
// receive thread; read by it when it builds a world model. The cycle thread reads
// the current mode alone, through get_current_play_mode.
class CZorvPlayMode {
 public:
  static constexpr int MAX_ANNOUNCEMENTS = 32;  // kept per server time

  explicit CZorvPlayMode(CZorvClassPointers* pClassPointers);
  virtual ~CZorvPlayMode();

  // The mode named by the text, 59 when none.
  _PlayMode get_play_mode(const char* name) const;

  // A referee message at the given time: the play mode it names; a goal text
  // ("goal_l_2") also sets the scorer's score in the score store. A text that
  // names no play mode (a card, a goal text whose score is not a plain number)
  // changes nothing.
  void analyze_play_mode(const char* text, int time);

  _PlayModeInfo get_play_mode_info() const { return m_PlayModeInfo; }
  void set_play_mode_info(_PlayModeInfo info) {
    m_PlayModeInfo = info;
    m_nCurrentPlayMode.store(info.play_mode);
  }
  // The current mode, for any thread: the cycle thread checks it before a command
  // that the server takes only in some modes, since the mode of its world model is
  // the one of the global view it was woken for.
  _PlayMode get_current_play_mode() const { return m_nCurrentPlayMode.load(); }
  int get_play_mode_info_count() const { return m_nAnnouncements; }
  const _PlayModeInfo* get_play_mode_info_array() const { return m_Announcements; }

 private:
  CZorvClassPointers* m_pClassPointers;
  _PlayModeInfo m_PlayModeInfo;
  std::atomic<_PlayMode> m_nCurrentPlayMode;
  _PlayModeInfo m_Announcements[MAX_ANNOUNCEMENTS];
  int m_nAnnouncements;
};
