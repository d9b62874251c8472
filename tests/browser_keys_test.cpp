// Browser key events to the PC's key codes.
#include "frontend/web/browser_keys.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using frontend::BrowserKey;
using Codes = std::vector<std::uint8_t>;

// Names the failing event in a message, for instance "a / KeyA +ctrl". The order of the modifiers
// here is also the order of the flags in the tables below: shift, ctrl, alt, meta.
std::string Describe(const BrowserKey& k) {
  return std::string(k.key) + " / " + std::string(k.code) + (k.shift ? " +shift" : "") +
         (k.ctrl ? " +ctrl" : "") + (k.alt ? " +alt" : "") + (k.meta ? " +meta" : "");
}

// The expected codes take three shapes: one byte for a character, a zero followed by a second byte
// for a key without a character, and an empty list for an event that gives nothing.
struct Case {
  BrowserKey key;
  Codes codes;
};

void ExpectAll(const std::vector<Case>& cases) {
  // EXPECT rather than ASSERT, so one wrong entry does not hide those after it.
  for (const Case& c : cases) EXPECT_EQ(frontend::DosCodes(c.key), c.codes) << Describe(c.key);
}

// F1 to F10 count up from a base that depends on the modifier: 59 plain, 84 with Shift, 94 with
// Ctrl, 104 with Alt, so Alt+F3 is 104 + 2 = 106. F11 and F12 do not continue these runs: they
// have pairs of their own from 133 on, and Shift+F12 is 136.
TEST(BrowserKeysTest, FunctionKeysWithAndWithoutModifiers) {
  ExpectAll({
      {{"F1", "F1"}, {0, 59}},
      {{"F5", "F5"}, {0, 63}},
      {{"F10", "F10"}, {0, 68}},
      {{"F11", "F11"}, {0, 133}},
      {{"F12", "F12"}, {0, 134}},
      {{"F1", "F1", true}, {0, 84}},
      {{"F10", "F10", true}, {0, 93}},
      {{"F12", "F12", true}, {0, 136}},
      {{"F1", "F1", false, true}, {0, 94}},
      {{"F11", "F11", false, true}, {0, 137}},
      {{"F3", "F3", false, false, true}, {0, 106}},
      {{"F12", "F12", false, false, true}, {0, 140}},
  });
}

// Ctrl gives the cursor keys codes that follow no common offset: Left goes from 75 to 115, but
// Home from 71 to 119. They have to be looked up one by one. Both Enter keys give 13, although the
// browser reports different physical codes for them.
TEST(BrowserKeysTest, CursorAndEditingKeys) {
  ExpectAll({
      {{"ArrowUp", "ArrowUp"}, {0, 72}},
      {{"ArrowDown", "ArrowDown"}, {0, 80}},
      {{"ArrowLeft", "ArrowLeft"}, {0, 75}},
      {{"ArrowRight", "ArrowRight"}, {0, 77}},
      {{"Home", "Home"}, {0, 71}},
      {{"End", "End"}, {0, 79}},
      {{"PageUp", "PageUp"}, {0, 73}},
      {{"PageDown", "PageDown"}, {0, 81}},
      {{"Insert", "Insert"}, {0, 82}},
      {{"Delete", "Delete"}, {0, 83}},
      {{"ArrowUp", "ArrowUp", true}, {0, 72}},  // Shift leaves them as they are
      {{"ArrowLeft", "ArrowLeft", false, true}, {0, 115}},
      {{"ArrowRight", "ArrowRight", false, true}, {0, 116}},
      {{"Home", "Home", false, true}, {0, 119}},
      {{"End", "End", false, true}, {0, 117}},
      {{"PageUp", "PageUp", false, true}, {0, 132}},
      {{"PageDown", "PageDown", false, true}, {0, 118}},
      {{"ArrowDown", "ArrowDown", false, false, true}, {0, 160}},
      {{"Escape", "Escape"}, {27}},
      {{"Enter", "Enter"}, {13}},
      {{"Enter", "NumpadEnter"}, {13}},
      {{"Enter", "Enter", false, true}, {10}},
      {{"Backspace", "Backspace"}, {8}},
      {{"Backspace", "Backspace", false, true}, {127}},
      {{"Tab", "Tab"}, {9}},
      {{"Tab", "Tab", true}, {0, 15}},
  });
}

