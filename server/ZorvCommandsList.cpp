// The command queue: the cycle's commands queued, counted, formatted and sent in one datagram.
#include "server/ZorvCommandsList.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "frame/ZorvClassPointers.h"
#include "frame/ZorvCyclesInfo.h"
#include "frame/ZorvSignal.h"
#include "frame/ZorvStatics.h"
#include "frame/ZorvUtility.h"
#include "server/ZorvBasicCommands.h"
#include "server/ZorvParameters.h"
#include "server/ZorvSocket.h"
#include "server/ZorvSocketCommands.h"
#include "world_model/ZorvInfo.h"

namespace {

// The longest say text the server takes (say_msg_size).
constexpr int MAX_SAY_LENGTH = 10;

// Null counts as empty, so callers may pass null for a word they leave out.
bool is_empty(const char* text) {
  return text == nullptr || text[0] == '\0';
}

// A null text equals no word, not even an empty one; only the first argument may be null.
bool equals(const char* text, const char* word) {
  return text != nullptr && strcmp(text, word) == 0;
}

// Copies a word into a record's field; false when it does not fit.
bool copy_word(char* field, size_t size, const char* text) {
  // Null is stored as an empty word, so the record holds a terminated text either way.
  const char* word = text != nullptr ? text : "";
  const size_t length = strlen(word);
  // The length must stay below the size to leave room for the NUL: a field of 4 bytes holds 3
  // characters. A word that does not fit leaves the field untouched rather than cut.
  if (length >= size) {
    return false;
  }
  memcpy(field, word, length + 1);
  return true;
}

// The commands of which the server takes one a cycle, the first it receives.
bool is_body_command(_CommandName name) {
  // ExecuteCommands uses this to pick out what a late decision must not send. COMMAND_TURN_NECK is
  // not in the set and is tested beside it there.
  return name == COMMAND_CATCH || name == COMMAND_DASH || name == COMMAND_KICK || name == COMMAND_MOVE ||
         name == COMMAND_TACKLE || name == COMMAND_TURN;
}

// The names whose commands have a text of their own (the "off" forms are
// queued as pointto and attentionto; init and reconnect are the handshake's).
bool has_text(_CommandName name) {
  // For these names format() returns an empty text by design. queue_locked asks here first, so
  // that such an empty text is not taken for one that was too long.
  return name != COMMAND_ATTENTION_TO_OFF && name != COMMAND_POINT_TO_OFF && name != COMMAND_INIT &&
         name != COMMAND_RECONNECT && name != COMMAND_UNKNOWN;
}

// The record starts zeroed, so operands the command does not use are 0 and its words are empty
// texts.
_Command make_command(_CommandName name) {
  _Command command = {};
  command.name = name;
  return command;
}

}  // namespace

// The ring, the head and the counters get their first values from the two init calls; the other
// plain members have theirs in the class.
CZorvCommandsList::CZorvCommandsList(CZorvClassPointers* pClassPointers)
    : m_pClassPointers(pClassPointers), m_strDatagram() {
  init_commands_list();
  init_commands_counter();
}

CZorvCommandsList::~CZorvCommandsList() = default;

// Resets the ring alone: the counters, the decision stamp and the refused names stay as they are.
void CZorvCommandsList::init_commands_list() {
  std::lock_guard<std::mutex> lock(m_Mutex);
  for (_Command& slot : m_Ring) {
    slot = make_command(COMMAND_UNKNOWN);
    // A zeroed stamp would read as time 0, cycle 0, which a lookup could ask for; UNKNOWN_VALUE
    // keeps unused slots apart.
    slot.time = UNKNOWN_VALUE;
    slot.cycle = UNKNOWN_VALUE;
    // State 0 is waiting to be sent and 1 is put into a datagram; 2 matches neither test, so an
    // unused slot is neither sent nor found.
    slot.state = 2;
  }
  m_iHead = 0;
}

void CZorvCommandsList::init_commands_counter() {
  std::lock_guard<std::mutex> lock(m_Mutex);
  m_Counters = {};
}

// Returns a copy taken under the lock, so the counts belong together even while another thread
// queues.
_CommandsCounter CZorvCommandsList::GetCommandsCounter() const {
  std::lock_guard<std::mutex> lock(m_Mutex);
  return m_Counters;
}

