// The per-player-type dash tables, their maxima and the secure passing map.
#include "decision/strategy/ZorvStrategy.h"

#include <cmath>

#include "frame/ZorvClassPointers.h"
#include "frame/ZorvStatics.h"
#include "frame/ZorvUtility.h"
#include "server/ZorvParameters.h"
#include "world_model/ZorvWorldModel.h"

namespace {

// The stamina a dash may use: the player never dashes its stamina below the
// recovery threshold plus one, and never with a negative power.
double usable_power(double stamina, double threshold, double limit) {
  double left = stamina - threshold;
  double power = limit > left ? left : limit;
  return power > 0.0 ? power : 0.0;
}

}  // namespace

bool CZorvStrategy::is_valid_player_type(_PlayerType type) const {
  const CZorvParameters* params = m_pClassPointers->GetParametersPointer();
  int announced = params->get_player_types();
  return type >= 0 && type < SERVER_PLAYER_TYPES && type < announced;
}

void CZorvStrategy::SetDashesDistanceArray() {
  const CZorvParameters* params = m_pClassPointers->GetParametersPointer();
  const CZorvUtility* utility = m_pClassPointers->GetUtilityPointer();
  const double threshold = params->get_recover_dec_thr() * params->get_stamina_max() + 1.0;
  const double max_power = params->get_max_power();
  for (int direction = 0; direction < 2; direction++) {
    // A backward dash is sent at 180 degrees: the same power, the same stamina
    // cost, DASH_BACK_RATE of the push. The run is kept in forward-push units
    // (push = power * factor), so the speed cap trims the power it belongs to.
    const double factor = direction == 0 ? 1.0 : CZorvStatics::DASH_BACK_RATE;
    for (int t = 0; t < SERVER_PLAYER_TYPES; t++) {
      std::vector<double>& table = direction == 0 ? m_ForwardDashesDistance[t] : m_BackwardDashesDistance[t];
      table.clear();
      double stamina = params->get_stamina_max();
      double speed = 0.0;
      double distance = 0.0;
      table.push_back(distance);
      while (table.back() < DASH_TABLE_DISTANCE && static_cast<int>(table.size()) < DASH_TABLE_MAX_ENTRIES) {
        double push = usable_power(stamina, threshold, max_power) * factor;
        speed += params->get_h_dash_power_rate(t) * push * params->get_h_effort_max(t);
        utility->normalized_dash_speed_and_dash_power(t, &speed, &push);
        const double dash_power = push / factor;
        // A dash that adds no distance (no power left, a zero rate, numbers that
        // are not finite) would add none ever after: the table ends here.
        if (!(distance + speed > distance)) {
          break;
        }
        distance += speed;
        table.push_back(distance);
        speed *= params->get_h_player_decay(t);
        stamina = utility->normalized_stamina(stamina - dash_power + params->get_h_stamina_inc_max(t));
      }
    }
  }
}

void CZorvStrategy::SetAdditionalCyclesArray(_PlayerType reference_type) {
  const std::vector<double>& reference =
      m_ForwardDashesDistance[reference_type >= 0 && reference_type < SERVER_PLAYER_TYPES ? reference_type
                                                                                          : 0];
  const int size = static_cast<int>(reference.size());
  for (int p = 0; p < SERVER_PLAYER_TYPES; p++) {
    const std::vector<double>& own = m_ForwardDashesDistance[p];
    std::vector<int>& out = m_AdditionalCycles[p];
    out.clear();
    out.reserve(own.size());
    // The distances rise with j, so the reference entry that matches does too.
    int k = 0;
    for (int j = 0; j < static_cast<int>(own.size()); j++) {
      const double d = own[j];
      int a = j;
      for (; k < size; k++) {
        double lo = reference[k];
        double hi = k + 1 < size ? reference[k + 1] : NO_LIMIT_VALUE;
        if (lo <= d && d < hi) {
          // The nearer dash count; the midpoint takes the lower one.
          a = d <= (lo + hi) / 2.0 ? k : k + 1;
          break;
        }
      }
      if (k >= size) {
        k = 0;
      }
      out.push_back(a - j);
    }
  }
}

void CZorvStrategy::SetDistanceAverageInOneCycle(int dashes, int groups) {
  const CZorvParameters* params = m_pClassPointers->GetParametersPointer();
  const CZorvUtility* utility = m_pClassPointers->GetUtilityPointer();
  // Bounded so that the pattern's cycle count stays a small int.
  dashes = dashes < 1 ? 1 : (dashes > 100 ? 100 : dashes);
  groups = groups < 1 ? 1 : (groups > 100 ? 100 : groups);
  const double threshold = params->get_recover_dec_thr() * params->get_stamina_max() + 1.0;
  const int cycles = groups * (dashes + 1);
  for (int t = 0; t < SERVER_PLAYER_TYPES; t++) {
    double stamina = params->get_stamina_max();
    double speed = 0.0;
    double sum = 0.0;
    for (int c = 1; c <= cycles; c++) {
      double power = c % (dashes + 1) == 0 ? 0.0 : usable_power(stamina, threshold, params->get_max_power());
      speed += params->get_h_effort_max(t) * params->get_h_dash_power_rate(t) * power;
      utility->normalized_dash_speed_and_dash_power(t, &speed, &power);
      sum += speed;
      speed *= params->get_h_player_decay(t);
      stamina = utility->normalized_stamina(stamina - power + params->get_h_stamina_inc_max(t));
    }
    m_dDistanceAverageInOneCycle[t] = sum / cycles;
  }
}

