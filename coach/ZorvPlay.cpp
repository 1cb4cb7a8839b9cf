// The coach's receive loop and cycle thread: messages, the cycle's close, the graphic's tiles, the play.
#include "coach/ZorvPlay.h"

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "coach/ZorvBasicCommands.h"
#include "coach/ZorvClassPointers.h"
#include "coach/ZorvCommandsList.h"
#include "coach/ZorvInfo.h"
#include "coach/ZorvMain.h"
#include "coach/ZorvMessage.h"
#include "coach/ZorvPlayMode.h"
#include "coach/ZorvScanInfo.h"
#include "coach/ZorvSensorInfo.h"
#include "coach/ZorvStrategy.h"
#include "coach/ZorvWorldModel.h"
#include "frame/ZorvCyclesInfo.h"
#include "frame/ZorvStatics.h"
#include "frame/ZorvTime.h"
#include "server/ZorvParameters.h"
#include "server/ZorvSocket.h"
#include "server/ZorvSocketCommands.h"

namespace {

// Whether the global view shows our player with this uniform number.
bool shows_our_player(const _SeeGlobalInfo& see, int unum) {
  // The count is capped at the array's size, so a larger count cannot take the loop past the last
  // object.
  const int count = see.count < SEE_GLOBAL_OBJECTS ? see.count : SEE_GLOBAL_OBJECTS;
  for (int k = 0; k < count; k++) {
    const _SeeGlobalObject& o = see.objects[k];
    if (o.kind == SEE_PLAYER && o.side == TEAM_OUR && o.unum == unum) {
      return true;
    }
  }
  return false;
}

// An int after optional blanks, range-checked before it becomes an int; false
// when there is none. *end points past it.
bool read_leading_int(const char* text, int* value, const char** end) {
  char* stop = nullptr;
  errno = 0;
  const long v = std::strtol(text, &stop, 10);
  // strtol leaves stop at text when it finds no digits, and reports overflow through errno alone,
  // which is why errno is zeroed before the call. The INT_MIN and INT_MAX tests matter where long
  // is wider than int.
  if (stop == text || errno == ERANGE || v < INT_MIN || v > INT_MAX) {
    return false;
  }
  *value = static_cast<int>(v);
  *end = stop;
  return true;
}

// "(ok team_graphic X Y)" exactly; false for any other text.
bool read_team_graphic_ok(const char* text, int* column, int* row) {
  static constexpr char HEAD[] = "(ok team_graphic";
  if (std::strncmp(text, HEAD, sizeof HEAD - 1) != 0) {
    return false;
  }
  int x = 0;
  int y = 0;
  const char* p = text + sizeof HEAD - 1;
  // Each call moves p past the number it read, so the second starts where the first stopped. "(ok
  // team_graphic 3 1)" gives x = 3 and y = 1 and leaves p on the closing bracket, which must end
  // the text. The outputs are written only after the whole text has matched.
  if (!read_leading_int(p, &x, &p) || !read_leading_int(p, &y, &p) || p[0] != ')' || p[1] != '\0') {
    return false;
  }
  *column = x;
  *row = y;
  return true;
}

}  // namespace

CZorvPlay::CZorvPlay(CZorvClassPointers* pClassPointers)
    : m_pClassPointers(pClassPointers),
      m_nSemaphoreState(0),
      m_nSayCoachCnt(0),
      m_PlayerTypeOrders{},
      m_nPlayerTypeOrders(0) {
  init_play();
}

CZorvPlay::~CZorvPlay() = default;

// Resets the inference and the say count only. The semaphore state and the type orders are left
// alone, so the constructor sets those in its initialiser list.
void CZorvPlay::init_play() {
  for (_ProbablePlayerTypeInfo& info : m_ProbablePlayerTypes) {
    info.changed = false;
    for (int& c : info.count) {
      c = 0;
    }
    info.probable_type = PLAYER_TYPE_UNKNOWN;
  }
  m_nSayCoachCnt = 0;
}

bool CZorvPlay::SendTeamGraphic(int column, int row) {
  char tile[CZorvBasicCommands::TEAM_GRAPHIC_COMMAND_SIZE];
  if (!m_pClassPointers->GetStrategyPointer()->get_tile_text(column, row, tile, sizeof(tile))) {
    return false;
  }
  return m_pClassPointers->GetCommandsListPointer()->Team_Graphic(column, row, tile);
}

// The upload is driven by the server's answers: each acknowledged tile triggers the next, so one
// tile is outstanding at a time. With 4 columns and 2 rows, (2, 0) leads to (3, 0), (3, 0) wraps
// to (0, 1), and (3, 1) ends the upload.
bool CZorvPlay::TeamGraphicAcknowledged(int column, int row) {
  CZorvStrategy* strategy = m_pClassPointers->GetStrategyPointer();
  const int columns = strategy->get_tile_columns();
  const int rows = strategy->get_tile_rows();
  // Only an acknowledgement of one of our tiles moves the upload on.
  if (column < 0 || row < 0 || column >= columns || row >= rows) {
    return false;
  }
  column++;
  if (column >= columns) {
    column = 0;
    row++;
  }
  if (row >= rows) {
    return false;
  }
  return SendTeamGraphic(column, row);
}

