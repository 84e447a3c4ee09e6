// Two host names whose first aliases collide, found by trying names in turn.
#pragma once

#include <algorithm>
#include <string>
#include <unordered_map>
#include <utility>

#include "platform/dos/dos_names.h"

inline std::pair<std::string, std::string> CollidingNames() {
  std::unordered_map<std::string, std::string> seen;
  for (int i = 0;; ++i) {
    std::string name = "upload number " + std::to_string(i) + ".zip";
    auto [it, fresh] = seen.emplace(dos::AliasOf(name, 0), name);
    if (!fresh) return {std::min(it->second, name), std::max(it->second, name)};
  }
}
