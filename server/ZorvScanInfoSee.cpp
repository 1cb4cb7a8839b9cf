// See parsing: the objects of a see message, then the inference of the players' numbers and sides.
#include "server/ZorvScanInfo.h"

#include <algorithm>
#include <cstring>

#include "frame/ZorvClassPointers.h"
#include "frame/ZorvStatics.h"
#include "server/ZorvParameters.h"
#include "server/ZorvScanInfoText.h"
#include "world_model/ZorvInfo.h"
#include "world_model/ZorvWorldModel.h"

using zorv_scan::is_one_list;
using zorv_scan::quoted_text;
using zorv_scan::read_double;
using zorv_scan::read_int;

namespace {

constexpr int OPP_TEAM_NAME_CHARACTERS = 16;

void clear_object(_SeeObject* o) {
  o->kind = SEE_BALL;
  o->our = {1, 11};
  o->opp = {1, 11};
  o->close = 0;
  o->tackling = 0;
  o->id = 2;
  o->unum = UNKNOWN_VALUE;
  o->type = PLAYER_TYPE_UNKNOWN;
  o->dist = o->dir = o->dist_change = o->dir_change = UNKNOWN_VALUE;
  o->body_dir = o->head_dir = o->point_dir = UNKNOWN_VALUE;
}

// Values after the name group: up to seven numbers and a "t" for tackling.
bool read_see_values(char* rest, _SeeObject* o) {
  double d[7];
  int n = 0;
  while (rest != nullptr) {
    char* value_text = rest;
    rest = CZorvScanInfo::next_token(rest);
    if (std::strcmp(value_text, "t") == 0) {
      o->tackling = 1;
      continue;
    }
    if (n == 7 || !read_double(value_text, &d[n])) {
      return false;
    }
    ++n;
  }
  switch (n) {
    case 1:
      o->dir = d[0];
      break;
    case 2:
      o->dist = d[0];
      o->dir = d[1];
      break;
    case 3:
      o->dist = d[0];
      o->dir = d[1];
      o->point_dir = d[2];
      break;
    case 7:
      o->point_dir = d[6];
      [[fallthrough]];
    case 6:
      o->body_dir = d[4];
      o->head_dir = d[5];
      [[fallthrough]];
    case 4:
      o->dist = d[0];
      o->dir = d[1];
      o->dist_change = d[2];
      o->dir_change = d[3];
      break;
    default:
      return false;
  }
  return true;
}

// A player's name group after the "p": the side's quoted name (ours gives id 0,
// any other id 1, the first opponent name seen kept in opp_name), the uniform
// number and "goalie", each when present. A word after the number other than
// "goalie", and anything after that word, are not read (the coach's see_global
// parser reads the name group by the same rule).
bool read_player_name(char* name_rest, _SeeObject* o, const char* our_team_with_quotes, char* opp_name) {
  if (name_rest != nullptr) {
    char* side = name_rest;
    name_rest = CZorvScanInfo::next_token(name_rest);
    char* team = nullptr;
    size_t team_length = 0;
    if (!quoted_text(side, &team, &team_length)) {
      return false;
    }
    if (our_team_with_quotes != nullptr && std::strcmp(side, our_team_with_quotes) == 0) {
      o->id = 0;
    } else {
      o->id = 1;
      if (opp_name[0] == '\0' && team_length > 0) {
        size_t n = std::min(team_length, static_cast<size_t>(OPP_TEAM_NAME_CHARACTERS));
        std::memcpy(opp_name, team, n);
        opp_name[n] = '\0';
      }
    }
  }
  if (name_rest != nullptr) {
    char* unum_text = name_rest;
    name_rest = CZorvScanInfo::next_token(name_rest);
    if (!read_int(unum_text, &o->unum) || o->unum < 1 || o->unum > 11) {
      return false;
    }
  }
  if (name_rest != nullptr) {
    char* goalie = name_rest;
    CZorvScanInfo::next_token(name_rest);
    if (std::strcmp(goalie, "goalie") == 0) {
      o->type = PLAYER_TYPE_GOALIE;
    }
  }
  return true;
}

// The side of a line by the first letter of its name: left 0, top 1, bottom 2,
// right 3; 4 when the name is missing or another.
int line_id(const char* name_rest) {
  if (name_rest == nullptr) {
    return 4;
  }
  switch (name_rest[0]) {
    case 'l':
      return 0;
    case 't':
      return 1;
    case 'b':
      return 2;
    case 'r':
      return 3;
    default:
      return 4;
  }
}

// The name group, without its parentheses: "f c t", "p \"Rival\" 10 goalie",
// "b". Sets the object's kind, closeness and what the name tells.
bool read_see_name(char* name, _SeeObject* o, const char* our_team_with_quotes, char* opp_name) {
  char* name_rest = CZorvScanInfo::next_token(name);
  if (std::strcmp(name, "b") == 0 || std::strcmp(name, "B") == 0) {
    o->kind = SEE_BALL;
    o->close = name[0] == 'B';
    return name_rest == nullptr;
  }
  if (std::strcmp(name, "p") == 0) {
    o->kind = SEE_PLAYER;
    return read_player_name(name_rest, o, our_team_with_quotes, opp_name);
  }
  if (std::strcmp(name, "P") == 0) {
    o->kind = SEE_PLAYER;
    o->close = 1;
    return name_rest == nullptr;
  }
  if (std::strcmp(name, "g") == 0) {
    o->kind = SEE_GOAL;
    if (name_rest != nullptr) {
      if (name_rest[0] == 'l') {
        o->id = 0;
      }
      if (name_rest[0] == 'r') {
        o->id = 1;
      }
    }
    return true;
  }
  if (std::strcmp(name, "G") == 0) {
    o->kind = SEE_GOAL;
    o->close = 1;
    return true;
  }
  if (std::strcmp(name, "f") == 0) {
    o->kind = SEE_FLAG;
    o->id = SEE_NO_FLAG;
    if (name_rest != nullptr) {
      // The flag's name is the rest of the group, up to its closing parenthesis.
      size_t n = std::strlen(name_rest);
      if (n == 0 || name_rest[n - 1] != ')') {
        return false;
      }
      name_rest[n - 1] = '\0';
      o->id = CZorvStatics::flag_id(name_rest);
    }
    return true;
  }
  if (std::strcmp(name, "F") == 0) {
    o->kind = SEE_FLAG;
    o->close = 1;
    o->id = SEE_NO_FLAG;
    return true;
  }
  if (std::strcmp(name, "l") == 0) {
    o->kind = SEE_LINE;
    o->id = line_id(name_rest);
    return true;
  }
  if (std::strcmp(name, "L") == 0) {
    o->kind = SEE_LINE;
    o->close = 1;
    o->id = 4;
    return true;
  }
  return false;
}

// The narrowest view cone whose half angle plus 5 degrees holds every object
// seen between the directions smallest and largest.
_ViewWidth see_view_width(double narrow, double largest, double smallest) {
  double half_normal = narrow + 5;  // (2·narrow)/2 + 5
  double half_narrow = narrow / 2 + 5;
  if (largest > half_normal || smallest < -half_normal) {
    return VIEW_WIDTH_WIDE;
  }
  if (largest > half_narrow || smallest < -half_narrow) {
    return VIEW_WIDTH_NORMAL;
  }
  return VIEW_WIDTH_NARROW;
}

}  // namespace

