// The world-model log: the record text of a cycle, and the locked copy of the current record it is made from.
#include "world_model/ZorvWorldModelLog.h"

#include <cstdarg>
#include <mutex>

#include "world_model/ZorvWorldModel.h"

namespace {

// Turns a world-model record into one line of blank-separated tokens and writes it to a file.
// make_record_text walks the record in a fixed order and hands its values to append helpers, which
// extend one string and end what they write with a blank. An unknown attribute shrinks to a single
// U, so the token count varies and a reader has to go token by token. copy_world_model takes its
// copy under the ring's lock, while the formatting and the writing take no lock and work on what
// they are handed.
constexpr int32_t UNKNOWN_VALUE = -32768;
constexpr double UNKNOWN_DOUBLE = -32768.0;
constexpr int UNKNOWN_GOAL_SIDE = 2;
constexpr int UNKNOWN_LINE = 4;

// printf onto the end of text, however long the result.
__attribute__((format(printf, 2, 3))) void append(std::string& text, const char* format, ...) {
  char small[128];
  va_list args;
  va_start(args, format);
  // The first vsnprintf uses up args, so the second pass for a long result needs a copy taken
  // beforehand.
  va_list again;
  va_copy(again, args);
  const int length = vsnprintf(small, sizeof(small), format, args);
  va_end(args);
  if (length >= 0 && length < static_cast<int>(sizeof(small))) {
    text.append(small, static_cast<size_t>(length));
  } else if (length > 0) {
    const size_t start = text.size();
    // vsnprintf also writes a terminating zero, so the string is one character too long during the
    // call and is then cut back: a result of 200 characters resizes to start + 201, then to start
    // + 200.
    text.resize(start + static_cast<size_t>(length) + 1);
    vsnprintf(text.data() + start, static_cast<size_t>(length) + 1, format, again);
    text.resize(start + static_cast<size_t>(length));
  }
  va_end(again);
}

void append_unknown(std::string& text) {
  text += "U ";
}

// A value without a time of its own.
void append_int(std::string& text, int32_t value) {
  if (value == UNKNOWN_VALUE) {
    append_unknown(text);
  } else {
    append(text, "%d ", value);
  }
}

void append_pair(std::string& text, int32_t time, int value) {
  if (time == UNKNOWN_TIME) {
    append_unknown(text);
  } else {
    append(text, "%d %d ", time, value);
  }
}

// For whole-number and enum values. Pairs of double and _Pos pick the overloads below; through
// this cast a double of 0.87 would be logged as 0.
template <class T>
void append_pair(std::string& text, const _Pair<T>& pair) {
  append_pair(text, pair.time, static_cast<int>(pair.value));
}

void append_pair(std::string& text, const _Pair<double>& pair) {
  if (pair.time == UNKNOWN_TIME) {
    append_unknown(text);
  } else {
    append(text, "%d %.2lf ", pair.time, pair.value);
  }
}

void append_pair(std::string& text, const _Pair<_Pos>& pair) {
  if (pair.time == UNKNOWN_TIME) {
    append_unknown(text);
  } else {
    append(text, "%d %.2lf %.2lf ", pair.time, pair.value.x, pair.value.y);
  }
}

// Catch and tackle: the time, then the value, which may itself be unknown.
void append_timer(std::string& text, const _Pair<int32_t>& pair) {
  if (pair.time == UNKNOWN_TIME) {
    append_unknown(text);
    return;
  }
  append(text, "%d ", pair.time);
  // A see that shows a tackle stores its time with an unknown value, which gives "5999 U " here.
  append_int(text, pair.value);
}

void append_arm(std::string& text, const _Pair<_ArmInfo>& arm) {
  if (arm.time == UNKNOWN_TIME) {
    append_unknown(text);
    return;
  }
  append(text, "%d ", arm.time);
  append_int(text, arm.value.movable);
  append_int(text, arm.value.expires);
  // The exact comparison works because the marker is assigned, not computed. A see of a pointing
  // player fills in only target[1], so that one is written even when the rest is U.
  if (arm.value.target[0] == UNKNOWN_DOUBLE) {
    append_unknown(text);
  } else {
    append(text, "%.2lf ", arm.value.target[0]);
  }
  append(text, "%.2lf ", arm.value.target[1]);
}

void append_focus(std::string& text, const _Pair<_FocusInfo>& focus) {
  if (focus.time == UNKNOWN_TIME) {
    append_unknown(text);
    return;
  }
  // The side is a text the record owns; it is ended whatever it holds.
  char side[sizeof(focus.value.side) + 1] = {};
  // Stops at the field's size as well as at a zero; the extra zeroed character in side then ends
  // the text for %s.
  for (size_t i = 0; i < sizeof(focus.value.side) && focus.value.side[i] != '\0'; i++) {
    side[i] = focus.value.side[i];
  }
  append(text, "%d %s %d ", focus.time, side, focus.value.unum);
}

void append_player(std::string& text, const _PlayerModel& player, bool teammate) {
  if (teammate) {
    append_int(text, player.last_update_time);
  }
  append_pair(text, player.view_cone);
  append_pair(text, player.visibility);
  append_pair(text, player.type);
  append_pair(text, player.pos);
  append_pair(text, player.vel);
  append_pair(text, player.body_angle);
  append_pair(text, player.head_angle);
  append_timer(text, player.catch_info);
  append_timer(text, player.tackle_info);
  append_arm(text, player.arm_info);
  append_focus(text, player.focus_info);
  append_pair(text, player.view_width);
  append_pair(text, player.view_quality);
  append_pair(text, player.stamina);
  append_pair(text, player.effort);
  append_pair(text, player.recovery);
  append_pair(text, player.collision);
}

// The see's landmarks of one kind whose id is known, after their section's letter.
void append_landmarks(std::string& text, const _SeeInfo& see, _SeeObjectKind kind, int unknown_id,
                      const char* letter) {
  // Keeps the loop inside objects: a negative count reads nothing, one above SEE_OBJECTS reads
  // just the array.
  const int count = see.count < 0 ? 0 : see.count > SEE_OBJECTS ? SEE_OBJECTS : see.count;
  bool first = true;
  for (int i = 0; i < count; i++) {
    const _SeeObject& o = see.objects[i];
    if (o.kind != kind || o.id == unknown_id) {
      continue;
    }
    // The letter waits for the first landmark that passes the filter, so a section without one
    // leaves no trace.
    if (first) {
      append(text, "%s ", letter);
      first = false;
    }
    if (kind == SEE_LINE) {
      append(text, "%d %.1lf ", o.id, o.dist);
    } else {
      append(text, "%d %.1lf %.0lf ", o.id, o.dist, o.dir);
    }
  }
}

}  // namespace

