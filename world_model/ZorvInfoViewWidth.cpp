// The view-width choice: view cones and see periods, see timing, the next cycle's width.
#include "world_model/ZorvInfo.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "frame/ZorvClassPointers.h"
#include "frame/ZorvSignal.h"
#include "frame/ZorvStatics.h"
#include "server/ZorvParameters.h"
#include "server/ZorvSensorInfo.h"
#include "world_model/ZorvCache.h"
#include "world_model/ZorvWorldModel.h"

namespace {

// k = 1, 2, 3 for narrow, normal, wide; 0 for any other width.
int see_period_cycles(_ViewWidth width) {
  // Relies on the three widths being consecutive values starting at 0; the timing functions below
  // turn k back into a width by subtracting one.
  return width >= VIEW_WIDTH_NARROW && width <= VIEW_WIDTH_WIDE ? width + 1 : 0;
}

}  // namespace

// The angle grows in proportion to k. A visible angle of 90 with a simulation step of 100 and a
// send step of 150 gives 60, 120 and 180 for narrow, normal and wide. An unusable width or send
// step gives UNKNOWN_VALUE.
double CZorvInfo::get_view_angle(_ViewWidth width) const {
  const int k = see_period_cycles(width);
  const CZorvParameters* parameters = m_pClassPointers->GetParametersPointer();
  const int send = parameters->get_send_step();
  if (k == 0 || send <= 0) {
    return UNKNOWN_VALUE;
  }
  return parameters->get_visible_angle() * parameters->get_simulation_step() / send * k;
}

// Multiplied by the send step, this factor gives k simulation steps, which is the see period.
// Unlike get_view_angle it answers 0 for bad input, so a period built from it is 0 too.
double CZorvInfo::get_view_width_factor(_ViewWidth width) const {
  const int k = see_period_cycles(width);
  const CZorvParameters* parameters = m_pClassPointers->GetParametersPointer();
  const int send = parameters->get_send_step();
  if (k == 0 || send <= 0) {
    return 0.0;
  }
  // The cast comes first so that the division keeps its fraction: 100 * 1 / 150 would be 0 in
  // integers.
  return static_cast<double>(parameters->get_simulation_step()) * k / send;
}

double CZorvInfo::get_view_quality_factor(_ViewQuality quality) const {
  return quality == VIEW_QUALITY_LOW ? 0.5 : quality == VIEW_QUALITY_HIGH ? 1.0 : 0.0;
}

// Tries the widths from wide to narrow and takes the first whose see, k cycles after see_time,
// still comes before the deadline. With a step of 100, see_time 30 and a deadline of 250, wide
// would arrive at 330 and fails, while normal at 230 fits.
int CZorvInfo::view_width_to_receive_see_info(int simulator_step, int receive_step, int secure_time,
                                              int see_time) {
  const int64_t deadline = CZorvSignal::see_deadline(simulator_step, receive_step, secure_time);
  for (int k = 3; k >= 1; --k) {
    if (deadline > static_cast<int64_t>(k) * simulator_step + see_time) {
      return k - 1;
    }
  }
  // Not even a narrow view brings a see in time, so timing has no preference and the caller must
  // handle this value.
  return VIEW_WIDTH_NO_CHOICE;
}

// Looks for the see period that ends within one simulator step plus 10, and answers one width
// above it, provided the width in force is no wider than the one tested. With a step of 100 the
// limit is 110: see_time 5 and a narrow view give 105 and answer normal, while see_time -95 and a
// normal view also give 105 and answer wide.
int CZorvInfo::view_width_to_optimize_see_info(int simulator_step, int see_time,
                                               _ViewWidth sense_body_width) {
  const int64_t limit = static_cast<int64_t>(simulator_step) + 10;
  const int64_t sim = simulator_step;
  if (limit >= 3 * sim + see_time && sense_body_width <= VIEW_WIDTH_WIDE) {
    return VIEW_WIDTH_NO_CHOICE;
  }
  if (limit >= 2 * sim + see_time && sense_body_width <= VIEW_WIDTH_NORMAL) {
    return VIEW_WIDTH_WIDE;
  }
  if (limit >= sim + see_time && sense_body_width <= VIEW_WIDTH_NARROW) {
    return VIEW_WIDTH_NORMAL;
  }
  // Reached when no test fits, or when the view is already wider than the fitting test allows; the
  // width then stays as it is.
  return sense_body_width;
}