// Works in three steps: count, store in the head slot, advance the head. The "off" names share the
// counter of their "on" command.
void CZorvCommandsList::queue(const _Command& command) {
  switch (command.name) {
    case COMMAND_CATCH:
      ++m_Counters.catch_;
      break;
    case COMMAND_DASH:
      ++m_Counters.dash;
      break;
    case COMMAND_KICK:
      ++m_Counters.kick;
      break;
    case COMMAND_MOVE:
      ++m_Counters.move;
      break;
    case COMMAND_TACKLE:
      ++m_Counters.tackle;
      break;
    case COMMAND_TURN:
      ++m_Counters.turn;
      break;
    case COMMAND_ATTENTION_TO:
    case COMMAND_ATTENTION_TO_OFF:
      ++m_Counters.attention_to;
      break;
    case COMMAND_CHANGE_VIEW:
      ++m_Counters.change_view;
      break;
    case COMMAND_EAR:
      ++m_Counters.ear;
      break;
    case COMMAND_POINT_TO:
    case COMMAND_POINT_TO_OFF:
      ++m_Counters.point_to;
      break;
    case COMMAND_SAY:
      ++m_Counters.say;
      break;
    case COMMAND_SCORE:
      ++m_Counters.score;
      break;
    case COMMAND_SENSE_BODY:
      ++m_Counters.sense_body;
      break;
    case COMMAND_TURN_NECK:
      ++m_Counters.turn_neck;
      break;
    case COMMAND_DONE:
      ++m_Counters.done;
      break;
    case COMMAND_SYNCH_SEE:
      ++m_Counters.synch_see;
      break;
    case COMMAND_BYE:
      ++m_Counters.bye;
      break;
    case COMMAND_COMPRESSION:
      ++m_Counters.compression;
      break;
    case COMMAND_INIT:
      ++m_Counters.init;
      break;
    case COMMAND_RECONNECT:
      ++m_Counters.reconnect;
      break;
    case COMMAND_EYE:
      ++m_Counters.eye;
      break;
    case COMMAND_LOOK:
      ++m_Counters.look;
      break;
    case COMMAND_CLANG:
      ++m_Counters.clang;
      break;
    case COMMAND_UNKNOWN:
      break;
  }
  _Command& slot = m_Ring[m_iHead];
  // The whole record is copied first; the stamps and the state set below must come after it, or
  // the caller's values would replace them.
  slot = command;
  int time = UNKNOWN_VALUE;
  int cycle = UNKNOWN_VALUE;
  // The stamp is the time of queuing, not of the decision. Send_Commands later picks slots by
  // exactly this pair.
  m_pClassPointers->GetCyclesInfoPointer()->get_current_time_and_cycle(time, cycle);
  slot.time = time;
  slot.cycle = cycle;
  slot.state = 0;
  // The head is the next slot to write and wraps: after slot 9 comes slot 0.
  m_iHead = (m_iHead + 1) % RING_SIZE;
}

// The trial format() runs under the lock because the text lies in the one buffer of
// CZorvBasicCommands, which make_datagram_locked also uses. The text itself is dropped; it is made
// again when the datagram is built.
int CZorvCommandsList::queue_locked(const _Command& command) {
  std::lock_guard<std::mutex> lock(m_Mutex);
  // A command whose text does not fit its buffer comes back empty from its
  // formatter: it is refused here, neither counted nor queued, and named once.
  if (has_text(command.name) && format(command)[0] == '\0') {
    // The name's value is the bit's position, so a name of value 3 sets bit 8. Each value must
    // stay below the number of bits in unsigned.
    const unsigned bit = 1u << static_cast<unsigned>(command.name);
    if ((m_uRefusedNames & bit) == 0) {
      m_uRefusedNames |= bit;
      std::printf("Refused the %s command: its text is longer than %d characters; it is not sent.\n",
                  CZorvStatics::command_word(command.name), CZorvBasicCommands::COMMAND_TEXT_SIZE - 1);
      std::fflush(stdout);
    }
    return 0;
  }
  queue(command);
  return 1;
}

