#include "checker/caller_display.h"

#include <string>

#include "checker/run_error.h"
#include "platform/dos/dos_error.h"
#include "platform/host/break_handling.h"
#include "platform/host/local_screen.h"

namespace {

constexpr std::string_view kLocalLineEnd = "\n";

void LetLineGo(CallerDisplay& display) {
  display.PortEnabled = false;
  host::CloseCallerDevice(display.CallerPort);
  LocalLineEnd();
  ScreenWrite("The caller's line " + display.PortName + " has hung up: the uploads are checked without it");
  LocalLineEnd();
}

// Other write errors (a line that is a file on a full disk) end the run.
void SendToCaller(CallerDisplay& display, std::string_view bytes) {
  if (!display.PortEnabled) return;
  if (!host::CallerHungUp()) {
    int code = host::WriteCallerDevice(display.CallerPort, bytes);
    if (code == 0) return;
    if (!display.CallerPort.gone) ThrowIfFailed(code, "cannot write to " + display.PortName);
  }
  LetLineGo(display);
}

}  // namespace

void OpenCallerPort(CallerDisplay& display, int comPort) {
  int code = host::OpenCallerDevice(comPort, display.CallerPort);
  display.PortName = "COM" + std::to_string(comPort) + " (" + display.CallerPort.hostName + ")";
  if (code != 0) {
    std::string what = (display.CallerPort.noReader ? "no reader on " : "cannot open ") + display.PortName;
    // The device's own reason where it has one ("descriptor 97 is not open").
    const std::string& own = display.CallerPort.reason;
    throw RunError{code, what, "", own.empty() ? dos::HostReasonOf(code) : own};
  }
  display.PortEnabled = true;
}

void CloseCallerPort(CallerDisplay& display) {
  if (!display.PortEnabled) return;
  if (host::CallerHungUp()) return LetLineGo(display);
  display.PortEnabled = false;
  ThrowIfFailed(host::CloseCallerDevice(display.CallerPort), "cannot close " + display.PortName);
}

// The text and the local line end reach the screen in one piece.
void ShowLine(CallerDisplay& display, std::string_view text) {
  std::string line(text);
  line += "\r\n";
  SendToCaller(display, line);
  line.resize(text.size());
  line += kLocalLineEnd;
  ScreenWrite(line);
}

void ShowText(CallerDisplay& display, std::string_view text) {
  SendToCaller(display, text);
  ScreenWrite(text);
}

void ScreenWrite(std::string_view text) { host::WriteLocalScreen(text); }

void LocalLineEnd() { host::WriteLocalScreen(kLocalLineEnd); }
