// The terminal front end's input path on arbitrary bytes: the decoder (keys, replies, the waits
// for the rest of a sequence), TranslateKey and the pixel probe fed with the replies.
//
// The first byte chooses the locale's character set (UTF-8 or one byte a character), whether the
// kitty query is allowed, whether a probe is outstanding and the pause between bytes of the
// paced run; the rest is what the terminal sent.
//
// Checked: every byte ends in exactly one key, reply or dropped run (the events partition the
// input, each key being a character, Esc, or a sequence of the key table, each reply a control
// sequence that holds no control character but its ESC and terminators, each dropped run the
// beginning or rest of a reply with no control character in it, or a string terminator alone);
// the same events come out whether the bytes arrive in one read or one by one; nothing is held
// longer than the longest wait; every Ctrl+C and every Enter comes out as itself; and the
// terminal is sent nothing but the probe's own fixed queries, so no input reaches its output.
#include <curses.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "frontend/terminal/terminal_input.h"
#include "frontend/terminal/terminal_keys.h"

namespace {

using frontend::InputDecoder;
using frontend::InputEvent;
using frontend::Millis;

[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "invariant broken: %s\n", what.c_str());
  std::abort();
}
#define CHECK(condition, what)                                   \
  do {                                                           \
    if (!(condition)) Fail(std::string(#condition ": ") + what); \
  } while (false)

// The keys of an xterm-like description.
const std::vector<frontend::KeySequence>& Keys() {
  static const std::vector<frontend::KeySequence> keys =
      frontend::BuildKeyTable({{"\033OA", KEY_UP},
                               {"\033OB", KEY_DOWN},
                               {"\033OD", KEY_LEFT},
                               {"\033OC", KEY_RIGHT},
                               {"\033OH", KEY_HOME},
                               {"\033OP", KEY_F(1)},
                               {"\033OQ", KEY_F(2)},
                               {"\033[15~", KEY_F(5)},
                               {"\033[2~", KEY_IC},
                               {"\033[3~", KEY_DC},
                               {"\033[Z", KEY_BTAB},
                               {"\033OM", KEY_ENTER},
                               {"\177", KEY_BACKSPACE}},
                              frontend::ExtraKeySequences("xterm-256color"));
  return keys;
}

bool IsKey(std::string_view sequence) {
  return std::any_of(Keys().begin(), Keys().end(),
                     [&](const frontend::KeySequence& k) { return k.sequence == sequence; });
}

std::size_t Count(std::string_view bytes, char c) {
  return static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), c));
}

// Checks that `events` partition `input` as described at the top; returns the count of
// Ctrl+C and Enter characters among them.
std::pair<std::size_t, std::size_t> CheckPartition(std::string_view input,
                                                   const std::vector<InputEvent>& events,
                                                   bool utf8) {
  std::size_t at = 0;
  std::size_t interrupts = 0;
  std::size_t enters = 0;
  for (const InputEvent& e : events) {
    CHECK(e.bytes > 0 && at + e.bytes <= input.size(), "an event beyond the input");
    const std::string_view slice = input.substr(at, e.bytes);
    if (e.kind == InputEvent::Kind::kReply) {
      CHECK(e.reply == slice, "a reply that is not its bytes");
      CHECK(slice.size() >= 3 && slice[0] == '\033', "a reply without its introducer");
      for (std::size_t i = 1; i < slice.size(); ++i) {
        const auto b = static_cast<unsigned char>(slice[i]);
        const bool terminator = (b == 0x1B && i + 2 == slice.size()) ||
                                (b == 0x07 && i + 1 == slice.size() && slice[1] == ']');
        CHECK(b >= 0x20 || terminator, "a control character inside a reply");
      }
    } else if (e.kind == InputEvent::Kind::kDropped) {
      // Only bytes of replies are dropped: an introducer, then no control character but the
      // string terminators at the end; or a string terminator alone, the end of a reply.
      const bool introduced = slice[0] == '\033';
      CHECK(!introduced || slice == "\033\\" ||
                (slice.size() >= 2 &&
                 std::string_view("[]P_^").find(slice[1]) != std::string_view::npos),
            "dropped bytes that begin no reply");
      for (std::size_t i = introduced ? 1 : 0; i < slice.size(); ++i) {
        const auto b = static_cast<unsigned char>(slice[i]);
        const bool terminator = (b == 0x1B && i + 2 == slice.size() && slice[i + 1] == '\\') ||
                                (b == 0x07 && i + 1 == slice.size());
        CHECK(b >= 0x20 || terminator, "a control character dropped");
        if (b == 0x1B) ++i;
      }
    } else if (e.isKeyCode) {
      CHECK(IsKey(slice), "a key code for bytes that are no key");
    } else if (slice[0] == '\033') {
      CHECK(e.bytes == 1 && e.value == 0x1B, "ESC that is not Esc");
    } else {
      CHECK(utf8 || e.bytes == 1, "several bytes for one character");
      if (static_cast<unsigned char>(slice[0]) < 0x80) {
        CHECK(e.bytes == 1 && e.value == static_cast<unsigned char>(slice[0]),
              "an ASCII byte that is not itself");
      }
      interrupts += e.value == 0x03;
      enters += e.value == 0x0D;
    }
    at += e.bytes;
  }
  CHECK(at == input.size(), "bytes that became nothing");
  CHECK(interrupts == Count(input, '\003'), "a Ctrl+C lost");
  CHECK(enters == Count(input, '\r'), "an Enter lost");
  return {interrupts, enters};
}