// Accepts the six fixed side words or the exact name of either team, with upper and lower case
// distinct.
bool CZorvCommandsList::is_side_word(const char* team) const {
  if (equals(team, "our") || equals(team, "opp") || equals(team, "l") || equals(team, "left") ||
      equals(team, "r") || equals(team, "right")) {
    return true;
  }
  CZorvInfo* info = m_pClassPointers->GetInfoPointer();
  // Without the test for empty, an empty word would match a team name that is itself empty.
  return !is_empty(team) &&
         (equals(team, info->get_our_team_name()) || equals(team, info->get_opp_team_name()));
}

int CZorvCommandsList::queue_direction(_CommandName name, double dir) {
  // NaN fails every ordered comparison, so a clamp cannot be relied on to catch it; it is turned
  // away before the limits are applied.
  if (!std::isfinite(dir)) {
    return 0;
  }
  _Command command = make_command(name);
  command.dir = m_pClassPointers->GetUtilityPointer()->normalized_dir(dir);
  return queue_locked(command);
}

int CZorvCommandsList::Catch(double dir) {
  return queue_direction(COMMAND_CATCH, dir);
}

// The sign is kept in the record; the formatter turns a negative power into a backward dash.
int CZorvCommandsList::Dash(double power) {
  if (!std::isfinite(power)) {
    return 0;
  }
  _Command command = make_command(COMMAND_DASH);
  command.power = m_pClassPointers->GetUtilityPointer()->normalized_power(power);
  return queue_locked(command);
}

// Both operands are checked before either is clamped, so one bad operand refuses the whole kick.
int CZorvCommandsList::Kick(double power, double dir) {
  if (!std::isfinite(power) || !std::isfinite(dir)) {
    return 0;
  }
  const CZorvUtility* utility = m_pClassPointers->GetUtilityPointer();
  _Command command = make_command(COMMAND_KICK);
  command.power = utility->normalized_power(power);
  command.dir = utility->normalized_dir(dir);
  return queue_locked(command);
}

int CZorvCommandsList::Move(double x, double y) {
  if (!std::isfinite(x) || !std::isfinite(y)) {
    return 0;
  }
  _Command command = make_command(COMMAND_MOVE);
  command.x = CZorvUtility::normalized_pos_x_inside_pitch(x);
  command.y = CZorvUtility::normalized_pos_y_inside_pitch(y);
  return queue_locked(command);
}

int CZorvCommandsList::Tackle(double dir) {
  return queue_direction(COMMAND_TACKLE, dir);
}

int CZorvCommandsList::Turn(double angle) {
  const CZorvInfo* info = m_pClassPointers->GetInfoPointer();
  const CZorvParameters* parameters = m_pClassPointers->GetParametersPointer();
  const double speed = info->get_speed_value();
  const double inertia = parameters->get_h_inertia_moment(info->get_player_type());
  const double moment = angle * (1.0 + speed * inertia);
  // Testing the product covers a bad angle, speed or inertia in one check.
  if (!std::isfinite(moment)) {
    return 0;
  }
  _Command command = make_command(COMMAND_TURN);
  // From here on dir holds the moment, not the angle. A record read back through was_command must
  // not be passed to Turn again, or it would be scaled twice.
  command.dir = m_pClassPointers->GetUtilityPointer()->normalized_dir(moment);
  return queue_locked(command);
}

// The limit depends on where the head points now, so the same angle can give a different command
// from one call to the next.
int CZorvCommandsList::Turn_Neck(double angle) {
  const double head = m_pClassPointers->GetInfoPointer()->get_head_angle();
  if (!std::isfinite(angle) || !std::isfinite(head)) {
    return 0;
  }
  _Command command = make_command(COMMAND_TURN_NECK);
  command.dir = m_pClassPointers->GetUtilityPointer()->normalized_turn_neck_dir(head, angle);
  // The result also rests on the neck limits, so it is checked again after the clamp.
  if (!std::isfinite(command.dir)) {
    return 0;
  }
  return queue_locked(command);
}

