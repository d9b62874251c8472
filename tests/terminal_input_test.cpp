// The terminal's input path without a terminal: byte streams to keys and replies, the waits for
// the rest of a sequence, and the pixel probe fed through it with keys typed around its answers.
#include "frontend/terminal/terminal_input.h"

#include <curses.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using frontend::DescribeDosKey;
using frontend::InputDecoder;
using frontend::InputEvent;
using frontend::KeyAction;
using frontend::Millis;
using frontend::PixelProtocol;
using frontend::TerminalInput;

std::string Printable(const std::string& bytes) {
  std::string out;
  for (const char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    if (b == 0x1B) {
      out += "ESC";
    } else if (b < 0x20 || b >= 0x7F) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "<%02X>", b);
      out += hex;
    } else {
      out += c;
    }
  }
  return out;
}

// The keys of an xterm-like description, as the front end reads them from terminfo.
std::vector<frontend::KeySequence> XtermKeys() {
  return frontend::BuildKeyTable({{"\033OA", KEY_UP},
                                  {"\033OB", KEY_DOWN},
                                  {"\033OP", KEY_F(1)},
                                  {"\033[15~", KEY_F(5)},
                                  {"\033[3~", KEY_DC},
                                  {"\177", KEY_BACKSPACE}},
                                 frontend::ExtraKeySequences("xterm-256color"));
}

// One event as a test reads it: the DOS key ("61", "00 48", "interrupt", "ignore"), "reply:"
// and the reply's bytes, or "dropped:" and the count of bytes dropped.
std::string Describe(const InputEvent& e) {
  if (e.kind == InputEvent::Kind::kReply) return "reply:" + Printable(e.reply);
  if (e.kind == InputEvent::Kind::kDropped) return "dropped:" + std::to_string(e.bytes);
  return DescribeDosKey(frontend::TranslateKey(e.isKeyCode, e.value));
}

struct Chunk {
  Millis at;
  std::string bytes;
};

// Feeds the chunks at their times, taking the events ready after each, then every event once
// time has run on; the events joined with " | ".
std::string Decode(const std::vector<Chunk>& chunks, bool probe = false) {
  InputDecoder decoder(XtermKeys(), true);
  decoder.SetProbeOutstanding(probe);
  std::string out;
  const auto drain = [&](Millis now) {
    while (const auto e = decoder.Next(now)) out += (out.empty() ? "" : " | ") + Describe(*e);
  };
  Millis last = 0;
  for (const Chunk& c : chunks) {
    drain(c.at);
    decoder.Feed(c.bytes, c.at);
    drain(c.at);
    last = c.at;
  }
  drain(last + 10000);
  EXPECT_EQ(decoder.Held(), 0U);
  return out;
}

