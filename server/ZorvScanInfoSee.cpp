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
bool read_see_values(char* pRest, _SeeObject* o) {
  double d[7];
  int n = 0;
  while (pRest != nullptr) {
    char* pValue = pRest;
    pRest = CZorvScanInfo::next_token(pRest);
    if (std::strcmp(pValue, "t") == 0) {
      o->tackling = 1;
      continue;
    }
    if (n == 7 || !read_double(pValue, &d[n]))
      return false;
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
// any other id 1, the first opponent name seen kept in strOppName), the uniform
// number and "goalie", each when present.
bool read_player_name(char* pNameRest, _SeeObject* o, const char* pOurTeamWithQuotes, char* strOppName) {
  if (pNameRest != nullptr) {
    char* pSide = pNameRest;
    pNameRest = CZorvScanInfo::next_token(pNameRest);
    char* pTeam = nullptr;
    size_t iTeamLength = 0;
    if (!quoted_text(pSide, &pTeam, &iTeamLength))
      return false;
    if (pOurTeamWithQuotes != nullptr && std::strcmp(pSide, pOurTeamWithQuotes) == 0) {
      o->id = 0;
    } else {
      o->id = 1;
      if (strOppName[0] == '\0' && iTeamLength > 0) {
        size_t n = std::min(iTeamLength, static_cast<size_t>(OPP_TEAM_NAME_CHARACTERS));
        std::memcpy(strOppName, pTeam, n);
        strOppName[n] = '\0';
      }
    }
  }
  if (pNameRest != nullptr) {
    char* pUnum = pNameRest;
    pNameRest = CZorvScanInfo::next_token(pNameRest);
    if (!read_int(pUnum, &o->unum) || o->unum < 1 || o->unum > 11)
      return false;
  }
  if (pNameRest != nullptr) {
    char* pGoalie = pNameRest;
    pNameRest = CZorvScanInfo::next_token(pNameRest);
    if (std::strcmp(pGoalie, "goalie") != 0 || pNameRest != nullptr)
      return false;
    o->type = PLAYER_TYPE_GOALIE;
  }
  return true;
}

// The side of a line by the first letter of its name: left 0, top 1, bottom 2,
// right 3; 4 when the name is missing or another.
int line_id(const char* pNameRest) {
  if (pNameRest == nullptr)
    return 4;
  switch (pNameRest[0]) {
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
bool read_see_name(char* pName, _SeeObject* o, const char* pOurTeamWithQuotes, char* strOppName) {
  char* pNameRest = CZorvScanInfo::next_token(pName);
  if (std::strcmp(pName, "b") == 0 || std::strcmp(pName, "B") == 0) {
    o->kind = SEE_BALL;
    o->close = pName[0] == 'B';
    return pNameRest == nullptr;
  }
  if (std::strcmp(pName, "p") == 0) {
    o->kind = SEE_PLAYER;
    return read_player_name(pNameRest, o, pOurTeamWithQuotes, strOppName);
  }
  if (std::strcmp(pName, "P") == 0) {
    o->kind = SEE_PLAYER;
    o->close = 1;
    return pNameRest == nullptr;
  }
  if (std::strcmp(pName, "g") == 0) {
    o->kind = SEE_GOAL;
    if (pNameRest != nullptr) {
      if (pNameRest[0] == 'l')
        o->id = 0;
      if (pNameRest[0] == 'r')
        o->id = 1;
    }
    return true;
  }
  if (std::strcmp(pName, "G") == 0) {
    o->kind = SEE_GOAL;
    o->close = 1;
    return true;
  }
  if (std::strcmp(pName, "f") == 0) {
    o->kind = SEE_FLAG;
    o->id = SEE_NO_FLAG;
    if (pNameRest != nullptr) {
      // The flag's name is the rest of the group, up to its closing parenthesis.
      size_t n = std::strlen(pNameRest);
      if (n == 0 || pNameRest[n - 1] != ')')
        return false;
      pNameRest[n - 1] = '\0';
      o->id = CZorvStatics::flag_id(pNameRest);
    }
    return true;
  }
  if (std::strcmp(pName, "F") == 0) {
    o->kind = SEE_FLAG;
    o->close = 1;
    o->id = SEE_NO_FLAG;
    return true;
  }
  if (std::strcmp(pName, "l") == 0) {
    o->kind = SEE_LINE;
    o->id = line_id(pNameRest);
    return true;
  }
  if (std::strcmp(pName, "L") == 0) {
    o->kind = SEE_LINE;
    o->close = 1;
    o->id = 4;
    return true;
  }
  return false;
}

// The narrowest view cone whose half angle plus 5 degrees holds every object
// seen between the directions dSmallest and dLargest.
_ViewWidth see_view_width(double dNarrow, double dLargest, double dSmallest) {
  double dHalfNormal = dNarrow + 5;  // (2·narrow)/2 + 5
  double dHalfNarrow = dNarrow / 2 + 5;
  if (dLargest > dHalfNormal || dSmallest < -dHalfNormal)
    return VIEW_WIDTH_WIDE;
  if (dLargest > dHalfNarrow || dSmallest < -dHalfNarrow)
    return VIEW_WIDTH_NORMAL;
  return VIEW_WIDTH_NARROW;
}

}  // namespace

// (see 101 ((f c t) 6.6 24 -0 0) ((f l t) 58 -5) ((b) 18.2 -2 0.728 -0.5)
//  ((p "Zorv") 24.5 -13) ((p "Rival" 10) 18.2 -3 0.364 -0 -4 59) ((l t) 24.5 -8))
// Close objects out of the view cone come capitalised with no more than their
// kind: ((B) 3 96), ((P) 1.2 150), ((F) 2.4 -54), ((G) 2 10), ((L) ...).
bool CZorvScanInfo::scan_visual_info(char* pMessage, _SeeInfo* pInfo, const char* pOurTeamWithQuotes) {
  if (pInfo == nullptr || !is_one_list(pMessage) || std::strncmp(pMessage, "(see ", 5) != 0)
    return false;
  CZorvInfo* pAgent = m_pClassPointers->GetInfoPointer();
  _SeeInfo see;
  see.count = 0;
  char* pTime = next_token(pMessage + 1);
  if (pTime == nullptr)
    return false;
  char* pRest = next_token(pTime);
  if (!read_int(pTime, &see.time))
    return false;
  double dLargest = 0;
  double dSmallest = 0;
  char strOppName[OPP_TEAM_NAME_CHARACTERS + 1] = "";
  while (pRest != nullptr) {
    char* pElement = pRest;
    pRest = next_token(pRest);
    if (see.count == SEE_OBJECTS || pElement[0] != '(' || pElement[1] != '(')
      return false;
    _SeeObject& o = see.objects[see.count];
    clear_object(&o);
    char* pGroup = pElement + 1;
    char* pValues = next_token(pGroup);
    if (!read_see_values(pValues, &o) || !read_see_name(pGroup + 1, &o, pOurTeamWithQuotes, strOppName))
      return false;
    if (o.close == 0 && o.kind != SEE_LINE) {
      if (o.dir > dLargest) {
        dLargest = o.dir;
      } else if (o.dir < dSmallest) {
        dSmallest = o.dir;
      }
    }
    ++see.count;
  }

  if (strOppName[0] != '\0' && std::strcmp(pAgent->get_opp_team_name(), "Zorv_Opponent") == 0)
    pAgent->set_opp_team_name(strOppName);
  rescan_visual_info(&see);
  pAgent->set_view_width_with_see_info(
      see_view_width(pAgent->get_view_angle(VIEW_WIDTH_NARROW), dLargest, dSmallest));

  pInfo->time = see.time;
  pInfo->count = see.count;
  std::memcpy(pInfo->objects, see.objects, sizeof(_SeeObject) * see.count);
  return true;
}

namespace {

// The type that the current world model knows for a player (uniform number
// 1..11), 19 when it knows none.
_PlayerType known_player_type(CZorvClassPointers* pClassPointers, bool bOurs, int iUnum) {
  CZorvWorldModel* pWorldModel = pClassPointers->GetWorldModelPointer();
  if (iUnum < 1 || iUnum > 11)
    return PLAYER_TYPE_UNKNOWN;
  const _WorldModel* pModel = pWorldModel->get_world_model();
  const _PlayerModel& p = bOurs ? pModel->tmates[iUnum - 1] : pModel->opps[iUnum - 1];
  return p.type.time != UNKNOWN_TIME ? p.type.value : PLAYER_TYPE_UNKNOWN;
}

// The players of one see (objects F..La, the first and the last player), our
// side and number, and the frontiers: O the last object that may still be ours
// from the side where ours are listed, T the same for theirs.
struct _SeePlayers {
  _SeeObject* o;
  int F;
  int La;
  bool bLeft;
  int iOwn;
  int O;
  int T;
  // Sets the side of the players in [from, to], kept within the players.
  void mark(int iFrom, int iTo, int iId) {
    for (int k = std::max(iFrom, F); k <= std::min(iTo, La); ++k) {
      if (o[k].kind == SEE_PLAYER)
        o[k].id = iId;
    }
  }
};

// Marking by count: at most 10 teammates and 11 opponents share the list, so
// the players too far from one end belong to the side listed at the other.
void mark_by_count(_SeePlayers& s) {
  const int N = s.La - s.F;
  if (s.bLeft) {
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

// One pass over the players, from the first (iStep 1) or from the last (iStep
// -1), with a counter per side of the number the next player of that side may
// have at the least (forward) or at the most (backward): it starts at 1 or 11,
// takes a number seen, steps over our own number for our side and moves by
// iStep past each player. Each player's range gets its bound (bound: &_Range::min
// forward, &_Range::max backward); an undecided one moves the counter of the
// side listed first in the pass's direction. After the bound, on_theirs and
// on_ours see a player of a known side with its side's counter, before it moves.
template <typename OnTheirs, typename OnOurs>
void count_numbers(_SeePlayers& s, int iStep, int _Range::*bound, OnTheirs on_theirs, OnOurs on_ours) {
  const bool bOursFirst = (iStep > 0) == s.bLeft;
  int iOurs = iStep > 0 ? 1 : 11;
  int iTheirs = iOurs;
  const int iFirst = iStep > 0 ? s.F : s.La;
  const int iEnd = (iStep > 0 ? s.La : s.F) + iStep;
  for (int k = iFirst; k != iEnd; k += iStep) {
    _SeeObject& p = s.o[k];
    if (p.kind != SEE_PLAYER)
      continue;
    const bool bSeen = p.unum != UNKNOWN_VALUE;
    if (p.id == 1) {
      if (bSeen)
        iTheirs = p.unum;
      p.opp.*bound = iTheirs;
      on_theirs(k, p, bSeen, iTheirs);
      iTheirs += iStep;
    } else if (p.id == 2) {
      if (iOurs == s.iOwn)
        iOurs += iStep;
      p.our.*bound = iOurs;
      p.opp.*bound = iTheirs;
      if (bOursFirst) {
        iOurs += iStep;
      } else {
        iTheirs += iStep;
      }
    } else if (p.id == 0) {
      if (!bSeen) {
        if (iOurs == s.iOwn)
          iOurs += iStep;
      } else {
        iOurs = p.unum;
      }
      p.our.*bound = iOurs;
      on_ours(k, p, bSeen, iOurs);
      iOurs += iStep;
    }
  }
}

// A player at k of the side listed first, whose frontier is mine (its side
// mine_id): the players between the frontier and k are of its side too. When its
// number was seen, the other side (frontier other) cannot begin before t, the
// place after the players of its side that may still follow it.
void settle_first_listed(_SeePlayers& s, int k, bool bSeen, int t, int& mine, int mine_id, int& other,
                         int other_id) {
  if (mine < k)
    s.mark(mine, k - 1, mine_id);
  mine = k + 1;
  if (bSeen && t <= other) {
    s.mark(t, other, other_id);
    other = t - 1;
  }
}

// A player at k of the side listed second: the players between k and its side's
// frontier mine are of its side too. When its number was seen, the places up to
// last (before the players of its side that it follows) are the other side's.
void settle_second_listed(_SeePlayers& s, int k, bool bSeen, int last, int& mine, int mine_id, int& other,
                          int other_id) {
  if (k < mine)
    s.mark(k + 1, mine, mine_id);
  if (k <= mine)
    mine = k - 1;
  if (bSeen && last >= other) {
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
      [&](int k, _SeeObject&, bool bSeen, int iTheirs) {
        if (s.bLeft) {
          settle_second_listed(s, k, bSeen, k - iTheirs, s.T, 1, s.O, 0);
        } else {
          settle_first_listed(s, k, bSeen, k - iTheirs + 12, s.T, 1, s.O, 0);
        }
      },
      [&](int k, _SeeObject&, bool bSeen, int iOurs) {
        if (s.bLeft) {
          settle_first_listed(s, k, bSeen, k + 11 - iOurs + (iOurs >= s.iOwn ? 1 : 0), s.O, 0, s.T, 1);
        } else {
          settle_second_listed(s, k, bSeen, k - iOurs, s.O, 0, s.T, 1);
        }
      });
}

// A player seen without a number whose range has closed to one number gets
// it, with the type the world model knows for that player.
void settle_number(CZorvClassPointers* pClassPointers, _SeeObject& p, const _Range& range, bool bOurs) {
  if (p.unum != UNKNOWN_VALUE || range.min != range.max || range.max < 1 || range.max > 11)
    return;
  p.unum = range.max;
  _PlayerType type = known_player_type(pClassPointers, bOurs, range.max);
  if (type != PLAYER_TYPE_UNKNOWN)
    p.type = type;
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
void CZorvScanInfo::rescan_visual_info(_SeeInfo* pInfo) {
  if (m_iRescanSide < 0) {
    CZorvInfo* pAgent = m_pClassPointers->GetInfoPointer();
    m_iRescanSide = pAgent->get_init_side();
    m_iRescanUnum = pAgent->get_unum();
  }
  _SeePlayers s = {pInfo->objects, -1, -1, m_iRescanSide == 0, m_iRescanUnum, 0, 0};
  for (int i = 0; i < pInfo->count; ++i) {
    if (s.o[i].kind == SEE_PLAYER) {
      if (s.F < 0)
        s.F = i;
      s.La = i;
    }
  }
  if (s.F < 0)
    return;
  mark_by_count(s);
  bound_numbers_from_below(s);
  bound_numbers_from_above(m_pClassPointers, s);
}
