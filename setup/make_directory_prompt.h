// The red pop-up shown when a directory entered on the paths screen does
// not exist: a short tone, the question, and on "Y" the directory is made
// with every missing directory above it. When it cannot be made the window
// says why and waits for a key; editing then goes on. The cursor is shown
// when it returns.
#pragma once

#include <string_view>

void MakeDirectoryPrompt(std::string_view path);
