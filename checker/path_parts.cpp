/*
 * Cuts a DOS path at its last backslash.
 */
#include "checker/path_parts.h"

std::string DirectoryOf(std::string_view path) {
  std::size_t cut = path.find_last_of('\\');
  bool drive = path.size() >= 2 && path[1] == ':';
  if (cut == std::string_view::npos) return std::string(drive ? path.substr(0, 2) : "");
  // A root keeps its backslash: "C:\FILE.LOG" has its cut at 2 and gives "C:\".
  if (cut == 0 || (cut == 2 && drive)) return std::string(path.substr(0, cut + 1));
  return std::string(path.substr(0, cut));
}
