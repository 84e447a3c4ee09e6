#include "platform/dos/dos_search.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "platform/dos/dir_cache.h"
#include "platform/dos/dos_attributes.h"
#include "platform/dos/dos_error.h"
#include "platform/dos/dos_names.h"
#include "platform/dos/dos_path.h"
#include "platform/dos/dos_wildcard.h"
#include "platform/dos/held_dir.h"
#include "platform/dos/path_walk.h"

namespace dos {

// A snapshot of names, small per entry: a host name and an 8.3 name.
struct SearchListing {
  struct Item {
    std::string hostName;
    DosName dosName;
  };
  std::string hostDir;
  int dirFd = -1;  // when the directory is held, its entries are looked at through it
  unsigned char attributes = 0;
  std::vector<Item> items;  // ascending DOS name
};

namespace {

// Directories only when asked for; ordinary files always.
bool PassesFilter(unsigned char entry, unsigned char wanted) {
  return (entry & kAttrDirectory) == 0 || (wanted & kAttrDirectory) != 0;
}

void AddNamedEntry(const DirNames& names, std::string_view mask, SearchListing& listing) {
  if (DeviceOfName(mask) != Device::None) return;
  Entry entry = FindEntry(listing.hostDir, mask);
  if (entry.error != kOk) return;
  std::optional<std::string> dosName = DosNameOfHost(names, entry.hostName);
  if (dosName) listing.items.push_back({entry.hostName, DosName(*dosName)});
}

// Counted first, so that the listing takes no more room than it needs.
void AddWildcardMatches(const DirNames& names, std::string_view mask, SearchListing& listing) {
  std::size_t count = 0;
  ForEachEntry(names, [&](const NameEntry& entry) { count += MatchesDosPattern(mask, entry.dos.View()) ? 1 : 0; });
  listing.items.reserve(count);
  ForEachEntry(names, [&](const NameEntry& entry) {
    if (MatchesDosPattern(mask, entry.dos.View())) listing.items.push_back({entry.host, entry.dos});
  });
  std::sort(listing.items.begin(), listing.items.end(),
            [](const auto& a, const auto& b) { return a.dosName.View() < b.dosName.View(); });
}

void AddMatches(const DirNames& names, std::string_view mask, SearchListing& listing) {
  if (HasWildcard(mask)) {
    AddWildcardMatches(names, mask, listing);
  } else {
    AddNamedEntry(names, mask, listing);
  }
}

// The directory part and the mask of a search pattern.
std::string_view MaskOf(std::string_view pattern, std::string_view& directory) {
  std::size_t cut = pattern.find_last_of("\\/");
  if (cut == std::string_view::npos && pattern.size() >= 2 && pattern[1] == ':') cut = 1;
  if (cut == std::string_view::npos) {
    directory = {};
    return pattern;
  }
  directory = pattern.substr(0, cut + 1);
  return pattern.substr(cut + 1);
}

// The name an entry has now: leaving case twins or colliding aliases may
// have handed it another since the search began. A name that is its own
// DOS name keeps it whatever came and went, so the directory is not read.
std::string PresentDosName(const std::string& hostDir, const SearchListing::Item& item) {
  if (IsOwnDosName(item.hostName)) return item.dosName.Text();
  const DirNames* names = NamesOfDirectory(hostDir).names;
  std::optional<std::string> present = names == nullptr ? std::nullopt : DosNameOfHost(*names, item.hostName);
  return present ? *present : item.dosName.Text();
}

}  // namespace

namespace {

// Takes the matches of `mask` in the listing's directory and returns the
// first of them.
int StartSearch(std::shared_ptr<SearchListing> listing, std::string_view mask, SearchRec& rec) {
  DirectoryNames listed = NamesOfDirectory(listing->hostDir);
  if (listed.names == nullptr) return listed.error;
  if (!mask.empty()) AddMatches(*listed.names, mask, *listing);
  rec.listing = std::move(listing);
  return FindNext(rec);
}

}  // namespace

int FindFirst(std::string_view pattern, unsigned char attributes, SearchRec& rec) {
  rec.listing.reset();
  rec.next = 0;
  std::string_view directory;
  std::string_view mask = MaskOf(pattern, directory);
  auto listing = std::make_shared<SearchListing>();
  HostPath where = ResolveDirectory(directory.empty() ? std::string_view(".") : directory);
  if (where.error != kOk) return where.error;
  listing->hostDir = std::move(where.path);
  listing->attributes = attributes;
  return StartSearch(std::move(listing), mask, rec);
}

int ListEntries(const HeldDir& dir, unsigned char attributes, SearchRec& rec) {
  rec.listing.reset();
  rec.next = 0;
  if (dir.error != kOk) return dir.error;
  auto listing = std::make_shared<SearchListing>();
  listing->hostDir = dir.hostPath;
  listing->dirFd = dir.fd;
  listing->attributes = attributes;
  return StartSearch(std::move(listing), "*.*", rec);
}

// Entries are looked at when they are returned: one that has gone since the
// search began is passed by, the others come with their present attributes
// and DOS name.
int FindNext(SearchRec& rec) {
  if (!rec.listing) return kNoMoreFiles;
  const SearchListing& listing = *rec.listing;
  while (rec.next < listing.items.size()) {
    const SearchListing::Item& item = listing.items[rec.next++];
    struct stat info {};
    int looked = listing.dirFd >= 0 ? fstatat(listing.dirFd, item.hostName.c_str(), &info, AT_SYMLINK_NOFOLLOW)
                                    : lstat(JoinHost(listing.hostDir, item.hostName).c_str(), &info);
    if (looked != 0) continue;
    unsigned char attributes = AttributesOf(info);
    if (!PassesFilter(attributes, listing.attributes)) continue;
    rec.name = PresentDosName(listing.hostDir, item);
    rec.hostName = item.hostName;
    rec.attributes = attributes;
    rec.size = static_cast<std::uint64_t>(info.st_size);
    rec.look = EntryInfoOf(info);
    return kOk;
  }
  return kNoMoreFiles;
}

}  // namespace dos
