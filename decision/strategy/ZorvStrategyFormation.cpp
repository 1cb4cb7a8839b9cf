// Formation positions, role lines, role shifts and the penalty order.
#include "decision/strategy/ZorvStrategy.h"

#include <cmath>

#include "decision/conditions/ZorvConditions.h"
#include "frame/ZorvClassPointers.h"
#include "frame/ZorvCyclesInfo.h"
#include "frame/ZorvStatics.h"
#include "server/ZorvParameters.h"
#include "world_model/ZorvInfo.h"
#include "world_model/ZorvMessage.h"
#include "world_model/ZorvWorldModel.h"

namespace {

// The say model of the previous cycle carried a shift part of that kind
// (SHIFT_KIND_SAID_REQUEST or SHIFT_KIND_SAID_ACCEPTANCE). The predicates look at the say model's time and
// the kind of its shift entry; the entry keeps its kind from an older message when the last one had no shift
// part, so its own time must be the last cycle too.
bool was_last_cycle_sended_shift(CZorvClassPointers* p, int kind) {
  const CZorvConditions* conditions = p->GetConditionsPointer();
  if (!(kind == SHIFT_KIND_SAID_REQUEST ? conditions->was_last_cycle_sended_shift_request()
                                        : conditions->was_last_cycle_sended_shift_acceptance())) {
    return false;
  }
  const _MessageModel* say = p->GetMessagePointer()->get_say_model();
  const CZorvCyclesInfo* cycles = p->GetCyclesInfoPointer();
  return (say->parts & MESSAGE_SHIFT_ROLES_PART) != 0 && say->shift_roles.time == cycles->get_last_time() &&
         say->shift_roles.cycle == cycles->get_last_cycle();
}

// A coordinate that is not finite counts as the centre of the pitch.
double finite_or_zero(double v) {
  return std::isfinite(v) ? v : 0.0;
}

// The ball's bands on the pitch: a third of the length (17.5 m each side of the
// centre) and a quarter of the width (17 m each side of the centre line).
constexpr double X_BAND = CZorvStatics::PITCH_LENGTH / 6.0;
constexpr double Y_BAND = CZorvStatics::PITCH_WIDTH / 4.0;

double clamped(double v, double limit) {
  return v < -limit ? -limit : (v > limit ? limit : v);
}

}  // namespace

_Pos CZorvStrategy::formation_position(const _FormationLimits& limits, _Pos ball) {
  const double bx = finite_or_zero(ball.x);
  const double by = finite_or_zero(ball.y);
  const double cx = clamped(bx, CZorvStatics::PITCH_HALF_LENGTH);
  const double cy = clamped(by, CZorvStatics::PITCH_HALF_WIDTH);
  // The bands are chosen from the ball as given, the interpolation uses the ball
  // on the pitch: a ball beyond a line holds the limit of that edge.
  double fx = 0.0;
  if (bx >= X_BAND) {
    fx = limits.x_right_third + (limits.x_max_limit - limits.x_right_third) * (cx - X_BAND) / (2.0 * X_BAND);
  } else if (bx >= -X_BAND) {
    fx = limits.x_left_third + (limits.x_right_third - limits.x_left_third) * (cx + X_BAND) / (2.0 * X_BAND);
  } else {
    fx = limits.x_min_limit +
         (limits.x_left_third - limits.x_min_limit) * (cx + CZorvStatics::PITCH_HALF_LENGTH) / (2.0 * X_BAND);
  }
  double fy = 0.0;
  if (by >= Y_BAND) {
    fy = limits.y_bottom_third + (limits.y_max_limit - limits.y_bottom_third) * (cy - Y_BAND) / Y_BAND;
  } else if (by >= -Y_BAND) {
    fy = limits.y_top_third + (limits.y_bottom_third - limits.y_top_third) * (cy + Y_BAND) / (2.0 * Y_BAND);
  } else {
    fy = limits.y_min_limit +
         (limits.y_top_third - limits.y_min_limit) * (cy + CZorvStatics::PITCH_HALF_WIDTH) / Y_BAND;
  }
  return {CZorvStatics::x_of_fraction(fx),
          CZorvStatics::y_of_fraction(limits.x_influence_for_y * (cx + CZorvStatics::PITCH_HALF_LENGTH) /
                                          CZorvStatics::PITCH_LENGTH +
                                      fy)};
}

_Pos CZorvStrategy::GetTmatePositionWhenAttacks(_Pos ball, int i) const {
  int s = slot_of(i);
  return s < 0 ? CZorvStatics::UNKNOWN_POSITION : formation_position(m_LimitsWhenAttacks[s], ball);
}

_Pos CZorvStrategy::GetTmatePositionWhenDefends(_Pos ball, int i) const {
  int s = slot_of(i);
  return s < 0 ? CZorvStatics::UNKNOWN_POSITION : formation_position(m_LimitsWhenDefends[s], ball);
}

