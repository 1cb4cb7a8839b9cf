#pragma once

#include "frame/ZorvTypes.h"

class CZorvClassPointers;

// The coach's play mode: the current mode and the modes announced at the newest
// announcement's time, followed from the referee's hear messages. Written on the
// receive thread; read by it when it builds a world model.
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
  void set_play_mode_info(_PlayModeInfo info) { m_PlayModeInfo = info; }
  int get_play_mode_info_count() const { return m_nAnnouncements; }
  const _PlayModeInfo* get_play_mode_info_array() const { return m_Announcements; }

 private:
  CZorvClassPointers* m_pClassPointers;
  _PlayModeInfo m_PlayModeInfo;
  _PlayModeInfo m_Announcements[MAX_ANNOUNCEMENTS];
  int m_nAnnouncements;
};