void CZorvStrategy::SetKickableAreaDifference(_PlayerType reference_type) {
  const CZorvParameters* params = m_pClassPointers->GetParametersPointer();
  int r = reference_type >= 0 && reference_type < SERVER_PLAYER_TYPES ? reference_type : 0;
  for (int t = 0; t < SERVER_PLAYER_TYPES; t++) {
    m_dKickableAreaDifference[t] = params->get_h_kickable_area(t) - params->get_h_kickable_area(r);
  }
}

const std::vector<double>& CZorvStrategy::GetForwardDashesDistanceArray(_PlayerType type) const {
  return m_ForwardDashesDistance[table_type(type)];
}

const std::vector<double>& CZorvStrategy::GetBackwardDashesDistanceArray(_PlayerType type) const {
  return m_BackwardDashesDistance[table_type(type)];
}

double CZorvStrategy::GetDistanceAverageInOneCycle(_PlayerType type) const {
  return m_dDistanceAverageInOneCycle[table_type(type)];
}

double CZorvStrategy::GetKickableAreaDifference(_PlayerType type) const {
  return m_dKickableAreaDifference[table_type(type)];
}

int CZorvStrategy::GetAdditionalCycles(_PlayerType type, int n) const {
  const std::vector<int>& table = m_AdditionalCycles[table_type(type)];
  if (table.empty()) {
    return 0;
  }
  return n >= 0 && n < static_cast<int>(table.size()) ? table[n] : table[0];
}

namespace {

// Runs over our 11 players' recorded types (ours) or over every type, keeping
// the largest value; UNKNOWN_VALUE when nothing is larger.
template <typename Value>
double max_over_types(const CZorvStrategy* strategy, const _WorldModel* wm, bool ours, Value value) {
  double best = UNKNOWN_VALUE;
  if (ours) {
    for (int i = 0; i < CZorvStrategy::PLAYERS; i++) {
      _PlayerType t = wm->tmates[i].type.value;
      double v = value(strategy->is_valid_player_type(t) ? t : 0);
      if (v > best) {
        best = v;
      }
    }
  } else {
    for (int t = 0; t < SERVER_PLAYER_TYPES; t++) {
      if (!strategy->is_valid_player_type(t)) {
        continue;
      }
      double v = value(t);
      if (v > best) {
        best = v;
      }
    }
  }
  return best;
}

}  // namespace

double CZorvStrategy::GetMaxOfDistanceAverageInOneCycle(bool ours) const {
  const _WorldModel* wm = ours ? m_pClassPointers->GetWorldModelPointer()->get_world_model() : nullptr;
  return max_over_types(this, wm, ours, [this](int t) { return m_dDistanceAverageInOneCycle[t]; });
}

double CZorvStrategy::GetMaxOfKickableAreaDifference(bool ours) const {
  const _WorldModel* wm = ours ? m_pClassPointers->GetWorldModelPointer()->get_world_model() : nullptr;
  return max_over_types(this, wm, ours, [this](int t) { return m_dKickableAreaDifference[t]; });
}

int CZorvStrategy::GetMaxOfAdditionalCycles(int n, bool ours) const {
  const _WorldModel* wm = ours ? m_pClassPointers->GetWorldModelPointer()->get_world_model() : nullptr;
  return static_cast<int>(max_over_types(
      this, wm, ours, [this, n](int t) { return static_cast<double>(GetAdditionalCycles(t, n)); }));
}

void CZorvStrategy::CreateSecurePassingMap() {
  for (int k = 0; k < SECURE_PASSING_MAP_Y; k++) {
    // 0.5 on the centre line and 0.75 at the touch line near our goal; 1.0 and
    // 0.95 at the opponents' goal line.
    double side = (CZorvStatics::PITCH_HALF_WIDTH * CZorvStatics::PITCH_HALF_WIDTH - k * k) /
                  (CZorvStatics::PITCH_HALF_WIDTH * CZorvStatics::PITCH_HALF_WIDTH);
    double near = 0.75 - (0.75 - 0.5) * side;
    double far = (1.0 - 0.95) * side + 0.95;
    for (int j = 0; j < SECURE_PASSING_MAP_X; j++) {
      double along = (CZorvStatics::PITCH_LENGTH * CZorvStatics::PITCH_LENGTH -
                      (CZorvStatics::PITCH_LENGTH - j) * (CZorvStatics::PITCH_LENGTH - j)) /
                     (CZorvStatics::PITCH_LENGTH * CZorvStatics::PITCH_LENGTH);
      m_dSecurePassingMap[j][k] = near + (far - near) * along;
    }
  }
}

double CZorvStrategy::GetSecurePassingValue(_Pos pos) const {
  if (!std::isfinite(pos.x) || !std::isfinite(pos.y)) {
    return m_dSecurePassingMap[0][0];
  }
  _Pos p = CZorvUtility::normalized_pos_inside_pitch(pos);
  int j = clamped_int(p.x + CZorvStatics::PITCH_HALF_LENGTH + 0.5, 0, SECURE_PASSING_MAP_X - 1);
  int k = clamped_int(std::fabs(p.y) + 0.5, 0, SECURE_PASSING_MAP_Y - 1);
  j = j < 0 ? 0 : (j >= SECURE_PASSING_MAP_X ? SECURE_PASSING_MAP_X - 1 : j);
  k = k < 0 ? 0 : (k >= SECURE_PASSING_MAP_Y ? SECURE_PASSING_MAP_Y - 1 : k);
  return m_dSecurePassingMap[j][k];
}
