// The terminal's key table: ncurses key codes and characters to DOS key codes, and the escape
// sequences the front end adds to a terminal's description.
#include "frontend/terminal/terminal_keys.h"

#include <curses.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using frontend::AltLetterKey;
using frontend::DescribeDosKey;
using frontend::DosKey;
using frontend::ExtraKeySequences;
using frontend::KeyAction;
using frontend::TranslateKey;

// Checks how key codes and characters reported by ncurses become the codes a DOS program reads,
// and which escape sequences lead to those key codes. A table of rows goes through TranslateKey,
// and each result is held against a DosKey built from the same row. Two loops then sweep printable
// ASCII and the Alt letters. The last two tests start one step earlier, with the sequences
// ExtraKeySequences gives for a terminal name, and pass the bound key codes through TranslateKey,
// so that both halves of the path must agree.
struct KeyCase {
  const char* name;
  // Keeps two overlapping number ranges apart: KEY_DOWN is 258 in ncurses, and 258 as a character
  // is U+0102.
  bool isKeyCode;
  // Wide enough for characters above 0xFFFF and for a negative key code, since 0xFFFFFFFF is -1
  // converted to unsigned.
  std::uint32_t value;
  // One byte stands for a plain character, two bytes for 0x00 followed by a scan code. Rows whose
  // key is not delivered leave the list empty.
  std::vector<std::uint8_t> codes;  // expected DOS codes when delivered
  // Delivery is the default, so a row names an action only when no codes are expected.
  KeyAction action = KeyAction::kDeliver;
};

// Spells out the escape byte for failure messages, so that a report does not send live control
// sequences to the terminal showing it: "\033[1~" prints as "ESC[1~".
std::string Printable(const std::string& sequence) {
  std::string out;
  for (const char c : sequence) out += c == '\033' ? std::string("ESC") : std::string(1, c);
  return out;
}

// Builds the DosKey a row stands for. Bytes of codes beyond count keep the values a default DosKey
// has, and an empty list gives count 0.
DosKey Expected(const KeyCase& c) {
  DosKey key;
  key.action = c.action;
  key.count = static_cast<std::uint8_t>(c.codes.size());
  for (std::size_t i = 0; i < c.codes.size(); ++i) key.codes[i] = c.codes[i];
  return key;
}