int CZorvCommandsList::Point_To(double dist, double dir) {
  if (!std::isfinite(dist) || !std::isfinite(dir)) {
    return 0;
  }
  _Command command = make_command(COMMAND_POINT_TO);
  // The distance is not clamped. One of 1e70 is finite but has 71 digits before the point, so its
  // text exceeds 63 characters and queue_locked returns 0.
  command.dist = dist;
  command.dir = m_pClassPointers->GetUtilityPointer()->normalized_dir(dir);
  return queue_locked(command);
}

// Two zeros are the formatter's sign for "off". The slot therefore carries COMMAND_POINT_TO, and
// was_command finds it under that name, not under COMMAND_POINT_TO_OFF.
int CZorvCommandsList::Point_To_Off() {
  return Point_To(0.0, 0.0);
}

int CZorvCommandsList::Attention_To(const char* team, int unum) {
  // Only the pair of no team and number 0 means "off". ("our", 7) is accepted, while ("our", 0)
  // and ("", 7) are refused.
  const bool off = is_empty(team) && unum == 0;
  if (!off && !(is_side_word(team) && unum >= 1 && unum <= 11)) {
    return 0;
  }
  _Command command = make_command(COMMAND_ATTENTION_TO);
  // A team's own name passes is_side_word whatever its length, so the copy can still fail here.
  if (!copy_word(command.team, sizeof(command.team), team)) {
    return 0;
  }
  command.unum = unum;
  return queue_locked(command);
}

// Queued as COMMAND_ATTENTION_TO with an empty team, so a lookup with was_command needs that name.
int CZorvCommandsList::Attention_To_Off() {
  return Attention_To("", 0);
}

int CZorvCommandsList::Change_View(_ViewWidth width, _ViewQuality quality) {
  // A width or quality the server does not know would go out as an empty text.
  if (width < 0 || width > 2 || quality < 0 || quality > 1) {
    return 0;
  }
  _Command command = make_command(COMMAND_CHANGE_VIEW);
  command.width = width;
  command.quality = quality;
  return queue_locked(command);
}

// The mode is required; team and detail may each be null or empty, and the formatter then leaves
// the word out.
int CZorvCommandsList::Ear(const char* mode, const char* team, const char* detail) {
  if (!equals(mode, "on") && !equals(mode, "off")) {
    return 0;
  }
  if (!is_empty(team) && !is_side_word(team)) {
    return 0;
  }
  if (!is_empty(detail) && !equals(detail, "p") && !equals(detail, "partial") && !equals(detail, "c") &&
      !equals(detail, "complete")) {
    return 0;
  }
  _Command command = make_command(COMMAND_EAR);
  // All three copies must succeed before anything is queued, so a word that does not fit refuses
  // the command.
  if (!copy_word(command.mode, sizeof(command.mode), mode) ||
      !copy_word(command.team, sizeof(command.team), team) ||
      !copy_word(command.detail, sizeof(command.detail), detail)) {
    return 0;
  }
  return queue_locked(command);
}

int CZorvCommandsList::Say(const char* text) {
  if (is_empty(text) || strlen(text) > static_cast<size_t>(MAX_SAY_LENGTH)) {
    return 0;
  }
  for (const char* c = text; *c != '\0'; ++c) {
    // A negative value marks a character outside the say alphabet; a single one refuses the whole
    // text.
    if (CZorvStatics::say_character_value(*c) < 0) {
      return 0;
    }
  }
  _Command command = make_command(COMMAND_SAY);
  // The result is not tested because the length was checked above. This relies on say_text holding
  // at least MAX_SAY_LENGTH + 1 bytes; keep the two in step.
  copy_word(command.say_text, sizeof(command.say_text), text);
  return queue_locked(command);
}

int CZorvCommandsList::Eye(const char* mode) {
  if (!equals(mode, "on") && !equals(mode, "off")) {
    return 0;
  }
  _Command command = make_command(COMMAND_EYE);
  // The mode is "on" or "off" by now, so the field needs 4 bytes.
  copy_word(command.mode, sizeof(command.mode), mode);
  return queue_locked(command);
}

int CZorvCommandsList::Compression(int level) {
  _Command command = make_command(COMMAND_COMPRESSION);
  command.level = level;
  return queue_locked(command);
}

