// The input path of the terminal front end, with no terminal in it: bytes in, keys and replies
// out. Testable and fuzzable as it is; the front end only reads the bytes, tells the time and
// writes what the probe asks for.
//
// InputDecoder splits the bytes the terminal sends into
// - keys: a character (UTF-8, or one byte a character in other locales), or a key sequence of
//   the key table (ESC [ A and the like) as the ncurses key code TranslateKey takes;
// - replies: any other complete control sequence (CSI ... final, SS3 ..., OSC ... BEL or ST,
//   DCS/APC/PM ... ST) whenever it arrives: the answers to the pixel probe, late or not, and
//   strings nobody asked for, none of which is a key.
// An incomplete sequence is held until the rest arrives or a short wait passes (kKeyWaitMs after
// the last byte; kReplyWaitMs for a reply-shaped beginning while the probe is outstanding). A
// control character inside a sequence (Ctrl+C, Enter, Esc that does not end a string, ...)
// breaks it at once: no reply holds one; so does a length beyond any reply's. What did not
// become a sequence then is
// - for a reply-shaped beginning (ESC [, ESC ], ESC P, ESC _, ESC ^ and what follows them),
//   dropped: a reply cut short by a slow link, or broken, is never typed as keys. When its rest
//   may still come (it was cut short by time or length), bytes that continue it and arrive
//   within kReplyRestMs of its beginning are dropped too, up to its end;
// - a string terminator (ESC \\) on its own, the end of a reply whose beginning was dropped,
//   dropped too;
// - otherwise keys as typed (ESC is the Esc key, the rest are characters). A lone ESC is the
//   Esc key; when "[" and the rest of a CSI follow it within kReplyRestMs (a reply cut short
//   right after its ESC), they are dropped.
// So nothing is held longer than the wait, only bytes of replies are dropped, and Ctrl+C always
// gets through, in order.
//
// TerminalInput adds the pixel probe (terminal_probe.h) and TranslateKey: the replies go to the
// probe, the keys come out as DOS codes, and the probe's next queries come out for the terminal.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "frontend/terminal/terminal_keys.h"
#include "frontend/terminal/terminal_probe.h"

namespace frontend {

// Milliseconds on a monotonic clock.
using Millis = std::int64_t;

// What the bytes held: a key (as TranslateKey takes it), a reply, or the bytes of a reply-shaped
// sequence that did not become one (dropped: neither a key nor a reply).
struct InputEvent {
  enum class Kind : std::uint8_t { kKey, kReply, kDropped };
  Kind kind = Kind::kKey;
  bool isKeyCode = false;
  std::uint32_t value = 0;
  std::string reply;      // kReply: its bytes, ESC included
  std::size_t bytes = 0;  // input bytes it took
  bool operator==(const InputEvent&) const = default;
};

// The key table in force: `terminfo` (the terminal description's keys, the first binding of a
// sequence winning), then `extra.additions` where they bind a sequence that is neither bound nor
// the beginning or extension of a bound one, then `extra.overrides` whatever was there. Only
// sequences that begin with ESC are kept: a single byte is a character.
std::vector<KeySequence> BuildKeyTable(const std::vector<KeySequence>& terminfo,
                                       KeySequences extra);

class InputDecoder {
 public:
  static constexpr Millis kKeyWaitMs = 25;
  static constexpr Millis kReplyWaitMs = 100;
  static constexpr Millis kReplyRestMs = 250;  // the rest of a reply cut short, dropped until then
  static constexpr std::size_t kMaxSequence = 512;  // a longer one is broken

  // `keys`: sequences that begin with ESC (others are left out); of two equal ones the first.
  InputDecoder(const std::vector<KeySequence>& keys, bool utf8);
  // The same with the table made by `keys` when a sequence is first decoded: off the way to the
  // program's first screen, which needs no key.
  InputDecoder(std::function<std::vector<KeySequence>()> keys, bool utf8);

