// Which entry of the world model a player seen without number or team belongs to.

#include "world_model/ZorvWorldModel.h"

#include <algorithm>
#include <cmath>

#include "frame/ZorvClassPointers.h"
#include "frame/ZorvCyclesInfo.h"
#include "frame/ZorvStatics.h"
#include "frame/ZorvUtility.h"
#include "server/ZorvParameters.h"
#include "world_model/ZorvInfo.h"

namespace {

// Numbers of one side, by what its last known position allows.
struct _Candidates {
  int unseen[11];
  int n_unseen = 0;
  int reachable[11];
  int n_reachable = 0;
  int unreachable[11];
  int n_unreachable = 0;
};

// How far a record at e lies outside the places the see's rounding leaves for a
// sighting at s, seen from o: its distance is quantised in the logarithm by qstep
// and to 0.1 m (some 5 % of it along the line of sight), its direction to the
// degree (half a degree across it), and the own position is good to some 0.2 m.
// At most the rounding's length along the line of sight: it orders the records
// about a sighting, while against the fixed prices of a record never seen or out
// of reach a record far away still costs about its distance.
double beyond_see_rounding(_Pos o, _Pos s, _Pos e, double qstep) {
  constexpr double OWN_POSITION = 0.2;
  constexpr double HALF_DEGREE_ACROSS = 0.0087;
  const double dist = CZorvUtility::pp_dist(o, s);
  if (!(dist > 1e-6)) {
    return 0.0;  // no line of sight to read the rounding along
  }
  const _Pos u = {(s.x - o.x) / dist, (s.y - o.y) / dist};
  const _Pos v = {e.x - s.x, e.y - s.y};
  const double along_half = dist * (std::exp(qstep / 2.0) - 1.0) + 0.05;
  const double along = std::fabs(v.x * u.x + v.y * u.y) - along_half;
  const double across = std::fabs(v.y * u.x - v.x * u.y) - dist * HALF_DEGREE_ACROSS;
  const double beyond = std::hypot(std::max(0.0, along - OWN_POSITION), std::max(0.0, across - OWN_POSITION));
  return std::min(beyond, along_half + OWN_POSITION);
}

}  // namespace