int CZorvStrategy::count_roles(_ActionState state, bool (*in_line)(_PlayerRole)) const {
  int count = 0;
  for (int i = 0; i < PLAYERS; i++) {
    if (in_line(state == ACTION_STATE_ATTACK ? get_player_role_when_attacks(i)
                                             : get_player_role_when_defends(i))) {
      count++;
    }
  }
  return count;
}

int CZorvStrategy::get_defenders_count(_ActionState state) const {
  return count_roles(state, is_defender_role);
}

int CZorvStrategy::get_midfielders_count(_ActionState state) const {
  return count_roles(state, is_midfielder_role);
}

int CZorvStrategy::get_offenders_count(_ActionState state) const {
  return count_roles(state, is_offender_role);
}

namespace {

// The y of a line of n players spread over the pitch width in steps of PITCH_WIDTH / n:
// the outer left, inner left, inner right and outer right roles of the line.
// UNKNOWN_VALUE where the count has no rule.
double spread_y(int place, int n) {
  const double step = n > 0 ? CZorvStatics::PITCH_WIDTH / n : 0.0;
  switch (place) {
    case 0:  // outer left
      return n == 4 ? -1.5 * step : (n == 5 ? -2.0 * step : UNKNOWN_VALUE);
    case 1:  // inner left
      return n == 3 || n == 5 ? -step : (n == 4 ? -0.5 * step : UNKNOWN_VALUE);
    case 2:  // inner right
      return n == 3 || n == 5 ? step : (n == 4 ? 0.5 * step : UNKNOWN_VALUE);
    case 3:  // outer right
      return n == 4 ? 1.5 * step : (n == 5 ? 2.0 * step : UNKNOWN_VALUE);
    default:
      return UNKNOWN_VALUE;
  }
}

}  // namespace

_Pos CZorvStrategy::GetEquilibratedTmatePosition(int i, _ActionState state) const {
  const _PlayerRole role =
      state == ACTION_STATE_ATTACK ? get_player_role_when_attacks(i) : get_player_role_when_defends(i);
  _Pos p = CZorvStatics::UNKNOWN_POSITION;
  if (role == ROLE_GK) {
    p.x = -44.25;
  } else if (is_defender_role(role)) {
    p.x = -35.0;
  } else if (is_midfielder_role(role)) {
    p.x = 0.0;
  } else if (is_offender_role(role)) {
    p.x = 35.0;
  }
  const int d = get_defenders_count(state);
  const int m = get_midfielders_count(state);
  const int o = get_offenders_count(state);
  const double so = o > 0 ? CZorvStatics::PITCH_WIDTH / o : 0.0;
  switch (role) {
    case ROLE_GK:
    case ROLE_CB:
    case ROLE_SW:
    case ROLE_CM:
    case ROLE_CF:
      p.y = 0.0;
      break;
    case ROLE_LSB:
      p.y = spread_y(0, d);
      break;
    case ROLE_LB:
      p.y = spread_y(1, d);
      break;
    case ROLE_RB:
      p.y = spread_y(2, d);
      break;
    case ROLE_RSB:
      p.y = spread_y(3, d);
      break;
    case ROLE_LSM:
      p.y = spread_y(0, m);
      break;
    case ROLE_LM:
      p.y = spread_y(1, m);
      break;
    case ROLE_RM:
      p.y = spread_y(2, m);
      break;
    case ROLE_RSM:
      p.y = spread_y(3, m);
      break;
    case ROLE_LF:
      p.y = o == 2 ? -0.5 * so : (o == 3 ? -so : UNKNOWN_VALUE);
      break;
    case ROLE_RF:
      p.y = o == 2 ? 0.5 * so : (o == 3 ? so : UNKNOWN_VALUE);
      break;
    default:
      break;
  }
  return p;
}

void CZorvStrategy::InitPlayersRoles() {
  for (int i = 0; i < PLAYERS; i++) {
    m_iSlotOfPlayer[i] = i;
  }
}

void CZorvStrategy::ShiftRoles(int a, int b) {
  if (a < 0 || a >= PLAYERS || b < 0 || b >= PLAYERS) {
    return;
  }
  int s = m_iSlotOfPlayer[a];
  m_iSlotOfPlayer[a] = m_iSlotOfPlayer[b];
  m_iSlotOfPlayer[b] = s;
}

bool CZorvStrategy::ShiftWith(int partner) {
  const int own = m_pClassPointers->GetInfoPointer()->get_unum() - 1;
  if (partner < 0 || partner >= PLAYERS || partner == own) {
    return false;
  }
  if ((m_ShiftRolesStrategy.flags & SHIFT_ROLES_SHIFTED) != 0 && partner != m_ShiftRolesStrategy.partner) {
    return false;
  }
  m_ShiftRolesStrategy.flags |= SHIFT_ROLES_SAY_REQUEST;
  m_ShiftRolesStrategy.partner = partner;
  return true;
}