// In the function key rows KEY_F(n) counts in blocks of twelve: 1 to 12 plain, 13 to 24 with
// Shift, 25 to 36 with Ctrl, and 49 to 60 with Alt. KEY_F(34) is thus 24 + 10, Ctrl+F10, which
// gives scan code 0x67. The block from 37 to 48 is Ctrl+Shift, for which an ignored key is
// expected. The leading 0x00 matters: {0x50} is the letter P, while {0x00, 0x50} is Down.
const std::vector<KeyCase>& Cases() {
  // Built once, on the first call, and kept until the program ends, so the returned reference
  // stays valid.
  static const std::vector<KeyCase> cases = {
      // Characters.
      {"letter a", false, 'a', {0x61}},
      {"capital P (same code as the Down scan code)", false, 'P', {0x50}},
      {"semicolon", false, ';', {0x3B}},
      {"space", false, ' ', {0x20}},
      {"tilde", false, '~', {0x7E}},
      {"e acute to code page 437", false, 0xE9, {0x82}},
      {"pound sign", false, 0xA3, {0x9C}},
      {"one half", false, 0xBD, {0xAB}},
      {"superscript two", false, 0xB2, {0xFD}},
      {"Greek small alpha", false, 0x3B1, {0xE0}},
      {"box drawing double horizontal", false, 0x2550, {0xCD}},
      {"euro sign: not in code page 437", false, 0x20AC, {}, KeyAction::kIgnore},
      {"CJK character", false, 0x4E2D, {}, KeyAction::kIgnore},
      {"C1 control", false, 0x9B, {}, KeyAction::kIgnore},
      {"beyond Unicode", false, 0x110000, {}, KeyAction::kIgnore},
      {"NUL (Ctrl+Space)", false, 0x00, {}, KeyAction::kIgnore},
      // Control characters.
      {"Enter as CR", false, 0x0D, {0x0D}},
      {"Ctrl+J", false, 0x0A, {0x0A}},
      {"Backspace as DEL", false, 0x7F, {0x08}},
      {"Backspace as ^H", false, 0x08, {0x08}},
      {"Tab", false, 0x09, {0x09}},
      {"Esc", false, 0x1B, {0x1B}},
      {"Ctrl+A", false, 0x01, {0x01}},
      {"Ctrl+D", false, 0x04, {0x04}},
      {"Ctrl+F", false, 0x06, {0x06}},
      {"Ctrl+Q (flow control off)", false, 0x11, {0x11}},
      {"Ctrl+S (flow control off)", false, 0x13, {0x13}},
      {"Ctrl+Y", false, 0x19, {0x19}},
      // The second keys of the function keys terminals keep for themselves.
      {"Ctrl+G is F1", false, 0x07, {0x00, 0x3B}},
      {"Ctrl+E is F2", false, 0x05, {0x00, 0x3C}},
      {"Ctrl+T is F3", false, 0x14, {0x00, 0x3D}},
      {"Ctrl+R is F4", false, 0x12, {0x00, 0x3E}},
      {"Ctrl+N is F5", false, 0x0E, {0x00, 0x3F}},
      {"Ctrl+K is F10", false, 0x0B, {0x00, 0x44}},
      {"Ctrl+B stays a control code", false, 0x02, {0x02}},
      {"Ctrl+W stays a control code", false, 0x17, {0x17}},
      {"Ctrl+C ends the program", false, 0x03, {}, KeyAction::kInterrupt},
      {"Ctrl+Z suspends", false, 0x1A, {}, KeyAction::kSuspend},
      // Key codes with a character.
      {"KEY_BACKSPACE", true, KEY_BACKSPACE, {0x08}},
      {"KEY_ENTER (keypad)", true, KEY_ENTER, {0x0D}},
      // Function keys.
      {"F1", true, KEY_F(1), {0x00, 0x3B}},
      {"F5", true, KEY_F(5), {0x00, 0x3F}},
      {"F10", true, KEY_F(10), {0x00, 0x44}},
      {"F11", true, KEY_F(11), {0x00, 0x85}},
      {"F12", true, KEY_F(12), {0x00, 0x86}},
      {"Shift+F1", true, KEY_F(13), {0x00, 0x54}},
      {"Shift+F6", true, KEY_F(18), {0x00, 0x59}},
      {"Shift+F10", true, KEY_F(22), {0x00, 0x5D}},
      {"Shift+F11", true, KEY_F(23), {0x00, 0x87}},
      {"Ctrl+F1", true, KEY_F(25), {0x00, 0x5E}},
      {"Ctrl+F10", true, KEY_F(34), {0x00, 0x67}},
      {"Ctrl+F12", true, KEY_F(36), {0x00, 0x8A}},
      {"Ctrl+Shift+F1: no DOS key", true, KEY_F(37), {}, KeyAction::kIgnore},
      {"Alt+F1", true, KEY_F(49), {0x00, 0x68}},
      {"Alt+F10", true, KEY_F(58), {0x00, 0x71}},
      {"Alt+F12", true, KEY_F(60), {0x00, 0x8C}},
      {"F61: none", true, KEY_F(61), {}, KeyAction::kIgnore},
      // Editing and cursor keys.
      {"Up", true, KEY_UP, {0x00, 0x48}},
      {"Down", true, KEY_DOWN, {0x00, 0x50}},
      {"Left", true, KEY_LEFT, {0x00, 0x4B}},
      {"Right", true, KEY_RIGHT, {0x00, 0x4D}},
      {"Home", true, KEY_HOME, {0x00, 0x47}},
      {"Find (xterm ESC [1~) as Home", true, KEY_FIND, {0x00, 0x47}},
      {"End", true, KEY_END, {0x00, 0x4F}},
      {"Select (xterm ESC [4~) as End", true, KEY_SELECT, {0x00, 0x4F}},
      {"PgUp", true, KEY_PPAGE, {0x00, 0x49}},
      {"PgDn", true, KEY_NPAGE, {0x00, 0x51}},
      {"Ins", true, KEY_IC, {0x00, 0x52}},
      {"Del", true, KEY_DC, {0x00, 0x53}},
      {"keypad 7", true, KEY_A1, {0x00, 0x47}},
      {"keypad 3", true, KEY_C3, {0x00, 0x51}},
      {"keypad 5", true, KEY_B2, {0x00, 0x4C}},
      {"Shift+Tab", true, KEY_BTAB, {0x00, 0x0F}},
      // Alt+letters.
      {"Alt+Q", true, static_cast<std::uint32_t>(AltLetterKey('q')), {0x00, 0x10}},
      {"Alt+P", true, static_cast<std::uint32_t>(AltLetterKey('p')), {0x00, 0x19}},
      {"Alt+A", true, static_cast<std::uint32_t>(AltLetterKey('a')), {0x00, 0x1E}},
      {"Alt+L", true, static_cast<std::uint32_t>(AltLetterKey('l')), {0x00, 0x26}},
      {"Alt+Z", true, static_cast<std::uint32_t>(AltLetterKey('z')), {0x00, 0x2C}},
      {"Alt+M", true, static_cast<std::uint32_t>(AltLetterKey('m')), {0x00, 0x32}},
      {"Alt+Shift+X as Alt+X", true, static_cast<std::uint32_t>(AltLetterKey('X')), {0x00, 0x2D}},
      // Others.
      {"resize", true, KEY_RESIZE, {}, KeyAction::kResize},
      {"mouse: not used", true, KEY_MOUSE, {}, KeyAction::kIgnore},
      {"an unknown extended key code", true, 0x3000, {}, KeyAction::kIgnore},
      {"a negative key code", true, 0xFFFFFFFFU, {}, KeyAction::kIgnore},
  };
  return cases;
}

