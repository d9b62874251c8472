// Key codes of the emulated PC's keyboard, as ReadKey delivers them. A key with a character is
// its code; a key without one is two reads: 0, then the scan code named here. A typed character
// whose code equals a scan code reads the same (';' is 3Bh like F1's scan code).
#pragma once

#include <array>
#include <cstdint>

namespace pc::keys {

// Codes of keys with a character.
inline constexpr std::uint8_t kExtended = 0x00;  // first code of a key without a character
inline constexpr std::uint8_t kCtrlC = 0x03;
inline constexpr std::uint8_t kBackspace = 0x08;
inline constexpr std::uint8_t kTab = 0x09;
inline constexpr std::uint8_t kEnter = 0x0D;
inline constexpr std::uint8_t kCtrlZ = 0x1A;
inline constexpr std::uint8_t kEsc = 0x1B;
inline constexpr std::uint8_t kSpace = 0x20;

// Scan codes, the second code of keys without a character.
inline constexpr std::uint8_t kShiftTab = 0x0F;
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
inline constexpr std::uint8_t kCentre = 0x4C;  // keypad 5
inline constexpr std::uint8_t kRight = 0x4D;
inline constexpr std::uint8_t kEnd = 0x4F;
inline constexpr std::uint8_t kDown = 0x50;
inline constexpr std::uint8_t kPgDn = 0x51;
inline constexpr std::uint8_t kIns = 0x52;
inline constexpr std::uint8_t kDel = 0x53;
inline constexpr std::uint8_t kF11 = 0x85;
inline constexpr std::uint8_t kF12 = 0x86;

// Modified function keys: F1 to F10 with a modifier are the base plus 0 to 9, F11 and F12 the
// F11 base plus 0 and 1.
inline constexpr std::uint8_t kShiftF1 = 0x54;
inline constexpr std::uint8_t kCtrlF1 = 0x5E;
inline constexpr std::uint8_t kAltF1 = 0x68;
inline constexpr std::uint8_t kShiftF11 = 0x87;
inline constexpr std::uint8_t kCtrlF11 = 0x89;
inline constexpr std::uint8_t kAltF11 = 0x8B;

// Alt+letter: the scan code of the letter's key, A to Z.
inline constexpr std::array<std::uint8_t, 26> kAltLetters = {
    0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
    0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};

}  // namespace pc::keys
