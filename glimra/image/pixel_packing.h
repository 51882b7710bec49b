// Packing colour indices into rows of 1 or 4 bits per pixel, the first
// pixel of each byte in its high bits.
#ifndef GLIMRA_IMAGE_PIXEL_PACKING_H
#define GLIMRA_IMAGE_PIXEL_PACKING_H

#include <cstdint>
#include <cstring>

// Packs count pixels of kBits (1 or 4) into row from pixel rowX on (in
// byte rowByte), each shifted in at the low end of its byte; with kRepeat
// every pixel is values[0].
// Pixels that fill whole bytes are packed eight at a time; the others are
// built in a register and stored once their byte is full (or at the end).
template <int kBits, bool kRepeat>
inline void packBits(uint8_t *row, int &rowX, int &rowByte, const uint8_t *values, int count) {
  constexpr unsigned kValueMask = (1u << kBits) - 1;
  constexpr int kMask = 8 / kBits - 1;
  int x = rowX;
  int byteIndex = rowByte;
  unsigned byte = row[byteIndex];
  int i = 0;
  for (; i < count && (x & kMask) != 0; ++i) {
    byte = (byte << kBits) | (values[kRepeat ? 0 : i] & kValueMask);
    if ((++x & kMask) == 0) {
      row[byteIndex++] = static_cast<uint8_t>(byte);
      byte = 0;
    }
  }
  for (; count - i >= 8; i += 8, x += 8) {
    uint64_t eight;
    if (kRepeat) {
      eight = (values[0] & kValueMask) * 0x0101010101010101u;
    } else {
      std::memcpy(&eight, values + i, sizeof eight);
      eight &= kValueMask * 0x0101010101010101u;
    }
    if (kBits == 1) {
      // Byte k of eight lands on bit 7 - k of the top byte, without carries.
      row[byteIndex++] = static_cast<uint8_t>((eight * 0x8040201008040201u) >> 56);
    } else {
      // Each 16-bit lane turns into its pair's byte (the first pixel high);
      // then the four lane bytes close up.
      uint64_t pairs = ((eight & 0x000F000F000F000Fu) << 4) | ((eight >> 8) & 0x000F000F000F000Fu);
      pairs = (pairs | (pairs >> 8)) & 0x0000FFFF0000FFFFu;
      const auto four = static_cast<uint32_t>(pairs | (pairs >> 16));
      std::memcpy(row + byteIndex, &four, sizeof four);
      byteIndex += 4;
    }
  }
  if (i < count && (x & kMask) == 0) byte = row[byteIndex];
  for (; i < count; ++i) {
    byte = (byte << kBits) | (values[kRepeat ? 0 : i] & kValueMask);
    if ((++x & kMask) == 0) {
      row[byteIndex++] = static_cast<uint8_t>(byte);
      byte = 0;
    }
  }
  if ((x & kMask) != 0) row[byteIndex] = static_cast<uint8_t>(byte);
  rowX = x;
  rowByte = byteIndex;
}

// Shifts the pixels of a byte that packBits left part full to its high end,
// where they belong.
inline void alignPackedByte(uint8_t *row, int x, int byteIndex, int bitCount) {
  const int mask = 7 / bitCount;
  for (; (x & mask) != 0; ++x) row[byteIndex] = static_cast<uint8_t>(row[byteIndex] << bitCount);
}

#endif
