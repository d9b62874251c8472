/*
 * Feeds queued key codes to the program and logs keys, delays, sounds and mode changes in one
 * ordered list; nothing here blocks, and a key or delay reaches the hook before the log.
 */
#include "frontend/headless/headless.h"

namespace frontend {

HeadlessFrontEnd::HeadlessFrontEnd(std::vector<std::uint8_t> keys)
    : keys_(keys.begin(), keys.end()) {}

void HeadlessFrontEnd::AddKeys(const std::vector<std::uint8_t>& keys) {
  keys_.insert(keys_.end(), keys.begin(), keys.end());
}

std::uint8_t HeadlessFrontEnd::WaitKey() {
  // Thrown ahead of the hook, so running out of keys neither calls onWait nor logs an event.
  if (keys_.empty()) throw KeysExhausted{};
  const std::uint8_t key = keys_.front();
  const Event event{Event::Kind::kKey, key};
  if (onWait) onWait(event);
  // Still queued during the hook, so KeysLeft() there counts this key.
  keys_.pop_front();
  events_.push_back(event);
  return key;
}

void HeadlessFrontEnd::Sleep(int ms) {
  const Event event{Event::Kind::kDelay, ms};
  if (onWait) onWait(event);
  events_.push_back(event);
  // Advanced last: for a 50 ms delay begun at 100, the hook reads Now() as 100, later callers 150.
  now_ += ms;
}

void HeadlessFrontEnd::ToneOn(int hz) {
  events_.push_back({Event::Kind::kTone, hz});
}

void HeadlessFrontEnd::ToneOff() {
  events_.push_back({Event::Kind::kSilence, 0});
}

void HeadlessFrontEnd::GraphicsModeChanged(bool on) {
  events_.push_back({on ? Event::Kind::kGraphicsOn : Event::Kind::kGraphicsOff, 0});
}

namespace {

using Event = HeadlessFrontEnd::Event;

std::vector<int> ValuesOf(const std::vector<Event>& events, Event::Kind kind) {
  std::vector<int> values;
  for (const Event& e : events) {
    if (e.kind == kind) values.push_back(e.value);
  }
  return values;
}

}  // namespace

std::vector<int> HeadlessFrontEnd::Tones() const {
  return ValuesOf(events_, Event::Kind::kTone);
}

std::vector<int> HeadlessFrontEnd::Delays() const {
  return ValuesOf(events_, Event::Kind::kDelay);
}

}  // namespace frontend
