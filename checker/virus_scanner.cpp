/*
 * Runs the scan through an outside program, whose result becomes the status without a reason, or
 * through clamd, whose lines reach the screen before its status and reason are returned.
 */
#include "checker/virus_scanner.h"

#include "checker/caller_display.h"
#include "checker/outside_command.h"

ScanVerdict ScanForVirus(ScannerState& scanner, const std::string& virusScanner, const std::string& targetHostPath,
                         const dos::HeldDir& startIn, int openedFd) {
  if (!IsClamdScanner(virusScanner)) {
    return ScanVerdict{RunProgramIn(startIn, ScannerCommand(virusScanner, targetHostPath)), ""};
  }
  // Later calls reuse this scanner, whatever virusScanner then says.
  if (!scanner.clamd) scanner.clamd = ClamdScannerOf(virusScanner);
  ClamdScan scan = ScanWithClamd(*scanner.clamd, targetHostPath, openedFd);
  for (const std::string& line : scan.said) {
    ScreenWrite(line);
    LocalLineEnd();
  }
  return ScanVerdict{scan.status, scan.reason};
}
