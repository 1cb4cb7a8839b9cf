// Say and hear messages: the say model, its encoding into the say alphabet, and the teammates' messages
// heard.
#include "world_model/ZorvMessage.h"

#include <cmath>
#include <cstring>

#include "decision/conditions/ZorvConditions.h"
#include "decision/strategy/ZorvStrategy.h"
#include "frame/ZorvClassPointers.h"
#include "frame/ZorvCyclesInfo.h"
#include "frame/ZorvSayBits.h"
#include "frame/ZorvStatics.h"
#include "frame/ZorvUtility.h"
#include "server/ZorvParameters.h"
#include "server/ZorvSensorRecords.h"
#include "world_model/ZorvInfo.h"
#include "world_model/ZorvWorldModel.h"

namespace {

// These widths and codes are the wire format: make_say_model writes with them and make_hear_model
// reads with them, so a changed value makes the two sides of a team misread each other unless both
// change together.
constexpr int PART_KIND_BITS = 2;
constexpr unsigned PART_OBJECTS = 0;
constexpr unsigned PART_SHIFT_ROLES = 1;
constexpr int PARTNER_BITS = 4;
constexpr int CODE_BITS = 5;
// The highest position code is 115 * 79 + 78 = 9163, which needs 14 bits.
constexpr int POS_BITS = 14;
constexpr int BALL_BITS = 25;
constexpr unsigned CODE_BALL_POS = 0;
constexpr unsigned CODE_BALL_POS_VEL = 16;
constexpr unsigned CODE_FIRST_TMATE = 1;
// Teammates take codes 1..11 and opponents 17..27. Codes 12..15 and 28..31 name nothing, and the
// reader stops at them.
constexpr unsigned CODE_FIRST_OPP = 17;
constexpr int POS_ROWS = 79;  // Y takes 0..78

// M = trunc(20 ball_speed_max), kept within a range whose codes fit an int.
int speed_multiplied(double ball_speed_max) {
  // A NaN, zero or negative speed fails the test below and gives M = 0. The codes still work then:
  // E is 0, the velocity code is 0 and the ball code is the plain position code.
  double m = ball_speed_max * 20.0;
  if (!(m > 0.0)) {
    return 0;
  }
  return clamped_int(m, 0, 2000);
}

double number_or_zero(double v) {
  // NaN has to go before any clamping: its comparisons are all false, so it would pass through a
  // range test unchanged and reach an integer conversion.
  return std::isnan(v) ? 0.0 : v;
}

// The bits of a message under construction, at most SAY_BITS.
struct _SayBits {
  bool bits[CZorvMessage::SAY_BITS] = {};
  int n = 0;
  // Bits past SAY_BITS are dropped silently, which would leave a cut field that the reader cannot
  // recognise. Callers therefore check the room for a whole field before writing it.
  void write(unsigned value, int width) {
    for (int i = 0; i < width && n < CZorvMessage::SAY_BITS; i++) {
      bits[n++] = ((value >> i) & 1u) != 0;
    }
  }
};

// Reads fields over the bits of a heard text without consuming on failure.
struct _HeardBits {
  const CZorvSayBits* source;
  int position = 0;
  int remaining() const { return source->size() - position; }
  // Builds the value from the lowest bit up, mirroring _SayBits::write, and leaves the position
  // alone so that the caller can still decline the field. Callers compare remaining() with the
  // width first.
  unsigned peek(int width) const {
    unsigned v = 0;
    for (int i = 0; i < width; i++) {
      if (source->get_bit(position + i)) {
        v |= 1u << i;
      }
    }
    return v;
  }
  unsigned read(int width) {
    unsigned v = peek(width);
    position += width;
    return v;
  }
};

void init_model(_MessageModel* model) {
  *model = {};
  // The zeroed times would otherwise read as entries of time 0, so each one is marked as not yet
  // said or heard.
  model->time = UNKNOWN_VALUE;
  model->objects_time = UNKNOWN_VALUE;
  model->ball_pos.time = UNKNOWN_VALUE;
  model->ball_vel.time = UNKNOWN_VALUE;
  for (int i = 0; i < 11; i++) {
    model->tmates[i].time = UNKNOWN_VALUE;
    model->opps[i].time = UNKNOWN_VALUE;
  }
  model->shift_roles.time = UNKNOWN_VALUE;
  model->ball_changed.time = UNKNOWN_VALUE;
}

}  // namespace

