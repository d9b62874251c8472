#include "frontend/terminal/terminal_input.h"

#include <algorithm>
#include <utility>

namespace frontend {
namespace {

constexpr unsigned char kEscByte = 0x1B;
constexpr unsigned char kBell = 0x07;
constexpr std::uint32_t kNotACharacter = 0xFFFD;  // what malformed UTF-8 decodes to
constexpr std::size_t kMaxControlSequence = 64;   // CSI and SS3: longer ones are broken

bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

bool IsContinuation(unsigned char byte) {
  return (byte & 0xC0) == 0x80;
}

// The length of the UTF-8 sequence that `lead` begins; 0 when it begins none.
std::size_t Utf8Length(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

// The code point of the complete sequence `bytes` (its length from Utf8Length); kNotACharacter
// for an overlong form, a surrogate or a value beyond Unicode.
std::uint32_t DecodeUtf8(std::string_view bytes) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
  std::uint32_t value = byte(0) & (0xFFU >> (bytes.size() + 1));
  for (std::size_t i = 1; i < bytes.size(); ++i) value = (value << 6) | (byte(i) & 0x3FU);
  static constexpr std::uint32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (value < kSmallest[bytes.size()] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
    return kNotACharacter;
  return value;
}

}  // namespace

namespace {

bool Usable(const KeySequence& k) {
  return k.sequence.size() >= 2 && static_cast<unsigned char>(k.sequence[0]) == kEscByte;
}

// The usable entries of `keys` sorted by sequence, the first of equal sequences kept.
std::vector<KeySequence> SortedFirstWins(const std::vector<KeySequence>& keys) {
  std::vector<const KeySequence*> order;
  order.reserve(keys.size());
  for (const KeySequence& k : keys) {
    if (Usable(k)) order.push_back(&k);
  }
  // Pointers into one vector: their order is the entries' order.
  std::sort(order.begin(), order.end(), [](const KeySequence* a, const KeySequence* b) {
    const int c = a->sequence.compare(b->sequence);
    return c != 0 ? c < 0 : a < b;
  });
  std::vector<KeySequence> out;
  out.reserve(order.size());
  for (const KeySequence* k : order) {
    if (out.empty() || out.back().sequence != k->sequence) out.push_back(*k);
  }
  return out;
}

bool Before(const KeySequence& k, std::string_view text) {
  return std::string_view(k.sequence) < text;
}

}  // namespace

std::vector<KeySequence> BuildKeyTable(const std::vector<KeySequence>& terminfo,
                                       KeySequences extra) {
  const std::vector<KeySequence> described = SortedFirstWins(terminfo);
  // An addition clashes with a described key that it begins, equals or extends.
  const auto clashes = [&described](const KeySequence& k) {
    if (!Usable(k)) return true;
    const auto next = std::lower_bound(described.begin(), described.end(), k.sequence, Before);
    if (next != described.end() && StartsWith(next->sequence, k.sequence)) return true;
    for (std::size_t n = 2; n < k.sequence.size(); ++n) {
      const std::string_view prefix = std::string_view(k.sequence).substr(0, n);
      const auto at = std::lower_bound(described.begin(), described.end(), prefix, Before);
      if (at != described.end() && at->sequence == prefix) return true;
    }
    return false;
  };
  // In the additions' own storage, one table where the first binding of a sequence wins: the
  // overrides, the description, the additions that clash with none.
  std::vector<KeySequence>& table = extra.additions;
  table.erase(std::remove_if(table.begin(), table.end(), clashes), table.end());
  table.insert(table.begin(), described.begin(), described.end());
  table.insert(table.begin(), extra.overrides.begin(), extra.overrides.end());
  return std::move(table);
}

InputDecoder::InputDecoder(const std::vector<KeySequence>& keys, bool utf8) : utf8_(utf8) {
  TakeKeys(keys);
}

InputDecoder::InputDecoder(std::function<std::vector<KeySequence>()> keys, bool utf8)
    : keySource_(std::move(keys)), utf8_(utf8) {}

void InputDecoder::TakeKeys(const std::vector<KeySequence>& keys) {
  std::size_t bytes = 0;
  for (const KeySequence& k : keys) bytes += k.sequence.size();
  blob_.reserve(bytes);
  keys_.reserve(keys.size());
  for (const KeySequence& k : keys) {
    if (!Usable(k) || k.sequence.size() > 255 || blob_.size() + k.sequence.size() > 0xFFFF)
      continue;
    keys_.push_back({static_cast<std::uint16_t>(blob_.size()),
                     static_cast<std::uint8_t>(k.sequence.size()), k.keyCode});
    blob_ += k.sequence;
    maxKey_ = std::max(maxKey_, k.sequence.size());
  }
  // By sequence; of equal ones the first (the lower offset) is kept.
  std::sort(keys_.begin(), keys_.end(), [this](const Key& a, const Key& b) {
    const int c = Sequence(a).compare(Sequence(b));
    return c != 0 ? c < 0 : a.offset < b.offset;
  });
  keys_.erase(
      std::unique(keys_.begin(), keys_.end(),
                  [this](const Key& a, const Key& b) { return Sequence(a) == Sequence(b); }),
      keys_.end());
}

void InputDecoder::Feed(std::string_view bytes, Millis now) {
  if (bytes.empty()) return;
  if (start_ > 0 && start_ >= buffer_.size() / 2) {
    buffer_.erase(0, start_);
    start_ = 0;
  }
  buffer_.append(bytes);
  lastInput_ = now;
}

InputEvent InputDecoder::Take(InputEvent event) {
  start_ += event.bytes;
  if (start_ == buffer_.size()) {
    buffer_.clear();
    start_ = 0;
  }
  return event;
}

std::optional<InputEvent> InputDecoder::Next(Millis now) {
  const std::string_view held = std::string_view(buffer_).substr(start_);
  if (held.empty()) return std::nullopt;
  if (rest_ != Grammar::kNone && lastInput_ > restUntil_) rest_ = Grammar::kNone;  // too late
  if (rest_ != Grammar::kNone) {
    if (auto event = NextRest(held, now)) return event;
    if (rest_ != Grammar::kNone) return std::nullopt;  // waiting for more of the rest
  }
  if (static_cast<unsigned char>(held[0]) == kEscByte) return NextSequence(held, now);
  return NextCharacter(held, now);
}

std::optional<InputEvent> InputDecoder::NextCharacter(std::string_view held, Millis now) {
  const auto lead = static_cast<unsigned char>(held[0]);
  InputEvent event;
  event.bytes = 1;
  event.value = lead;
  if (!utf8_ || lead < 0x80) return Take(event);  // other locales: one byte a character
  event.value = kNotACharacter;
  const std::size_t length = Utf8Length(lead);
  if (length == 0) return Take(event);
  for (std::size_t i = 1; i < length; ++i) {
    if (i >= held.size()) {
      if (now < lastInput_ + kKeyWaitMs) return std::nullopt;  // the rest may still come
      return Take(event);
    }
    if (!IsContinuation(static_cast<unsigned char>(held[i]))) return Take(event);
  }
  event.bytes = length;
  event.value = DecodeUtf8(held.substr(0, length));
  return Take(event);
}

InputDecoder::Extent InputDecoder::SequenceExtent(std::string_view held) {
  if (held.size() < 2) return {Shape::kIncomplete, held.size(), false, false, Grammar::kNone};
  switch (held[1]) {
    case '[':
    case 'O': {
      // CSI: parameter bytes 30h-3Fh, intermediate bytes 20h-2Fh, a final byte 40h-7Eh. SS3 as
      // it comes from keys: parameter bytes (a modifier, from older xterm), then the final byte.
      // Either is broken once it would be longer than kMaxControlSequence, however it goes on.
      const bool csi = held[1] == '[';
      const Grammar grammar = csi ? Grammar::kCsi : Grammar::kNone;
      const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(held[i]); };
      std::size_t i = 2;
      while (i < held.size() && i < kMaxControlSequence && byte(i) >= 0x30 && byte(i) <= 0x3F) ++i;
      while (csi && i < held.size() && i < kMaxControlSequence && byte(i) >= 0x20 &&
             byte(i) <= 0x2F) {
        ++i;
      }
      if (i >= kMaxControlSequence) return {Shape::kBroken, i, csi, true, grammar};
      if (i >= held.size()) return {Shape::kIncomplete, i, csi, false, grammar};
      if (byte(i) >= 0x40 && byte(i) <= 0x7E) return {Shape::kComplete, i + 1, csi, false, grammar};
      return {Shape::kBroken, i, csi, false, grammar};
    }
    case ']':
    case 'P':
    case '_':
    case '^': {
      Extent body =
          RestExtent(held.substr(2), held[1] == ']' ? Grammar::kOscString : Grammar::kString);
      body.length += 2;
      return body;
    }
    default:
      return {Shape::kBroken, 0, false, false, Grammar::kNone};
  }
}

InputDecoder::Extent InputDecoder::RestExtent(std::string_view held, Grammar grammar) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(held[i]); };
  if (grammar == Grammar::kCsi) {
    std::size_t i = 0;
    while (i < held.size() && i < kMaxControlSequence && byte(i) >= 0x20 && byte(i) <= 0x3F) ++i;
    if (i >= kMaxControlSequence) return {Shape::kBroken, i, true, true, grammar};
    if (i >= held.size()) return {Shape::kIncomplete, i, true, false, grammar};
    if (byte(i) >= 0x40 && byte(i) <= 0x7E) return {Shape::kComplete, i + 1, true, false, grammar};
    return {Shape::kBroken, i, true, false, grammar};
  }
  // OSC, DCS, APC and PM strings end with ST (ESC \); an OSC also with BEL. Any other control
  // character breaks them, and so does a length beyond kMaxSequence (the introducer counted).
  const bool osc = grammar == Grammar::kOscString;
  const std::size_t limit = kMaxSequence - 2;
  std::size_t i = 0;
  for (; i < held.size() && i < limit; ++i) {
    const unsigned char c = byte(i);
    if (osc && c == kBell) return {Shape::kComplete, i + 1, true, false, grammar};
    if (c == kEscByte) {
      if (i + 1 >= held.size()) return {Shape::kIncomplete, i, true, false, grammar};
      if (held[i + 1] == '\\') return {Shape::kComplete, i + 2, true, false, grammar};
      return {Shape::kBroken, i, true, false, grammar};
    }
    if (c < 0x20) return {Shape::kBroken, i, true, false, grammar};
  }
  if (i >= limit) return {Shape::kBroken, i, true, true, grammar};
  return {Shape::kIncomplete, i, true, false, grammar};
}

