// The red pop-up shown when a directory entered on the paths screen does
// not exist: a short tone, the question, and on "Y" the directory is made
// with every missing directory above it. When it cannot be made the window
// says why and waits for a key; editing then goes on. The cursor is shown
// when it returns.
#pragma once

#include <string_view>

void MakeDirectoryPrompt(std::string_view path);

// Creates a directory together with every missing directory above it,
// walking the path from its root downwards. The root (a drive "C:", a
// leading "\" or "/", or both) is taken to exist; every directory below it
// is tested first and made only when missing, so existing ones are left
// alone. Directories made before a failure stay.
struct DirectoryWalkResult {
  int Error = 0;                 // DOS error of the directory that could not be made
  bool NothingToCreate = false;  // the path names no directory below its root
};

DirectoryWalkResult CreateDirectoryPath(std::string_view path);
