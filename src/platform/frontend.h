// The one seam between the emulated PC and the outside world.
//
// The platform never touches a terminal or a clock itself: it asks the attached front end to
// present what video memory (or, in graphics mode, the framebuffer) holds, to deliver key codes,
// to wait and to sound. A front end reads the screen through video.h, console.h and graphics.h.
#pragma once

#include <cstdint>

namespace pc {

// Adapters a front end can offer to the graphics library's detection.
enum class Adapter : std::uint8_t { kNone, kCga, kEga, kVga, kHercules, kAtt, kPc3270 };

class FrontEnd {
 public:
  virtual ~FrontEnd() = default;

  // Presents the current screen, then blocks until the next key code (0 to 255) is available.
  // A key without a character is delivered as two calls: 0, then its scan code.
  // May throw (for example when a script runs out of keys or the terminal goes away).
  virtual std::uint8_t WaitKey() = 0;

  // Presents the current screen, then waits `ms` milliseconds. Keys typed meanwhile are kept.
  virtual void Sleep(int ms) = 0;

  // Starts a tone of `hz` hertz, or stops it.
  virtual void ToneOn(int hz) = 0;
  virtual void ToneOff() = 0;

  // The graphics adapter this front end can show. kNone: graphics cannot start.
  virtual Adapter OfferedAdapter() const { return Adapter::kNone; }

  // Called when the graphics library enters or leaves graphics mode.
  virtual void GraphicsModeChanged(bool /*on*/) {}

  // Called now and then during work that waits for no key (a long file read, the moment before
  // a written file takes its name): a front end that must end the program (a signal, Ctrl+C, a
  // terminal gone) throws here as WaitKey would. Keys typed meanwhile are kept.
  virtual void Busy() {}
};

// Attaches the front end that the platform uses from now on (not owned). nullptr detaches.
void AttachFrontEnd(FrontEnd* frontEnd);
// The attached front end. Precondition: one is attached.
FrontEnd& CurrentFrontEnd();
bool HasFrontEnd();

}  // namespace pc
