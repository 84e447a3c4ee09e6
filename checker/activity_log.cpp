#include "checker/activity_log.h"

#include <cstring>

#include "checker/path_parts.h"
#include "checker/run_error.h"
#include "platform/dos/atomic_replace.h"
#include "platform/dos/dos_error.h"
#include "platform/dos/dos_path.h"
#include "platform/host/dir_lock.h"
#include "platform/host/local_screen.h"
#include "shared/file_exists.h"

namespace {

// The log becomes its first `size` bytes, rewritten whole (this only
// happens when the log ends in an end-of-file mark).
void KeepBytesBefore(ActivityLog& log, std::uint64_t size) {
  std::string kept(static_cast<std::size_t>(size), '\0');
  std::size_t got = 0;
  Check(dos::SeekFile(log.File, 0), "cannot seek in " + log.Path);
  Check(dos::ReadBlock(log.File, kept.data(), kept.size(), got), "cannot read " + log.Path);
  Check(got == kept.size() ? 0 : dos::kShortRead, "cannot read " + log.Path);
  Check(dos::CloseFile(log.File), "cannot close " + log.Path);
  Check(dos::ReplaceFileAtomically(log.Path, kept.data(), kept.size()), "cannot cut the end-of-file mark of " + log.Path);
  Check(dos::OpenFile(log.Path, log.File), "cannot open the log " + log.Path);
}

// Each line goes to the end of the file as it is now, in one write, with
// the log's directory locked so that the checkers of other nodes sharing
// the log neither mix their lines with it nor write over it.
int AppendBytes(ActivityLog& log, const std::string& bytes) {
  host::DirectoryLock lock;
  int code = host::LockDirectory(log.Directory, lock);
  std::uint64_t size = 0;
  std::size_t written = 0;
  if (code == 0) code = dos::FileSize(log.File, size);
  if (code == 0) code = dos::SeekFile(log.File, size);
  if (code == 0) code = dos::WriteBlock(log.File, bytes.data(), bytes.size(), written);
  if (code == 0 && written != bytes.size()) code = dos::kShortWrite;
  host::UnlockDirectory(lock);
  return code;
}

// The log's directory as a full path: the checker changes directories while
// it writes, and a relative name is meant from where the log was opened.
std::string DirectoryToLock(std::string_view logFile) {
  std::string directory = DirectoryOf(logFile);
  bool fromRoot = !directory.empty() && (directory[0] == '\\' || directory[0] == '/');
  bool fromDriveRoot = directory.size() >= 3 && directory[1] == ':' && directory[2] == '\\';
  if (fromRoot || fromDriveRoot) return directory;
  if (!directory.empty() && directory.back() == ':') return directory + ".";
  std::string here = dos::CurrentDirectory();
  return directory.empty() ? here : here + "\\" + directory;
}

void CutEndOfFileMark(ActivityLog& log) {
  std::uint64_t size = 0;
  Check(dos::FileSize(log.File, size), "cannot read the size of " + log.Path);
  std::uint64_t tailStart = size > kMarkWindow ? size - kMarkWindow : 0;
  char tail[kMarkWindow];
  std::size_t got = 0;
  Check(dos::SeekFile(log.File, tailStart), "cannot seek in " + log.Path);
  Check(dos::ReadBlock(log.File, tail, static_cast<std::size_t>(size - tailStart), got),
        "cannot read " + log.Path);
  const void* mark = std::memchr(tail, kEndOfFileMark, got);
  if (mark == nullptr) return;
  std::size_t markAt = static_cast<std::size_t>(static_cast<const char*>(mark) - tail);
  KeepBytesBefore(log, tailStart + markAt);
}

}  // namespace

std::string LogDirectory(std::string_view logFile) {
  return logFile.empty() ? "" : DirectoryToLock(logFile);
}

void OpenActivityLog(ActivityLog& log, std::string_view logFile) {
  log.Path = std::string(logFile);
  log.Directory = DirectoryToLock(logFile);
  if (logFile.empty()) {
    log.ToScreen = true;
    return;
  }
  if (FileExists(logFile)) {
    Check(dos::OpenFile(logFile, log.File), "cannot open the log " + log.Path);
    log.IsOpen = true;
    CutEndOfFileMark(log);
  } else {
    Check(dos::CreateFile(logFile, log.File), "cannot create the log " + log.Path);
    log.IsOpen = true;
  }
}

void WriteLogLine(ActivityLog& log, std::string_view line) {
  std::string bytes(line);
  if (log.ToScreen) {
    host::WriteLocalScreen(bytes + "\n");
    return;
  }
  bytes += "\r\n";
  Check(AppendBytes(log, bytes), "cannot write to the log " + log.Path);
}

void CloseActivityLog(ActivityLog& log) {
  if (!log.IsOpen) return;
  log.IsOpen = false;
  Check(dos::CloseFile(log.File), "cannot close the log " + log.Path);
}
