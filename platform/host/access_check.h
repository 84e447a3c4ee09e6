// Whether this user may use a file or directory as the checker will,
// looked at without changing anything. Answers are DOS error numbers.
#pragma once

#include <string>

namespace host {

// 0 when the path is a directory (links followed) that this user may list,
// enter and write; 3 when it does not exist, 5 when it is no directory or
// access is denied.
int CheckUsableDirectory(const std::string& hostPath);

// 0 when the existing file may be opened for appending; it is opened and
// closed again, nothing written.
int CheckAppendable(const std::string& hostPath);

}  // namespace host
