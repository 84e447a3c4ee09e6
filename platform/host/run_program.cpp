#include "platform/host/run_program.h"

namespace host {

ProgramRun RunHostProgram(const std::string& hostProgram, const std::vector<std::string>&) {
  return ProgramRun{kStatusNotFound, "cannot run " + hostProgram + ": not yet available"};
}

}  // namespace host
