#include "checker/caller_display.h"

#include <string>

#include "checker/run_error.h"
#include "platform/host/local_screen.h"

namespace {

constexpr std::string_view kLocalLineEnd = "\n";

void SendToCaller(CallerDisplay& display, std::string_view bytes) {
  if (!display.PortEnabled) return;
  Check(host::WriteCallerDevice(display.CallerPort, bytes), "cannot write to " + display.PortName);
}

}  // namespace

void OpenCallerPort(CallerDisplay& display, int comPort) {
  int code = host::OpenCallerDevice(comPort, display.CallerPort);
  display.PortName = "COM" + std::to_string(comPort) + " (" + display.CallerPort.hostName + ")";
  Check(code, (display.CallerPort.noReader ? "no reader on " : "cannot open ") + display.PortName);
  display.PortEnabled = true;
}

void CloseCallerPort(CallerDisplay& display) {
  if (!display.PortEnabled) return;
  display.PortEnabled = false;
  Check(host::CloseCallerDevice(display.CallerPort), "cannot close " + display.PortName);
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
