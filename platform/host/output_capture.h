// Standard output and error sent to a file for a while, so that what an
// outside program writes can be kept apart from the checker's own lines.
#pragma once

#include <string>

namespace host {

struct CapturedOutput {
  int savedOut = -1;
  int savedErr = -1;
};

// Flushes the local screen, then points standard output and error at the
// file (created or emptied). Returns 0 or a DOS error; nothing changes on
// an error.
int CaptureOutput(const std::string& hostFile, CapturedOutput& captured);

// Puts standard output and error back as they were before the capture.
void RestoreOutput(CapturedOutput& captured);

}  // namespace host
