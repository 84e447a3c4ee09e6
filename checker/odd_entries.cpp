/*
 * Maps an entry's kind to a hold status from 620 to 624, or to 0 when the ordinary steps may take
 * it, and each such status to its reason text.
 */
#include "checker/odd_entries.h"

#include "platform/dos/entry_kind.h"

int OddEntryStatus(const dos::HeldDir& receive, const std::string& hostName) {
  return OddEntryStatus(dos::InfoOfEntry(receive, hostName));
}

int OddEntryStatus(const dos::EntryInfo& entry) {
  // Tested before the kind, so a failed look gives 0 whatever kind the entry carries.
  if (entry.error != 0) return 0;
  switch (entry.kind) {
    case dos::EntryKind::Link: return kHeldSymbolicLink;
    case dos::EntryKind::Fifo: return kHeldFifo;
    case dos::EntryKind::Device: return kHeldDevice;
    case dos::EntryKind::Socket: return kHeldSocket;
    case dos::EntryKind::SharedFile: return kHeldSharedFile;
    case dos::EntryKind::File:
    case dos::EntryKind::Directory: break;
  }
  return 0;
}

// A status outside the five, 0 included, gives an empty text.
std::string OddEntryReason(int status) {
  switch (status) {
    case kHeldSymbolicLink: return "not scanned: a symbolic link";
    case kHeldFifo: return "not scanned: a FIFO";
    case kHeldDevice: return "not scanned: a device";
    case kHeldSocket: return "not scanned: a socket";
    case kHeldSharedFile: return "not scanned: a file with more than one hard link";
    default: return "";
  }
}