// (see 101 ((f c t) 6.6 24 -0 0) ((f l t) 58 -5) ((b) 18.2 -2 0.728 -0.5)
//  ((p "Zorv") 24.5 -13) ((p "Rival" 10) 18.2 -3 0.364 -0 -4 59) ((l t) 24.5 -8))
// Close objects out of the view cone come capitalised with no more than their
// kind: ((B) 3 96), ((P) 1.2 150), ((F) 2.4 -54), ((G) 2 10), ((L) ...).
bool CZorvScanInfo::scan_visual_info(char* message, _SeeInfo* info, const char* our_team_with_quotes) {
  if (info == nullptr || !is_one_list(message) || std::strncmp(message, "(see ", 5) != 0) {
    return false;
  }
  CZorvInfo* agent = m_pClassPointers->GetInfoPointer();
  _SeeInfo see;
  see.count = 0;
  char* time_text = next_token(message + 1);
  if (time_text == nullptr) {
    return false;
  }
  char* rest = next_token(time_text);
  if (!read_int(time_text, &see.time)) {
    return false;
  }
  double largest = 0;
  double smallest = 0;
  char opp_name[OPP_TEAM_NAME_CHARACTERS + 1] = "";
  while (rest != nullptr) {
    char* element = rest;
    rest = next_token(rest);
    if (see.count == SEE_OBJECTS || element[0] != '(' || element[1] != '(') {
      return false;
    }
    _SeeObject& o = see.objects[see.count];
    clear_object(&o);
    char* group = element + 1;
    char* values = next_token(group);
    if (!read_see_values(values, &o) || !read_see_name(group + 1, &o, our_team_with_quotes, opp_name)) {
      return false;
    }
    if (o.close == 0 && o.kind != SEE_LINE) {
      if (o.dir > largest) {
        largest = o.dir;
      } else if (o.dir < smallest) {
        smallest = o.dir;
      }
    }
    ++see.count;
  }

  if (opp_name[0] != '\0' && std::strcmp(agent->get_opp_team_name(), OPP_TEAM_NAME_UNKNOWN) == 0) {
    agent->set_opp_team_name(opp_name);
  }
  rescan_visual_info(&see);
  agent->set_view_width_with_see_info(
      see_view_width(agent->get_view_angle(VIEW_WIDTH_NARROW), largest, smallest));

  info->time = see.time;
  info->count = see.count;
  std::memcpy(info->objects, see.objects, sizeof(_SeeObject) * see.count);
  return true;
}