TEST(TerminalInput, ByteStreamsBecomeKeysAndReplies) {
  struct Case {
    const char* name;
    std::vector<Chunk> chunks;
    const char* events;
    // While the probe is outstanding, where it differs: a reply's beginning waits longer.
    const char* withProbe = nullptr;
  };
  const std::vector<Case> cases = {
      // Beginnings of replies, typed (Alt+_ is ESC _) or cut short, or broken: never keys, and
      // never a frozen keyboard.
      {"Alt+_ then Ctrl+C", {{0, "\033_"}, {300, "\003"}}, "dropped:2 | interrupt"},
      {"Alt+_ with Ctrl+C at once", {{0, "\033_\003"}}, "dropped:2 | interrupt"},
      {"Alt+_ then Enter and Esc", {{0, "\033_"}, {5, "\r"}, {9, "\033"}}, "dropped:2 | 0D | 1B"},
      {"Alt+_ then letters: those soon after it taken for its rest",
       {{0, "\033_"}, {150, "a"}, {300, "b"}},
       "dropped:2 | dropped:1 | 62"},
      {"ESC [ ? then Enter", {{0, "\033[?\r"}}, "dropped:3 | 0D"},
      {"ESC [ ? then Ctrl+C later", {{0, "\033[?"}, {1000, "\003"}}, "dropped:3 | interrupt"},
      {"ESC P (DCS) then a key later", {{0, "\033P"}, {300, "x"}}, "dropped:2 | 78"},
      {"ESC ] (OSC) with Esc inside", {{0, "\033]0;a\0331"}}, "dropped:5 | 1B | 31"},
      {"an APC string broken by Esc and an arrow", {{0, "\033_G\033OA"}}, "dropped:3 | 00 48"},
      {"a reply split 60 ms apart",
       {{0, "\033[6;"}, {60, "16;8tx"}},
       "dropped:4 | dropped:5 | 78",
       "reply:ESC[6;16;8t | 78"},
      {"a reply split after ESC [",
       {{0, "\033["}, {60, "6;16;8t"}},
       "dropped:2 | dropped:7",
       "reply:ESC[6;16;8t"},
      {"a reply split three times",
       {{0, "\033[6"}, {40, ";16"}, {80, ";8"}, {120, "tx"}},
       "dropped:3 | dropped:3 | dropped:2 | dropped:1 | 78",
       "reply:ESC[6;16;8t | 78"},
      {"a string split, its rest ended by ST",
       {{0, "\033]11;rgb:00"}, {60, "00/0000\033\\q"}},
       "dropped:11 | dropped:9 | 71",
       "reply:ESC]11;rgb:0000/0000ESC\\ | 71"},
      {"the rest of a reply broken by Ctrl+C",
       {{0, "\033[6;"}, {60, "16\003"}},
       "dropped:4 | dropped:2 | interrupt",
       "dropped:6 | interrupt"},
      {"a reply split after its ESC: the Esc key, and its rest dropped",
       {{0, "\033"}, {60, "[6;16;8t"}},
       "1B | dropped:8"},
      {"a reply split after its ESC and again",
       {{0, "\033"}, {60, "[6;1"}, {100, "6;8tz"}},
       "1B | dropped:4 | dropped:4 | 7A"},
      {"Esc, then [ and letters later", {{0, "\033"}, {400, "[a"}}, "1B | 5B | 61"},
      {"Esc, then an arrow soon after", {{0, "\033"}, {60, "\033OA"}}, "1B | 00 48"},
      {"keys long after a reply cut short are keys",
       {{0, "\033[6;"}, {400, "16;8t"}},
       "dropped:4 | 31 | 36 | 3B | 38 | 74"},
      {"a CSI longer than any reply, then its rest",
       {{0, "\033[" + std::string(70, '0') + "A" + "b"}},
       "dropped:64 | dropped:9 | 62"},
      // Replies, whenever they come, are not keys.
      {"cell size reply, late", {{5000, "\033[6;20;10tn"}}, "reply:ESC[6;20;10t | 6E"},
      {"DA1 reply between keys", {{0, "a\033[?62;4cc"}}, "61 | reply:ESC[?62;4c | 63"},
      {"DA2 reply", {{0, "\033[>84;0;0c"}}, "reply:ESC[>84;0;0c"},
      {"unasked OSC ended by BEL",
       {{0, "\033]11;rgb:0000/0000/0000\007q"}},
       "reply:ESC]11;rgb:0000/0000/0000<07> | 71"},
      {"unasked OSC ended by ST",
       {{0, "\033]10;rgb:ffff/ffff/ffff\033\\"}},
       "reply:ESC]10;rgb:ffff/ffff/ffff"
       "ESC\\"},
      {"unasked DCS string", {{0, "\033P>|xterm(379)\033\\y"}}, "reply:ESCP>|xterm(379)ESC\\ | 79"},
      {"kitty's answer", {{0, "\033_Gi=31;OK\033\\"}}, "reply:ESC_Gi=31;OKESC\\"},
      {"a reply in two reads", {{0, "\033[?6"}, {10, "2;4c"}}, "reply:ESC[?62;4c"},
      {"a key CSI the table lacks is no key (Ctrl+Up)", {{0, "\033[1;5A"}}, "reply:ESC[1;5A"},
      // Keys.
      {"arrow in application mode", {{0, "\033OA"}}, "00 48"},
      {"F1 and F5 of the description", {{0, "\033OP\033[15~"}}, "00 3B | 00 3F"},
      {"Linux console F1 from the additions", {{0, "\033[[A"}}, "00 3B"},
      {"Alt+A", {{0, "\033a"}}, "00 1E"},
      {"Esc then an arrow", {{0, "\033\033OB"}}, "1B | 00 50"},
      {"Esc alone", {{0, "\033"}}, "1B"},
      {"a string terminator alone is no Esc", {{0, "\033\\"}}, "dropped:2"},
      {"a string terminator alone between keys", {{0, "a\033\\b"}}, "61 | dropped:2 | 62"},
      {"a key in two reads", {{0, "\033["}, {10, "3~"}}, "00 53"},
      {"Backspace as DEL", {{0, "\177"}}, "08"},
      {"Alt+1 is Esc and 1", {{0, "\0331"}}, "1B | 31"},
      // Characters.
      {"UTF-8", {{0, "é½"}}, "82 | AB"},
      {"UTF-8 in two reads", {{0, "\xc3"}, {5, "\xa9"}}, "82"},
      {"a broken UTF-8 sequence then a letter",
       {{0,
         "\xc3"
         "a"}},
       "ignore | 61"},
      {"a lone continuation byte", {{0, "\xa9"}}, "ignore"},
      {"an overlong form", {{0, "\xc1\x81"}}, "ignore | ignore"},
      {"Ctrl+C inside a UTF-8 sequence", {{0, "\xe2\x82\003"}}, "ignore | ignore | interrupt"},
      // Typed ahead around the probe's answers: in order, none lost.
      {"keys around the answers",
       {{0, "ab\033[6;20;10t\033[>0;276;0c\033[?62;22ccd"}},
       "61 | 62 | reply:ESC[6;20;10t | reply:ESC[>0;276;0c | reply:ESC[?62;22c | 63 | 64"},
  };
  for (const Case& c : cases) EXPECT_EQ(Decode(c.chunks), c.events) << c.name;
  // While the probe is outstanding the same streams come out the same but where a reply's
  // beginning waited long enough for its rest.
  for (const Case& c : cases) {
    EXPECT_EQ(Decode(c.chunks, true), c.withProbe != nullptr ? c.withProbe : c.events)
        << c.name << ", probe";
  }
}

