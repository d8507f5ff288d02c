#include "rom/object_records.h"

#include "rom/lorom.h"

namespace quelm {

static_assert(LoRomToOffset(kMainObjectPointerTable) == 0x00581B);
static_assert(LoRomToOffset(kSibling1ObjectPointerTable) == 0x02947C);
static_assert(LoRomToOffset(kSibling2ObjectPointerTable) == 0x00AE9A);

namespace {

constexpr uint8_t Lo(uint32_t v) {
  return static_cast<uint8_t>(v & 0xFF);
}
constexpr uint8_t Hi(uint32_t v) {
  return static_cast<uint8_t>((v >> 8) & 0xFF);
}

}  // namespace

// Main game record: w0 = kind | x | one nibble, w1 = flags | y | another nibble, then two bytes.
// Kinds 0 and 2 keep `extra` in the nibbles and type/param in the bytes; kind 1 keeps `param` in
// the nibbles and extra/type in the bytes; kind 3 has position and flags only.
StageObject DecodeMainRecord(const MainRecord& r) {
  const uint16_t w0 = static_cast<uint16_t>(r[0] | r[1] << 8);
  const uint16_t w1 = static_cast<uint16_t>(r[2] | r[3] << 8);
  StageObject o;
  o.kind = static_cast<uint8_t>(w0 & 3);
  o.x = w0 & 0xFFC;
  o.flags = w1 & 3;
  o.y = w1 & 0xFFC;
  const uint16_t nibbles = static_cast<uint16_t>((r[3] & 0xF0) | (r[1] >> 4));
  if (o.kind == 0 || o.kind == 2) {
    o.extra = nibbles;
    o.type = r[4];
    o.param = r[5];
  } else if (o.kind == 1) {
    o.param = nibbles;
    o.extra = r[4];
    o.type = r[5];
  }
  return o;
}

bool EncodeMainRecord(const StageObject& o, MainRecord& r) {
  uint16_t nibbles = 0;
  uint8_t b4 = 0;
  uint8_t b5 = 0;
  if (o.kind == 1) {
    nibbles = o.param;
    b4 = Lo(o.extra);
    b5 = Lo(o.type);
  } else if (o.kind == 0 || o.kind == 2) {
    nibbles = o.extra;
    b4 = Lo(o.type);
    b5 = Lo(o.param);
  } else {
    return false;
  }
  // 16-bit shifts: only the low nibble, respectively bits 4-7, survive.
  const uint16_t w0 = static_cast<uint16_t>((o.x & 0xFFC) | o.kind | (nibbles << 12));
  const uint16_t w1 =
      static_cast<uint16_t>(((nibbles & 0xF0) << 8) | (o.y & 0xFFC) | (o.flags & 3));
  r = {Lo(w0), Hi(w0), Lo(w1), Hi(w1), b4, b5};
  return true;
}

// Second sibling game: w0 holds x in bits 6-15 and a parameter (or type) in the low bits; byte 2
// holds the kind and y; byte 3 the type and one flag bit.
StageObject DecodeSibling2Record(const Sibling2Record& r) {
  const uint16_t w0 = static_cast<uint16_t>(r[0] | r[1] << 8);
  StageObject o;
  o.kind = r[2] & 3;
  o.x = (w0 >> 3) & 0x1FF8;
  switch (o.kind) {
    case 0:
    case 1:
      o.y = static_cast<uint16_t>((r[2] & 0xFC) + ((w0 & 0x20) ? 0x100 : 0));
      o.type = r[3] & 0x7F;
      o.param = w0 & 0x1F;
      o.flags = static_cast<uint16_t>((r[3] & 0x80) << 8);
      break;
    case 2:
      o.y = r[2] & 0xFC;
      o.type = r[3] & 0x7F;
      o.param = w0 & 0x3F;
      o.flags = static_cast<uint16_t>((r[3] & 0x80) << 8);
      break;
    default:
      o.type = r[0] & 0x3F;
      o.param = r[3];
      o.flags = r[2] & 0xFC;
      break;
  }
  return o;
}

Sibling2Record EncodeSibling2Record(const StageObject& o) {
  switch (o.kind) {
    case 0:
    case 1: {
      const uint16_t w0 =
          static_cast<uint16_t>(((o.x & 0xFFF8) << 3) | ((o.y >> 3) & 0x20) | (o.param & 0x1F));
      return {Lo(w0), Hi(w0), static_cast<uint8_t>((Lo(o.y) & 0xFC) | o.kind),
              static_cast<uint8_t>((o.type & 0x7F) | Hi(o.flags))};
    }
    case 2: {
      const uint16_t w0 = static_cast<uint16_t>(((o.x << 3) & ~0x3F) | (o.param & 0x3F));
      const uint16_t w1 =
          static_cast<uint16_t>(((o.type & 0x7F) << 8) | o.kind | (o.y & 0xFC) | o.flags);
      return {Lo(w0), Hi(w0), Lo(w1), Hi(w1)};
    }
    default: {
      const uint16_t w0 = static_cast<uint16_t>(((o.x << 3) & ~0x3F) | (o.type & 0x3F));
      return {Lo(w0), Hi(w0), static_cast<uint8_t>((Lo(o.flags) & 0xFC) | 3), Lo(o.param)};
    }
  }
}

// First sibling game: extra, type, flags word, x within the column, y, param; always kind 0.
StageObject DecodeSibling1Record(const Sibling1Record& r, uint32_t column) {
  StageObject o;
  o.extra = r[0];
  o.type = r[1];
  o.flags = static_cast<uint16_t>(r[2] | r[3] << 8);
  o.x = static_cast<uint16_t>((r[4] | r[5] << 8) + 256 * column);
  o.y = static_cast<uint16_t>(r[6] | r[7] << 8);
  o.param = static_cast<uint16_t>(r[8] | r[9] << 8);
  return o;
}

Sibling1Record EncodeSibling1Record(const StageObject& o, uint32_t column) {
  const uint16_t x = static_cast<uint16_t>(o.x - 256 * column);
  return {Lo(o.extra), Lo(o.type), Lo(o.flags), Hi(o.flags), Lo(x),
          Hi(x),       Lo(o.y),    Hi(o.y),     Lo(o.param), Hi(o.param)};
}

}  // namespace quelm
