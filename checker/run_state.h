// The state of one run of the checker, set up at start-up and alive until
// its end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "checker/activity_log.h"
#include "checker/caller_display.h"
#include "checker/command_line.h"
#include "checker/results_file.h"
#include "checker/unpack_limits.h"
#include "checker/virus_scanner.h"
#include "config/config_record.h"
#include "platform/dos/held_dir.h"
#include "platform/dos/move_target.h"
#include "platform/host/dir_lock.h"

// What the checks do with a file besides checking it. A run of the uploads
// deletes a rejected file, holds a failed one and moves a passed one on
// (with CopyUploads Y); a sysop's re-check of the upload or hold directory
// leaves more where it is, and logs and records less.
struct Disposal {
  bool DeleteRejected = true;  // else held like a failed file
  bool HoldFailed = true;      // else left where it is: it is held already
  bool MovePassed = false;     // to the upload directory
  bool LogPassed = true;
  bool LogFailed = true;
  bool RecordPassed = true;    // the results line of a file that passed
  bool RecordFailed = true;
};

struct RunState {
  // The uploads in the receive directory (Check), or, for the sysop, the
  // upload and hold directories again (Rescan) or one held file (Release).
  RunMode Mode = RunMode::Check;
  Disposal Rules;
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
  // and the log's directory too), and the one the checker started in. The
  // checks work on the files of Receive; a re-check lends it the upload or
  // the hold directory (with ReceiveDir its text) while it walks that one.
  dos::HeldDir Start, Receive, Test, Hold, Upload, Home, LogDir;
  // Moves replace nothing: a held file replaced would be a caller's upload
  // lost, so a newcomer takes a free name in both directories.
  dos::MoveRules HoldRules{false, {}, {}};
  dos::MoveRules UploadRules{false, {}, {}};
  ScannerState Scanner;
  // What became of the upload being checked.
  UploadOutcome Outcome;
  ResultsRecord Results;
  // Held from the unpacking of an archive to the emptying of TestDir.
  host::DirectoryLock TestLock{};
  bool TestLocked = false;
};
