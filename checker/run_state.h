// The state of one run of the checker, set up at start-up and alive until
// its end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "checker/activity_log.h"
#include "checker/caller_display.h"
#include "checker/results_file.h"
#include "checker/unpack_limits.h"
#include "checker/virus_scanner.h"
#include "config/config_record.h"
#include "platform/dos/held_dir.h"
#include "platform/dos/move_target.h"
#include "platform/host/dir_lock.h"

struct RunState {
  ConfigRecord Config{};
  long ComPort = 0;
  CallerDisplay Display;
  bool CopyPassed = false;
  std::uint16_t DelayMs = 0;
  std::string UploadPath;
  ActivityLog Log;
  std::size_t TestCount = 0;
  UnpackLimits Limits;
  // The directories of the configuration as texts.
  std::string ReceiveDir;
  std::string TestDir;
  std::string HoldDir;
  std::string HomeDir;
  // The same directories held open from start-up on (the upload directory
  // and the log's directory too), and the one the checker started in.
  dos::HeldDir Start, Receive, Test, Hold, Upload, Home, LogDir;
  // Moves replace nothing: a held file replaced would be a caller's upload
  // lost, so a newcomer takes a free name in both directories.
  dos::MoveRules HoldRules{false, {}, {}};
  dos::MoveRules UploadRules{false, {}, {}};
  ScannerState Scanner;
  // The host name of the file being checked, and what became of it.
  std::string UploadHostName;
  UploadOutcome Outcome;
  ResultsRecord Results;
  // Held from the unpacking of an archive to the emptying of TestDir.
  host::DirectoryLock TestLock{};
  bool TestLocked = false;
};