CZorvMessage::CZorvMessage(CZorvClassPointers* pClassPointers) : m_pClassPointers(pClassPointers) {
  init_message();
}

CZorvMessage::~CZorvMessage() = default;

void CZorvMessage::init_message() {
  init_say_model();
  init_say_message();
  init_hear_model();
}

void CZorvMessage::init_say_model() {
  init_model(&m_SayModel);
}

void CZorvMessage::init_say_message() {
  // Clearing the whole buffer, terminator included, leaves an empty string.
  std::memset(m_strSayMessage, 0, sizeof(m_strSayMessage));
}

void CZorvMessage::init_hear_model() {
  init_model(&m_HearModel);
}

int CZorvMessage::get_say_character_value(char c) {
  return CZorvSayBits::get_say_character_value(c);
}

void CZorvMessage::make_say_message(bool* bits, int n) {
  if (n < 0) {
    n = 0;
  }
  if (n > SAY_BITS) {
    n = SAY_BITS;
  }
  // A failed packing clears the buffer, so no partly written text stays behind to be said.
  if (!CZorvSayBits::make_say_message(bits, n, m_strSayMessage, sizeof(m_strSayMessage))) {
    init_say_message();
  }
}

unsigned CZorvMessage::encode_pos(_Pos pos) {
  // The position is brought into the field and its margin first, then rounded to whole steps by
  // adding 0.5 and truncating. For (10.2, -5.3), X = 68 and Y = 34, so the code is 68 * 79 + 34 =
  // 5406; decode_pos returns (10.5, -5.0). The rounding costs at most half a metre on each axis.
  double x = CZorvUtility::normalized_pos_x_with_mark(number_or_zero(pos.x));
  double y = CZorvUtility::normalized_pos_y_with_mark(number_or_zero(pos.y));
  unsigned X = clamped_integer<unsigned>(x + 57.5 + 0.5, 0u, 115u);
  unsigned Y = clamped_integer<unsigned>(y + 39.0 + 0.5, 0u, POS_ROWS - 1);
  return X * POS_ROWS + Y;
}

_Pos CZorvMessage::decode_pos(unsigned value) {
  // A code beyond the field's last row (X above 115) is clamped as a seen
  // position would be.
  _Pos pos = {static_cast<double>(value / POS_ROWS) - 57.5, static_cast<double>(value % POS_ROWS) - 39.0};
  return CZorvUtility::normalized_pos_with_mark(pos);
}

bool CZorvMessage::encode_ball(_Pos pos, _Pos vel, double ball_speed_max, unsigned* value) {
  int M = speed_multiplied(ball_speed_max);
  // E equals (M + 1) squared minus 1, the largest number two digits of base M + 1 can form. With a
  // ball speed limit of 3.0, M is 60 and E is 3720, so position and velocity combine in steps of
  // 3721.
  long long E = static_cast<long long>(M + 2) * M;
  double max = ball_speed_max > 0.0 ? ball_speed_max : 0.0;
  auto component = [max, M](double v) {
    v = number_or_zero(v);
    v = v < -max ? -max : (v > max ? max : v);
    // Velocity goes in steps of 0.1, shifted by max to make it non-negative. With max 3.0, a
    // component of 1.24 becomes 42 and decodes to 1.2. The upper bound is M + 1 because truncating
    // M can leave the rounded top speed one step above it.
    return clamped_integer<long long>((v + max) * 10.0 + 0.5, 0, static_cast<long long>(M) + 1);
  };
  long long vx = component(vel.x);
  long long vy = component(vel.y);
  // With M = 60, components 42 and 25 give 61 * 42 + 25 = 2587. A component of M + 1 could push
  // the code past E and spill into the position, hence the cap that follows.
  long long code = (M + 1) * vx + vy;
  if (code > E) {
    code = E;
  }
  long long v = (E + 1) * static_cast<long long>(encode_pos(pos)) + code;
  // With M = 60, a ball at X = 115 gives at least 3721 * 9085 = 33805285, above the 33554432
  // values of 25 bits. The output is left untouched then, and make_say_model falls back to the
  // position alone.
  if (v >= (1LL << BALL_BITS)) {
    return false;
  }
  *value = static_cast<unsigned>(v);
  return true;
}

