#include "checker/run_error.h"

namespace {

// Reports echo configuration texts; a control byte in one would act on the
// sysop's terminal instead of showing.
std::string Printable(std::string_view text) {
  std::string shown(text);
  for (char& c : shown) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
  }
  return shown;
}

}  // namespace

void Check(int code, std::string_view what) {
  if (code != 0) throw RunError{code, std::string(what)};
}

std::string RunErrorReport(const RunError& error) {
  return "Runtime error " + std::to_string(error.code) + ": " + Printable(error.what);
}
