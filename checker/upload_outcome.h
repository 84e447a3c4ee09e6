// What became of one upload, for the results file and the system log.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

// ReleasedUnchecked: a held file the sysop moved to the upload directory
// without a check (mervock --release --force).
enum class UploadFate { Passed, Held, Deleted, ReleasedUnchecked };

struct UploadOutcome {
  std::string HostName;  // as received
  std::string DosName;   // as the search found it, as the screen and the log show it
  UploadFate Fate = UploadFate::Passed;
  std::optional<int> Status;  // 0 passed, the logged status of a hold, none for a deletion
  std::string Reason;
  std::optional<std::string> Path;  // the host path where the file now is; none once deleted
  std::optional<std::uint64_t> Size;
  std::optional<std::string> Sha256;  // none for a link or special entry, which is never read
  std::optional<std::string> Description;  // an archive's FILE_ID.DIZ or DESC.SDI, in UTF-8
};
