// Say-message bits: packing values into the say alphabet and reading them back, and the coach's types
// message.
#include "frame/ZorvSayBits.h"

#include "frame/ZorvStatics.h"

static_assert(CZorvStatics::SAY_CHARACTER_COUNT == 75, "the say alphabet has 75 characters");
// The value for "carries no bits" is the table's last row, so the build stops if the alphabet
// changes size without it.
static_assert(CZorvSayBits::NOT_IN_ALPHABET == CZorvStatics::SAY_CHARACTER_COUNT - 1);

bool CZorvSayBits::append(unsigned value, int width) {
  // The width is tested first, which keeps the shift below 32. A value too wide is refused, not
  // cut: 17 in 4 bits leaves 17 >> 4 = 1.
  if (width < 1 || width > 31 || m_nBits + width > MAX_BITS || (value >> width) != 0) {
    return false;
  }
  for (int i = 0; i < width; i++) {
    m_Bits[m_nBits++] = ((value >> i) & 1u) != 0;
  }
  return true;
}

void CZorvSayBits::clear() {
  m_nBits = 0;
  m_nRead = 0;
}

bool CZorvSayBits::read(int width, unsigned* value) {
  if (value == nullptr || width < 1 || width > 31 || remaining() < width) {
    return false;
  }
  unsigned v = 0;
  for (int i = 0; i < width; i++) {
    if (m_Bits[m_nRead + i]) {
      v |= 1u << i;
    }
  }
  // Moved only once the whole field is read, so a refused read can be repeated with a smaller
  // width.
  m_nRead += width;
  *value = v;
  return true;
}

int CZorvSayBits::get_say_character_value(char c) {
  if (c == '\0') {
    return NOT_IN_ALPHABET;
  }
  int value = CZorvStatics::say_character_value(c);
  return value < 0 ? NOT_IN_ALPHABET : value;
}

bool CZorvSayBits::make_say_message(const bool* bits, int n, char* text, int size) {
  if (text == nullptr || size <= 0) {
    return false;
  }
  text[0] = '\0';
  // Rounds up to whole characters: a message telling all 11 opponents has 2 + 11 * 9 = 101 bits,
  // giving 106 / 6 = 17 characters and needing 18 bytes.
  int characters = (n + CHARACTER_BITS - 1) / CHARACTER_BITS;
  if (n < 0 || n > MAX_BITS || (n > 0 && bits == nullptr) || characters + 1 > size) {
    return false;
  }
  for (int c = 0; c < characters; c++) {
    int value = 0;
    for (int b = 0; b < CHARACTER_BITS; b++) {
      int i = c * CHARACTER_BITS + b;
      if (i < n && bits[i]) {
        value |= 1 << b;
      }
    }
    text[c] = CZorvStatics::sayCharacterTable[value].character;
  }
  text[characters] = '\0';
  return true;
}

bool CZorvSayBits::make_say_message(char* text, int size) const {
  return make_say_message(m_Bits, m_nBits, text, size);
}

bool CZorvSayBits::read_say_message(const char* text, int max_characters) {
  if (text == nullptr || max_characters < 1 || max_characters > MAX_CHARACTERS) {
    return false;
  }
  int length = 0;
  // Looks at most one character past the limit, enough to notice a text that is too long without
  // scanning the rest of it.
  while (length <= max_characters && text[length] != '\0') {
    if (get_say_character_value(text[length]) == NOT_IN_ALPHABET) {
      return false;
    }
    length++;
  }
  if (length == 0 || length > max_characters) {
    return false;
  }
  // The old list is dropped only after the whole text has passed. The appends below cannot fail,
  // as 128 characters of 6 bits exactly fill MAX_BITS.
  clear();
  for (int c = 0; c < length; c++) {
    // Values 64 to 73 are in the alphabet but exceed 6 bits, so the mask folds them: 65 reads as
    // 1.
    append(static_cast<unsigned>(get_say_character_value(text[c])) & 63u, CHARACTER_BITS);
  }
  return true;
}

bool CZorvSayBits::make_coach_types_message(const int types[OPPONENTS], char* text, int size) {
  if (text != nullptr && size > 0) {
    text[0] = '\0';
  }
  if (types == nullptr) {
    return false;
  }
  CZorvSayBits bits;
  for (int i = 0; i < OPPONENTS; i++) {
    if (types[i] == NOT_TOLD) {
      continue;
    }
    if (types[i] < 0 || types[i] >= SERVER_PLAYER_TYPES) {
      return false;
    }
    // The header waits for the first opponent told, so an empty list at the end means that nobody
    // was. Opponent 3 with type 7 alone gives the character values 12 and 7, the text "C7".
    if (bits.size() == 0) {
      bits.append(COACH_HEADER, COACH_HEADER_BITS);
    }
    bits.append(static_cast<unsigned>(i), COACH_INDEX_BITS);
    bits.append(static_cast<unsigned>(types[i]), COACH_TYPE_BITS);
  }
  return bits.size() > 0 && bits.make_say_message(text, size);
}

bool CZorvSayBits::read_coach_types_message(const char* text, int types[OPPONENTS]) {
  if (types == nullptr) {
    return false;
  }
  CZorvSayBits bits;
  if (!bits.read_say_message(text, MAX_CHARACTERS)) {
    return false;
  }
  // Reached only with a readable text; an unreadable one leaves the caller's array as it was.
  for (int i = 0; i < OPPONENTS; i++) {
    types[i] = NOT_TOLD;
  }
  unsigned header = 0;
  if (!bits.read(COACH_HEADER_BITS, &header) || header != COACH_HEADER) {
    return true;
  }
  unsigned index = 0;
  unsigned type = 0;
  while (bits.remaining() >= COACH_PAIR_BITS) {
    bits.read(COACH_INDEX_BITS, &index);
    bits.read(COACH_TYPE_BITS, &type);
    // The fields can hold up to 15 and 31, so this test keeps the array index in range.
    if (index < static_cast<unsigned>(OPPONENTS) && type < static_cast<unsigned>(SERVER_PLAYER_TYPES)) {
      types[index] = static_cast<int>(type);
    }
  }
  return true;
}
