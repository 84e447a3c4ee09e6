// A plain file of a held directory opened once for reading, never through a
// link and never waiting on a FIFO, and looked at through what was opened:
// every later step reads that very file instead of resolving its name again.
#pragma once

#include <string_view>

#include "platform/dos/entry_kind.h"
#include "platform/dos/held_dir.h"

namespace dos {

class OpenedEntry {
 public:
  OpenedEntry() = default;
  explicit OpenedEntry(int fd) : fd_(fd) {}
  ~OpenedEntry();
  OpenedEntry(OpenedEntry&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  OpenedEntry& operator=(OpenedEntry&& other) noexcept;
  OpenedEntry(const OpenedEntry&) = delete;
  OpenedEntry& operator=(const OpenedEntry&) = delete;
  int Fd() const { return fd_; }  // -1 when nothing is open

 private:
  int fd_ = -1;
};

// Opens hostName when `look` (the listing's) shows a plain file of one link,
// and then takes `look` again through the descriptor, so that it describes
// what is open. What is no longer such a file stays closed, with its present
// look; a name that cannot be opened is looked at afresh.
OpenedEntry OpenListedFile(const HeldDir& dir, std::string_view hostName, EntryInfo& look);

}  // namespace dos