// How long bytes are held: a key's beginning the Esc delay, a reply's beginning a little longer
// while the probe waits for answers; Ctrl+C, Enter and Esc in a sequence end the wait at once.
TEST(TerminalInput, HeldBytesWaitBriefly) {
  struct Case {
    const char* name;
    std::string bytes;
    bool probe;
    Millis wait;  // until the first event
  };
  const Millis key = InputDecoder::kKeyWaitMs;
  const Millis reply = InputDecoder::kReplyWaitMs;
  const std::vector<Case> cases = {
      {"Esc", "\033", false, key},
      {"Esc during the probe", "\033", true, key},
      {"Alt+_", "\033_", false, key},
      {"Alt+_ during the probe", "\033_", true, reply},
      {"ESC [ ?", "\033[?", false, key},
      {"ESC [ ? during the probe", "\033[?6", true, reply},
      {"a key's beginning during the probe", "\033O", true, key},
      {"half a UTF-8 character", "\xe2\x82", false, key},
      {"Alt+_ and Ctrl+C", "\033_\003", true, 0},
      {"ESC [ ? and Enter", "\033[?\r", true, 0},
      {"an OSC and Esc", "\033]0;x\033a", true, 0},
      {"a whole reply", "\033[?62c", true, 0},
  };
  for (const Case& c : cases) {
    InputDecoder decoder(XtermKeys(), true);
    decoder.SetProbeOutstanding(c.probe);
    decoder.Feed(c.bytes, 1000);
    if (c.wait > 0) {
      EXPECT_FALSE(decoder.Next(1000 + c.wait - 1)) << c.name;
      ASSERT_TRUE(decoder.Deadline()) << c.name;
      EXPECT_EQ(*decoder.Deadline(), 1000 + c.wait) << c.name;
    }
    EXPECT_TRUE(decoder.Next(1000 + c.wait)) << c.name;
  }
}

