// Key codes of the emulated PC's keyboard, as ReadKey delivers them. A key with a character is
// its code; a key without one is two reads: 0, then the scan code named here. A typed character
// whose code equals a scan code reads the same (';' is 3Bh like F1's scan code).
#pragma once

#include <cstdint>

namespace pc::keys {

// Codes of keys with a character.
inline constexpr std::uint8_t kExtended = 0x00;  // first code of a key without a character
inline constexpr std::uint8_t kBackspace = 0x08;
inline constexpr std::uint8_t kTab = 0x09;
inline constexpr std::uint8_t kEnter = 0x0D;
inline constexpr std::uint8_t kEsc = 0x1B;
inline constexpr std::uint8_t kSpace = 0x20;

// Scan codes, the second code of keys without a character.
inline constexpr std::uint8_t kF1 = 0x3B;
inline constexpr std::uint8_t kF2 = 0x3C;
inline constexpr std::uint8_t kF3 = 0x3D;
inline constexpr std::uint8_t kF4 = 0x3E;
inline constexpr std::uint8_t kF5 = 0x3F;
inline constexpr std::uint8_t kF10 = 0x44;
inline constexpr std::uint8_t kHome = 0x47;
inline constexpr std::uint8_t kUp = 0x48;
inline constexpr std::uint8_t kPgUp = 0x49;
inline constexpr std::uint8_t kLeft = 0x4B;
inline constexpr std::uint8_t kRight = 0x4D;
inline constexpr std::uint8_t kEnd = 0x4F;
inline constexpr std::uint8_t kDown = 0x50;
inline constexpr std::uint8_t kPgDn = 0x51;

}  // namespace pc::keys