namespace {

// The type that the current world model knows for a player (uniform number
// 1..11), 19 when it knows none.
_PlayerType known_player_type(CZorvClassPointers* pClassPointers, bool ours, int unum) {
  CZorvWorldModel* world_model = pClassPointers->GetWorldModelPointer();
  if (unum < 1 || unum > 11) {
    return PLAYER_TYPE_UNKNOWN;
  }
  const _WorldModel* model = world_model->get_world_model();
  const _PlayerModel& p = ours ? model->tmates[unum - 1] : model->opps[unum - 1];
  return p.type.time != UNKNOWN_TIME ? p.type.value : PLAYER_TYPE_UNKNOWN;
}

// The players of one see (objects F..La, the first and the last player), our
// side and number, and the frontiers: O the last object that may still be ours
// from the side where ours are listed, T the same for theirs.
struct _SeePlayers {
  _SeeObject* o;
  int F;
  int La;
  bool left;
  int own_unum;
  int O;
  int T;
  // Sets the side of the players in [from, to], kept within the players.
  void mark(int from, int to, int id) {
    for (int k = std::max(from, F); k <= std::min(to, La); ++k) {
      if (o[k].kind == SEE_PLAYER) {
        o[k].id = id;
      }
    }
  }
};

// Marking by count: at most 10 teammates and 11 opponents share the list, so
// the players too far from one end belong to the side listed at the other.
void mark_by_count(_SeePlayers& s) {
  const int N = s.La - s.F;
  if (s.left) {
    s.O = s.F;
    s.T = s.La;
    if (N > 10) {
      s.O = s.La - 10;
      s.mark(s.F, s.La - 11, 0);
    }
    if (N > 9) {
      s.T = s.F + 9;
      s.mark(s.F + 10, s.La, 1);
    }
  } else {
    s.O = s.La;
    s.T = s.F;
    if (N > 10) {
      s.O = s.F + 10;
      s.mark(s.F + 11, s.La, 0);
    }
    if (N > 9) {
      s.T = s.La - 9;
      s.mark(s.F, s.La - 10, 1);
    }
  }
}

// One pass over the players, from the first (step 1) or from the last (step
// -1), with a counter per side of the number the next player of that side may
// have at the least (forward) or at the most (backward): it starts at 1 or 11,
// takes a number seen, steps over our own number for our side and moves by
// step past each player. Each player's range gets its bound (bound: &_Range::min
// forward, &_Range::max backward); an undecided one moves the counter of the
// side listed first in the pass's direction. After the bound, on_theirs and
// on_ours see a player of a known side with its side's counter, before it moves.
template <typename OnTheirs, typename OnOurs>
void count_numbers(_SeePlayers& s, int step, int _Range::*bound, OnTheirs on_theirs, OnOurs on_ours) {
  const bool ours_first = (step > 0) == s.left;
  int our_unum = step > 0 ? 1 : 11;
  int theirs = our_unum;
  const int first = step > 0 ? s.F : s.La;
  const int end = (step > 0 ? s.La : s.F) + step;
  for (int k = first; k != end; k += step) {
    _SeeObject& p = s.o[k];
    if (p.kind != SEE_PLAYER) {
      continue;
    }
    const bool seen = p.unum != UNKNOWN_VALUE;
    if (p.id == 1) {
      if (seen) {
        theirs = p.unum;
      }
      p.opp.*bound = theirs;
      on_theirs(k, p, seen, theirs);
      theirs += step;
    } else if (p.id == 2) {
      if (our_unum == s.own_unum) {
        our_unum += step;
      }
      p.our.*bound = our_unum;
      p.opp.*bound = theirs;
      if (ours_first) {
        our_unum += step;
      } else {
        theirs += step;
      }
    } else if (p.id == 0) {
      if (!seen) {
        if (our_unum == s.own_unum) {
          our_unum += step;
        }
      } else {
        our_unum = p.unum;
      }
      p.our.*bound = our_unum;
      on_ours(k, p, seen, our_unum);
      our_unum += step;
    }
  }
}

// A player at k of the side listed first, whose frontier is mine (its side
// mine_id): the players between the frontier and k are of its side too. When its
// number was seen, the other side (frontier other) cannot begin before t, the
// place after the players of its side that may still follow it.
void settle_first_listed(_SeePlayers& s, int k, bool seen, int t, int& mine, int mine_id, int& other,
                         int other_id) {
  if (mine < k) {
    s.mark(mine, k - 1, mine_id);
  }
  mine = k + 1;
  if (seen && t <= other) {
    s.mark(t, other, other_id);
    other = t - 1;
  }
}

// A player at k of the side listed second: the players between k and its side's
// frontier mine are of its side too. When its number was seen, the places up to
// last (before the players of its side that it follows) are the other side's.
void settle_second_listed(_SeePlayers& s, int k, bool seen, int last, int& mine, int mine_id, int& other,
                          int other_id) {
  if (k < mine) {
    s.mark(k + 1, mine, mine_id);
  }
  if (k <= mine) {
    mine = k - 1;
  }
  if (seen && last >= other) {
    s.mark(other, last, other_id);
    other = last + 1;
  }
}

// The forward pass: the smallest number each player may have, with the sides
// that the numbers seen settle on the way. The left side is listed first; our
// number is never listed.
void bound_numbers_from_below(_SeePlayers& s) {
  count_numbers(
      s, 1, &_Range::min,
      [&](int k, _SeeObject&, bool seen, int theirs) {
        if (s.left) {
          settle_second_listed(s, k, seen, k - theirs, s.T, 1, s.O, 0);
        } else {
          settle_first_listed(s, k, seen, k - theirs + 12, s.T, 1, s.O, 0);
        }
      },
      [&](int k, _SeeObject&, bool seen, int our_unum) {
        if (s.left) {
          settle_first_listed(s, k, seen, k + 11 - our_unum + (our_unum >= s.own_unum ? 1 : 0), s.O, 0, s.T,
                              1);
        } else {
          settle_second_listed(s, k, seen, k - our_unum, s.O, 0, s.T, 1);
        }
      });
}

// A player seen without a number whose range has closed to one number gets
// it, with the type the world model knows for that player.
void settle_number(CZorvClassPointers* pClassPointers, _SeeObject& p, const _Range& range, bool ours) {
  if (p.unum != UNKNOWN_VALUE || range.min != range.max || range.max < 1 || range.max > 11) {
    return;
  }
  p.unum = range.max;
  _PlayerType type = known_player_type(pClassPointers, ours, range.max);
  if (type != PLAYER_TYPE_UNKNOWN) {
    p.type = type;
  }
}

// The backward pass: the largest number each player may have, and the numbers
// that the closed ranges settle.
void bound_numbers_from_above(CZorvClassPointers* pClassPointers, _SeePlayers& s) {
  count_numbers(
      s, -1, &_Range::max,
      [&](int, _SeeObject& p, bool, int) { settle_number(pClassPointers, p, p.opp, false); },
      [&](int, _SeeObject& p, bool, int) { settle_number(pClassPointers, p, p.our, true); });
}

}  // namespace

// The server lists the visible players one after another: the left side's
// players first in increasing uniform number, then the right side's, never the
// receiving player. So at most 10 teammates and 11 opponents share the list, and
// a player's place in it bounds the numbers it may have.
void CZorvScanInfo::rescan_visual_info(_SeeInfo* info) {
  if (m_iRescanSide < 0) {
    CZorvInfo* agent = m_pClassPointers->GetInfoPointer();
    m_iRescanSide = agent->get_init_side();
    m_iRescanUnum = agent->get_unum();
  }
  _SeePlayers s = {info->objects, -1, -1, m_iRescanSide == 0, m_iRescanUnum, 0, 0};
  for (int i = 0; i < info->count; ++i) {
    if (s.o[i].kind == SEE_PLAYER) {
      if (s.F < 0) {
        s.F = i;
      }
      s.La = i;
    }
  }
  if (s.F < 0) {
    return;
  }
  mark_by_count(s);
  bound_numbers_from_below(s);
  bound_numbers_from_above(m_pClassPointers, s);
}
