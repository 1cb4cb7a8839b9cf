// The coach's play: the receive loop, the per-cycle step, the team graphic's upload and the type inference.
#pragma once

#include <atomic>

#include "frame/ZorvTypes.h"

class CZorvClassPointers;
struct _SeeGlobalInfo;
struct _WorldModel;

// A type order of the start-up's assignment: uniform number, type, and whether it
// is still to be sent.
struct _PlayerTypeOrder {
  int unum;
  _PlayerType type;
  bool pending;
};

// What the coach has inferred of one opponent's player type.
struct _ProbablePlayerTypeInfo {
  bool changed;                    // the probable type changed and has not been said yet
  int count[SERVER_PLAYER_TYPES];  // cycles in which each server type fitted; never reset
  _PlayerType probable_type;       // PLAYER_TYPE_UNKNOWN until some count is above 0
};

// The coach's play: the receive loop (receive thread), the per-cycle step
// (cycle thread), the upload of our team graphic and the type inference.
class CZorvPlay {
 public:
  static constexpr int RECEIVE_BUFFER_SIZE = 4096;
  static constexpr double TYPE_TOLERANCE = 0.01;
  static constexpr int COUNT_TO_SAY = 10;        // a type is said once its count is above this
  static constexpr int PLAYER_TYPE_ORDERS = 10;  // one for each field player

  explicit CZorvPlay(CZorvClassPointers* pClassPointers);
  virtual ~CZorvPlay();

  void init_play();

  // Receive thread: reads every datagram until the server is silent for
  // simulator_step / 10 * 50 polls of 10 ms or the play mode is "time_over".
  void ReceiveInformation();

  // Handles one datagram as the receive loop does; true when it was a
  // see_global. Receive thread only.
  bool ReceiveMessage(char* text);

  // Closes a drain of the socket in which a see_global arrived: builds the
  // world model and wakes the cycle thread, or prints the busy line when Play
  // still runs.
  void CloseCycle();

  // Cycle thread: waits on the cycle event and runs Play once per wake-up
  // until the server is no longer alive.
  void SimulationCycleControler();

  // Sends tile (column, row) of our team graphic; false when it is not a tile
  // of the loaded picture or the command was not sent.
  bool SendTeamGraphic(int column, int row);

  // The answer to the acknowledgement of tile (column, row): the next tile, row
  // of tiles by row of tiles, or nothing after the last one.
  bool TeamGraphicAcknowledged(int column, int row);

  void PrintProbablePlayerTypes();

  // Main thread, before the threads start: the type orders of the start-up's
  // assignment, in sending order (at most PLAYER_TYPE_ORDERS; type 0 is no order).
  void SetPlayerTypeOrders(const int unums[], const int types[], int count);

  // Receive thread, at each global view: the server takes a type order only for a
  // player who is on the field, so each order goes out once a global view of the
  // first before_kick_off shows its player; orders still pending when the match has
  // kicked off are dropped (the server's assignment at the kick-off gave those
  // players their types). The number of orders sent.
  int SendPlayerTypeOrders(const _SeeGlobalInfo& see);

  int get_pending_player_type_orders() const;

  // The per-cycle step: counts, while the game runs, which type explains each
  // opponent's move; outside play_on tells our players the types that changed.
  void Play();

  // The same on two given world models (Play reads the ring's two newest).
  void Play(const _WorldModel* previous, const _WorldModel* current);

  void UpdateProbablePlayerTypes();

  _ProbablePlayerTypeInfo* get_probable_player_type_info(int i) { return &m_ProbablePlayerTypes[i]; }
  int get_say_coach_cnt() const { return m_nSayCoachCnt; }

  _SemaphoreState GetSemaphoreState() const { return m_nSemaphoreState.load(); }
  void SetSemaphoreState(_SemaphoreState state) { m_nSemaphoreState.store(state); }

 private:
  _ProbablePlayerTypeInfo m_ProbablePlayerTypes[11];
  CZorvClassPointers* m_pClassPointers;
  std::atomic<_SemaphoreState> m_nSemaphoreState;
  int m_nSayCoachCnt;  // says sent so far; the budget is never refilled
  _PlayerTypeOrder m_PlayerTypeOrders[PLAYER_TYPE_ORDERS];
  int m_nPlayerTypeOrders;
};
