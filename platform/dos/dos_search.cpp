#include "platform/dos/dos_search.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <vector>

#include "platform/dos/dos_error.h"
#include "platform/dos/dos_path.h"

namespace dos {

struct SearchListing {
  std::vector<SearchRec> entries;
};

namespace {

bool Matches(std::string_view pattern, std::string_view name) {
  if (pattern == "*.*" || pattern == "*") return true;
  return pattern == name;
}

}  // namespace

int FindFirst(std::string_view pattern, unsigned char attributes, SearchRec& rec) {
  std::size_t cut = pattern.find_last_of("\\/:");
  std::string_view dir = cut == std::string_view::npos ? std::string_view(".") : pattern.substr(0, cut + 1);
  std::string_view mask = cut == std::string_view::npos ? pattern : pattern.substr(cut + 1);
  HostPath where = ResolveExisting(dir);
  if (where.error != 0) return kPathNotFound;
  DIR* handle = opendir(where.path.c_str());
  if (handle == nullptr) return kPathNotFound;
  auto listing = std::make_shared<SearchListing>();
  while (dirent* entry = readdir(handle)) {
    std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    struct stat info {};
    if (lstat((where.path + "/" + name).c_str(), &info) != 0) continue;
    SearchRec found;
    found.name = name;
    found.hostName = name;
    found.attributes = S_ISDIR(info.st_mode) ? kAttrDirectory : kAttrArchive;
    if (S_ISDIR(info.st_mode) && (attributes & kAttrDirectory) == 0) continue;
    found.size = static_cast<std::uint64_t>(info.st_size);
    if (Matches(mask, name)) listing->entries.push_back(found);
  }
  closedir(handle);
  std::sort(listing->entries.begin(), listing->entries.end(),
            [](const SearchRec& a, const SearchRec& b) { return a.name < b.name; });
  rec.listing = listing;
  rec.next = 0;
  return FindNext(rec);
}

int FindNext(SearchRec& rec) {
  if (!rec.listing || rec.next >= rec.listing->entries.size()) return kNoMoreFiles;
  auto listing = rec.listing;
  std::size_t index = rec.next;
  const SearchRec& found = listing->entries[index];
  rec.name = found.name;
  rec.hostName = found.hostName;
  rec.attributes = found.attributes;
  rec.size = found.size;
  rec.next = index + 1;
  return kOk;
}

}  // namespace dos
