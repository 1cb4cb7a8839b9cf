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
  // counted nor stored).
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

  // Counts the init and performs the handshake.
  _InitInfo Init(const char* team_name, double version, bool goalie);
  _InitInfo Reconnect(const char* team_name, int unum);
  // Formats every queued command of (time, cycle), oldest first, into one text
  // and sends it as one datagram (only the NUL when none is queued). Nothing is
  // sent while time or cycle is -32768.
  bool Send_Commands(int time, int cycle);
  // The newest sent command of that name at (time, cycle), copied into out.
  bool was_command(int time, int cycle, _CommandName name, _Command* out) const;
  _CommandsCounter GetCommandsCounter() const;

  void init_commands_list();
  void init_commands_counter();

 private:
  // Counts the command and puts it into the slot at head, stamped with the
  // current time and cycle. Called with the lock held.
  void queue(const _Command& command);
  // The text of a slot, empty for the names without a text.
  const char* format(const _Command& command);
  bool is_side_word(const char* team) const;

  CZorvClassPointers* m_pClassPointers;
  mutable std::mutex m_Mutex;
  _Command m_Ring[RING_SIZE];
  _CommandsCounter m_Counters;
  int m_iHead;
  char m_strDatagram[DATAGRAM_SIZE];
};