std::optional<InputEvent> InputDecoder::NextRest(std::string_view held, Millis now) {
  Extent extent{};
  if (rest_ == Grammar::kAfterEsc) {
    if (held[0] != '[') {
      rest_ = Grammar::kNone;
      return std::nullopt;
    }
    extent = RestExtent(held.substr(1), Grammar::kCsi);
    ++extent.length;
    if (extent.shape == Shape::kIncomplete && now < lastInput_ + kKeyWaitMs) return std::nullopt;
    rest_ = Grammar::kCsi;  // from here on the rest of a CSI
  } else {
    extent = RestExtent(held, rest_);
  }
  InputEvent event;
  event.kind = InputEvent::Kind::kDropped;
  event.bytes = extent.length;
  switch (extent.shape) {
    case Shape::kComplete:
      rest_ = Grammar::kNone;
      return Take(event);
    case Shape::kBroken:
      // Broken by a byte (decoded afresh next) ends the rest; broken by its length, it goes on.
      if (!extent.overlong) rest_ = Grammar::kNone;
      if (extent.length == 0) return std::nullopt;
      return Take(event);
    case Shape::kIncomplete:
      if (now < lastInput_ + kKeyWaitMs) return std::nullopt;  // more of it may still come
      if (extent.length == 0) {
        // ESC alone after the rest: no end of a string after all.
        rest_ = Grammar::kNone;
        return std::nullopt;
      }
      return Take(event);
  }
  return std::nullopt;
}

