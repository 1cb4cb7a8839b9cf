// The bit packing of the say messages, shared by the player and the coach.
#pragma once

#include "frame/ZorvTypes.h"

// The bit packing of the say messages, shared by the player (teammate messages
// and the decoding of our coach's message) and the coach (its list of opponent
// player types).
//
// A message is a list of bits, numbered from 0 in the order written; every field
// is written least significant bit first. Its text carries 6 bits a character:
// bit i goes into character i / 6 with weight 2^(i % 6), and the value of each
// character is its row of CZorvStatics::sayCharacterTable ("0"-"9" 0-9, "A"-"Z"
// 10-35, "a"-"z" 36-61, "(" 62, ")" 63). A last character that is not complete
// gets 0 for its missing high bits. Reading a text takes the 6 low bits of each
// character's value; a character outside the alphabet, or the tab (74), makes
// the text unreadable.
//
// Coach-to-player message: a 2-bit header 0, then for each opponent told a pair
// of its index 0..10 (4 bits) and its player type 0..17 (5 bits). The padding of
// the last character is shorter than a pair, so it never reads as one.
class CZorvSayBits {
 public:
  static constexpr int CHARACTER_BITS = 6;
  static constexpr int MAX_CHARACTERS = 128;  // the longest text read or written
  static constexpr int MAX_BITS = MAX_CHARACTERS * CHARACTER_BITS;
  static constexpr int NOT_IN_ALPHABET = 74;  // value of a character that carries no bits

  static constexpr int COACH_HEADER = 0;
  static constexpr int COACH_HEADER_BITS = 2;
  static constexpr int COACH_INDEX_BITS = 4;
  static constexpr int COACH_TYPE_BITS = 5;
  static constexpr int COACH_PAIR_BITS = COACH_INDEX_BITS + COACH_TYPE_BITS;
  static constexpr int OPPONENTS = 11;
  static constexpr int NOT_TOLD = -1;

  CZorvSayBits() = default;

  // Writing: append a field of width bits (1..31), least significant first.
  // False, and nothing appended, when the width is outside 1..31 or the value
  // does not fit the list's MAX_BITS.
  bool append(unsigned value, int width);
  void clear();
  int size() const { return m_nBits; }
  const bool* get_bits() const { return m_Bits; }

  // Reading: fields in the order written, from the read position (0 after
  // clear() and after read_say_message()). False, the position unchanged, when
  // fewer than width bits remain.
  bool read(int width, unsigned* value);
  int remaining() const { return m_nBits - m_nRead; }
  int get_read_position() const { return m_nRead; }
  bool get_bit(int index) const { return index >= 0 && index < m_nBits && m_Bits[index]; }

  // The list as text: (size() + 5) / 6 characters and a NUL. False, with text
  // empty, when that does not fit in size bytes.
  bool make_say_message(char* text, int size) const;

  // Replaces the list by the bits of text, which must have 1 to max_characters
  // characters (at most MAX_CHARACTERS), none of them outside the alphabet or
  // the tab. False, with the list unchanged, otherwise.
  bool read_say_message(const char* text, int max_characters);

  // The value of c in the say alphabet; 74 when c is not in it (the tab's own
  // value, which no message uses).
  static int get_say_character_value(char c);

  // Writes n bits (0..MAX_BITS) as text, the player's form over a plain bool
  // array; the same rules as make_say_message.
  static bool make_say_message(const bool* bits, int n, char* text, int size);

  // Coach-to-player message from types[i], the type 0..17 to tell of opponent i,
  // or NOT_TOLD. False, with text empty, when no opponent is told, a type is out
  // of range or the text does not fit.
  static bool make_coach_types_message(const int types[OPPONENTS], char* text, int size);

  // Reads a coach-to-player message into types[i]: the type told of opponent i,
  // or NOT_TOLD. Pairs with an index above 10 or a type above 17 are passed over;
  // when an opponent is told twice the later pair holds. False when the text is
  // empty, longer than 128 characters or holds a character outside the alphabet
  // or the tab; true otherwise, also when its header is not 0 (nothing told).
  static bool read_coach_types_message(const char* text, int types[OPPONENTS]);

 private:
  bool m_Bits[MAX_BITS] = {};
  int m_nBits = 0;
  int m_nRead = 0;
};
