// Directory search (DOS 4Eh/4Fh) over a listing taken when the search starts.
// Entries come in ascending order of DOS name; a file removed during the
// search is passed by, and each entry comes with the DOS name it has when it
// is returned. A pattern without wildcards finds the one entry it names.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/dos/entry_kind.h"

namespace dos {

struct SearchListing;  // the snapshot a search walks

struct SearchRec {
  std::string name;      // DOS name (upper case 8.3 or alias)
  std::string hostName;  // the entry's name on the host
  unsigned char attributes = 0;
  std::uint64_t size = 0;
  EntryInfo look;  // the look taken when the entry was returned
  std::shared_ptr<SearchListing> listing;
  std::size_t next = 0;
};

// Pattern: a DOS path whose last part may hold * and ?. Attribute filter as
// DOS: ordinary files always; directories only when 10h is asked for.
// Returns 0, or 18 when nothing (more) matches, 3 / 15 for a bad path.
int FindFirst(std::string_view pattern, unsigned char attributes, SearchRec& rec);
int FindNext(SearchRec& rec);

// The search "*.*" of a held directory, whatever the current directory is:
// its entries are looked at through the directory's descriptor. FindNext
// goes on with it. Returns 0, 18 when there is nothing, or the error of a
// directory that could not be held.
int ListEntries(const HeldDir& dir, unsigned char attributes, SearchRec& rec);

}  // namespace dos