TEST(TerminalInput, AnEndlessStringIsCutShortAndDroppedAndCtrlCGetsThrough) {
  std::string bytes = "\033_";
  bytes.append(3 * InputDecoder::kMaxSequence, 'x');
  bytes += "\003a";
  InputDecoder decoder(XtermKeys(), true);
  decoder.SetProbeOutstanding(true);
  decoder.Feed(bytes, 0);
  std::size_t dropped = 0;
  std::vector<std::string> keys;
  while (const auto e = decoder.Next(0)) {
    EXPECT_LE(e->bytes, InputDecoder::kMaxSequence);
    if (e->kind == InputEvent::Kind::kDropped) {
      dropped += e->bytes;
    } else {
      keys.push_back(Describe(*e));
    }
  }
  EXPECT_EQ(dropped, bytes.size() - 2);
  EXPECT_EQ(keys, (std::vector<std::string>{"interrupt", "61"}));
  EXPECT_EQ(decoder.Held(), 0U);
}

// Bindings: the description's keys first, the additions only where they clash with none, the
// overrides over both.
// The table made on demand is made once, when the first sequence comes: characters before it
// need none (the first screen is drawn without it), and it decodes as the table given at once.
TEST(TerminalInput, KeyTableMadeWhenTheFirstSequenceComes) {
  int made = 0;
  InputDecoder decoder(
      [&made] {
        ++made;
        return XtermKeys();
      },
      true);
  decoder.Feed("ab\r", 0);
  while (decoder.Next(0)) {
  }
  EXPECT_EQ(made, 0);
  decoder.Feed("\033OA\033[15~\033OB", 1);
  std::string out;
  while (const auto e = decoder.Next(1)) out += (out.empty() ? "" : " | ") + Describe(*e);
  EXPECT_EQ(out, "00 48 | 00 3F | 00 50");
  EXPECT_EQ(made, 1);
}

TEST(TerminalInput, KeyTableKeepsTheDescriptionsKeys) {
  const auto table = frontend::BuildKeyTable(
      {{"\033[11~", KEY_F(1)}, {"\033[11~", KEY_F(2)}, {"\033[2", KEY_IC}, {"\010", KEY_LEFT}},
      {{{"\033[11~", KEY_F(3)},
        {"\033[24~", KEY_F(12)},
        {"\033[2~", KEY_DC},
        {"\033[9~", KEY_F(9)}},
       {{"\033[24~", KEY_F(11)}}});
  struct Case {
    const char* bytes;
    const char* events;
  };
  const std::vector<Case> cases = {
      {"\033[11~", "00 3B"},      // the description's first binding: F1
      {"\033[2~", "00 52 | 7E"},  // the addition extends the description's Ins: not bound
      {"\033[24~", "00 85"},      // the override: F11, not the addition's F12
      {"\033[9~", "00 43"},       // an addition that clashes with nothing: F9
      {"\010", "08"},             // a single byte is a character, whatever the description says
  };
  for (const Case& c : cases) {
    InputDecoder decoder(table, true);
    decoder.Feed(c.bytes, 0);
    std::string out;
    while (const auto e = decoder.Next(1000)) out += (out.empty() ? "" : " | ") + Describe(*e);
    EXPECT_EQ(out, c.events) << Printable(c.bytes);
  }
}

