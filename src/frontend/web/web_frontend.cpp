#include "frontend/web/web_frontend.h"

#include <emscripten.h>

#include "platform/runtime.h"

// The page's side of the suspends, as the Asyncify build has them. Both are listed in the link's
// ASYNCIFY_IMPORTS (cmake/web.cmake): a suspending import left out of that list dies at its
// second use. The JSPI build's page puts suspending imports of its own in their place
// (web/page/main.js), and the same C++ waits on them.
// clang-format off
EM_JS(void, torva_js_wait_key, (), {
  return Asyncify.handleSleep(function(wakeUp) {
    Module.torvaKeyWaiter = wakeUp;
    if (Module.onWaitKey) Module.onWaitKey();
  });
});

EM_JS(void, torva_js_sleep, (int ms), {
  return Asyncify.handleSleep(function(wakeUp) { setTimeout(wakeUp, ms); });
});

EM_JS(void, torva_js_tone, (int hz), {
  if (Module.onTone) Module.onTone(hz);
});
// clang-format on

namespace frontend {

std::uint8_t WebFrontEnd::WaitKey() {
  while (keys_.empty() && !endAsked_) torva_js_wait_key();
  if (endAsked_) {
    ClearKeys();
    pc::EndProgram(0);
  }
  const std::uint8_t key = keys_.front();
  keys_.pop_front();
  return key;
}

void WebFrontEnd::Sleep(int ms) {
  torva_js_sleep(ms < 0 ? 0 : ms);
}

void WebFrontEnd::ToneOn(int hz) {
  torva_js_tone(hz <= 0 ? 0 : hz);
}

void WebFrontEnd::ToneOff() {
  torva_js_tone(0);
}

void WebFrontEnd::PushKeys(const std::vector<std::uint8_t>& codes) {
  keys_.insert(keys_.end(), codes.begin(), codes.end());
}

}  // namespace frontend
