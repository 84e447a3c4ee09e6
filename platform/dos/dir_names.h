// The DOS names of all entries of one host directory.
//
// Each host name gets its natural DOS name (dos_names.h) unless another entry
// competes for it: of case twins the host name that sorts first (bytewise)
// keeps the plain name, and of two names whose aliases collide the one that
// sorts first keeps the alias while the other moves on to its next attempt.
// Adding or removing an entry changes no other entry's name unless it
// competes with it.
//
// One small record an entry, found through hash tables of record numbers,
// so that a directory of 10,000 files takes about a hundred bytes a file.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/dos/slot_table.h"

namespace dos {

// An 8.3 name (at most twelve characters) kept without a heap string.
class DosName {
 public:
  DosName() = default;
  explicit DosName(std::string_view name);
  std::string_view View() const;
  std::string Text() const { return std::string(View()); }

 private:
  std::array<char, 12> chars_{};
};

struct NameEntry {
  std::string host;
  DosName dos;
  DosName firstAlias;  // kept also while the entry holds another name; empty in a free record
};

struct NameIndex {
  std::vector<NameEntry> entries;
  std::vector<std::uint32_t> freeEntries;
  SlotTable byHost;
  SlotTable byDos;
  SlotTable byUpper;       // upper-cased host name: case twins
  SlotTable byFirstAlias;  // a name taken before a case twin left still finds its entry
  std::vector<std::string> displaced;  // entries that do not hold their natural name
};

struct DirNames {
  std::unique_ptr<NameIndex> index = std::make_unique<NameIndex>();
};

DirNames NamesOfEntries(std::vector<std::string> hostNames);
void AddEntry(DirNames& names, const std::string& hostName);
void RemoveEntry(DirNames& names, const std::string& hostName);

// DOS name of the entry with this host name, or nullopt.
std::optional<std::string> DosNameOfHost(const DirNames& names, std::string_view hostName);

// Every entry, in no particular order.
void ForEachEntry(const DirNames& names, const std::function<void(const NameEntry&)>& visit);
std::size_t EntryCount(const DirNames& names);

// Host name of the entry with this DOS name (upper case), or nullptr.
const std::string* HostOfDosName(const DirNames& names, const std::string& upperName);

// Host name of the entry whose first alias this is, or nullptr.
const std::string* HostOfFirstAlias(const DirNames& names, const std::string& upperName);

// Of the host names equal to this one without regard to case, the one that
// sorts first, or nullptr.
const std::string* HostOfCaselessName(const DirNames& names, const std::string& upperName);

// Every host name equal to this one without regard to case, in byte order.
std::vector<std::string> CaseTwinsOf(const DirNames& names, const std::string& upperName);

}  // namespace dos