std::optional<InputEvent> InputDecoder::NextSequence(std::string_view held, Millis now) {
  EnsureKeys();
  // The longest key that begins the bytes held, and whether they begin a longer key.
  const auto firstNotBefore = [this](std::string_view text) {
    return std::lower_bound(keys_.begin(), keys_.end(), text,
                            [this](const Key& k, std::string_view t) { return Sequence(k) < t; });
  };
  const Key* longest = nullptr;
  for (std::size_t n = std::min(held.size(), maxKey_); n >= 2 && longest == nullptr; --n) {
    const auto it = firstNotBefore(held.substr(0, n));
    if (it != keys_.end() && Sequence(*it) == held.substr(0, n)) longest = &*it;
  }
  auto longer = firstNotBefore(held);
  if (longer != keys_.end() && Sequence(*longer) == held) ++longer;  // the held bytes' own key
  const bool mayGrow =
      longer != keys_.end() && longer->length > held.size() && StartsWith(Sequence(*longer), held);
  const Extent extent = SequenceExtent(held);
  const bool timedOut = now >= lastInput_ + WaitFor(held);

  if (mayGrow && !timedOut) return std::nullopt;
  InputEvent event;
  if (longest != nullptr) {
    event.isKeyCode = true;
    event.value = static_cast<std::uint32_t>(longest->code);
    event.bytes = longest->length;
    return Take(event);
  }
  if (extent.shape == Shape::kComplete) {
    event.kind = InputEvent::Kind::kReply;
    event.reply = std::string(held.substr(0, extent.length));
    event.bytes = extent.length;
    return Take(event);
  }
  if (extent.shape == Shape::kIncomplete && !timedOut) return std::nullopt;
  if (held.size() >= 2 && held[1] == '\\') {
    // A string terminator on its own: the end of a reply whose beginning was dropped (cut short,
    // or its rest come too late), never Esc and a backslash.
    event.kind = InputEvent::Kind::kDropped;
    event.bytes = 2;
    return Take(event);
  }
  if (extent.replyShaped) {
    // A reply's beginning that did not become one: dropped, never typed. Its rest may come
    // later when time or length cut it short.
    event.kind = InputEvent::Kind::kDropped;
    event.bytes = extent.length;
    if (extent.shape == Shape::kIncomplete || extent.overlong) {
      rest_ = extent.grammar;
      restUntil_ = lastInput_ + kReplyRestMs;
    }
    return Take(event);
  }
  // Not a sequence after all: ESC is the Esc key, and what follows is decoded afresh. A lone
  // ESC may be a CSI cut short right after it: its rest is not typed.
  if (held.size() == 1) {
    rest_ = Grammar::kAfterEsc;
    restUntil_ = lastInput_ + kReplyRestMs;
  }
  event.value = kEscByte;
  event.bytes = 1;
  return Take(event);
}