int CZorvInfo::get_view_width_to_receive_see_info_this_cycle() {
  const CZorvParameters* parameters = m_pClassPointers->GetParametersPointer();
  return view_width_to_receive_see_info(parameters->get_simulation_step(), parameters->get_receive_step(),
                                        CZorvStatics::SECURE_TIME.load(),
                                        m_pClassPointers->GetSignalPointer()->GetSeeTime());
}

int CZorvInfo::get_view_width_to_receive_see_info_next_cycle() {
  const CZorvParameters* parameters = m_pClassPointers->GetParametersPointer();
  const int sim = parameters->get_simulation_step();
  // The next see measured from the next cycle's sense_body.
  const int64_t see_time = static_cast<int64_t>(m_pClassPointers->GetSignalPointer()->GetSeeTime()) - sim;
  // Taking a step off a very low see time can leave the int range, so the 64-bit value is clamped
  // before it is narrowed.
  return view_width_to_receive_see_info(sim, parameters->get_receive_step(), CZorvStatics::SECURE_TIME.load(),
                                        see_time < INT32_MIN ? INT32_MIN : static_cast<int>(see_time));
}

int CZorvInfo::get_view_width_to_optimize_see_info_this_cycle() {
  _SenseBodyInfo sense_body;
  m_pClassPointers->GetSensorInfoPointer()->copy_sensebody_info(&sense_body);
  return view_width_to_optimize_see_info(m_pClassPointers->GetParametersPointer()->get_simulation_step(),
                                         m_pClassPointers->GetSignalPointer()->GetSeeTime(),
                                         sense_body.view_width);
}

// The see after the coming one must still arrive strictly before the deadline. With see_time 30
// and a deadline of 150, a period of 100 gives 130 and is due, while 200 gives 230 and is not. A
// period of 0, as from an unknown width, is never due.
bool CZorvInfo::synch_see_due(int simulator_step, int receive_step, int secure_time, int see_time,
                              int see_period) {
  const int64_t deadline = CZorvSignal::see_deadline(simulator_step, receive_step, secure_time);
  return see_period > 0 && static_cast<int64_t>(see_time) + see_period < deadline;
}

bool CZorvInfo::is_synch_see_due_this_cycle() {
  const CZorvParameters* parameters = m_pClassPointers->GetParametersPointer();
  _SenseBodyInfo sense_body;
  m_pClassPointers->GetSensorInfoPointer()->copy_sensebody_info(&sense_body);
  // The see period of the width the server had when it sent the sense_body, as
  // the see arrival is predicted at every sense_body.
  const double period = parameters->get_send_step() * get_view_width_factor(sense_body.view_width) + 1e-10;
  return synch_see_due(parameters->get_simulation_step(), parameters->get_receive_step(),
                       CZorvStatics::SECURE_TIME.load(), m_pClassPointers->GetSignalPointer()->GetSeeTime(),
                       clamped_int(period, 0, NO_LIMIT_VALUE));
}