  // While the probe is outstanding, reply-shaped beginnings wait kReplyWaitMs for their rest.
  void SetProbeOutstanding(bool outstanding) { probeOutstanding_ = outstanding; }
  void Feed(std::string_view bytes, Millis now);
  // The next event complete at `now`; nullopt when nothing is held or the bytes held wait for
  // more input or time.
  std::optional<InputEvent> Next(Millis now);
  // When the bytes held become events without more input; nullopt when nothing is held.
  std::optional<Millis> Deadline() const;
  std::size_t Held() const { return buffer_.size() - start_; }

 private:
  enum class Shape : std::uint8_t { kComplete, kIncomplete, kBroken };
  // What a control sequence, or the rest of one, may hold.
  // kAfterEsc: what follows an Esc key made of a lone ESC, which a CSI cut short after its ESC
  // leaves: "[" and the rest of the CSI.
  enum class Grammar : std::uint8_t { kNone, kCsi, kString, kOscString, kAfterEsc };
  struct Extent {
    Shape shape;
    // kComplete: bytes of the sequence; otherwise the bytes that fit it before it breaks or
    // the bytes held end.
    std::size_t length;
    bool replyShaped;  // CSI or a string
    bool overlong;     // kBroken by its length: its rest may follow
    Grammar grammar;
  };
  static Extent SequenceExtent(std::string_view held);
  // The rest of a sequence of `grammar` at the start of `held`.
  static Extent RestExtent(std::string_view held, Grammar grammar);
  std::optional<InputEvent> NextRest(std::string_view held, Millis now);
  std::optional<InputEvent> NextCharacter(std::string_view held, Millis now);
  std::optional<InputEvent> NextSequence(std::string_view held, Millis now);
  Millis WaitFor(std::string_view held) const;
  InputEvent Take(InputEvent event);

  // The key table, compact: the sequences one after another in blob_, sorted entries into it.
  struct Key {
    std::uint16_t offset;
    std::uint8_t length;
    int code;
  };
  std::string_view Sequence(const Key& k) const {
    return std::string_view(blob_).substr(k.offset, k.length);
  }
  void TakeKeys(const std::vector<KeySequence>& keys);
  void EnsureKeys() {
    if (keySource_) TakeKeys(std::exchange(keySource_, nullptr)());
  }
  std::function<std::vector<KeySequence>()> keySource_;  // set until the table is made
  std::string blob_;
  std::vector<Key> keys_;
  std::size_t maxKey_ = 0;  // the longest key's length
  bool utf8_;
  bool probeOutstanding_ = false;
  std::string buffer_;
  std::size_t start_ = 0;
  Millis lastInput_ = 0;
  Grammar rest_ = Grammar::kNone;  // a reply-shaped beginning was dropped: its rest is dropped too
  Millis restUntil_ = 0;           // while it arrives before then
};

class TerminalInput {
 public:
  TerminalInput(const std::vector<KeySequence>& keys, bool utf8) : decoder_(keys, utf8) {}
  TerminalInput(std::function<std::vector<KeySequence>()> keys, bool utf8)
      : decoder_(std::move(keys), utf8) {}

  // Begins the pixel probe (see PixelProbe::Start); returns the queries to send.
  std::string StartProbe(const ProbePlan& plan, int columns, int rows, Millis now);
  void Feed(std::string_view bytes, Millis now) { decoder_.Feed(bytes, now); }

  // Decodes what is complete at `now`: the DOS codes of keys are appended to `codes` in order,
  // the probe's next queries to `toTerminal`. Stops after Ctrl+C or Ctrl+Z and returns its
  // action (the keys after it stay held); otherwise returns kIgnore once everything complete is
  // decoded.
  KeyAction Decode(Millis now, std::vector<std::uint8_t>* codes, std::string* toTerminal);
  // When Decode has more to do without more input; nullopt when nothing waits.
  std::optional<Millis> Deadline() const;

  const PixelProbe& Probe() const { return probe_; }
  std::size_t Held() const { return decoder_.Held(); }

 private:
  InputDecoder decoder_;
  PixelProbe probe_;
};

}  // namespace frontend
