// The process's working directory, kept so that a look at the directories as
// seen from elsewhere can come back to exactly where it started.
#pragma once

namespace host {

struct KeptDirectory {
  int fd = -1;
};

// Keeps the current working directory. Returns 0 or a DOS error number.
int KeepWorkingDirectory(KeptDirectory& kept);

// Makes the kept directory current again and lets it go. Returns 0 or a DOS
// error number; nothing happens for one that was not kept.
int ReturnToKeptDirectory(KeptDirectory& kept);

}  // namespace host
