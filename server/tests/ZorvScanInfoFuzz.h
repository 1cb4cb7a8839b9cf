// Fuzz helper: the parsers' objects and a message copied as the receive loop hands it over.
#pragma once

// Shared by the parser fuzz targets: the objects the parsers reach, and a
// message copied as the receive loop hands it over (NUL-terminated, at most
// 4096 bytes).

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "frame/ZorvTime.h"
#include "server/tests/ZorvScanInfo_support.h"

// The tests' rig and its clock, which stamps the types that change_player_type writes.
struct FuzzParserRig : ParserRig {
  explicit FuzzParserRig(int side) : ParserRig(side, side == 0 ? 9 : 1) {}
  CZorvTime& time = *registry.GetTimePointer();
};

// Both sides of the field, chosen by the input's length.
inline FuzzParserRig& fuzz_rig(size_t size) {
  static FuzzParserRig* left = new FuzzParserRig(0);
  static FuzzParserRig* right = new FuzzParserRig(1);
  return (size & 1) ? *right : *left;
}

constexpr size_t FUZZ_MESSAGE_SIZE = 4096;

// Copies the input into buf (room for FUZZ_MESSAGE_SIZE + 1); false when too long.
inline bool fuzz_message(const uint8_t* data, size_t size, char* buffer) {
  if (size > FUZZ_MESSAGE_SIZE) {
    return false;
  }
  std::memcpy(buffer, data, size);
  buffer[size] = '\0';
  return true;
}

inline void fuzz_check(bool holds) {
  if (!holds) {
    __builtin_trap();
  }
}

// What every accepted record must hold.
inline void check_see(const _SeeInfo& s) {
  fuzz_check(s.count >= 0 && s.count <= SEE_OBJECTS);
  for (int i = 0; i < s.count; ++i) {
    const _SeeObject& o = s.objects[i];
    fuzz_check(o.kind >= SEE_BALL && o.kind <= SEE_LINE);
    fuzz_check(o.unum == -32768 || (o.unum >= 1 && o.unum <= 11));
    fuzz_check(o.type >= 0 && o.type <= 19);
    if (o.kind == SEE_FLAG) {
      fuzz_check(o.id >= 0 && o.id <= SEE_NO_FLAG);
    }
  }
}

inline void check_hear(const _HearInfo& h) {
  fuzz_check(std::memchr(h.message, '\0', sizeof(h.message)) != nullptr);
  fuzz_check(h.unum == -32768 || (h.unum >= 1 && h.unum <= 11));
  fuzz_check(h.sender >= SENDER_OUR && h.sender <= SENDER_OTHER);
}

inline void check_sense_body(const _SenseBodyInfo& b) {
  fuzz_check(std::memchr(b.focus_side, '\0', sizeof(b.focus_side)) != nullptr);
  fuzz_check(b.focus_unum >= 0 && b.focus_unum <= 11);
  fuzz_check(b.view_width >= 0 && b.view_width <= 2 && b.view_quality >= 0 && b.view_quality <= 1);
}

inline void check_fullstate(const _FullStateInfo& f) {
  fuzz_check(f.count >= 2 && f.count <= FULLSTATE_OBJECTS);
  for (int i = 0; i < f.count; ++i) {
    const _FullStateObject& o = f.objects[i];
    if (o.kind == 1) {
      fuzz_check(o.unum >= 1 && o.unum <= 11 && o.type >= 0 && o.type <= 18);
    }
  }
}