// Starts from the width that see timing asks for, then widens it by the ball's distance. When
// synchronous sees are on and the width in force is valid, widening past that width must also pass
// may_widen, which stops the view from flickering.
_ViewWidth CZorvInfo::next_cycle_view_width(const _NextViewWidthFacts& facts) {
  // With synchronous sees a wide view next to our ball leaves it unseen one cycle
  // in three; the ball near is watched by the see timing as any other.
  if (!facts.synch_see && facts.now_or_later_our_kick && facts.ball_distance <= facts.visible_distance) {
    return VIEW_WIDTH_WIDE;
  }
  _ViewWidth width =
      facts.see_timing_width == VIEW_WIDTH_NO_CHOICE ? VIEW_WIDTH_NARROW : facts.see_timing_width;
  // Without synchronous sees nothing of this is sent: no hysteresis.
  const bool steady =
      facts.synch_see && facts.width_in_force >= VIEW_WIDTH_NARROW && facts.width_in_force <= VIEW_WIDTH_WIDE;
  // Only widening is held back here; a narrower width asked for by see timing goes through at
  // once.
  if (steady && width > facts.width_in_force) {
    width = facts.width_in_force;
  }
  // A goalie without a kick of ours coming, or an agent with an old view of itself or the ball,
  // gets no widening by distance.
  const bool keeps_see_timing = facts.goalie && !facts.now_or_later_our_kick;
  if (keeps_see_timing || !facts.recent) {
    return width;
  }
  // Normal, unless the width is already wide, so that the branches below that assign c can never
  // narrow the view.
  const _ViewWidth c = width == VIEW_WIDTH_WIDE ? VIEW_WIDTH_WIDE : VIEW_WIDTH_NORMAL;
  const bool widens_to_c = steady && facts.width_in_force < c;
  const bool held = facts.cycles_in_force >= VIEW_WIDEN_DWELL;
  // Whether the view may go to a width wider than the one in force, the ball
  // being threshold metres away or more.
  const auto may_widen = [&](_ViewWidth to, double threshold) {
    // Keeping the width in force, or going to a narrower one, needs just the bare threshold; the
    // dwell and the extra distance apply to real widening only.
    if (!steady || facts.width_in_force >= to) {
      return true;
    }
    // Were the margin 1 and the share 0.1, a threshold of 40 would ask for 44 m, and 5 would ask
    // for 6 m because the margin is then the larger.
    return held &&
           facts.ball_distance >= threshold + std::max(VIEW_WIDEN_MARGIN, VIEW_WIDEN_SHARE * threshold);
  };
  // Both sides must be more than this many cycles from the ball: at least 3 to widen the view, but
  // 2 are enough to keep it.
  const int contest = widens_to_c ? 2 : 1;
  // A refusal falls through to the nearer thresholds. With a normal view in force and the ball at
  // 41 m, wide may be refused, and the 20 m branch then keeps normal.
  if (facts.ball_distance >= 40.0 && may_widen(VIEW_WIDTH_WIDE, 40.0)) {
    width = VIEW_WIDTH_WIDE;
  } else if (facts.ball_distance >= 20.0 && may_widen(c, 20.0)) {
    width = c;
  } else if (facts.first_opp_cycles > contest && facts.first_tmate_cycles > contest &&
             facts.ball_distance > 5.0 && may_widen(c, 5.0)) {
    width = c;
  }
  return width;
}

// Collects the facts, lets next_cycle_view_width decide, and sets the width only when it differs
// from the present choice. Each call counts as one decision for the dwell, so extra calls in a
// cycle would shorten the wait before widening.
void CZorvInfo::select_view_width_for_next_cycle() {
  CZorvWorldModel* world_model = m_pClassPointers->GetWorldModelPointer();
  CZorvCache* cache = m_pClassPointers->GetCachePointer();
  const _WorldModel* wm = world_model->get_world_model();
  _NextViewWidthFacts facts = {};
  facts.now_or_later_our_kick = cache->get_now_or_later_our_kick();
  facts.visible_distance = m_pClassPointers->GetParametersPointer()->get_visible_distance();
  facts.first_opp_cycles = cache->get_first_opp_to_keep_ball_cycles();
  facts.first_tmate_cycles = cache->get_first_tmate_to_keep_ball_cycles();
  facts.see_timing_width = get_view_width_to_receive_see_info_next_cycle();
  facts.synch_see = m_pClassPointers->GetSignalPointer()->IsSynchSee();
  _SenseBodyInfo sense_body;
  m_pClassPointers->GetSensorInfoPointer()->copy_sensebody_info(&sense_body);
  // Taken from the copied sense_body rather than from get_view_width, so the hysteresis works on
  // the width reported there and not on the one last chosen.
  facts.width_in_force = sense_body.view_width;
  // A changed width restarts the count, and the increment below makes the first decision with it
  // number 1.
  if (sense_body.view_width != m_iDecidedWidthInForce) {
    m_iDecidedWidthInForce = sense_body.view_width;
    m_iDecisionsWithWidthInForce = 0;
  }
  ++m_iDecisionsWithWidthInForce;
  facts.cycles_in_force = m_iDecisionsWithWidthInForce;
  const int unum = m_iUnum;
  // Keeps unum - 1 inside the 11 teammates.
  if (unum >= 1 && unum <= 11) {
    const _PlayerModel& self = wm->tmates[unum - 1];
    const double dx = self.pos.value.x - wm->ball_pos.value.x;
    const double dy = self.pos.value.y - wm->ball_pos.value.y;
    facts.ball_distance = std::sqrt(dx * dx + dy * dy);
    facts.goalie = self.type.value == PLAYER_TYPE_GOALIE;
    facts.recent = self.visibility.time >= wm->time - 10 && wm->ball_visibility.time >= wm->time - 10;
  } else {
    // No uniform number yet: nothing to measure, keep the see-timing width.
    facts.ball_distance = NO_LIMIT_VALUE;
    facts.recent = false;
  }
  const _ViewWidth width = next_cycle_view_width(facts);
  if (width != get_view_width()) {
    set_view_width(width);
  }
}
