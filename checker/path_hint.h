// Where a DOS path that was not found was looked for on the host, for hints
// that let a sysop see a drive map pointing elsewhere.
#pragma once

#include <string>

#include "platform/dos/held_dir.h"

// "looked for at /srv/bbs/BBS/HOLD (C: is /srv/bbs by MERVO_DRIVE_C)": the
// longest part of the path that exists, as the host has it, with the rest
// as written, and the drive map entry that put it there (or that none did).
// A relative path is taken from `from` when given, else from the current
// directory.
std::string WhereLookedFor(const std::string& dosPath, const dos::HeldDir* from = nullptr);