bool CZorvWorldModel::identify_player(_Pos pos, _WhichTeam team, _WorldModel* wm, _Range* ours, _Range* opps,
                                      bool* taken_ours, bool* taken_opps, _WhichTeam* out_team,
                                      int* out_unum) {
  *out_team = 2;
  *out_unum = UNKNOWN_VALUE;
  if (wm == nullptr || ours == nullptr || opps == nullptr || taken_ours == nullptr || taken_opps == nullptr) {
    return false;
  }
  const CZorvCyclesInfo* cycles = m_pClassPointers->GetCyclesInfoPointer();
  const CZorvInfo* info = m_pClassPointers->GetInfoPointer();
  const int unum = info->get_unum();
  const _Pos observer = unum >= 1 && unum <= 11 ? wm->tmates[unum - 1].pos.value : pos;

  auto build = [&](const _PlayerModel* players, const _Range* range, const bool* taken, _Candidates* c) {
    // The parser's range, kept within the numbers that exist.
    int lo = range->min < 1 ? 1 : range->min;
    int hi = range->max > 11 ? 11 : range->max;
    for (int k = lo; k <= hi; k++) {
      if (taken[k - 1]) {
        continue;
      }
      const _PlayerModel& e = players[k - 1];
      if (e.visibility.time == UNKNOWN_TIME) {
        c->unseen[c->n_unseen++] = k;
        continue;
      }
      int since = cycles->get_cycles_between(e.visibility.time, wm->time);
      int steps = info->get_minimal_steps_made_by_player_between_two_pos(observer, e.pos.value, pos);
      if (since < steps) {
        c->unreachable[c->n_unreachable++] = k;
      } else {
        c->reachable[c->n_reachable++] = k;
      }
    }
  };

  double best = CZorvStatics::PITCH_DIST_MAX_WITH_MARK;
  auto nearest = [&](const _PlayerModel* players, const int* list, int n, bool skip_goalie, _WhichTeam side) {
    for (int j = 0; j < n; j++) {
      const _PlayerModel& e = players[list[j] - 1];
      if (skip_goalie && e.type.value == PLAYER_TYPE_GOALIE) {
        continue;
      }
      double d = CZorvUtility::pp_dist(e.pos.value, pos);
      if (d < best) {
        best = d;
        *out_team = side;
        *out_unum = list[j];
      }
    }
  };

  _Candidates our_list;
  _Candidates opp_list;
  if (team == 0 || team == 1) {
    const _PlayerModel* players = team == 0 ? wm->tmates : wm->opps;
    _Candidates& c = team == 0 ? our_list : opp_list;
    build(players, team == 0 ? ours : opps, team == 0 ? taken_ours : taken_opps, &c);
    *out_team = team;
    nearest(players, c.reachable, c.n_reachable, false, team);
    if (best == CZorvStatics::PITCH_DIST_MAX_WITH_MARK && c.n_unseen > 0) {
      best = 0.0;
      *out_unum = c.unseen[0];
    }
    if (best == CZorvStatics::PITCH_DIST_MAX_WITH_MARK) {
      nearest(players, c.unreachable, c.n_unreachable, true, team);
    }
  } else {
    build(wm->tmates, ours, taken_ours, &our_list);
    build(wm->opps, opps, taken_opps, &opp_list);
    nearest(wm->tmates, our_list.reachable, our_list.n_reachable, false, 0);
    nearest(wm->opps, opp_list.reachable, opp_list.n_reachable, false, 1);
    if (best == CZorvStatics::PITCH_DIST_MAX_WITH_MARK) {
      const _Candidates& first = pos.x > 0.0 ? opp_list : our_list;
      const _Candidates& second = pos.x > 0.0 ? our_list : opp_list;
      const _WhichTeam first_side = pos.x > 0.0 ? 1 : 0;
      if (first.n_unseen > 0) {
        best = 0.0;
        *out_team = first_side;
        *out_unum = first.unseen[0];
      } else if (second.n_unseen > 0) {
        best = 0.0;
        *out_team = 1 - first_side;
        *out_unum = second.unseen[0];
      }
    }
    if (best == CZorvStatics::PITCH_DIST_MAX_WITH_MARK) {
      nearest(wm->tmates, our_list.unreachable, our_list.n_unreachable, true, 0);
      nearest(wm->opps, opp_list.unreachable, opp_list.n_unreachable, true, 1);
    }
  }
  return best != CZorvStatics::PITCH_DIST_MAX_WITH_MARK;
}

