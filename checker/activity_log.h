// The activity log: one line per outcome, added to the end of the file that
// LogFile names. Each line reaches the file in one write as soon as it is
// written, so logs shared by several nodes keep whole lines and a run that
// ends early loses none. An empty LogFile sends the lines to the local screen.
#pragma once

#include <string>
#include <string_view>

#include "platform/dos/dos_file.h"

struct ActivityLog {
  bool ToScreen = false;
  bool IsOpen = false;
  dos::DosFile File{};
  std::string Path;
  std::string Directory;  // locked while a line is added, against other nodes
};

inline constexpr char kEndOfFileMark = 26;
inline constexpr std::size_t kMarkWindow = 128;

// A log in the test directory would go with its emptying; such a setting
// is refused at start-up.
bool LogInDirectory(std::string_view logFile, std::string_view directory);

// Opens the log for appending, or creates it when it does not exist. An
// end-of-file mark within the last 128 bytes is cut away first.
void OpenActivityLog(ActivityLog& log, std::string_view logFile);
void WriteLogLine(ActivityLog& log, std::string_view line);
void CloseActivityLog(ActivityLog& log);
