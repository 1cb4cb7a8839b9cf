// The offside lines: the opponents' line, ours, and the next line of our players above ours.
#include "decision/positions/ZorvCalculatePositions.h"

#include "frame/ZorvClassPointers.h"
#include "world_model/ZorvCache.h"
#include "world_model/ZorvWorldModel.h"

namespace {

// A stale object is lost and was last seen more than 10 cycles before the model's time.
bool counted(const _Pair<_Visibility>& visibility, int now) {
  // The age limit is exclusive. At cycle 100 a lost object last seen at 90 still counts and one
  // last seen at 89 does not. An object that is not lost counts at any age.
  return !(visibility.value == VISIBILITY_LOST && visibility.time < now - 10);
}

}  // namespace

// Finds the opponent with the second largest x in one pass and returns his index in opps, or -1
// when fewer than two count. With x values 40, 45, 42 the second place goes from none to 40 and
// then to 42.
int CZorvCalculatePositions::opp_offside_line_holder(const _WorldModel* wm) {
  // Below -57.5 (beyond the pitch's margin) nobody counts, and neither does a
  // record at no finite place.
  int second = -1;
  int largest = -1;
  double second_x = -57.5;
  double largest_x = -57.5;
  for (int k = 0; k < 11; k++) {
    const _PlayerModel& o = wm->opps[k];
    const double x = o.pos.value.x;
    // The negated comparison also skips a NaN x, which a plain x <= second_x test would let
    // through. On equal x the lower index keeps the second place.
    if (!counted(o.visibility, wm->time) || !(x > second_x)) {
      continue;
    }
    if (x > largest_x) {
      // The old leader drops to second place before he is overwritten; in the other order his
      // index and x would be lost.
      second = largest;
      second_x = largest_x;
      largest = k;
      largest_x = x;
    } else {
      second = k;
      second_x = x;
    }
  }
  return second;
}

double CZorvCalculatePositions::calc_opp_offside_line(_Side side) {
  const _WorldModel* wm = m_pClassPointers->GetWorldModelPointer()->get_world_model();
  const CZorvCache* cache = m_pClassPointers->GetCachePointer();
  bool our_set_piece = cache->get_our_kick_in() || cache->get_our_goal_kick() || cache->get_our_corner_kick();
  bool opp_set_piece = cache->get_opp_kick_in() || cache->get_opp_goal_kick() || cache->get_opp_corner_kick();
  bool ball = counted(wm->ball_visibility, wm->time);
  if (side == SIDE_RIGHT) {
    // No line applies at our own set piece, so it moves out to the end of the pitch.
    if (our_set_piece) {
      return CZorvStatics::PITCH_HALF_LENGTH;
    }
    const int holder = opp_offside_line_holder(wm);
    // Without a holder the start value is so low that the ball decides alone, or the halfway line
    // if the ball is not beyond it.
    double second = holder >= 0 ? wm->opps[holder].pos.value.x : -57.5;
    if (ball && wm->ball_pos.value.x > second) {
      second = wm->ball_pos.value.x;
    }
    // The line never falls into our half: a second opponent at 30 with the ball at 35 gives 35,
    // while both below 0 give 0.
    return second > 0.0 ? second : 0.0;
  }
  if (opp_set_piece) {
    return -CZorvStatics::PITCH_HALF_LENGTH;
  }
  // On this side a single opponent sets the line, the one with the smallest x, unless the ball
  // lies lower still. The result is capped at 0.
  double smallest = 57.5;
  for (const _PlayerModel& o : wm->opps) {
    if (counted(o.visibility, wm->time) && o.pos.value.x < smallest) {
      smallest = o.pos.value.x;
    }
  }
  if (ball && wm->ball_pos.value.x < smallest) {
    smallest = wm->ball_pos.value.x;
  }
  return smallest < 0.0 ? smallest : 0.0;
}

// Mirrors calc_opp_offside_line for our players: the second smallest x on the left, the largest x
// on the right, each compared with the ball and held to its own half.
double CZorvCalculatePositions::calc_our_offside_line(_Side side) {
  const _WorldModel* wm = m_pClassPointers->GetWorldModelPointer()->get_world_model();
  const CZorvCache* cache = m_pClassPointers->GetCachePointer();
  bool our_set_piece = cache->get_our_kick_in() || cache->get_our_goal_kick() || cache->get_our_corner_kick();
  bool opp_set_piece = cache->get_opp_kick_in() || cache->get_opp_goal_kick() || cache->get_opp_corner_kick();
  bool ball = counted(wm->ball_visibility, wm->time);
  if (side == SIDE_LEFT) {
    if (opp_set_piece) {
      return -CZorvStatics::PITCH_HALF_LENGTH;
    }
    double second = 57.5;
    double smallest = 57.5;
    for (const _PlayerModel& m : wm->tmates) {
      double x = m.pos.value.x;
      if (!counted(m.visibility, wm->time) || !(x < second)) {
        continue;
      }
      if (x < smallest) {
        // With x values -50, -30, -40 the smallest stays -50 and second goes from -30 to -40,
        // which is the line. With fewer than two counted players second stays 57.5, so only a ball
        // below 0 keeps the result from being 0.
        second = smallest;
        smallest = x;
      } else {
        second = x;
      }
    }
    if (ball && wm->ball_pos.value.x < second) {
      second = wm->ball_pos.value.x;
    }
    return second < 0.0 ? second : 0.0;
  }
  if (our_set_piece) {
    return CZorvStatics::PITCH_HALF_LENGTH;
  }
  double largest = -57.5;
  for (const _PlayerModel& m : wm->tmates) {
    if (counted(m.visibility, wm->time) && m.pos.value.x > largest) {
      largest = m.pos.value.x;
    }
  }
  if (ball && wm->ball_pos.value.x > largest) {
    largest = wm->ball_pos.value.x;
  }
  return largest > 0.0 ? largest : 0.0;
}

// Looks for the lowest x above the given line among our counted players and the ball, capped at
// the halfway line.
double CZorvCalculatePositions::calc_our_next_offside_line(double line) {
  const _WorldModel* wm = m_pClassPointers->GetWorldModelPointer()->get_world_model();
  const CZorvCache* cache = m_pClassPointers->GetCachePointer();
  if (cache->get_opp_kick_in() || cache->get_opp_goal_kick() || cache->get_opp_corner_kick()) {
    return -CZorvStatics::PITCH_HALF_LENGTH;
  }
  double next = 57.5;
  bool on_line = false;
  for (const _PlayerModel& m : wm->tmates) {
    if (!counted(m.visibility, wm->time)) {
      continue;
    }
    double x = m.pos.value.x;
    // The exact comparison finds a player only if line holds the very value of his x. The first
    // one there is taken as the holder; a second one makes the next line equal to line itself.
    // Line -40 with players at -40, -40 and -30 gives -40, in whatever order they come.
    if (x == line) {
      if (on_line && x < next) {
        next = x;
      }
      on_line = true;
    }
    if (line < x && x < next) {
      next = x;
    }
  }
  if (counted(wm->ball_visibility, wm->time)) {
    double x = wm->ball_pos.value.x;
    // The ball is tested after the loop, when on_line is final. Level with the line it counts as
    // next only if a player stands there too; otherwise the ball itself is taken as the holder.
    if (x == line && on_line && x < next) {
      next = x;
    }
    if (line < x && x < next) {
      next = x;
    }
  }
  return next < 0.0 ? next : 0.0;
}
