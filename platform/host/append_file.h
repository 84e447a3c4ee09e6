// A host file that several processes append lines to (the results file):
// opened for appending, created when missing, and each line written in one
// write, so lines of several nodes never mix.
#pragma once

#include <string>
#include <string_view>

#include "platform/dos/file_id.h"

namespace host {

struct AppendFile {
  int fd = -1;
  std::string hostPath;
  dos::FileId opened;  // what fd is, so that a line looks only at the path
};

// Returns 0 or the errno of the open.
int OpenAppendFile(const std::string& hostPath, AppendFile& file);

// One write of the whole line, to the file that hostPath names now: after a
// rotation renamed or removed it, a new one. Returns 0, or a DOS error
// number (101 for a write that stored less).
int AppendLine(AppendFile& file, std::string_view line);

void CloseAppendFile(AppendFile& file);

}  // namespace host
