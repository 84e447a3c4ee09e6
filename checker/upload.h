// One upload as the run's listing found it: the value each step of its check
// is handed, so that no step looks the name up again.
#pragma once

#include <string>

#include "platform/dos/dos_search.h"
#include "platform/dos/entry_kind.h"
#include "platform/dos/held_dir.h"
#include "platform/dos/opened_entry.h"

struct Upload {
  std::string Name;       // the DOS name the listing gave, for the texts
  std::string HostName;   // the entry's own name in the directory
  dos::EntryInfo FirstLook;  // its kind and size when its check began
  dos::OpenedEntry File;     // a plain file, open for the sniff and the scan; else nothing
};

// The upload the listing of `dir` found: a plain file is opened once now and
// looked at through what was opened; anything else keeps the listing's look.
Upload UploadOf(const dos::HeldDir& dir, const dos::SearchRec& found);