// A request said once is answered by an acceptance in the next cycle; the
// requester says it again in that cycle, and both shift in the cycle after:
// the acceptor when it hears the repeated request after its acceptance went
// out, the requester when it hears the acceptance after its request went out.
bool CZorvStrategy::WasRolesShifted() {
  CZorvClassPointers* p = m_pClassPointers;
  CZorvInfo* info = p->GetInfoPointer();
  const int own = info->get_unum() - 1;
  if (own < 0 || own >= PLAYERS) {
    return false;
  }
  int now = 0;
  int cycle = 0;
  p->GetCyclesInfoPointer()->get_current_time_and_cycle(now, cycle);
  const _MessageModel* hear = p->GetMessagePointer()->get_hear_model();
  const _MessageShiftRoles& heard = hear->shift_roles;
  if (heard.time != now || heard.cycle != cycle || heard.partner != own) {
    return false;
  }
  // The teller's index comes from the network: only a teammate other than us.
  const int t = heard.teller - 1;
  if (t < 0 || t >= PLAYERS || t == own) {
    return false;
  }
  _ShiftRolesStrategy& shift = m_ShiftRolesStrategy;
  const _MessageModel* say = p->GetMessagePointer()->get_say_model();
  const bool said_once = info->get_say_counter() == info->get_old_say_counter() + 1;
  if (heard.kind == SHIFT_KIND_HEARD_REQUEST) {
    if (!was_last_cycle_sended_shift(p, SHIFT_KIND_SAID_ACCEPTANCE)) {
      if ((shift.flags & SHIFT_ROLES_SHIFTED) != 0 && t != shift.partner) {
        return false;
      }
      shift.flags |= SHIFT_ROLES_ATTEND_PARTNER | SHIFT_ROLES_SAY_ACCEPTANCE;
      shift.partner = t;
      return false;
    }
    if (say->shift_roles.partner != t || !said_once) {
      return false;
    }
    if ((shift.flags & SHIFT_ROLES_SHIFTED) != 0) {
      shift = {0, UNKNOWN_VALUE};
    } else {
      shift.flags |= SHIFT_ROLES_SHIFTED_ACCEPTING | SHIFT_ROLES_SHIFTED;
    }
  } else if (heard.kind == SHIFT_KIND_HEARD_ACCEPTANCE) {
    if (!was_last_cycle_sended_shift(p, SHIFT_KIND_SAID_REQUEST) || say->shift_roles.partner != t ||
        !said_once) {
      return false;
    }
    shift.flags &= static_cast<uint8_t>(~SHIFT_ROLES_ATTEND_PARTNER);
    if ((shift.flags & SHIFT_ROLES_SHIFTED) != 0) {
      shift = {0, UNKNOWN_VALUE};
    } else {
      shift.flags |= SHIFT_ROLES_SHIFTED_REQUESTING | SHIFT_ROLES_SHIFTED;
    }
  } else {
    return false;
  }
  ShiftRoles(own, t);
  info->set_player_role_when_defends(get_player_role_when_defends(own));
  info->set_player_role_when_attacks(get_player_role_when_attacks(own));
  return true;
}

void CZorvStrategy::SetOrderOfPenaltyTakers() {
  // The decision's penalty step calls this; without a world model or parameters (a
  // program part run on its own) the order stays as it is.
  CZorvWorldModel* world = m_pClassPointers->GetWorldModelPointer();
  const CZorvParameters* params = m_pClassPointers->GetParametersPointer();
  if (world == nullptr || params == nullptr) {
    return;
  }
  const _WorldModel* wm = world->get_world_model();
  bool selected[PLAYERS] = {};
  int k = 0;
  while (k < PLAYERS) {
    int best = -1;
    double best_rand = NO_LIMIT_VALUE;
    for (int i = 0; i < PLAYERS; i++) {
      // A type outside the table reads the table's last entry (a type not yet known).
      double r = params->get_h_kick_rand(wm->tmates[i].type.value);
      if (!selected[i] && r < best_rand) {
        best_rand = r;
        best = i;
      }
    }
    if (best < 0) {
      break;
    }
    m_iPenaltyOrder[k++] = best;
    selected[best] = true;
  }
  // Players whose kick randomness never compared (not a number, or beyond the
  // start value) follow in index order, so every entry names a player once.
  for (int i = 0; i < PLAYERS && k < PLAYERS; i++) {
    if (!selected[i]) {
      m_iPenaltyOrder[k++] = i;
    }
  }
}

int CZorvStrategy::GetPenaltyTaker(int n) const {
  return m_iPenaltyOrder[((n % PLAYERS) + PLAYERS) % PLAYERS];
}
