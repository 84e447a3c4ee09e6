#include "checker/run_error.h"

#include "platform/host/screen_text_filter.h"

void Check(int code, std::string_view what) {
  if (code != 0) throw RunError{code, std::string(what)};
}

std::string RunErrorReport(const RunError& error) {
  return "Runtime error " + std::to_string(error.code) + ": " + host::ScreenLineText(error.what);
}
