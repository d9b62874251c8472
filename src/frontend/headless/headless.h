// The headless front end: scripted key codes in; a virtual clock, a log of tones and delays, and
// the screen in memory out. Every test of the programs runs on it.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/frontend.h"

namespace frontend {

// Thrown by WaitKey when the script has no key left: a run that asks for more keys than a test
// scripted ends there, and the test sees it.
struct KeysExhausted {};

class HeadlessFrontEnd : public pc::FrontEnd {
 public:
  struct Event {
    enum class Kind : std::uint8_t { kKey, kDelay, kTone, kSilence, kGraphicsOn, kGraphicsOff };
    Kind kind;
    int value;  // key code, milliseconds or hertz
    bool operator==(const Event&) const = default;
  };

  explicit HeadlessFrontEnd(std::vector<std::uint8_t> keys = {});

  void AddKeys(const std::vector<std::uint8_t>& keys);
  std::size_t KeysLeft() const { return keys_.size(); }

  std::uint8_t WaitKey() override;
  void Sleep(int ms) override;
  void ToneOn(int hz) override;
  void ToneOff() override;
  pc::Adapter OfferedAdapter() const override { return adapter_; }
  void GraphicsModeChanged(bool on) override;

  void SetAdapter(pc::Adapter adapter) { adapter_ = adapter; }

  // Everything the program did through the front end, in order.
  const std::vector<Event>& Events() const { return events_; }
  // The frequencies of the tones started, in order; the delays, in order.
  std::vector<int> Tones() const;
  std::vector<int> Delays() const;
  // Virtual time: the sum of all delays so far, in milliseconds.
  long long Now() const { return now_; }

  // Called whenever the program waits (before a key is taken, or when a delay starts), with the
  // event about to happen: tests use it to look at the screen while it stands.
  std::function<void(const Event&)> onWait;

 private:
  std::deque<std::uint8_t> keys_;
  std::vector<Event> events_;
  long long now_ = 0;
  pc::Adapter adapter_ = pc::Adapter::kNone;
};

}  // namespace frontend
