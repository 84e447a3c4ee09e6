// The parts of a DOS path.
#pragma once

#include <string>
#include <string_view>

// The directory part: "C:\BBS" of "C:\BBS\FILE.LOG", "\" of "\FILE.LOG",
// "C:\" of "C:\FILE.LOG", "C:" of "C:FILE.LOG" and "" of "FILE.LOG".
std::string DirectoryOf(std::string_view path);
