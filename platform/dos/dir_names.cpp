/*
 * Gives each host name of a directory a DOS name no other entry holds, and finds entries again by
 * either name. Records sit in one vector and are known by slot number; four hash tables lead to
 * the slots, and a lookup confirms each candidate against its record. NamesOfEntries builds
 * everything in two passes; AddEntry and RemoveEntry touch a single record where they can and
 * otherwise run that build again over all host names.
 */
#include "platform/dos/dir_names.h"

#include <algorithm>
#include <cstring>

#include "platform/ascii.h"
#include "platform/dos/dos_names.h"

namespace dos {

namespace {

// FNV-1a, upper-casing ASCII letters on the way when asked, then mixed so
// that the low bits that pick a cell depend on every byte.
std::uint64_t HashOf(std::string_view text, bool upper) {
  std::uint64_t hash = 0xcbf29ce484222325ULL;
  for (char c : text) {
    // The cast keeps bytes above 127 from being sign-extended, which would flip the upper bits of
    // the hash.
    hash ^= static_cast<unsigned char>(upper ? UpperAscii(c) : c);
    hash *= 0x100000001b3ULL;
  }
  hash ^= hash >> 33;
  hash *= 0xff51afd7ed558ccdULL;
  return hash ^ (hash >> 33);
}

// Folds only the host name, so the second argument must already be in upper case: "readme" there
// matches nothing.
bool EqualsUpper(std::string_view hostName, std::string_view upperName) {
  if (hostName.size() != upperName.size()) return false;
  for (std::size_t i = 0; i < hostName.size(); ++i) {
    if (UpperAscii(hostName[i]) != upperName[i]) return false;
  }
  return true;
}

std::uint64_t HostHash(const NameEntry& entry) { return HashOf(entry.host, false); }
std::uint64_t DosHash(const NameEntry& entry) { return HashOf(entry.dos.View(), false); }
// Equals the plain hash of the upper-cased name, which is what the caseless lookups below probe
// with.
std::uint64_t UpperHash(const NameEntry& entry) { return HashOf(entry.host, true); }
std::uint64_t FirstAliasHash(const NameEntry& entry) { return HashOf(entry.firstAlias.View(), false); }

using EntryHash = std::uint64_t (*)(const NameEntry&);

// The record must be filled in before this call: its hash, and through the callback that of other
// slots, is computed from the entries themselves.
void Insert(NameIndex& index, SlotTable& table, EntryHash hash, std::uint32_t slot) {
  const std::vector<NameEntry>& entries = index.entries;
  table.Insert(hash(entries[slot]), slot, [&entries, hash](std::uint32_t other) { return hash(entries[other]); });
}

// The entry of a table that matches, or kNone.
template <class Matches>
std::uint32_t FindSlot(const SlotTable& table, std::uint64_t hash, Matches matches) {
  std::uint32_t found = SlotTable::kNone;
  table.Probe(hash, [&](std::uint32_t slot) {
    // Different names can share a hash, so the caller's test compares the names themselves.
    if (!matches(slot)) return false;
    found = slot;
    return true;
  });
  return found;
}

// Of the entries that match, the one whose host name sorts first.
template <class Matches>
const std::string* FirstMatching(const NameIndex& index, const SlotTable& table, std::uint64_t hash,
                                 Matches matches) {
  const std::string* first = nullptr;
  table.Probe(hash, [&](std::uint32_t slot) {
    const std::string& host = index.entries[slot].host;
    if (matches(slot) && (first == nullptr || host < *first)) first = &host;
    // Goes on after a match, as a later slot may hold a host name that sorts earlier: of "Readme"
    // and "README" the second wins, whichever comes up first.
    return false;
  });
  return first;
}

std::uint32_t SlotOfHost(const NameIndex& index, std::string_view hostName) {
  return FindSlot(index.byHost, HashOf(hostName, false),
                  [&](std::uint32_t slot) { return index.entries[slot].host == hostName; });
}

bool HoldsDosName(const NameIndex& index, std::string_view dosName) {
  return FindSlot(index.byDos, HashOf(dosName, false), [&](std::uint32_t slot) {
           return index.entries[slot].dos.View() == dosName;
         }) != SlotTable::kNone;
}

std::uint32_t FreeSlot(NameIndex& index) {
  if (index.freeEntries.empty()) {
    // Growing may move the records, so pointers to host names handed out earlier do not outlast an
    // added entry.
    index.entries.emplace_back();
    return static_cast<std::uint32_t>(index.entries.size() - 1);
  }
  std::uint32_t slot = index.freeEntries.back();
  index.freeEntries.pop_back();
  return slot;
}

void Assign(NameIndex& index, const std::string& hostName, const std::string& dosName) {
  std::uint32_t slot = FreeSlot(index);
  // The first alias is attempt 0 whatever name the entry ends up holding, so an entry under its
  // plain name can be found by alias too.
  index.entries[slot] = NameEntry{hostName, DosName(dosName), DosName(AliasOf(hostName, 0))};
  Insert(index, index.byHost, HostHash, slot);
  Insert(index, index.byDos, DosHash, slot);
  Insert(index, index.byUpper, UpperHash, slot);
  Insert(index, index.byFirstAlias, FirstAliasHash, slot);
}

void Unassign(NameIndex& index, std::uint32_t slot) {
  const NameEntry& entry = index.entries[slot];
  // The hashes are worked out from the record, so all four tables let go of the slot before the
  // record is blanked.
  index.byHost.Erase(HostHash(entry), slot);
  index.byDos.Erase(DosHash(entry), slot);
  index.byUpper.Erase(UpperHash(entry), slot);
  index.byFirstAlias.Erase(FirstAliasHash(entry), slot);
  index.entries[slot] = NameEntry{};
  index.freeEntries.push_back(slot);
}

// Copies the strings, since the rebuild that takes them replaces the index that owns the
// originals.
std::vector<std::string> HostNames(const DirNames& names) {
  std::vector<std::string> hostNames;
  hostNames.reserve(EntryCount(names));
  ForEachEntry(names, [&](const NameEntry& entry) { hostNames.push_back(entry.host); });
  return hostNames;
}

}  // namespace

DosName::DosName(std::string_view name) {
  // The array starts out zeroed, so a shorter name ends in zeros; anything beyond twelve
  // characters is cut off.
  std::memcpy(chars_.data(), name.data(), std::min(name.size(), chars_.size()));
}

std::string_view DosName::View() const {
  // A full name such as "ABCDEFGH.TXT" (8 + 1 + 3 = 12) leaves no room for a zero; the search then
  // stops at the array's end and the view is twelve long.
  const char* end = std::find(chars_.begin(), chars_.end(), '\0');
  return std::string_view(chars_.data(), static_cast<std::size_t>(end - chars_.begin()));
}


// Plain names first, in host-name order, so the first of case twins keeps
// it; then aliases in host-name order, each taking its first free attempt.
DirNames NamesOfEntries(std::vector<std::string> hostNames) {
  std::sort(hostNames.begin(), hostNames.end());
  // A host name listed twice would otherwise compete with itself and get a second record.
  hostNames.erase(std::unique(hostNames.begin(), hostNames.end()), hostNames.end());
  DirNames names;
  NameIndex& index = *names.index;
  index.entries.reserve(hostNames.size());
  // Points into hostNames, which must not change from here on.
  std::vector<const std::string*> needAlias;
  for (const std::string& hostName : hostNames) {
    std::string upper = UpperStr(hostName);
    // With "README" and "readme", the first in byte order takes README; the second finds it held
    // and waits for the alias pass.
    if (IsPlainName(hostName) && !HoldsDosName(index, upper)) {
      Assign(index, hostName, upper);
    } else {
      needAlias.push_back(&hostName);
    }
  }
  // Runs after all plain names are placed, so an alias cannot take a name that a plain entry would
  // have got.
  for (const std::string* hostName : needAlias) {
    unsigned attempt = 0;
    std::string alias = AliasOf(*hostName, attempt);
    while (HoldsDosName(index, alias)) alias = AliasOf(*hostName, ++attempt);
    Assign(index, *hostName, alias);
    // RemoveEntry looks only at this list for entries that may want a freed name back, so each
    // entry without its natural name must be on it.
    if (alias != NaturalDosName(*hostName)) index.displaced.push_back(*hostName);
  }
  return names;
}

// A newcomer whose natural name is free takes it without disturbing anyone;
// otherwise the names are worked out again as a whole.
void AddEntry(DirNames& names, const std::string& hostName) {
  // Adding a name that is already there changes nothing, so a repeated report does no harm.
  if (SlotOfHost(*names.index, hostName) != SlotTable::kNone) return;
  std::string natural = NaturalDosName(hostName);
  // The newcomer may have the better claim: if "readme" holds README and "README" arrives, the
  // rebuild gives it the name and moves "readme" to an alias.
  if (HoldsDosName(*names.index, natural)) {
    std::vector<std::string> hostNames = HostNames(names);
    hostNames.push_back(hostName);
    names = NamesOfEntries(std::move(hostNames));
    return;
  }
  Assign(*names.index, hostName, natural);
}

// Whether a displaced entry would take this name if it were free: its plain
// name, or an alias attempt before the one it holds.
bool IsOwed(const DirNames& names, const std::string& hostName, const std::string& dosName) {
  if (IsPlainName(hostName) && UpperStr(hostName) == dosName) return true;
  std::string held = DosNameOfHost(names, hostName).value_or(std::string());
  // Ends because a displaced entry holds one of its own attempts. One that holds attempt 2 is owed
  // the names of attempts 0 and 1, but not that of 3.
  for (unsigned attempt = 0;; ++attempt) {
    std::string alias = AliasOf(hostName, attempt);
    if (alias == held) return false;
    if (alias == dosName) return true;
  }
}

// A leaver frees its name; only when a displaced entry is owed that name are
// the names worked out again.
void RemoveEntry(DirNames& names, const std::string& hostName) {
  NameIndex& index = *names.index;
  std::uint32_t slot = SlotOfHost(index, hostName);
  if (slot == SlotTable::kNone) return;
  // Copied out, as Unassign blanks the record.
  std::string freed = index.entries[slot].dos.Text();
  Unassign(index, slot);
  // Comes before the loop, since IsOwed needs entries that still hold a name to stop at.
  std::erase(index.displaced, hostName);
  for (const std::string& waiting : index.displaced) {
    if (IsOwed(names, waiting, freed)) {
      names = NamesOfEntries(HostNames(names));
      // Must leave at once: the rebuild has destroyed the list this loop walks, and has settled
      // every other claim as well.
      return;
    }
  }
}

std::optional<std::string> DosNameOfHost(const DirNames& names, std::string_view hostName) {
  std::uint32_t slot = SlotOfHost(*names.index, hostName);
  if (slot == SlotTable::kNone) return std::nullopt;
  return names.index->entries[slot].dos.Text();
}

// A free record has no first alias (every alias holds a '~').
void ForEachEntry(const DirNames& names, const std::function<void(const NameEntry&)>& visit) {
  for (const NameEntry& entry : names.index->entries) {
    if (!entry.firstAlias.View().empty()) visit(entry);
  }
}

std::size_t EntryCount(const DirNames& names) {
  return names.index->entries.size() - names.index->freeEntries.size();
}

// The pointer leads into the index and is good only until the names next change. Held DOS names
// are unique, so the first match is the answer.
const std::string* HostOfDosName(const DirNames& names, const std::string& upperName) {
  const NameIndex& index = *names.index;
  std::uint32_t slot = FindSlot(index.byDos, HashOf(upperName, false),
                                [&](std::uint32_t other) { return index.entries[other].dos.View() == upperName; });
  return slot == SlotTable::kNone ? nullptr : &index.entries[slot].host;
}

// Several host names can share a first alias although only one can hold it; the one that sorts
// first is chosen.
const std::string* HostOfFirstAlias(const DirNames& names, const std::string& upperName) {
  const NameIndex& index = *names.index;
  return FirstMatching(index, index.byFirstAlias, HashOf(upperName, false),
                       [&](std::uint32_t slot) { return index.entries[slot].firstAlias.View() == upperName; });
}

const std::string* HostOfCaselessName(const DirNames& names, const std::string& upperName) {
  const NameIndex& index = *names.index;
  return FirstMatching(index, index.byUpper, HashOf(upperName, false),
                       [&](std::uint32_t slot) { return EqualsUpper(index.entries[slot].host, upperName); });
}

std::vector<std::string> CaseTwinsOf(const DirNames& names, const std::string& upperName) {
  const NameIndex& index = *names.index;
  std::vector<std::string> twins;
  index.byUpper.Probe(HashOf(upperName, false), [&](std::uint32_t slot) {
    if (EqualsUpper(index.entries[slot].host, upperName)) twins.push_back(index.entries[slot].host);
    return false;
  });
  // The probe yields twins in table order, which depends on hashes and not on the names.
  std::sort(twins.begin(), twins.end());
  return twins;
}

}  // namespace dos