// Where one key's sequence begins another's (ncurses allows it in a description), the shorter
// waits for the rest of the longer one.
TEST(TerminalInput, AKeyThatBeginsALongerOneWaitsForIt) {
  InputDecoder decoder({{"\033[2", KEY_IC}, {"\033[2~", KEY_DC}}, true);
  decoder.Feed("\033[2", 0);
  EXPECT_FALSE(decoder.Next(InputDecoder::kKeyWaitMs - 1));
  auto e = decoder.Next(InputDecoder::kKeyWaitMs);
  ASSERT_TRUE(e);
  EXPECT_EQ(Describe(*e), "00 52");
  decoder.Feed("\033[2~", 100);
  e = decoder.Next(100);
  ASSERT_TRUE(e);
  EXPECT_EQ(Describe(*e), "00 53");
}

// Decodes everything `input` holds complete at `now`, as the front end does.
struct Decoded {
  std::string codes;    // DOS codes in hex
  std::string written;  // queries for the terminal
  KeyAction stop = KeyAction::kIgnore;
};
Decoded DecodeAll(TerminalInput& input, Millis now) {
  Decoded d;
  std::vector<std::uint8_t> codes;
  d.stop = input.Decode(now, &codes, &d.written);
  for (const std::uint8_t c : codes) {
    char hex[4];
    std::snprintf(hex, sizeof hex, "%02X", c);
    d.codes += (d.codes.empty() ? "" : " ") + std::string(hex);
  }
  return d;
}

TEST(TerminalInput, KeysTypedDuringTheProbeReachTheProgramInOrder) {
  TerminalInput input(XtermKeys(), true);
  EXPECT_EQ(input.StartProbe({}, 80, 25, 0), frontend::ProbeQueries());
  input.Feed(" \033OB", 10);  // before the answers
  input.Feed("\033[6;16;8t", 40);
  input.Feed("\r\033[?63;4c\033OA", 41);
  const Decoded d = DecodeAll(input, 41);
  EXPECT_EQ(d.codes, "20 00 50 0D 00 48");
  EXPECT_EQ(d.written, "");
  EXPECT_TRUE(input.Probe().Finished());
  EXPECT_EQ(input.Probe().Result().protocol, PixelProtocol::kSixel);
  EXPECT_EQ(input.Probe().Result().cellWidth, 8);
}

TEST(TerminalInput, AnswersAfterTheProbeGaveUpAreNoKeys) {
  TerminalInput input(XtermKeys(), true);
  input.StartProbe({.kittyKnown = true}, 80, 25, 0);
  input.Feed("a", 5);
  EXPECT_EQ(DecodeAll(input, 5).codes, "61");
  EXPECT_TRUE(input.Probe().Outstanding());
  EXPECT_EQ(DecodeAll(input, frontend::PixelProbe::kRoundMs).codes, "");
  EXPECT_TRUE(input.Probe().Finished());  // no answer: no pixels
  input.Feed("\033[6;20;10t\033[>1;4000;29c\033[?62;c\033_Gi=31;OK\033\\b", 2000);
  const Decoded late = DecodeAll(input, 2000);
  EXPECT_EQ(late.codes, "62");
  EXPECT_EQ(late.written, "");  // no more rounds
  EXPECT_EQ(input.Probe().Result().protocol, PixelProtocol::kNone);
}

TEST(TerminalInput, CtrlCDuringTheProbeStopsTheDecodingAfterTheKeysBeforeIt) {
  TerminalInput input(XtermKeys(), true);
  input.StartProbe({}, 80, 25, 0);
  input.Feed("x\033_\003y", 1);
  const Decoded d = DecodeAll(input, 1);
  EXPECT_EQ(d.codes, "78");  // the APC beginning broken by Ctrl+C is dropped
  EXPECT_EQ(d.stop, KeyAction::kInterrupt);
  EXPECT_EQ(input.Held(), 1U);  // "y" waits for the caller
}

}  // namespace