bool CZorvPlay::ReceiveMessage(char* text) {
  int column = 0;
  int row = 0;
  if (read_team_graphic_ok(text, &column, &row)) {
    TeamGraphicAcknowledged(column, row);
    return false;
  }
  CZorvInfo* agent = m_pClassPointers->GetInfoPointer();
  _SensorInfo info;
  info.kind = -1;
  if (!m_pClassPointers->GetScanInfoPointer()->scan_info(text, &info,
                                                         agent->get_our_team_name_with_quotes())) {
    return false;
  }
  // A global view is stored and the clock moved here, but the world model is left to CloseCycle,
  // which the loop runs after the socket is drained. Pending type orders are tried at once,
  // against the play mode known so far.
  if (info.kind == COACH_SENSOR_SEE_GLOBAL) {
    CZorvSensorInfo* sensor = m_pClassPointers->GetSensorInfoPointer();
    sensor->set_see_global_info(info.see_global);
    sensor->set_received_see_global_info_this_cycle(true);
    m_pClassPointers->GetTimePointer()->set_time(info.see_global.time);
    m_pClassPointers->GetCyclesInfoPointer()->cycle();
    SendPlayerTypeOrders(info.see_global);
    return true;
  }
  // Only the referee's words are used; what any other sender says is dropped.
  if (info.kind == COACH_SENSOR_HEAR && info.hear.sender == COACH_SENDER_REFEREE) {
    m_pClassPointers->GetPlayModePointer()->analyze_play_mode(info.hear.message, info.hear.time);
  }
  return false;
}

void CZorvPlay::CloseCycle() {
  CZorvSensorInfo* sensor = m_pClassPointers->GetSensorInfoPointer();
  // State 1 means the cycle thread is inside Play. No world model is built for that view, so the
  // next pair may have a gap: after views 100 and 102, with 101 skipped, Play counts no types
  // because the times are not consecutive.
  if (GetSemaphoreState() == 1) {
    std::printf("%d Busy..  Coach\n", m_pClassPointers->GetTimePointer()->get_time());
    std::fflush(stdout);
  } else {
    m_pClassPointers->GetWorldModelPointer()->make_world_model();
    if (CZorvMain::m_hSCCEvent.is_initialised()) {
      SetEvent(CZorvMain::m_hSCCEvent);
    }
  }
  // Cleared on both paths, so a skipped cycle does not leave its view marked as new.
  sensor->set_received_see_global_info_this_cycle(false);
}

void CZorvPlay::ReceiveInformation() {
  // Passes of 10 ms.
  const int limit = m_pClassPointers->GetParametersPointer()->get_silence_limit_milliseconds() / 10;
  int idle = 0;
  CZorvSocketCommands* socket_commands = m_pClassPointers->GetSocketCommandsPointer();
  _Socket* socket = m_pClassPointers->GetSocketPointer()->get_socket();
  // Only the first tile is sent here; TeamGraphicAcknowledged sends the rest as the answers come
  // in.
  if (m_pClassPointers->GetStrategyPointer()->get_xpm()->loaded) {
    SendTeamGraphic(0, 0);
  }
  SetSemaphoreState(0);
  char buffer[RECEIVE_BUFFER_SIZE + 1];
  for (;;) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    idle++;
    // idle counts passes since the last datagram, and each datagram sets it back to 0. A silence
    // limit of 5000 ms gives limit = 500, so the loop ends on the 501st silent pass.
    if (idle > limit ||
        m_pClassPointers->GetPlayModePointer()->get_play_mode_info().play_mode == PLAY_MODE_TIME_OVER) {
      break;
    }
    bool see_global = false;
    // Everything queued is handled before the cycle is closed, so several global views arriving in
    // one pass lead to a single CloseCycle, and referee texts queued behind a view are already
    // applied.
    while (socket_commands->receive_message(socket, buffer, RECEIVE_BUFFER_SIZE)) {
      idle = 0;
      if (ReceiveMessage(buffer)) {
        see_global = true;
      }
    }
    if (see_global) {
      CloseCycle();
    }
  }
  PrintProbablePlayerTypes();
}

void CZorvPlay::SimulationCycleControler() {
  for (;;) {
    CZorvMain::m_hSCCEvent.WaitEvent(nullptr);
    // Tested after each wake-up and before Play, so a thread waiting here ends only when the event
    // is set after the flag has been cleared.
    if (!CZorvMain::m_bServerIsAlive.load()) {
      return;
    }
    SetSemaphoreState(1);
    Play();
    SetSemaphoreState(0);
  }
}

void CZorvPlay::PrintProbablePlayerTypes() {}