// Defines a member for a command without operands: there is nothing to check or clamp, so the bare
// name goes straight to queue_locked.
#define ZORV_PLAIN_COMMAND(operation, name)  \
  int CZorvCommandsList::operation() {       \
    return queue_locked(make_command(name)); \
  }

ZORV_PLAIN_COMMAND(Score, COMMAND_SCORE)
ZORV_PLAIN_COMMAND(Sense_Body, COMMAND_SENSE_BODY)
ZORV_PLAIN_COMMAND(Synch_See, COMMAND_SYNCH_SEE)
ZORV_PLAIN_COMMAND(Done, COMMAND_DONE)
ZORV_PLAIN_COMMAND(Bye, COMMAND_BYE)
ZORV_PLAIN_COMMAND(Look, COMMAND_LOOK)
ZORV_PLAIN_COMMAND(CLang, COMMAND_CLANG)

#undef ZORV_PLAIN_COMMAND

void CZorvCommandsList::set_decision_time_and_cycle(int time, int cycle) {
  // Both values change under one lock, so ExecuteCommands cannot pair a new time with an old
  // cycle.
  std::lock_guard<std::mutex> lock(m_Mutex);
  m_iDecisionTime = time;
  m_iDecisionCycle = cycle;
}

int CZorvCommandsList::get_stale_commands() const {
  std::lock_guard<std::mutex> lock(m_Mutex);
  return m_iStaleCommands;
}

// Judges once, before the loop, whether the decision is late, then passes each entry through its
// public operation, so the array's operands get the same checks and clamps as a direct call. An
// entry that is refused is skipped and the rest still go out.
void CZorvCommandsList::ExecuteCommands(const _CommandsArray& commands) {
  int now_time = UNKNOWN_VALUE;
  int now_cycle = UNKNOWN_VALUE;
  m_pClassPointers->GetCyclesInfoPointer()->get_current_time_and_cycle(now_time, now_cycle);
  bool known = false;
  bool stale = false;
  {
    // The lock covers only this block. The operations below take the same mutex, which is not
    // recursive, so holding it across them would deadlock.
    std::lock_guard<std::mutex> lock(m_Mutex);
    known = m_iDecisionTime != UNKNOWN_VALUE;
    // A decision woken for (120, 0) is stale once the clock reads (121, 0), and also at (120, 1).
    stale = known && (m_iDecisionTime != now_time || m_iDecisionCycle != now_cycle);
  }
  // A whole step after the sense_body the server has run its next step, even if
  // its sense_body has not been read yet.
  if (known && !stale) {
    // With a step of 100, an elapsed time of 99 is still in time and 100 is stale.
    stale = m_pClassPointers->GetSignalPointer()->GetElapsedTime() >=
            m_pClassPointers->GetParametersPointer()->get_simulation_step();
  }
  const int count = clamped_count(commands.count, COMMANDS_ARRAY_SIZE);
  for (int i = 0; i < count; ++i) {
    const _Command& c = commands.commands[i];
    // Other commands, such as say or change_view, are queued even when the decision is late.
    if (stale && (is_body_command(c.name) || c.name == COMMAND_TURN_NECK)) {
      std::lock_guard<std::mutex> lock(m_Mutex);
      ++m_iStaleCommands;
      continue;
    }
    switch (c.name) {
      case COMMAND_CATCH:
        Catch(c.dir);
        break;
      case COMMAND_DASH:
        Dash(c.power);
        break;
      case COMMAND_KICK:
        Kick(c.power, c.dir);
        break;
      case COMMAND_MOVE:
        Move(c.x, c.y);
        break;
      case COMMAND_TACKLE:
        Tackle(c.dir);
        break;
      case COMMAND_TURN:
        // In the array dir is the angle to turn by; Turn makes the moment from it with the speed
        // known now.
        Turn(c.dir);
        break;
      case COMMAND_ATTENTION_TO:
        Attention_To(c.team, c.unum);
        break;
      case COMMAND_ATTENTION_TO_OFF:
        Attention_To_Off();
        break;
      case COMMAND_CHANGE_VIEW:
        Change_View(c.width, c.quality);
        break;
      case COMMAND_EAR:
        Ear(c.mode, c.team, c.detail);
        break;
      case COMMAND_POINT_TO:
        Point_To(c.dist, c.dir);
        break;
      case COMMAND_POINT_TO_OFF:
        Point_To_Off();
        break;
      case COMMAND_SAY:
        Say(c.say_text);
        break;
      case COMMAND_SCORE:
        Score();
        break;
      case COMMAND_SENSE_BODY:
        Sense_Body();
        break;
      case COMMAND_TURN_NECK:
        Turn_Neck(c.dir);
        break;
      case COMMAND_DONE:
        Done();
        break;
      case COMMAND_SYNCH_SEE:
        Synch_See();
        break;
      case COMMAND_BYE:
        Bye();
        break;
      case COMMAND_COMPRESSION:
        Compression(c.level);
        break;
      case COMMAND_EYE:
        Eye(c.mode);
        break;
      case COMMAND_LOOK:
        Look();
        break;
      case COMMAND_CLANG:
        CLang();
        break;
      case COMMAND_INIT:
      case COMMAND_RECONNECT:
      case COMMAND_UNKNOWN:
        break;
    }
  }
  int time = UNKNOWN_VALUE;
  int cycle = UNKNOWN_VALUE;
  // The clock is read again because queue() stamps each slot at the moment of queuing. Only slots
  // that carry the time and cycle read here go out.
  m_pClassPointers->GetCyclesInfoPointer()->get_current_time_and_cycle(time, cycle);
  Send_Commands(time, cycle);
}