// Three rules meet here. Ctrl+letter gives the letter's place in the alphabet, S being 19, with or
// without Shift. Alt+letter goes by the physical key, so KeyO gives 24 even when the reported
// character is ø. Other text is converted from UTF-8 to the one-byte code page, and a character
// missing there gives nothing.
TEST(BrowserKeysTest, CharactersCtrlLettersAndAltLetters) {
  ExpectAll({
      {{"a", "KeyA"}, {'a'}},
      {{"A", "KeyA", true}, {'A'}},
      {{" ", "Space"}, {' '}},
      {{";", "Semicolon"}, {';'}},
      {{"7", "Numpad7"}, {'7'}},
      {{"\xC3\xA9", "Digit2"}, {0x82}},  // é
      {{"\xC2\xBD", "Digit5"}, {0xAB}},  // ½
      {{"\xE2\x82\xAC", "KeyE"}, {}},    // € has no code in the code page
      {{"a", "KeyA", false, true}, {1}},
      {{"s", "KeyS", false, true}, {19}},
      {{"F", "KeyF", true, true}, {6}},
      {{"z", "KeyZ", false, true}, {26}},
      {{"d", "KeyD", false, true}, {4}},
      // Some systems report Ctrl+letter with a control character as the key.
      {{"\x01", "KeyA", false, true}, {1}},
      {{"x", "KeyX", false, false, true}, {0, 45}},
      {{"q", "KeyQ", false, false, true}, {0, 16}},
      {{"m", "KeyM", false, false, true}, {0, 50}},
      {{"\xC3\xB8", "KeyO", false, false, true}, {0, 24}},  // a Mac's Option+O gives ø
      {{"1", "Digit1", false, false, true}, {0, 120}},
      {{"0", "Digit0", false, false, true}, {0, 129}},
      // AltGr (Ctrl and Alt) with a character gives the character.
      {{"@", "KeyQ", false, true, true}, {'@'}},
      {{"\\", "Minus", false, true, true}, {'\\'}},
      {{"\xC3\xA4", "KeyQ", false, true, true}, {0x84}},  // ä
  });
}

// A key text counts as a character when it is exactly one complete UTF-8 character, so "ab", an
// empty text and a lone lead byte all give nothing. Meta suppresses even keys that otherwise have
// a code, such as F5. Ctrl+1 has no code, although Alt+1 does.
TEST(BrowserKeysTest, KeysThePcDoesNotHaveGiveNothing) {
  ExpectAll({
      {{"Shift", "ShiftLeft", true}, {}},
      {{"Control", "ControlLeft", false, true}, {}},
      {{"Alt", "AltLeft", false, false, true}, {}},
      {{"Meta", "MetaLeft"}, {}},
      {{"Dead", "BracketLeft"}, {}},
      {{"Unidentified", ""}, {}},
      {{"CapsLock", "CapsLock"}, {}},
      {{"F13", "F13"}, {}},
      {{"ab", "KeyA"}, {}},
      {{"", ""}, {}},
      {{"\xC3", "KeyA"}, {}},                          // a broken UTF-8 sequence
      {{"c", "KeyC", false, false, false, true}, {}},  // Command+C stays the system's
      {{"F5", "F5", false, false, false, true}, {}},
      {{"1", "Digit1", false, true}, {}},
      {{"-", "Minus", false, false, true}, {}},
  });
}

}  // namespace

