// Entries of the receive directory that are no plain file of its own: they
// are held for the sysop unscanned, logged as a failed scan with a status
// of the checker's own, since reading or moving through them would reach
// files that are not the caller's.
#pragma once

#include <string>

#include "platform/dos/entry_kind.h"
#include "platform/dos/held_dir.h"

inline constexpr int kHeldSymbolicLink = 620;
inline constexpr int kHeldFifo = 621;
inline constexpr int kHeldDevice = 622;
inline constexpr int kHeldSocket = 623;
inline constexpr int kHeldSharedFile = 624;  // a file with more than one hard link

// The status for such an entry, or 0 for a plain file (or one gone, which
// the ordinary steps report).
int OddEntryStatus(const dos::HeldDir& receive, const std::string& hostName);
// The same from a look already taken at the entry.
int OddEntryStatus(const dos::EntryInfo& entry);

// What the status stands for: "not scanned: a symbolic link", ...
std::string OddEntryReason(int status);
