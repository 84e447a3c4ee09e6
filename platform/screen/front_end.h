// The one interface between the screen and whatever shows it. The buffer,
// the text-window layer and the keyboard call it; a front end (terminal or
// headless) implements it.
#pragma once

#include <string>

namespace screen {

struct FrontEnd {
  virtual ~FrontEnd() = default;
  // Show the buffer, the cursor and its shape as they are now.
  virtual void Present() = 0;
  // Before a delay of ms > 0: a front end may skip a frame that would
  // follow the last one faster than anyone can see, when the delay is short
  // too.
  virtual void PresentBeforeDelay(unsigned ms) {
    (void)ms;
    Present();
  }
  // Put decoded keys into the keyboard queue; wait for at least one when
  // wait is true.
  virtual void PollKeys(bool wait) = 0;
  virtual void Pause(unsigned ms) = 0;
  virtual void Bell() = 0;
  virtual void Tone(unsigned hertz) = 0;  // 0: tone off
  // Give the terminal back; message (may be empty) is shown after that.
  virtual void Shutdown(const std::string& message) = 0;
};

// The front end in use; nullptr before one is started.
FrontEnd* ActiveFrontEnd();
void UseFrontEnd(FrontEnd* frontEnd);

}  // namespace screen