namespace {

using frontend::KeyWait;

// The same event can have different results depending on what the program is waiting for: a single
// key or a line of input.
struct TakenCase {
  BrowserKey key;
  KeyWait wait;
  Codes codes;  // none: the event stays the browser's
};

// Checks ProgramCodes, which lets through less than DosCodes does. Ctrl+Home is {0, 119} there,
// but gives nothing here.
void ExpectTaken(const std::vector<TakenCase>& cases) {
  for (const TakenCase& c : cases) {
    EXPECT_EQ(frontend::ProgramCodes(c.key, c.wait), c.codes)
        << Describe(c.key) << (c.wait == KeyWait::kLine ? " in a line input" : " at a key read");
  }
}

// An empty result leaves the event to the browser, so a code added here takes a shortcut away from
// the user. Ctrl+F shows the split: it gives 6 in a line input, and nothing at a key read, where
// the browser can open its search.
TEST(BrowserKeysTest, ThePageTakesOnlyTheKeysTheProgramsUse) {
  ExpectTaken({
      {{"F1", "F1"}, KeyWait::kKey, {0, 59}},
      {{"F5", "F5"}, KeyWait::kLine, {0, 63}},
      {{"F10", "F10"}, KeyWait::kKey, {0, 68}},
      {{"ArrowDown", "ArrowDown"}, KeyWait::kKey, {0, 80}},
      {{"ArrowUp", "ArrowUp", true}, KeyWait::kKey, {0, 72}},
      {{"Escape", "Escape"}, KeyWait::kKey, {27}},
      {{"Enter", "Enter"}, KeyWait::kLine, {13}},
      {{"Backspace", "Backspace"}, KeyWait::kLine, {8}},
      {{" ", "Space"}, KeyWait::kKey, {' '}},
      {{"y", "KeyY"}, KeyWait::kKey, {'y'}},
      {{"E", "KeyE", true}, KeyWait::kLine, {'E'}},
      {{"@", "KeyQ", false, true, true}, KeyWait::kKey, {'@'}},  // AltGr
      // The line input's editing keys, there only.
      {{"a", "KeyA", false, true}, KeyWait::kLine, {1}},
      {{"d", "KeyD", false, true}, KeyWait::kLine, {4}},
      {{"f", "KeyF", false, true}, KeyWait::kLine, {6}},
      {{"s", "KeyS", false, true}, KeyWait::kLine, {19}},
      {{"f", "KeyF", false, true}, KeyWait::kKey, {}},
      {{"a", "KeyA", false, true}, KeyWait::kKey, {}},
      // Copy, paste, find, reload, new tab: the browser's.
      {{"c", "KeyC", false, true}, KeyWait::kLine, {}},
      {{"v", "KeyV", false, true}, KeyWait::kLine, {}},
      {{"r", "KeyR", false, true}, KeyWait::kKey, {}},
      {{"t", "KeyT", false, true}, KeyWait::kKey, {}},
      {{"F", "KeyF", true, true}, KeyWait::kKey, {}},
      // Function keys the programs never read, and modified ones.
      {{"F11", "F11"}, KeyWait::kKey, {}},
      {{"F12", "F12"}, KeyWait::kKey, {}},
      {{"F6", "F6"}, KeyWait::kKey, {}},
      {{"F1", "F1", true}, KeyWait::kKey, {}},
      {{"F5", "F5", false, true}, KeyWait::kKey, {}},
      {{"F4", "F4", false, false, true}, KeyWait::kKey, {}},
      // Alt+Left goes back, Ctrl+Home scrolls, Alt+1 switches tabs: the browser's.
      {{"ArrowLeft", "ArrowLeft", false, false, true}, KeyWait::kKey, {}},
      {{"Home", "Home", false, true}, KeyWait::kKey, {}},
      {{"1", "Digit1", false, false, true}, KeyWait::kKey, {}},
      {{"Enter", "Enter", false, true}, KeyWait::kKey, {}},
      {{"Backspace", "Backspace", false, true}, KeyWait::kLine, {}},
      {{"Tab", "Tab"}, KeyWait::kKey, {}},
      {{"Tab", "Tab", true}, KeyWait::kKey, {}},
      {{"Shift", "ShiftLeft", true}, KeyWait::kKey, {}},
  });
}

// G, E, T, R and N with Alt stand for F1 to F5 and K for F10, giving those keys' codes instead of
// the letters' own. The physical key decides, so Shift or a Mac's changed character makes no
// difference. Alt+X has a code in DosCodes, but none here.
TEST(BrowserKeysTest, SecondKeysOfTheFunctionKeysAreAltLetters) {
  ExpectTaken({
      {{"g", "KeyG", false, false, true}, KeyWait::kKey, {0, 59}},
      {{"e", "KeyE", false, false, true}, KeyWait::kLine, {0, 60}},
      {{"t", "KeyT", false, false, true}, KeyWait::kKey, {0, 61}},
      {{"r", "KeyR", false, false, true}, KeyWait::kKey, {0, 62}},
      {{"N", "KeyN", true, false, true}, KeyWait::kKey, {0, 63}},
      {{"k", "KeyK", false, false, true}, KeyWait::kKey, {0, 68}},
      {{"\xC2\xA9", "KeyG", false, false, true}, KeyWait::kKey, {0, 59}},  // a Mac's Option+G: ©
      // Other Alt+letters stay the browser's (Alt+D, the address bar).
      {{"d", "KeyD", false, false, true}, KeyWait::kKey, {}},
      {{"x", "KeyX", false, false, true}, KeyWait::kKey, {}},
      // Ctrl+Alt+G is no second key.
      {{"g", "KeyG", false, true, true}, KeyWait::kKey, {}},
  });
}

}  // namespace