// The lock is released before the handshake, which waits for the server's reply; holding it would
// block the other threads' commands meanwhile. The attempt is counted even when it fails.
_InitInfo CZorvCommandsList::Init(const char* team_name, double version, bool goalie) {
  {
    std::lock_guard<std::mutex> lock(m_Mutex);
    ++m_Counters.init;
  }
  return m_pClassPointers->GetBasicCommandsPointer()->send_com_init(team_name, version, goalie);
}

_InitInfo CZorvCommandsList::Reconnect(const char* team_name, int unum) {
  {
    std::lock_guard<std::mutex> lock(m_Mutex);
    ++m_Counters.reconnect;
  }
  return m_pClassPointers->GetBasicCommandsPointer()->send_com_reconnect(team_name, unum);
}

// The returned text lies in the formatter's buffer and lasts until the next call, so the caller
// must hold the lock and copy the text before formatting another slot.
const char* CZorvCommandsList::format(const _Command& c) {
  CZorvBasicCommands* f = m_pClassPointers->GetBasicCommandsPointer();
  switch (c.name) {
    case COMMAND_CATCH:
      return f->get_formated_com_catch(c.dir);
    case COMMAND_DASH:
      return f->get_formated_com_dash(c.power);
    case COMMAND_KICK:
      return f->get_formated_com_kick(c.power, c.dir);
    case COMMAND_MOVE:
      return f->get_formated_com_move(c.x, c.y);
    case COMMAND_TACKLE:
      return f->get_formated_com_tackle(c.dir);
    case COMMAND_TURN:
      // dir already holds the clamped moment that Turn computed, so it is not scaled here.
      return f->get_formated_com_turn(c.dir);
    case COMMAND_ATTENTION_TO:
      return f->get_formated_com_attention_to(c.team, c.unum);
    case COMMAND_CHANGE_VIEW:
      return f->get_formated_com_change_view(c.width, c.quality);
    case COMMAND_EAR:
      return f->get_formated_com_ear(c.mode, c.team, c.detail);
    case COMMAND_POINT_TO:
      return f->get_formated_com_point_to(c.dist, c.dir);
    case COMMAND_SAY:
      return f->get_formated_com_say(c.say_text);
    case COMMAND_SCORE:
      return f->get_formated_com_score();
    case COMMAND_SENSE_BODY:
      return f->get_formated_com_sense_body();
    case COMMAND_TURN_NECK:
      return f->get_formated_com_turn_neck(c.dir);
    case COMMAND_DONE:
      return f->get_formated_com_done();
    case COMMAND_SYNCH_SEE:
      return f->get_formated_com_synch_see();
    case COMMAND_BYE:
      return f->get_formated_com_bye();
    case COMMAND_COMPRESSION:
      return f->get_formated_com_compression(c.level);
    case COMMAND_EYE:
      return f->get_formated_com_eye(c.mode);
    case COMMAND_LOOK:
      return f->get_formated_com_look();
    case COMMAND_CLANG:
      return f->get_formated_com_clang();
    case COMMAND_ATTENTION_TO_OFF:
    case COMMAND_POINT_TO_OFF:
    case COMMAND_INIT:
    case COMMAND_RECONNECT:
    case COMMAND_UNKNOWN:
      return "";
  }
  // Reached for a value that no case names; callers treat the empty text as nothing to send.
  return "";
}

