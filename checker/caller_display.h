// The caller display channel: every progress text goes to the caller's port
// (when one was given) and then to the local screen. When the caller hangs
// up (the line fails as a closed connection does, or SIGHUP arrives), the
// line is let go, the local screen says so once, and the run goes on
// without it: the uploads still get checked and moved.
#pragma once

#include <string>
#include <string_view>

#include "platform/host/caller_device.h"

struct CallerDisplay {
  bool PortEnabled = false;
  host::CallerDevice CallerPort{};
  std::string PortName;  // "COM1 (/dev/ttyS0)": the port and its host device, for errors
};

// Opens COM1 or COM2 for the caller; ends the run when the device refuses,
// with an error that names the host device.
void OpenCallerPort(CallerDisplay& display, int comPort);
void CloseCallerPort(CallerDisplay& display);

// The text and CR LF to the caller, then the text and a line end locally.
void ShowLine(CallerDisplay& display, std::string_view text);
// The text alone to the caller and to the local screen.
void ShowText(CallerDisplay& display, std::string_view text);
// Each character of the text to the local screen.
void ScreenWrite(std::string_view text);
// A line end on the local screen only.
void LocalLineEnd();
