// The coach's player-type assignment: the heterogeneous types handed to our field players.
#include "coach/ZorvMain.h"

#include <cmath>
#include <limits>

#include "coach/ZorvClassPointers.h"
#include "coach/ZorvPlay.h"
#include "frame/ZorvUtility.h"
#include "server/ZorvParameters.h"

namespace {

// The order of importance of our field players: forwards first.
constexpr int UNUM_ORDER[CZorvMain::FIELD_PLAYERS] = {11, 9, 10, 5, 2, 7, 3, 4, 6, 8};

}  // namespace

double CZorvMain::get_player_type_distance(CZorvClassPointers* pClassPointers, int t) {
  const CZorvParameters* p = pClassPointers->GetParametersPointer();
  const CZorvUtility* utility = pClassPointers->GetUtilityPointer();
  const double thr = p->get_recover_dec_thr() * p->get_stamina_max() + 1.0;
  double stamina = p->get_stamina_max();
  double speed = 0.0;
  double distance = 0.0;
  for (int cycle = 0; cycle < 100; cycle++) {
    double power = p->get_max_power() > stamina - thr ? stamina - thr : p->get_max_power();
    speed += p->get_h_dash_power_rate(t) * power * p->get_h_effort_max(t);
    utility->normalized_dash_speed_and_dash_power(t, &speed, &power);
    distance += speed;
    speed *= p->get_h_player_decay(t);
    stamina = utility->normalized_stamina(stamina - power + p->get_h_stamina_inc_max(t));
  }
  return distance;
}

void CZorvMain::make_player_types_assignment(CZorvClassPointers* pClassPointers, int unums[FIELD_PLAYERS],
                                             int types[FIELD_PLAYERS]) {
  const CZorvParameters* p = pClassPointers->GetParametersPointer();
  // A score that is not a number ranks last; no score is assumed above 0.
  double score[SERVER_PLAYER_TYPES];
  for (int t = 0; t < SERVER_PLAYER_TYPES; t++) {
    double s =
        get_player_type_distance(pClassPointers, t) + 100.0 * 0.05 * (1.0 + p->get_h_kick_rand(t) / -0.2);
    score[t] = std::isnan(s) ? -std::numeric_limits<double>::infinity() : s;
  }
  int ranking[SERVER_PLAYER_TYPES];
  bool taken[SERVER_PLAYER_TYPES] = {};
  for (int r = 0; r < SERVER_PLAYER_TYPES; r++) {
    int best = -1;
    for (int t = 0; t < SERVER_PLAYER_TYPES; t++) {
      if (!taken[t] && (best == -1 || score[t] > score[best])) {
        best = t;
      }
    }
    taken[best] = true;
    ranking[r] = best;
  }
  const bool allow_mult_default = p->get_allow_mult_default_type();
  const int pt_max = p->get_pt_max() < 1 ? 1 : p->get_pt_max();
  int b = 0;
  int quota = pt_max;
  for (int k = 0; k < FIELD_PLAYERS; k++) {
    unums[k] = UNUM_ORDER[k];
    if (!allow_mult_default && b < SERVER_PLAYER_TYPES && ranking[b] == 0) {
      b++;
    }
    if (b >= SERVER_PLAYER_TYPES) {
      types[k] = 0;  // no type left: the player keeps its own
      continue;
    }
    types[k] = ranking[b];
    if (!(allow_mult_default && types[k] == 0)) {
      quota--;
      if (quota == 0) {
        b++;
        quota = pt_max;
      }
    }
  }
}

void CZorvMain::ChangePlayersTypes() {
  int unums[FIELD_PLAYERS];
  int types[FIELD_PLAYERS];
  make_player_types_assignment(m_pClassPointers, unums, types);
  // The receive loop sends them as the global view shows the players.
  m_pClassPointers->GetPlayPointer()->SetPlayerTypeOrders(unums, types, FIELD_PLAYERS);
}