Millis InputDecoder::WaitFor(std::string_view held) const {
  if (rest_ != Grammar::kNone) return kKeyWaitMs;
  if (probeOutstanding_ && SequenceExtent(held).replyShaped) return kReplyWaitMs;
  return kKeyWaitMs;
}

std::optional<Millis> InputDecoder::Deadline() const {
  const std::string_view held = std::string_view(buffer_).substr(start_);
  if (held.empty()) return std::nullopt;
  return lastInput_ + WaitFor(held);
}

std::string TerminalInput::StartProbe(const ProbePlan& plan, int columns, int rows, Millis now) {
  std::string queries = probe_.Start(plan, columns, rows, now);
  decoder_.SetProbeOutstanding(true);
  return queries;
}

KeyAction TerminalInput::Decode(Millis now, std::vector<std::uint8_t>* codes,
                                std::string* toTerminal) {
  for (;;) {
    probe_.Expire(now);
    decoder_.SetProbeOutstanding(probe_.Outstanding());
    const std::optional<InputEvent> event = decoder_.Next(now);
    if (!event) return KeyAction::kIgnore;
    if (event->kind == InputEvent::Kind::kReply) {
      toTerminal->append(probe_.OnReply(event->reply, now));
      continue;
    }
    if (event->kind == InputEvent::Kind::kDropped) continue;
    const DosKey key = TranslateKey(event->isKeyCode, event->value);
    switch (key.action) {
      case KeyAction::kDeliver:
        codes->insert(codes->end(), key.codes.begin(), key.codes.begin() + key.count);
        break;
      case KeyAction::kInterrupt:
      case KeyAction::kSuspend:
        return key.action;
      case KeyAction::kIgnore:
      case KeyAction::kResize:
        break;
    }
  }
}

std::optional<Millis> TerminalInput::Deadline() const {
  const std::optional<Millis> decoder = decoder_.Deadline();
  const std::optional<Millis> probe = probe_.Deadline();
  if (decoder && probe) return std::min(*decoder, *probe);
  return decoder ? decoder : probe;
}

}  // namespace frontend
