// The virus scan of a file or an unpacked tree: through the scanner program
// VirusScanner names, or through clamd for a "clamd:" setting. Either way
// 0 passes and the local screen shows what the scanner said.
#pragma once

#include <optional>
#include <string>

#include "checker/clamd_scan.h"
#include "platform/dos/held_dir.h"

// Set up at the first scan of a run through clamd, and kept to its end.
struct ScannerState {
  std::optional<ClamdScanner> clamd;
};

struct ScanVerdict {
  int status = 0;
  std::string reason;  // when clamd says why it did not pass; else empty
};

// A scanner program starts in `startIn` (the directory being checked), or in
// the current directory when that is not held. clamd gets the target through
// `openedFd` when the checker holds it open (-1: by its path).
ScanVerdict ScanForVirus(ScannerState& scanner, const std::string& virusScanner, const std::string& targetHostPath,
                         const dos::HeldDir& startIn = {}, int openedFd = -1);