void CZorvMessage::decode_ball(unsigned value, double ball_speed_max, _Pos* pos, _Pos* vel) {
  // The sender's M must be rebuilt exactly, so both sides need the same ball_speed_max; another
  // value would split the code at the wrong place and garble position and velocity alike. Both
  // divisors below are at least 1, even when M is 0.
  int M = speed_multiplied(ball_speed_max);
  unsigned E = static_cast<unsigned>((M + 2) * M);
  double max = ball_speed_max > 0.0 ? ball_speed_max : 0.0;
  *pos = decode_pos(value / (E + 1));
  unsigned code = value % (E + 1);
  *vel = {static_cast<double>(code / static_cast<unsigned>(M + 1)) / 10.0 - max,
          static_cast<double>(code % static_cast<unsigned>(M + 1)) / 10.0 - max};
}

bool CZorvMessage::is_ball_changed_by_commands(const _CommandsArray* cmds) const {
  int index = -1;
  // The call also reports which command it found, and the index is used only after it succeeds.
  if (!m_pClassPointers->GetConditionsPointer()->is_one_main_command_which_change_ball_state_this_cycle(
          cmds, &index)) {
    return false;
  }
  // A ball-changing command other than a kick counts at once; a kick has to pass the reach test
  // below.
  if (cmds->commands[index].name != COMMAND_KICK) {
    return true;
  }
  // The server counts a kick of a ball out of reach but leaves the ball as it
  // was: the kick-rate rule the cycle step and the prediction apply.
  const CZorvInfo* info = m_pClassPointers->GetInfoPointer();
  const _WorldModel* wm = m_pClassPointers->GetWorldModelPointer()->get_world_model();
  const int unum = info->get_unum();
  // The uniform number indexes the teammate array below, so it must be in range first.
  if (unum < 1 || unum > 11) {
    return false;
  }
  const _PlayerModel& self = wm->tmates[unum - 1];
  double rate = 0.0;
  // Without a known own position, body direction and ball position the reach cannot be judged, and
  // the kick is not claimed. Only the success of the kick rate matters here; the rate itself is
  // dropped.
  return self.pos.time != UNKNOWN_TIME && self.body_angle.time != UNKNOWN_TIME &&
         wm->ball_pos.time != UNKNOWN_TIME &&
         info->get_kick_rate(self.pos.value, self.body_angle.value, wm->ball_pos.value,
                             info->get_player_type(), &rate);
}