bool CZorvCommandsList::Send_Commands(int time, int cycle) {
  // Slots queued while the clock was unknown carry UNKNOWN_VALUE, as unused ones do; refusing it
  // here keeps them from being sent.
  if (time == UNKNOWN_VALUE || cycle == UNKNOWN_VALUE) {
    return false;
  }
  std::lock_guard<std::mutex> lock(m_Mutex);
  // The slots are marked as sent while the text is built, before the socket is used. When the send
  // fails, the call returns false and those commands are not sent again.
  make_datagram_locked(time, cycle);
  if (m_strDatagram[0] == '\0') {
    // Nothing queued for this cycle: no datagram at all (the server reads an empty
    // one as a command it cannot parse).
    return false;
  }
  CZorvSocket* server_socket = m_pClassPointers->GetSocketPointer();
  CZorvSocketCommands* socket_commands = m_pClassPointers->GetSocketCommandsPointer();
  // The lock is still held, so no other thread can rebuild m_strDatagram while it is being sent.
  return socket_commands->send_message(server_socket->get_socket(), m_strDatagram);
}

// A second call for the same time and cycle gives only what was queued since or did not fit
// before.
const char* CZorvCommandsList::make_datagram(int time, int cycle) {
  std::lock_guard<std::mutex> lock(m_Mutex);
  make_datagram_locked(time, cycle);
  return m_strDatagram;
}

// The caller must hold the lock: this changes slot states and writes both the datagram and the
// formatter's buffer.
void CZorvCommandsList::make_datagram_locked(int time, int cycle) {
  // Ending the text at once makes it empty when no slot matches, which is what Send_Commands
  // tests.
  m_strDatagram[0] = '\0';
  size_t length = 0;
  // From the oldest slot (right after the head) to the newest; the head slot
  // itself is visited last.
  for (int step = 1; step <= RING_SIZE; ++step) {
    _Command& slot = m_Ring[(m_iHead + step) % RING_SIZE];
    if (slot.time != time || slot.cycle != cycle || slot.state != 0) {
      continue;
    }
    const char* text = format(slot);
    const size_t text_length = strlen(text);
    if (text_length == 0) {
      continue;  // a name without a text stays queued
    }
    // With 200 characters written, a text of 55 makes 255 and fits with its NUL, while one of 56
    // does not. The loop goes on after a miss, so a shorter command may still use the space.
    if (length + text_length >= DATAGRAM_SIZE) {
      continue;  // does not fit this datagram: stays queued
    }
    // The NUL is copied too, which keeps the datagram terminated after each step; the next text
    // starts on top of it.
    memcpy(m_strDatagram + length, text, text_length + 1);
    length += text_length;
    slot.state = 1;
  }
}

// Finds only what went into a datagram: a command still waiting in the ring does not count. When
// nothing matches, out is left untouched.
bool CZorvCommandsList::was_command(int time, int cycle, _CommandName name, _Command* out) const {
  if (time == UNKNOWN_VALUE || cycle == UNKNOWN_VALUE) {
    return false;
  }
  std::lock_guard<std::mutex> lock(m_Mutex);
  for (int step = 1; step <= RING_SIZE; ++step) {
    // Walks back from the slot before the head, so the newest match is found first. Adding
    // RING_SIZE keeps the index from going negative: head 0 and step 1 give slot 9.
    const _Command& slot = m_Ring[(m_iHead - step + RING_SIZE) % RING_SIZE];
    if (slot.time == time && slot.cycle == cycle && slot.name == name && slot.state == 1) {
      // Null is allowed for a caller that needs only the yes or no.
      if (out != nullptr) {
        *out = slot;
      }
      return true;
    }
  }
  return false;
}