std::string CZorvWorldModelLog::make_record_text(const _WorldModel& wm, const _SeeInfo* see,
                                                 _ViewWidth view_width_with_see) {
  std::string text;
  text.reserve(8192);
  append_int(text, wm.time);
  append_int(text, wm.cycle);
  append_pair(text, wm.play_mode_info.time, wm.play_mode_info.play_mode);
  append_pair(text, wm.score_info.our_time, wm.score_info.our_score);
  append_pair(text, wm.score_info.opp_time, wm.score_info.opp_score);
  append_pair(text, wm.ball_view_cone);
  append_pair(text, wm.ball_visibility);
  append_pair(text, wm.ball_pos);
  append_pair(text, wm.ball_vel);
  // No number is written with a player: the place in the array, unum - 1, is the only thing that
  // identifies him.
  for (const _PlayerModel& player : wm.tmates) {
    append_player(text, player, true);
  }
  for (const _PlayerModel& player : wm.opps) {
    append_player(text, player, false);
  }
  if (see != nullptr) {
    append(text, "%d ", view_width_with_see);
    append_landmarks(text, *see, SEE_FLAG, SEE_NO_FLAG, "F");
    append_landmarks(text, *see, SEE_GOAL, UNKNOWN_GOAL_SIDE, "G");
    append_landmarks(text, *see, SEE_LINE, UNKNOWN_LINE, "L");
  }
  if (!text.empty()) {
    text.pop_back();
  }
  return text;
}

bool CZorvWorldModelLog::write_record(FILE* file, const std::string& text) {
  if (file == nullptr) {
    return false;
  }
  const bool written = fprintf(file, "(wm %s)\n\n", text.c_str()) >= 0;
  // The flush comes first in the condition so that it runs even after a failed print, and it can
  // report an error that buffering hid from fprintf.
  return fflush(file) == 0 && written;
}

void CZorvWorldModel::copy_world_model(_WorldModel* out) const {
  // Held over both the index and the copy, so the two belong together.
  std::lock_guard<std::mutex> lock(m_RingMutex);
  *out = m_Ring[m_iCurrentIndex];
}
