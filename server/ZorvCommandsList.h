// The command queue: checks, counts, keeps and sends each cycle's commands in one datagram.
#pragma once

#include <mutex>

#include "frame/ZorvTypes.h"

class CZorvClassPointers;

// The command queue: checks and counts each command, keeps the last ten in a ring
// stamped with the server time and sub-cycle, and sends all the commands of one
// (time, cycle) as one datagram. Used by the decision thread, by the receive
// thread (its change_view) and at exit by the main thread; each operation holds
// the queue's lock.
class CZorvCommandsList {
 public:
  static constexpr int RING_SIZE = 10;
  // One datagram: at most 255 characters and the NUL.
  static constexpr int DATAGRAM_SIZE = 256;

  explicit CZorvCommandsList(CZorvClassPointers* pClassPointers);
  virtual ~CZorvCommandsList();

  // Queue operations: 1 when queued, 0 when refused (a refused command is neither
  // counted nor stored). Operands are clamped to the server's limits; a
  // non-finite operand is refused, and so is a command whose text would not
  // fit CZorvBasicCommands::COMMAND_TEXT_SIZE (one line per command name says so). Directions are degrees
  // relative to the body.
  int Catch(double dir);
  int Dash(double power);
  int Kick(double power, double dir);
  // Clamped inside the pitch.
  int Move(double x, double y);
  int Tackle(double dir);
  // The angle to turn the body by; the queued moment is the angle times
  // (1 + speed x inertia moment of the own type), clamped.
  int Turn(double angle);
  // Limited so that the neck stays within its range.
  int Turn_Neck(double angle);
  int Point_To(double dist, double dir);
  // Formatted "(pointto off)".
  int Point_To_Off();
  int Attention_To(const char* team, int unum);
  int Attention_To_Off();
  int Change_View(_ViewWidth width, _ViewQuality quality);
  int Ear(const char* mode, const char* team, const char* detail);
  int Say(const char* text);
  int Eye(const char* mode);
  int Compression(int level);
  int Score();
  int Sense_Body();
  int Synch_See();
  int Done();
  int Bye();
  int Look();
  int CLang();

  // Queues every command of the array (names 20, 21 and 25, and unknown ones,
  // do nothing), then sends the commands of the current time and cycle. When the
  // decision was woken for a cycle that is over (a newer sense_body came while
  // it ran, or a whole simulator_step passed since the last one), its body
  // commands and its turn_neck are left out: they would reach the server after
  // its step and take the place of the next cycle's own.
  void ExecuteCommands(const _CommandsArray& commands);
  // The server time and sub-cycle of the model the decision was woken for; set
  // by the receive loop before each wake-up. UNKNOWN_VALUE (the start) means unknown,
  // and nothing is left out.
  void set_decision_time_and_cycle(int time, int cycle);
  // Body and turn_neck commands left out because their cycle was over.
  int get_stale_commands() const;

  // Counts the init and performs the handshake.
  _InitInfo Init(const char* team_name, double version, bool goalie);
  _InitInfo Reconnect(const char* team_name, int unum);
  // Formats every queued command of (time, cycle), oldest first, into one text
  // and sends it as one datagram. Nothing is sent (false) when none is queued, or
  // while time or cycle is UNKNOWN_VALUE.
  bool Send_Commands(int time, int cycle);
  // The text Send_Commands sends, without sending it; the formatted slots count
  // as sent. The text stays valid until the next call.
  const char* make_datagram(int time, int cycle);
  // The newest sent command of that name at (time, cycle), copied into out.
  bool was_command(int time, int cycle, _CommandName name, _Command* out) const;
  _CommandsCounter GetCommandsCounter() const;

  void init_commands_list();
  void init_commands_counter();

 private:
  // Counts the command and puts it into the slot at head, stamped with the
  // current time and cycle. Called with the lock held.
  void queue(const _Command& command);
  // Takes the lock and queues the command; 1, what every accepted command returns.
  int queue_locked(const _Command& command);
  // Queues a command whose one argument is a direction (catch, tackle), clamped
  // to the moments; 0 for a direction that is not finite.
  int queue_direction(_CommandName name, double dir);
  // The text of a slot, empty for the names without a text.
  const char* format(const _Command& command);
  bool is_side_word(const char* team) const;
  void make_datagram_locked(int time, int cycle);

  CZorvClassPointers* m_pClassPointers;
  mutable std::mutex m_Mutex;
  _Command m_Ring[RING_SIZE];
  _CommandsCounter m_Counters;
  int m_iHead;
  char m_strDatagram[DATAGRAM_SIZE];
  int m_iDecisionTime = UNKNOWN_VALUE;
  int m_iDecisionCycle = UNKNOWN_VALUE;
  int m_iStaleCommands = 0;
  // The command names already refused for a text too long, one bit per name.
  unsigned m_uRefusedNames = 0;
};