void CZorvPlay::SetPlayerTypeOrders(const int unums[], const int types[], int count) {
  // A new assignment replaces the old one entirely. Orders of type 0 still take a slot but are
  // never pending.
  m_nPlayerTypeOrders = 0;
  for (int k = 0; k < count && m_nPlayerTypeOrders < PLAYER_TYPE_ORDERS; k++) {
    // Nothing is sent for the default type.
    m_PlayerTypeOrders[m_nPlayerTypeOrders++] = {unums[k], types[k], types[k] != 0};
  }
}

int CZorvPlay::SendPlayerTypeOrders(const _SeeGlobalInfo& see) {
  // The first before_kick_off: the clock stands at 0 until the first kick-off.
  const bool first_before_kick_off =
      m_pClassPointers->GetPlayModePointer()->get_play_mode_info().play_mode == PLAY_MODE_BEFORE_KICK_OFF &&
      see.time == 0;
  int sent = 0;
  for (int k = 0; k < m_nPlayerTypeOrders; k++) {
    _PlayerTypeOrder& order = m_PlayerTypeOrders[k];
    if (!order.pending) {
      continue;
    }
    // Three outcomes: outside the first before_kick_off the order is dropped, with its player in
    // view it is sent, and otherwise it stays pending for the next global view. A before_kick_off
    // at a time above 0 counts as outside.
    if (!first_before_kick_off) {
      order.pending = false;
    } else if (shows_our_player(see, order.unum)) {
      order.pending = false;
      // pending is already false here, so an order is tried once whatever the result; sent counts
      // only those the command list accepted.
      if (m_pClassPointers->GetCommandsListPointer()->Change_Player_Type(order.unum, order.type)) {
        sent++;
      }
    }
  }
  return sent;
}

int CZorvPlay::get_pending_player_type_orders() const {
  int pending = 0;
  for (int k = 0; k < m_nPlayerTypeOrders; k++) {
    pending += m_PlayerTypeOrders[k].pending ? 1 : 0;
  }
  return pending;
}

void CZorvPlay::Play() {
  _WorldModel previous;
  _WorldModel current;
  m_pClassPointers->GetWorldModelPointer()->get_newest_world_models(&previous, &current);
  Play(&previous, &current);
}

void CZorvPlay::Play(const _WorldModel* previous, const _WorldModel* current) {
  // Both models must be in play_on, so a pair that spans a change of mode adds nothing to the
  // counts.
  if (previous->play_mode.play_mode == PLAY_MODE_PLAY_ON &&
      current->play_mode.play_mode == PLAY_MODE_PLAY_ON) {
    CZorvInfo* info = m_pClassPointers->GetInfoPointer();
    for (int i = 0; i < 11; i++) {
      const _GlobalPlayerModel& before = previous->opponents[i];
      const _GlobalPlayerModel& after = current->opponents[i];
      // Only two consecutive server cycles tell a one-cycle move.
      if (before.pos.time == UNKNOWN_VALUE || after.pos.time != before.pos.time + 1 ||
          after.vel.time != before.vel.time + 1 || after.body_dir.time != before.body_dir.time + 1 ||
          after.type.value == PLAYER_TYPE_GOALIE) {
        continue;
      }
      _PlayerType t = info->get_probable_player_type(previous, current, i, TYPE_TOLERANCE);
      // Anything outside the server's type range, such as an unknown type, is not counted, which
      // also keeps the index inside count.
      if (t >= 0 && t < SERVER_PLAYER_TYPES) {
        m_ProbablePlayerTypes[i].count[t]++;
      }
    }
  }
  if (current->play_mode.play_mode == PLAY_MODE_PLAY_ON) {
    return;
  }
  // The server takes a free-form say only outside play_on: a Play that runs late
  // (the machine busy) may find the ball put back in play since its global view.
  if (m_pClassPointers->GetPlayModePointer()->get_current_play_mode() == PLAY_MODE_PLAY_ON) {
    return;
  }
  CZorvMessage* message = m_pClassPointers->GetMessagePointer();
  // The order of these tests matters: make_say_model clears the changed flags of the types it
  // packs, so it must not run once the budget is spent. The count rises only when Say reports
  // success.
  if (m_nSayCoachCnt < m_pClassPointers->GetParametersPointer()->get_say_coach_cnt_max() &&
      message->make_say_model() &&
      m_pClassPointers->GetCommandsListPointer()->Say(message->get_say_message())) {
    m_nSayCoachCnt++;
  }
}

// The winner is worked out afresh from the counts, and a tie goes to the lowest type: with 7
// cycles each for types 2 and 3 the result is 2, even if 3 was the probable type before. With all
// counts at 0 it stays unknown. The changed flag is only raised here, and make_say_model lowers
// it.
void CZorvPlay::UpdateProbablePlayerTypes() {
  for (_ProbablePlayerTypeInfo& info : m_ProbablePlayerTypes) {
    _PlayerType best = PLAYER_TYPE_UNKNOWN;
    int best_count = 0;
    for (int t = 0; t < SERVER_PLAYER_TYPES; t++) {
      if (info.count[t] > best_count) {
        best_count = info.count[t];
        best = t;
      }
    }
    if (best != info.probable_type) {
      info.probable_type = best;
      info.changed = true;
    }
  }
}