TEST(TerminalKeys, TranslatesEveryCaseOfTheTable) {
  for (const KeyCase& c : Cases()) {
    const DosKey got = TranslateKey(c.isKeyCode, c.value);
    // Comparing the descriptions first makes a failure readable; the comparison of the values
    // below also catches a difference that the text might not show.
    EXPECT_EQ(DescribeDosKey(got), DescribeDosKey(Expected(c)))
        << c.name << " (" << (c.isKeyCode ? "key code " : "character ") << c.value << ")";
    EXPECT_EQ(got, Expected(c)) << c.name;
  }
}

TEST(TerminalKeys, EveryAsciiCharacterIsItsOwnCode) {
  // Stops before 0x7F, because DEL is not its own code: the table expects it as Backspace, 0x08.
  for (std::uint32_t ch = 0x20; ch < 0x7F; ++ch) {
    const DosKey got = TranslateKey(false, ch);
    // The fatal checks come first, so that codes[0] is read only once exactly one code is known to
    // have been delivered.
    ASSERT_EQ(got.action, KeyAction::kDeliver) << ch;
    ASSERT_EQ(got.count, 1) << ch;
    EXPECT_EQ(got.codes[0], ch);
  }
}

TEST(TerminalKeys, AllAltLettersHaveDistinctScanCodesInTheirDosRange) {
  std::set<std::uint8_t> scans;
  // Relies on the letters being consecutive in the character set, as they are in ASCII.
  for (char c = 'a'; c <= 'z'; ++c) {
    const DosKey got = TranslateKey(true, static_cast<std::uint32_t>(AltLetterKey(c)));
    // Fatal, because the lines below read the second byte, which carries the scan code after the
    // 0x00.
    ASSERT_EQ(got.count, 2) << c;
    // The bounds are the scan codes of Q (0x10) and M (0x32), the first and last letters in
    // keyboard order rather than in the alphabet.
    EXPECT_GE(got.codes[1], 0x10) << c;
    EXPECT_LE(got.codes[1], 0x32) << c;
    scans.insert(got.codes[1]);
  }
  // A set drops duplicates, so two letters sharing a scan code would leave fewer than 26 entries.
  EXPECT_EQ(scans.size(), 26U);
  // A character that is not a letter gives 0, which is no key code.
  EXPECT_EQ(AltLetterKey('1'), 0);
}

// ncurses returns the first complete sequence it matches: a sequence that is a prefix of another
// would hide the longer one, and two bindings of one sequence would fight.
TEST(TerminalKeys, ExtraSequencesAreUnambiguousAndAllMeanADosKey) {
  for (const std::string term : {"xterm-256color", "rxvt-unicode", "linux"}) {
    const auto seqs = ExtraKeySequences(term);
    // Collects additions and overrides together, because the prefix check below must also see
    // clashes between the two lists.
    std::map<std::string, int> all;
    // The additions must come first: a repeat met while reading the overrides is then a permitted
    // rebinding, while one among the additions is a failure.
    for (const auto* list : {&seqs.additions, &seqs.overrides}) {
      for (const auto& s : *list) {
        // A lone ESC would be the Esc key itself and a prefix of every other sequence, so at least
        // one more byte is required.
        ASSERT_GE(s.sequence.size(), 2U);
        EXPECT_EQ(s.sequence[0], '\033') << Printable(s.sequence);
        // When the sequence is already present, emplace keeps the old entry and returns false in
        // inserted.
        const auto [it, inserted] = all.emplace(s.sequence, s.keyCode);
        // An override may rebind a sequence of the additions.
        if (!inserted && list == &seqs.additions)
          ADD_FAILURE() << "twice: " << Printable(s.sequence);
        const DosKey key = TranslateKey(true, static_cast<std::uint32_t>(s.keyCode));
        EXPECT_EQ(key.action, KeyAction::kDeliver) << Printable(s.sequence);
        // Two codes mean an extended key, 0x00 and a scan code; a sequence bound to a plain
        // character would fail here.
        EXPECT_EQ(key.count, 2) << Printable(s.sequence);
      }
    }
    for (const auto& [a, code_a] : all) {
      for (const auto& [b, code_b] : all) {
        // Searching backwards from position 0 can match only at the start, so this asks whether b
        // begins with a. For instance, "\033[1" would hide "\033[1~".
        if (a != b && b.rfind(a, 0) == 0)
          ADD_FAILURE() << Printable(a) << " hides " << Printable(b);
      }
    }
    // Neither SS3 nor DCS may become an Alt key: SS3 begins F1 to F4 of xterm.
    EXPECT_EQ(all.count("\033O"), 0U);
    // ESC P opens a device control string, so binding these two bytes to Alt+P would swallow its
    // start.
    EXPECT_EQ(all.count("\033P"), 0U);
  }
}

