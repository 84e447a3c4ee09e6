// The DOS names of all entries of one host directory.
//
// Each host name gets its natural DOS name (dos_names.h) unless another entry
// competes for it: of case twins the host name that sorts first (bytewise)
// keeps the plain name, and of two names whose aliases collide the one that
// sorts first keeps the alias while the other moves on to its next attempt.
// Adding or removing an entry changes no other entry's name unless it
// competes with it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace dos {

struct DirNames {
  std::unordered_map<std::string, std::string> dosOfHost;
  std::unordered_map<std::string, std::string> hostOfDos;
  // Upper-cased host name to the host names that have it (case twins).
  std::unordered_map<std::string, std::vector<std::string>> hostsOfUpper;
  // Every entry's first alias, also for entries that now hold another name:
  // a name taken before a case twin left still finds its entry.
  std::unordered_map<std::string, std::vector<std::string>> hostsOfFirstAlias;
  std::vector<std::string> displaced;  // entries that do not hold their natural name
};

DirNames NamesOfEntries(std::vector<std::string> hostNames);
void AddEntry(DirNames& names, const std::string& hostName);
void RemoveEntry(DirNames& names, const std::string& hostName);

// Host name of the entry with this DOS name (upper case), or nullptr.
const std::string* HostOfDosName(const DirNames& names, const std::string& upperName);

// Host name of the entry whose first alias this is, or nullptr.
const std::string* HostOfFirstAlias(const DirNames& names, const std::string& upperName);

// Of the host names equal to this one without regard to case, the one that
// sorts first, or nullptr.
const std::string* HostOfCaselessName(const DirNames& names, const std::string& upperName);

}  // namespace dos
