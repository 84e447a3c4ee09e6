/*
 * Gives the terminal back by one path, whether body returns, Halt throws ProgramEnded or exit()
 * runs ShutdownScreen.
 */
#include "platform/screen/program_end.h"

#include <utility>

#include "platform/screen/front_end.h"

namespace screen {
namespace {

void ShutdownWith(const std::string& message) {
  FrontEnd* frontEnd = ActiveFrontEnd();
  if (frontEnd == nullptr) return;
  // Unset before the shutdown, so a second call, such as the one from exit() after RunOnScreen,
  // finds no front end and returns.
  UseFrontEnd(nullptr);
  frontEnd->Shutdown(message);
}

}  // namespace

void ShutdownScreen() { ShutdownWith({}); }

void Halt(int exitCode, std::string message) {
  if (FrontEnd* frontEnd = ActiveFrontEnd()) frontEnd->Present();
  throw ProgramEnded{exitCode, std::move(message)};
}

int RunOnScreen(const std::function<int()>& body) {
  int exitCode = 0;
  std::string message;
  try {
    exitCode = body();
  } catch (ProgramEnded& end) {
    exitCode = end.exitCode;
    message = std::move(end.message);
  }
  ShutdownWith(message);
  return exitCode;
}

}  // namespace screen