// Feeds `input` in pieces of `step` bytes, `gap` ms apart, draining after each; then lets time
// run on. Checks the bound on the wait after every piece.
std::vector<InputEvent> Run(std::string_view input, bool utf8, bool probe, std::size_t step,
                            Millis gap) {
  InputDecoder decoder(Keys(), utf8);
  decoder.SetProbeOutstanding(probe);
  std::vector<InputEvent> events;
  Millis now = 0;
  for (std::size_t at = 0; at < input.size(); at += step) {
    decoder.Feed(input.substr(at, step), now);
    while (auto e = decoder.Next(now)) events.push_back(std::move(*e));
    if (decoder.Held() > 0) {
      CHECK(decoder.Deadline().has_value(), "bytes held with no deadline");
      CHECK(*decoder.Deadline() <= now + InputDecoder::kReplyWaitMs, "bytes held too long");
      CHECK(decoder.Held() <= InputDecoder::kMaxSequence, "too many bytes held");
    }
    now += gap;
  }
  now += InputDecoder::kReplyWaitMs;
  while (auto e = decoder.Next(now)) events.push_back(std::move(*e));
  CHECK(decoder.Held() == 0, "bytes held when the time is up");
  return events;
}

// The whole input path as the front end drives it: the probe started, the bytes fed, Decode
// called until nothing is left.
void RunTerminalInput(std::string_view input, bool utf8, bool askKitty, bool probe) {
  frontend::TerminalInput terminal(Keys(), utf8);
  if (probe) {
    CHECK(terminal.StartProbe({.kittyKnown = askKitty}, 80, 25, 0) == frontend::ProbeQueries(),
          "the first round is not the probe's queries");
  }
  terminal.Feed(input, 5);
  std::string written;
  std::size_t interrupts = 0;
  for (const Millis now : {Millis{5}, Millis{100000}}) {
    for (;;) {
      std::vector<std::uint8_t> codes;
      const frontend::KeyAction stop = terminal.Decode(now, &codes, &written);
      if (stop == frontend::KeyAction::kIgnore) break;
      interrupts += stop == frontend::KeyAction::kInterrupt;
    }
  }
  CHECK(terminal.Held() == 0, "input held after the decoding");
  CHECK(interrupts == Count(input, '\003'), "a Ctrl+C did not get through");
  CHECK(!terminal.Probe().Outstanding(), "the probe still waits when its time is up");
  // The only bytes for the terminal: the kitty round and the sixel-area round, each once.
  const std::set<std::string> allowed = {"", frontend::KittyQueries(), frontend::SixelAreaQuery(),
                                         frontend::KittyQueries() + frontend::SixelAreaQuery()};
  CHECK(allowed.count(written) == 1, "the terminal was sent something else");
  CHECK(askKitty || written.find("\033_G") == std::string::npos, "kitty asked where not allowed");
  const frontend::PixelSupport pixels = terminal.Probe().Result();
  CHECK(pixels.cellWidth >= 0 && pixels.cellWidth < 1000 && pixels.cellHeight >= 0 &&
            pixels.cellHeight < 1000,
        "an absurd cell size");
}

bool SameEvents(const std::vector<InputEvent>& a, const std::vector<InputEvent>& b) {
  return a == b;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::uint8_t options = data[0];
  const bool utf8 = (options & 1) == 0;
  const bool askKitty = (options & 2) != 0;
  const bool probe = (options & 4) != 0;
  static constexpr Millis kGaps[] = {0, 1, 10, 24, 25, 60, 99, 150};
  const Millis gap = kGaps[(options >> 3) & 7];
  const std::string input(reinterpret_cast<const char*>(data + 1), size - 1);

  const std::vector<InputEvent> whole = Run(input, utf8, probe, input.size() + 1, 0);
  CheckPartition(input, whole, utf8);
  const std::vector<InputEvent> bytewise = Run(input, utf8, probe, 1, 0);
  CHECK(SameEvents(whole, bytewise), "one read and byte by byte decode differently");
  CheckPartition(input, Run(input, utf8, probe, 1, gap), utf8);
  RunTerminalInput(input, utf8, askKitty, probe);
  return 0;
}
