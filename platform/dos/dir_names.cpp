#include "platform/dos/dir_names.h"

#include <algorithm>

#include "platform/dos/dos_names.h"

namespace dos {

namespace {

void Assign(DirNames& names, const std::string& hostName, const std::string& dosName) {
  names.dosOfHost[hostName] = dosName;
  names.hostOfDos[dosName] = hostName;
}

using NameGroups = std::unordered_map<std::string, std::vector<std::string>>;

void AddToGroup(NameGroups& groups, const std::string& key, const std::string& hostName) {
  std::vector<std::string>& group = groups[key];
  group.insert(std::lower_bound(group.begin(), group.end(), hostName), hostName);
}

void RemoveFromGroup(NameGroups& groups, const std::string& key, const std::string& hostName) {
  auto group = groups.find(key);
  if (group == groups.end()) return;
  std::erase(group->second, hostName);
  if (group->second.empty()) groups.erase(group);
}

const std::string* FirstOfGroup(const NameGroups& groups, const std::string& key) {
  auto group = groups.find(key);
  return group == groups.end() ? nullptr : &group->second.front();
}

void AddCaseless(DirNames& names, const std::string& hostName) {
  AddToGroup(names.hostsOfUpper, UpperAscii(hostName), hostName);
  AddToGroup(names.hostsOfFirstAlias, AliasOf(hostName, 0), hostName);
}

void RemoveCaseless(DirNames& names, const std::string& hostName) {
  RemoveFromGroup(names.hostsOfUpper, UpperAscii(hostName), hostName);
  RemoveFromGroup(names.hostsOfFirstAlias, AliasOf(hostName, 0), hostName);
}

std::vector<std::string> HostNames(const DirNames& names) {
  std::vector<std::string> hostNames;
  hostNames.reserve(names.dosOfHost.size());
  for (const auto& [hostName, dosName] : names.dosOfHost) hostNames.push_back(hostName);
  return hostNames;
}

}  // namespace

// Plain names first, in host-name order, so the first of case twins keeps
// it; then aliases in host-name order, each taking its first free attempt.
DirNames NamesOfEntries(std::vector<std::string> hostNames) {
  std::sort(hostNames.begin(), hostNames.end());
  DirNames names;
  std::vector<const std::string*> needAlias;
  for (const std::string& hostName : hostNames) {
    AddCaseless(names, hostName);
    std::string upper = UpperAscii(hostName);
    if (IsPlainName(hostName) && !names.hostOfDos.contains(upper)) {
      Assign(names, hostName, upper);
    } else {
      needAlias.push_back(&hostName);
    }
  }
  for (const std::string* hostName : needAlias) {
    unsigned attempt = 0;
    std::string alias = AliasOf(*hostName, attempt);
    while (names.hostOfDos.contains(alias)) alias = AliasOf(*hostName, ++attempt);
    Assign(names, *hostName, alias);
    if (alias != NaturalDosName(*hostName)) names.displaced.push_back(*hostName);
  }
  return names;
}

// A newcomer whose natural name is free takes it without disturbing anyone;
// otherwise the names are worked out again as a whole.
void AddEntry(DirNames& names, const std::string& hostName) {
  if (names.dosOfHost.contains(hostName)) return;
  std::string natural = NaturalDosName(hostName);
  if (names.hostOfDos.contains(natural)) {
    std::vector<std::string> hostNames = HostNames(names);
    hostNames.push_back(hostName);
    names = NamesOfEntries(std::move(hostNames));
    return;
  }
  Assign(names, hostName, natural);
  AddCaseless(names, hostName);
}

// Whether a displaced entry would take this name if it were free: its plain
// name, or an alias attempt before the one it holds.
bool IsOwed(const DirNames& names, const std::string& hostName, const std::string& dosName) {
  if (IsPlainName(hostName) && UpperAscii(hostName) == dosName) return true;
  const std::string& held = names.dosOfHost.at(hostName);
  for (unsigned attempt = 0;; ++attempt) {
    std::string alias = AliasOf(hostName, attempt);
    if (alias == held) return false;
    if (alias == dosName) return true;
  }
}

// A leaver frees its name; only when a displaced entry is owed that name are
// the names worked out again.
void RemoveEntry(DirNames& names, const std::string& hostName) {
  auto entry = names.dosOfHost.find(hostName);
  if (entry == names.dosOfHost.end()) return;
  std::string freed = entry->second;
  names.hostOfDos.erase(entry->second);
  names.dosOfHost.erase(entry);
  RemoveCaseless(names, hostName);
  std::erase(names.displaced, hostName);
  for (const std::string& waiting : names.displaced) {
    if (IsOwed(names, waiting, freed)) {
      names = NamesOfEntries(HostNames(names));
      return;
    }
  }
}

const std::string* HostOfDosName(const DirNames& names, const std::string& upperName) {
  auto found = names.hostOfDos.find(upperName);
  return found == names.hostOfDos.end() ? nullptr : &found->second;
}

const std::string* HostOfFirstAlias(const DirNames& names, const std::string& upperName) {
  return FirstOfGroup(names.hostsOfFirstAlias, upperName);
}

const std::string* HostOfCaselessName(const DirNames& names, const std::string& upperName) {
  return FirstOfGroup(names.hostsOfUpper, upperName);
}

}  // namespace dos
