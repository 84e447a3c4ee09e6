#include "platform/screen/program_end.h"

#include <cstdlib>

#include "platform/screen/front_end.h"

namespace screen {
namespace {

std::string& Message() {
  static std::string message;
  return message;
}

}  // namespace

void LeaveMessage(const std::string& text) { Message() = text; }

void ShutdownScreen() {
  FrontEnd* frontEnd = ActiveFrontEnd();
  if (frontEnd == nullptr) return;
  UseFrontEnd(nullptr);
  frontEnd->Shutdown(Message());
  Message().clear();
}

}  // namespace screen

namespace screen {

void Halt(int exitCode) {
  if (FrontEnd* frontEnd = ActiveFrontEnd()) {
    frontEnd->Present();
    if (frontEnd->HaltThrows()) throw ProgramEnded{exitCode};
  }
  ShutdownScreen();
  std::exit(exitCode);
}

}  // namespace screen
