#include "checker/path_hint.h"

#include "platform/ascii.h"
#include "platform/dos/dos_path.h"
#include "platform/dos/drive_map.h"

namespace {

bool HasDriveLetter(const std::string& dosPath) {
  return dosPath.size() >= 2 && dosPath[1] == ':' && IsAsciiLetter(static_cast<unsigned char>(dosPath[0]));
}

// The path before the separator at `cut`; a drive or the root keeps its
// backslash, so that it still names a directory.
std::string ParentPart(const std::string& path, std::size_t cut) {
  std::string parent = path.substr(0, cut);
  if (parent.empty()) return path.substr(0, 1);
  if (parent.size() == 2 && parent[1] == ':') parent += '\\';
  return parent;
}

// The host path of the longest existing part and the rest as written, or
// the empty text when not even the drive's root exists.
std::string HostPathLookedAt(const std::string& dosPath, const dos::HeldDir* from) {
  std::string known = dosPath;
  std::string rest;
  for (;;) {
    std::size_t cut = known.find_last_of("\\/");
    std::string parent = cut == std::string::npos ? "." : ParentPart(known, cut);
    if (parent == known) return "";
    rest = "/" + known.substr(cut == std::string::npos ? 0 : cut + 1) + rest;
    dos::HostPath host = dos::ResolveExisting(parent, from);
    if (host.error == 0) return (host.path == "/" ? "" : host.path) + rest;
    known = parent;
  }
}

std::string DriveMapOf(const std::string& dosPath, const dos::HeldDir* from) {
  if (!dosPath.empty() && dosPath[0] == '/') return "a host path, no drive map";
  std::string current = from != nullptr ? dos::DosPathOf(*from) : dos::CurrentDirectory();
  char letter = HasDriveLetter(dosPath) ? dosPath[0] : current.empty() ? 'C' : current[0];
  letter = UpperAscii(letter);
  std::string drive = std::string(1, letter) + ":";
  if (dos::DriveMapped(letter)) return drive + " is " + dos::DriveRoot(letter) + " by MERVO_DRIVE_" + letter;
  return drive + " is / as no MERVO_DRIVE_ variable is set";
}

}  // namespace

std::string WhereLookedFor(const std::string& dosPath, const dos::HeldDir* from) {
  std::string host = HostPathLookedAt(dosPath, from);
  return (host.empty() ? "looked for" : "looked for at " + host) + " (" + DriveMapOf(dosPath, from) + ")";
}
