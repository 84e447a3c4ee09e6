/*
 * Resolves a path through realpath and copies the result into a string.
 */
#include "platform/host/real_path.h"

#include <stdlib.h>

#include <memory>

namespace host {

std::optional<std::string> RealPath(const std::string& hostPath) {
  // Given a null buffer, realpath allocates the result, which free must release.
  std::unique_ptr<char, decltype(&free)> resolved(realpath(hostPath.c_str(), nullptr), &free);
  if (!resolved) return std::nullopt;
  return std::string(resolved.get());
}

}  // namespace host
