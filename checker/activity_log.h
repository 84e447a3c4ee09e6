// The activity log: one line per outcome, added to the end of the file that
// LogFile names. Each line reaches the file in one write as soon as it is
// written, so logs shared by several nodes keep whole lines and a run that
// ends early loses none. A log renamed or removed during the run (rotated)
// is followed: the next line goes to the file of its name, created anew. An empty LogFile sends the lines, with the same CR LF
// ends, to the local screen.
#pragma once

#include <string>
#include <string_view>

#include "platform/dos/dos_file.h"

struct ActivityLog {
  bool ToScreen = false;
  bool IsOpen = false;
  dos::DosFile File{};
  std::string Path;
  std::string HostPath;  // where the log was opened, reopened there after a rotation
  dos::FileId OpenedId{};  // the file File is, once a line has been written
};

inline constexpr char kEndOfFileMark = 26;
inline constexpr std::size_t kMarkWindow = 128;

// The log's name as DOS takes it: its first 79 characters, for the test of
// whether it exists and for the open alike.
std::string_view LogFileName(std::string_view logFile);

// The directory that holds the log ("." for a bare name), or the empty
// text for a log on the local screen.
std::string LogDirectory(std::string_view logFile);

// Opens the log for appending, or creates it when it does not exist. An
// end-of-file mark within the last 128 bytes is cut away first.
void OpenActivityLog(ActivityLog& log, std::string_view logFile);
void WriteLogLine(ActivityLog& log, std::string_view line);
void CloseActivityLog(ActivityLog& log);
// The file of an open log on disk, so that no move replaces it.
bool LogFileId(const ActivityLog& log, dos::FileId& id);