bool CZorvMessage::make_say_model(_CommandsArray* cmds, _ObjectsImportance* weights) {
  CZorvInfo* info = m_pClassPointers->GetInfoPointer();
  const _WorldModel* wm = m_pClassPointers->GetWorldModelPointer()->get_world_model();
  const CZorvParameters* params = m_pClassPointers->GetParametersPointer();
  const int now = wm->time;
  const int cycle = m_pClassPointers->GetCyclesInfoPointer()->get_current_cycle();
  const int unum = info->get_unum();

  // The text and the parts are cleared before the early return, so a cycle with nothing to say
  // does not repeat the last message. Older entries of the say model stay and are told apart by
  // their time.
  init_say_message();
  _SayBits out;
  m_SayModel.parts = 0;
  m_SayModel.time = now;
  m_SayModel.cycle = cycle;
  if (unum < 1 || unum > 11 || weights == nullptr) {
    return false;
  }
  const _PlayerModel& self = wm->tmates[unum - 1];

  const _ShiftRolesStrategy* shift = m_pClassPointers->GetStrategyPointer()->GetShiftRolesStrategy();
  // This part goes first, so its 7 bits always have room. A request wins when both flags are set,
  // and the partner range keeps the index within its 4 bits.
  if ((shift->flags & (SHIFT_ROLES_SAY_REQUEST | SHIFT_ROLES_SAY_ACCEPTANCE)) != 0 && shift->partner >= 0 &&
      shift->partner <= 10) {
    bool request = (shift->flags & SHIFT_ROLES_SAY_REQUEST) != 0;
    m_SayModel.parts |= MESSAGE_SHIFT_ROLES_PART;
    m_SayModel.shift_roles = {now, cycle, unum,
                              request ? SHIFT_KIND_SAID_REQUEST : SHIFT_KIND_SAID_ACCEPTANCE, shift->partner};
    out.write(PART_SHIFT_ROLES, PART_KIND_BITS);
    out.write(static_cast<unsigned>(shift->partner), PARTNER_BITS);
    out.write(request ? 0u : 1u, 1);
  }

  // Computed before the candidates are chosen, because a ball this player is about to change is
  // worth saying even when it was not seen this cycle.
  const bool ball_changed = is_ball_changed_by_commands(cmds);
  if (ball_changed) {
    m_SayModel.ball_changed = {now, cycle, unum, {0.0, 0.0}};
  }

  // Candidates: 0 the ball, 1..11 teammates (self included), 12..22 opponents.
  constexpr int CANDIDATES = 23;
  // Left uninitialised: a slot is read only when its candidate flag is set, and the importance is
  // assigned along with the flag.
  double importance[CANDIDATES];
  bool candidate[CANDIDATES] = {};
  bool any = false;
  if (wm->ball_pos.time != UNKNOWN_TIME && (wm->ball_visibility.time == now || ball_changed)) {
    candidate[0] = true;
    importance[0] =
        (CZorvStatics::PITCH_DIST_MAX_WITH_MARK - CZorvUtility::pp_dist(self.pos.value, wm->ball_pos.value)) *
        weights->ball;
  }
  for (int i = 0; i < 11; i++) {
    const _PlayerModel& p = wm->tmates[i];
    if (i == unum - 1) {
      // The player himself needs no sighting from this cycle, and he gets the full maximum
      // distance without a weight, as he is at distance 0 from himself. Other players must have
      // been seen now; their importance falls with distance and scales with their weight.
      if (p.visibility.time != UNKNOWN_TIME && p.pos.time != UNKNOWN_TIME) {
        candidate[1 + i] = true;
        importance[1 + i] = CZorvStatics::PITCH_DIST_MAX_WITH_MARK;
      }
    } else if (p.visibility.time == now && p.pos.time != UNKNOWN_TIME) {
      candidate[1 + i] = true;
      importance[1 + i] =
          (CZorvStatics::PITCH_DIST_MAX_WITH_MARK - CZorvUtility::pp_dist(self.pos.value, p.pos.value)) *
          weights->tmates[i];
    }
  }
  for (int i = 0; i < 11; i++) {
    const _PlayerModel& p = wm->opps[i];
    if (p.visibility.time == now && p.pos.time != UNKNOWN_TIME) {
      candidate[12 + i] = true;
      importance[12 + i] =
          (CZorvStatics::PITCH_DIST_MAX_WITH_MARK - CZorvUtility::pp_dist(self.pos.value, p.pos.value)) *
          weights->opps[i];
    }
  }
  for (int c = 0; c < CANDIDATES; c++) {
    any = any || candidate[c];
  }

  if (any) {
    m_SayModel.parts |= MESSAGE_OBJECTS_PART;
    m_SayModel.objects_time = now;
    m_SayModel.objects_cycle = cycle;
    out.write(PART_OBJECTS, PART_KIND_BITS);
    const double ball_speed_max = params->get_ball_speed_max();
    // Each pass takes the most important candidate left and clears its flag, so the loop ends.
    // Room for a position item, 19 bits, is required even when the ball might take more. Without a
    // shift part, three positions use 2 + 3 * 19 = 59 bits, which still leaves one for the
    // ball-changed bit.
    for (;;) {
      int best = -1;
      double best_importance = UNKNOWN_VALUE;
      for (int c = 0; c < CANDIDATES; c++) {
        // The strict comparison settles ties by the lower slot: the ball, then teammates, then
        // opponents.
        if (candidate[c] && importance[c] > best_importance) {
          best = c;
          best_importance = importance[c];
        }
      }
      if (best < 0 || out.n + CODE_BITS + POS_BITS > SAY_BITS) {
        break;
      }
      candidate[best] = false;
      if (best >= 1 && best <= 11) {
        int i = best - 1;
        out.write(CODE_FIRST_TMATE + i, CODE_BITS);
        out.write(encode_pos(wm->tmates[i].pos.value), POS_BITS);
        // The say model keeps the exact position, while teammates decode the rounded one.
        m_SayModel.tmates[i] = {now, cycle, unum, wm->tmates[i].pos.value};
      } else if (best >= 12) {
        int i = best - 12;
        out.write(CODE_FIRST_OPP + i, CODE_BITS);
        out.write(encode_pos(wm->opps[i].pos.value), POS_BITS);
        m_SayModel.opps[i] = {now, cycle, unum, wm->opps[i].pos.value};
      } else {
        // The ball with velocity takes 30 bits. After one player, 2 + 19 + 30 = 51 fits; after
        // two, 40 + 30 does not, and the ball goes as a position. An older velocity qualifies only
        // while the ball is within the visible distance.
        bool with_velocity =
            out.n + CODE_BITS + BALL_BITS <= SAY_BITS &&
            (wm->ball_vel.time == now ||
             (wm->ball_vel.time != UNKNOWN_TIME &&
              CZorvUtility::pp_dist(self.pos.value, wm->ball_pos.value) <= params->get_visible_distance()));
        unsigned value = 0;
        _Pos v = {0.0, 0.0};
        if (with_velocity) {
          // The velocity said is the next one under this cycle's commands, so an own kick is
          // already counted in it.
          v = info->get_next_ball_speed(cmds);
          // A ball whose code does not fit its field goes as a position only.
          with_velocity = encode_ball(wm->ball_pos.value, v, ball_speed_max, &value);
        }
        m_SayModel.ball_pos = {now, cycle, unum, wm->ball_pos.value};
        if (with_velocity) {
          m_SayModel.ball_vel = {now, cycle, unum, v};
          out.write(CODE_BALL_POS_VEL, CODE_BITS);
          out.write(value, BALL_BITS);
        } else {
          out.write(CODE_BALL_POS, CODE_BITS);
          out.write(encode_pos(wm->ball_pos.value), POS_BITS);
        }
      }
    }
  }
  // Written last and without a code of its own; the reader finds it by where the fields before it
  // end.
  if (out.n + 1 <= SAY_BITS) {
    out.write(ball_changed ? 1u : 0u, 1);
  }
  // The ball-changed bit alone does not make a message: without a shift or objects part the text
  // stays empty.
  if (m_SayModel.parts != 0) {
    make_say_message(out.bits, out.n);
  }
  return m_SayModel.parts != 0;
}

