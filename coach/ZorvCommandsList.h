// The coach's command front: every command sent at once, nothing queued.
#pragma once

class CZorvClassPointers;

// The front through which the coach's other classes send commands. Nothing is
// queued: each operation formats and sends its command at once and returns
// whether a datagram went out.
class CZorvCommandsList {
 public:
  explicit CZorvCommandsList(CZorvClassPointers* pClassPointers);
  virtual ~CZorvCommandsList();

  // 0 we play on the left, 1 on the right, 2 the handshake failed.
  int Init_Online_Coach(const char* team_name, double version);
  // Nothing is sent for an empty text.
  bool Say(const char* text);
  // Only "on" and "off" are sent.
  bool Eye(const char* mode);
  bool Team_Graphic(int column, int row, const char* tile);
  // Nothing is sent for player type 0.
  bool Change_Player_Type(int unum, int type);
  bool Bye();

 private:
  CZorvClassPointers* m_pClassPointers;
};
