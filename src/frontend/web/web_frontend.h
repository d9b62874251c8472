// The browser front end: the page's key events queued here, the key wait and the delays as
// suspends of the WebAssembly stack (Asyncify) until the page resumes it, tones handed to the
// page's Web Audio. The page draws the screen itself, from what web_exports.cpp renders.
#pragma once

#include <cstdint>
#include <deque>
#include <vector>

#include "platform/frontend.h"

namespace frontend {

class WebFrontEnd : public pc::FrontEnd {
 public:
  // Suspends until the page has queued a key (PushKeys, then resumes the wait).
  std::uint8_t WaitKey() override;
  // Suspends for `ms` milliseconds; keys queued meanwhile are kept.
  void Sleep(int ms) override;
  void ToneOn(int hz) override;
  void ToneOff() override;
  pc::Adapter OfferedAdapter() const override { return pc::Adapter::kVga; }

  void PushKeys(const std::vector<std::uint8_t>& codes);
  // Forgets every queued key and an ending asked for (a new run starts with neither).
  void ClearKeys() {
    keys_.clear();
    endAsked_ = false;
  }
  // Ends the running program at its next key wait (the page resumes the wait at once), as a
  // confirmed exit would: the page then starts setup in its place.
  void AskEnd() { endAsked_ = true; }

 private:
  std::deque<std::uint8_t> keys_;
  bool endAsked_ = false;
};

}  // namespace frontend