bool CZorvMessage::make_hear_model(_HearInfo* hear) {
  if (hear == nullptr || hear->unum < 1 || hear->unum > 11) {
    return false;
  }
  CZorvSayBits bits;
  // All refusals come before the hear model is touched, so a bad text keeps what was heard
  // earlier.
  if (!bits.read_say_message(hear->message, SAY_CHARACTERS)) {
    return false;
  }
  const CZorvCyclesInfo* cycles = m_pClassPointers->GetCyclesInfoPointer();
  const int cycle = cycles->get_current_cycle();
  // Ball, player and ball-changed entries are stamped with the last time and cycle, while the role
  // shift and the objects part itself carry the time of the hearing and the current cycle.
  const int last_time = cycles->get_last_time();
  const int last_cycle = cycles->get_last_cycle();
  const int teller = hear->unum;
  const double ball_speed_max = m_pClassPointers->GetParametersPointer()->get_ball_speed_max();

  m_HearModel.parts = 0;
  m_HearModel.time = hear->time;
  m_HearModel.cycle = cycle;
  _HeardBits in{&bits};
  int p = 0;
  for (;;) {
    // Taken before any check, so that every way out of the loop leaves p at the first bit no part
    // consumed. For a ball with velocity and one player, the fields fill bits 0..50 and p ends at
    // 51, where the sender put the ball-changed bit.
    p = in.position;
    if (in.remaining() < PART_KIND_BITS) {
      break;
    }
    unsigned kind = in.peek(PART_KIND_BITS);
    if (kind == PART_SHIFT_ROLES) {
      // The ball-changed bit and what follows it can look like a part kind. Demanding the whole
      // part before reading keeps such a tail from being consumed.
      if (in.remaining() < PART_KIND_BITS + PARTNER_BITS + 1) {
        break;
      }
      // All 7 bits are consumed even when the partner turns out to be out of range, which keeps an
      // objects part behind them aligned.
      in.read(PART_KIND_BITS);
      unsigned partner = in.read(PARTNER_BITS);
      unsigned acceptance = in.read(1);
      // A partner beyond the last player index is no shift at all.
      if (partner <= 10) {
        m_HearModel.parts |= MESSAGE_SHIFT_ROLES_PART;
        m_HearModel.shift_roles = {hear->time, cycle, teller,
                                   acceptance == 0 ? SHIFT_KIND_HEARD_REQUEST : SHIFT_KIND_HEARD_ACCEPTANCE,
                                   static_cast<int>(partner)};
      }
    } else if (kind == PART_OBJECTS) {
      // A clear ball-changed bit can read as kind 0, so a code must also fit before this counts as
      // an objects part.
      if (in.remaining() < PART_KIND_BITS + CODE_BITS) {
        break;
      }
      in.read(PART_KIND_BITS);
      m_HearModel.parts |= MESSAGE_OBJECTS_PART;
      m_HearModel.objects_time = hear->time;
      m_HearModel.objects_cycle = cycle;
      while (in.remaining() >= CODE_BITS) {
        // Only peeked: an unknown code or a cut payload stays unread, and the outer loop resumes
        // at that same bit.
        unsigned code = in.peek(CODE_BITS);
        int payload = code == CODE_BALL_POS_VEL ? BALL_BITS : POS_BITS;
        bool known = code == CODE_BALL_POS || code == CODE_BALL_POS_VEL ||
                     (code >= CODE_FIRST_TMATE && code < CODE_FIRST_TMATE + 11) ||
                     (code >= CODE_FIRST_OPP && code < CODE_FIRST_OPP + 11);
        if (!known || in.remaining() < CODE_BITS + payload) {
          break;
        }
        in.read(CODE_BITS);
        unsigned value = in.read(payload);
        if (code == CODE_BALL_POS_VEL) {
          _Pos pos, vel;
          decode_ball(value, ball_speed_max, &pos, &vel);
          m_HearModel.ball_pos = {last_time, last_cycle, teller, pos};
          m_HearModel.ball_vel = {last_time, last_cycle, teller, vel};
        } else if (code == CODE_BALL_POS) {
          m_HearModel.ball_pos = {last_time, last_cycle, teller, decode_pos(value)};
        } else if (code < CODE_FIRST_OPP) {
          // Codes 0 and 16 were handled above and unknown ones refused, so the code here is 1..11
          // and the index 0..10.
          m_HearModel.tmates[code - CODE_FIRST_TMATE] = {last_time, last_cycle, teller, decode_pos(value)};
        } else {
          m_HearModel.opps[code - CODE_FIRST_OPP] = {last_time, last_cycle, teller, decode_pos(value)};
        }
      }
    } else {
      break;
    }
  }
  // The ball-changed bit is the one where the last attempt began, when the
  // text holds it at all. The hear merge decides whether it makes the last touch ours.
  if (p < bits.size() && bits.get_bit(p)) {
    // Nothing is written when the bit is clear, so an earlier claim stays in the model under its
    // older time.
    m_HearModel.ball_changed = {last_time, last_cycle, teller, {0.0, 0.0}};
  }
  return m_HearModel.parts != 0;
}