TEST(TerminalKeys, SequencesOfNamedTerminalsMeanTheirKeys) {
  struct SequenceCase {
    const char* term;
    const char* sequence;
    // Each row needs exactly two bytes, since the comparison at the end of the test reads both
    // without checking the size.
    std::vector<std::uint8_t> codes;
  };
  const std::vector<SequenceCase> cases = {
      {"tmux-256color", "\033[1~", {0x00, 0x47}},  // Home
      {"tmux-256color", "\033[4~", {0x00, 0x4F}},  // End
      {"rxvt-unicode", "\033[7~", {0x00, 0x47}},   // Home
      {"rxvt-unicode", "\033[8~", {0x00, 0x4F}},   // End
      {"linux", "\033[[A", {0x00, 0x3B}},          // F1
      {"linux", "\033[[E", {0x00, 0x3F}},          // F5
      {"screen", "\033[1;2P", {0x00, 0x54}},       // Shift+F1
      {"screen", "\033[1;2S", {0x00, 0x57}},       // Shift+F4
      {"screen", "\033[15;2~", {0x00, 0x58}},      // Shift+F5
      {"screen", "\033[17;2~", {0x00, 0x59}},      // Shift+F6
      {"screen", "\033[21;2~", {0x00, 0x5D}},      // Shift+F10
      {"screen", "\033[1;5P", {0x00, 0x5E}},       // Ctrl+F1
      {"screen", "\033[21;5~", {0x00, 0x67}},      // Ctrl+F10
      {"screen", "\033[1;3P", {0x00, 0x68}},       // Alt+F1
      {"screen", "\033[21;3~", {0x00, 0x71}},      // Alt+F10
      {"screen", "\033O2P", {0x00, 0x54}},         // Shift+F1, older xterm
      {"screen", "\033[24~", {0x00, 0x86}},        // F12
      {"screen", "\033q", {0x00, 0x10}},           // Alt+Q
      {"screen", "\033m", {0x00, 0x32}},           // Alt+M
      {"rxvt-unicode", "\033[25~", {0x00, 0x56}},  // Shift+F3 in rxvt's numbering
      {"rxvt-unicode", "\033[34~", {0x00, 0x5D}},  // Shift+F10
      {"rxvt-unicode", "\033[11^", {0x00, 0x5E}},  // Ctrl+F1
      {"linux", "\033[28~", {0x00, 0x58}},         // Shift+F5 on the Linux console
  };
  for (const SequenceCase& c : cases) {
    const auto seqs = ExtraKeySequences(c.term);
    // Zero marks a sequence found in neither list.
    int code = 0;
    for (const auto& s : seqs.additions) {
      if (s.sequence == c.sequence) code = s.keyCode;
    }
    // Searched after the additions so that an override replaces the code found there, which gives
    // a rebound sequence its overriding meaning.
    for (const auto& s : seqs.overrides) {
      if (s.sequence == c.sequence) code = s.keyCode;
    }
    // Ends the whole test at the first missing sequence, because code 0 would make the translation
    // below meaningless.
    ASSERT_NE(code, 0) << c.term << " " << Printable(c.sequence);
    // For "\033[1;5P" on screen, the key code found must translate to 0x00 0x5E, the same codes
    // the table above expects for KEY_F(25), Ctrl+F1.
    const DosKey key = TranslateKey(true, static_cast<std::uint32_t>(code));
    EXPECT_EQ(DescribeDosKey(key),
              DescribeDosKey({KeyAction::kDeliver, 2, {c.codes[0], c.codes[1]}}))
        << c.term << " " << Printable(c.sequence);
  }
}

}  // namespace
