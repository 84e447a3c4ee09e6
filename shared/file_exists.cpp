/*
 * Cuts the name before testing it, so a wildcard after character 79 does not count.
 */
#include "shared/file_exists.h"

#include "platform/dos/dos_path.h"

bool FileExists(std::string_view name) {
  std::string_view used = name.substr(0, kDosPathLimit);
  if (used.empty() || used.find_first_of("*?") != std::string_view::npos) return false;
  unsigned char attributes = 0;
  return dos::GetAttributes(used, attributes) == 0;
}
