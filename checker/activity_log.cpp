#include "checker/activity_log.h"

#include <cstring>

#include "checker/run_error.h"
#include "platform/dos/dos_error.h"
#include "platform/dos/dos_path.h"
#include "platform/host/local_screen.h"
#include "shared/file_exists.h"

namespace {

// The directory part of a DOS path: "C:\BBS" of "C:\BBS\FILE.LOG", "\" of
// "\FILE.LOG", "C:\" of "C:\FILE.LOG", "C:" of "C:FILE.LOG" and "" of "FILE.LOG".
std::string DirectoryOf(std::string_view path) {
  std::size_t cut = path.find_last_of('\\');
  bool drive = path.size() >= 2 && path[1] == ':';
  if (cut == std::string_view::npos) return std::string(drive ? path.substr(0, 2) : "");
  if (cut == 0 || (cut == 2 && drive)) return std::string(path.substr(0, cut + 1));
  return std::string(path.substr(0, cut));
}

// The log's directory as a full path: the checker changes directories while
// it runs, and a relative name is meant from where the log was opened.
std::string FullDirectoryOf(std::string_view logFile) {
  std::string directory = DirectoryOf(logFile);
  bool fromRoot = !directory.empty() && (directory[0] == '\\' || directory[0] == '/');
  bool fromDriveRoot = directory.size() >= 3 && directory[1] == ':' && directory[2] == '\\';
  if (fromRoot || fromDriveRoot) return directory;
  if (!directory.empty() && directory.back() == ':') return directory + ".";
  std::string here = dos::CurrentDirectory();
  return directory.empty() ? here : here + "\\" + directory;
}

// New lines replace an end-of-file mark within the log's last 128 bytes:
// the file is cut back to the first such mark. The log's own lock keeps
// the checkers of other nodes from adding a line meanwhile.
int CutEndOfFileMark(ActivityLog& log) {
  std::uint64_t size = 0;
  int code = dos::FileSize(log.File, size);
  if (code != 0) return code;
  std::uint64_t tailStart = size > kMarkWindow ? size - kMarkWindow : 0;
  char tail[kMarkWindow];
  std::size_t got = 0;
  code = dos::SeekFile(log.File, tailStart);
  if (code == 0) code = dos::ReadBlock(log.File, tail, static_cast<std::size_t>(size - tailStart), got);
  if (code != 0) return code;
  const void* mark = std::memchr(tail, kEndOfFileMark, got);
  if (mark == nullptr) return 0;
  std::size_t markAt = static_cast<std::size_t>(static_cast<const char*>(mark) - tail);
  return dos::TruncateFile(log.File, tailStart + markAt);
}

int CutEndOfFileMarkLocked(ActivityLog& log) {
  int code = dos::LockFile(log.File);
  if (code == 0) code = CutEndOfFileMark(log);
  dos::UnlockFile(log.File);
  return code;
}

// Each line reaches the end of the file in one write, at once; the file was
// opened for appending, so lines of several nodes never mix.
int AppendBytes(ActivityLog& log, const std::string& bytes) {
  std::size_t written = 0;
  int code = dos::FollowRenamedFile(log.File, log.HostPath, log.OpenedId);
  if (code == 0) code = dos::LockFile(log.File);
  if (code == 0) code = dos::WriteBlock(log.File, bytes.data(), bytes.size(), written);
  dos::UnlockFile(log.File);
  if (code == 0 && written != bytes.size()) code = dos::kShortWrite;
  return code;
}

}  // namespace

std::string_view LogFileName(std::string_view logFile) { return logFile.substr(0, kDosPathLimit); }

std::string LogDirectory(std::string_view logFile) {
  return logFile.empty() ? "" : FullDirectoryOf(LogFileName(logFile));
}

void OpenActivityLog(ActivityLog& log, std::string_view configured) {
  std::string_view logFile = LogFileName(configured);
  log.Path = std::string(logFile);
  log.OpenedId = {};
  if (logFile.empty()) {
    log.ToScreen = true;
    return;
  }
  log.HostPath = dos::AppendPathOf(logFile);
  if (FileExists(logFile)) {
    ThrowIfFailed(dos::OpenFileForAppend(logFile, log.File), "cannot open the log " + log.Path, log.HostPath);
    log.IsOpen = true;
    ThrowIfFailed(CutEndOfFileMarkLocked(log), "cannot cut the end-of-file mark of " + log.Path, log.HostPath);
  } else {
    ThrowIfFailed(dos::CreateFileForAppend(logFile, log.File), "cannot create the log " + log.Path, log.HostPath);
    log.IsOpen = true;
  }
}

void WriteLogLine(ActivityLog& log, std::string_view line) {
  std::string bytes(line);
  bytes += "\r\n";
  if (log.ToScreen) {
    host::WriteLocalScreen(bytes);
    return;
  }
  ThrowIfFailed(AppendBytes(log, bytes), "cannot write to the log " + log.Path, log.HostPath);
}

void CloseActivityLog(ActivityLog& log) {
  if (!log.IsOpen) return;
  log.IsOpen = false;
  ThrowIfFailed(dos::CloseFile(log.File), "cannot close the log " + log.Path, log.HostPath);
}

bool LogFileId(const ActivityLog& log, dos::FileId& id) {
  return log.IsOpen && dos::IdOfFile(log.File, id) == dos::kOk;
}
