// One upload as the run's listing found it: the value each step of its check
// is handed, so that no step looks the name up again.
#pragma once

#include <string>

#include "platform/dos/dos_search.h"
#include "platform/dos/entry_kind.h"
#include "platform/dos/held_dir.h"

struct Upload {
  std::string Name;       // the DOS name the listing gave, for the texts
  std::string HostName;   // the entry's own name in the directory
  dos::EntryInfo FirstLook;  // its kind and size when its check began
};

// The upload the listing of `dir` found, looked at once now.
Upload UploadOf(const dos::HeldDir& dir, const dos::SearchRec& found);
