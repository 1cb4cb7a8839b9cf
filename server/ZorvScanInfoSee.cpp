#include <algorithm>
#include <cstring>

#include "frame/ZorvClassPointers.h"
#include "frame/ZorvStatics.h"
#include "server/ZorvParameters.h"
#include "server/ZorvScanInfo.h"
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
    if (!read_see_values(pValues, &o))
      return false;
    // The name group, without its parentheses: "f c t", "p \"Rival\" 10 goalie", "b".
    char* pName = pGroup + 1;
    char* pNameRest = next_token(pName);
    if (std::strcmp(pName, "b") == 0 || std::strcmp(pName, "B") == 0) {
      o.kind = SEE_BALL;
      o.close = pName[0] == 'B';
      if (pNameRest != nullptr)
        return false;
    } else if (std::strcmp(pName, "p") == 0) {
      o.kind = SEE_PLAYER;
      if (pNameRest != nullptr) {
        char* pSide = pNameRest;
        pNameRest = next_token(pNameRest);
        char* pTeam = nullptr;
        size_t iTeamLength = 0;
        if (!quoted_text(pSide, &pTeam, &iTeamLength))
          return false;
        if (pOurTeamWithQuotes != nullptr && std::strcmp(pSide, pOurTeamWithQuotes) == 0) {
          o.id = 0;
        } else {
          o.id = 1;
          if (strOppName[0] == '\0' && iTeamLength > 0) {
            size_t n = std::min(iTeamLength, static_cast<size_t>(OPP_TEAM_NAME_CHARACTERS));
            std::memcpy(strOppName, pTeam, n);
            strOppName[n] = '\0';
          }
        }
      }
      if (pNameRest != nullptr) {
        char* pUnum = pNameRest;
        pNameRest = next_token(pNameRest);
        if (!read_int(pUnum, &o.unum) || o.unum < 1 || o.unum > 11)
          return false;
      }
      if (pNameRest != nullptr) {
        char* pGoalie = pNameRest;
        pNameRest = next_token(pNameRest);
        if (std::strcmp(pGoalie, "goalie") != 0 || pNameRest != nullptr)
          return false;
        o.type = PLAYER_TYPE_GOALIE;
      }
    } else if (std::strcmp(pName, "P") == 0) {
      o.kind = SEE_PLAYER;
      o.close = 1;
      if (pNameRest != nullptr)
        return false;
    } else if (std::strcmp(pName, "g") == 0) {
      o.kind = SEE_GOAL;
      if (pNameRest != nullptr) {
        if (pNameRest[0] == 'l')
          o.id = 0;
        if (pNameRest[0] == 'r')
          o.id = 1;
      }
    } else if (std::strcmp(pName, "G") == 0) {
      o.kind = SEE_GOAL;
      o.close = 1;
    } else if (std::strcmp(pName, "f") == 0) {
      o.kind = SEE_FLAG;
      o.id = SEE_NO_FLAG;
      if (pNameRest != nullptr) {
        // The flag's name is the rest of the group, up to its closing parenthesis.
        size_t n = std::strlen(pNameRest);
        if (n == 0 || pNameRest[n - 1] != ')')
          return false;
        pNameRest[n - 1] = '\0';
        o.id = CZorvStatics::flag_id(pNameRest);
      }
    } else if (std::strcmp(pName, "F") == 0) {
      o.kind = SEE_FLAG;
      o.close = 1;
      o.id = SEE_NO_FLAG;
    } else if (std::strcmp(pName, "l") == 0) {
      o.kind = SEE_LINE;
      o.id = 4;
      if (pNameRest != nullptr) {
        switch (pNameRest[0]) {
          case 'l':
            o.id = 0;
            break;
          case 't':
            o.id = 1;
            break;
          case 'b':
            o.id = 2;
            break;
          case 'r':
            o.id = 3;
            break;
          default:
            break;
        }
      }
    } else if (std::strcmp(pName, "L") == 0) {
      o.kind = SEE_LINE;
      o.close = 1;
      o.id = 4;
    } else {
      return false;
    }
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

  // The narrowest view cone whose half angle plus 5 degrees holds every object.
  const double dNarrow = pAgent->get_view_angle(VIEW_WIDTH_NARROW);
  double dHalfNormal = dNarrow + 5;  // (2·narrow)/2 + 5
  double dHalfNarrow = dNarrow / 2 + 5;
  _ViewWidth width = VIEW_WIDTH_NARROW;
  if (dLargest > dHalfNormal || dSmallest < -dHalfNormal) {
    width = VIEW_WIDTH_WIDE;
  } else if (dLargest > dHalfNarrow || dSmallest < -dHalfNarrow) {
    width = VIEW_WIDTH_NORMAL;
  }
  pAgent->set_view_width_with_see_info(width);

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
  const bool bLeft = m_iRescanSide == 0;
  const int iOwn = m_iRescanUnum;
  _SeeObject* o = pInfo->objects;
  int F = -1;
  int La = -1;
  for (int i = 0; i < pInfo->count; ++i) {
    if (o[i].kind == SEE_PLAYER) {
      if (F < 0)
        F = i;
      La = i;
    }
  }
  if (F < 0)
    return;
  const int N = La - F;
  // Marking sets the side of the players in [from, to], kept within the players.
  auto mark = [&](int iFrom, int iTo, int iId) {
    for (int k = std::max(iFrom, F); k <= std::min(iTo, La); ++k) {
      if (o[k].kind == SEE_PLAYER)
        o[k].id = iId;
    }
  };
  int O = 0;
  int T = 0;
  if (bLeft) {
    O = F;
    T = La;
    if (N > 10) {
      O = La - 10;
      mark(F, La - 11, 0);
    }
    if (N > 9) {
      T = F + 9;
      mark(F + 10, La, 1);
    }
  } else {
    O = La;
    T = F;
    if (N > 10) {
      O = F + 10;
      mark(F + 11, La, 0);
    }
    if (N > 9) {
      T = La - 9;
      mark(F, La - 10, 1);
    }
  }

  int iOurs = 1;
  int iTheirs = 1;
  for (int k = F; k <= La; ++k) {
    _SeeObject& p = o[k];
    if (p.kind != SEE_PLAYER)
      continue;
    const bool bSeen = p.unum != UNKNOWN_VALUE;
    if (p.id == 1) {
      if (bSeen)
        iTheirs = p.unum;
      p.opp.min = iTheirs;
      if (bLeft) {
        if (k < T)
          mark(k + 1, T, 1);
        if (k <= T)
          T = k - 1;
        if (bSeen && k - iTheirs >= O) {
          mark(O, k - iTheirs, 0);
          O = k - iTheirs + 1;
        }
      } else {
        if (T < k)
          mark(T, k - 1, 1);
        T = k + 1;
        if (bSeen && k - iTheirs + 12 <= O) {
          mark(k - iTheirs + 12, O, 0);
          O = k - iTheirs + 11;
        }
      }
      ++iTheirs;
    } else if (p.id == 2) {
      if (iOurs == iOwn)
        ++iOurs;
      p.our.min = iOurs;
      p.opp.min = iTheirs;
      if (bLeft) {
        ++iOurs;
      } else {
        ++iTheirs;
      }
    } else if (p.id == 0) {
      if (!bSeen) {
        if (iOurs == iOwn)
          ++iOurs;
      } else {
        iOurs = p.unum;
      }
      p.our.min = iOurs;
      if (bLeft) {
        if (O < k)
          mark(O, k - 1, 0);
        O = k + 1;
        if (bSeen) {
          int t = k + 11 - iOurs + (iOurs >= iOwn ? 1 : 0);
          if (t <= T) {
            mark(t, T, 1);
            T = t - 1;
          }
        }
      } else {
        if (k < O)
          mark(k + 1, O, 0);
        if (k <= O)
          O = k - 1;
        if (bSeen && k - iOurs >= T) {
          mark(T, k - iOurs, 1);
          T = k - iOurs + 1;
        }
      }
      ++iOurs;
    }
  }

  // A player seen without a number whose range has closed to one number gets
  // it, with the type the world model knows for that player.
  auto settle = [&](_SeeObject& p, const _Range& range, bool bOurs) {
    if (p.unum != UNKNOWN_VALUE || range.min != range.max || range.max < 1 || range.max > 11)
      return;
    p.unum = range.max;
    _PlayerType type = known_player_type(m_pClassPointers, bOurs, range.max);
    if (type != PLAYER_TYPE_UNKNOWN)
      p.type = type;
  };
  iOurs = 11;
  iTheirs = 11;
  for (int k = La; k >= F; --k) {
    _SeeObject& p = o[k];
    if (p.kind != SEE_PLAYER)
      continue;
    const bool bSeen = p.unum != UNKNOWN_VALUE;
    if (p.id == 1) {
      if (bSeen)
        iTheirs = p.unum;
      p.opp.max = iTheirs;
      settle(p, p.opp, false);
      --iTheirs;
    } else if (p.id == 2) {
      if (iOurs == iOwn)
        --iOurs;
      p.our.max = iOurs;
      p.opp.max = iTheirs;
      if (bLeft) {
        --iTheirs;
      } else {
        --iOurs;
      }
    } else if (p.id == 0) {
      if (!bSeen) {
        if (iOurs == iOwn)
          --iOurs;
      } else {
        iOurs = p.unum;
      }
      p.our.max = iOurs;
      settle(p, p.our, true);
      --iOurs;
    }
  }
}
