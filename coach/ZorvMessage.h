// The coach's say: the opponents' player types that changed, for our players.
#pragma once

class CZorvClassPointers;

// The coach's say: the opponents' player types that changed since they were
// last said, in the coach-to-player message of the say packing.
class CZorvMessage {
 public:
  static constexpr int SAY_MESSAGE_SIZE = 129;  // 128 characters and the NUL

  explicit CZorvMessage(CZorvClassPointers* pClassPointers);
  virtual ~CZorvMessage();

  void init_message();

  // Builds the say text from the probable types of CZorvPlay: every opponent
  // whose probable type changed and fitted more than 10 cycles, which then
  // counts as said. True when there is something to say.
  bool make_say_model();
  const char* get_say_message() const { return m_strSayMessage; }

 private:
  CZorvClassPointers* m_pClassPointers;
  char m_strSayMessage[SAY_MESSAGE_SIZE];
};
