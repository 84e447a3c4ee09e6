// One scratch tree per test program, mapped as drive C: before any DOS call.
#pragma once

#include <string>

#include "tests/checker/scratch_tree.h"

// Host path of the drive's root.
const std::string& DriveRoot();
// Host path of a DOS path "C:\A\B" (upper case, as the tests create them).
std::string HostOf(const std::string& dosPath);