void CZorvWorldModel::identify_players_in_order(const _SeenPlayer* seen, int n, const _WorldModel* wm,
                                                const bool* taken_ours, const bool* taken_opps,
                                                _WhichTeam* out_team, int* out_unum) {
  for (int j = 0; j < n; j++) {
    out_team[j] = TEAM_UNDECIDED;
    out_unum[j] = UNKNOWN_VALUE;
  }
  if (wm == nullptr || n <= 0 || n > SEE_OBJECTS) {
    return;
  }
  const CZorvCyclesInfo* cycles = m_pClassPointers->GetCyclesInfoPointer();
  const CZorvInfo* info = m_pClassPointers->GetInfoPointer();
  const int unum = info->get_unum();
  const double qstep = m_pClassPointers->GetParametersPointer()->get_dist_qstep();
  // The server lists the left side's players before the right side's: the
  // places 0..21 of a see's list, 11 a side.
  const _WhichTeam first = info->get_init_side() == SIDE_LEFT ? TEAM_OUR : TEAM_OPP;
  const _WhichTeam second = first == TEAM_OUR ? TEAM_OPP : TEAM_OUR;
  auto team_of = [&](int place) { return place < 11 ? first : second; };

  // What it costs to give place q to player j: the distance from the entry's
  // position, and once more the part of it the see's rounding cannot explain,
  // for one who could have got there since he was seen (far away the rounding
  // along the line of sight is metres, across it a fraction), a fixed price
  // for one never seen (the lowest number first, and for a player without side
  // the side whose half he stands in), and the distance with a surcharge for
  // one who could not, never a goalie; a player left out costs more than any.
  constexpr double NEVER_SEEN = 40.0;
  constexpr double CANNOT_REACH = 20.0;
  constexpr double LEFT_OUT = 1000.0;
  constexpr double NONE = 1e9;
  auto cost = [&](int j, int q) {
    const _WhichTeam team = team_of(q);
    const int k = q % 11 + 1;
    const _SeenPlayer& s = seen[j];
    const _Range& range = team == TEAM_OUR ? s.ours : s.opps;
    if ((s.team != TEAM_UNDECIDED && s.team != team) || k < range.min || k > range.max ||
        (team == TEAM_OUR ? taken_ours : taken_opps)[k - 1]) {
      return NONE;
    }
    const _PlayerModel& e = (team == TEAM_OUR ? wm->tmates : wm->opps)[k - 1];
    if (e.visibility.time == UNKNOWN_TIME) {
      const bool other_half = s.team == TEAM_UNDECIDED && (s.pos.x > 0.0) != (team == TEAM_OPP);
      return NEVER_SEEN + 0.01 * k + (other_half ? 1.0 : 0.0);
    }
    const _Pos observer = unum >= 1 && unum <= 11 ? wm->tmates[unum - 1].pos.value : s.pos;
    const double d =
        CZorvUtility::pp_dist(e.pos.value, s.pos) + beyond_see_rounding(observer, s.pos, e.pos.value, qstep);
    const int since = cycles->get_cycles_between(e.visibility.time, wm->time);
    if (since >= info->get_minimal_steps_made_by_player_between_two_pos(observer, e.pos.value, s.pos)) {
      return d;
    }
    return e.type.value == PLAYER_TYPE_GOALIE ? NONE : CANNOT_REACH + d;
  };

  // best[j][q]: the least cost of the first j players in the places before q;
  // how[j][q] says how it was reached, to read the choice back.
  constexpr int PLACES = 22;
  enum : char { SKIP_PLACE, GIVE_PLACE, LEAVE_OUT };
  double best[SEE_OBJECTS + 1][PLACES + 1];
  char how[SEE_OBJECTS + 1][PLACES + 1];
  for (int q = 0; q <= PLACES; q++) {
    best[0][q] = 0.0;
    how[0][q] = SKIP_PLACE;
  }
  for (int j = 1; j <= n; j++) {
    best[j][0] = best[j - 1][0] + LEFT_OUT;
    how[j][0] = LEAVE_OUT;
    for (int q = 1; q <= PLACES; q++) {
      best[j][q] = best[j][q - 1];
      how[j][q] = SKIP_PLACE;
      const double give = best[j - 1][q - 1] + cost(j - 1, q - 1);
      if (give < best[j][q]) {
        best[j][q] = give;
        how[j][q] = GIVE_PLACE;
      }
      const double leave = best[j - 1][q] + LEFT_OUT;
      if (leave < best[j][q]) {
        best[j][q] = leave;
        how[j][q] = LEAVE_OUT;
      }
    }
  }
  int j = n;
  int q = PLACES;
  while (j > 0) {
    if (how[j][q] == SKIP_PLACE && q > 0) {
      q--;
    } else if (how[j][q] == GIVE_PLACE) {
      out_team[j - 1] = team_of(q - 1);
      out_unum[j - 1] = (q - 1) % 11 + 1;
      j--;
      q--;
    } else {
      j--;
    }
  }
}
