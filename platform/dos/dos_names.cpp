/*
 * Decides whether a host name can be shown under its own upper-cased form and builds an 8.3 alias
 * where it cannot. NaturalDosName makes that choice through IsPlainName, which tests lengths,
 * characters, device names and the alias shape. AliasOf output has the shape HasAliasShape accepts
 * and IsPlainName refuses, so a plain name and an alias cannot be equal. The functions keep no
 * state, so a name gives the same result in every process.
 */
#include "platform/dos/dos_names.h"

#include <array>
#include <cstdint>

#include "platform/ascii.h"

namespace dos {

namespace {

constexpr std::string_view kDosPunctuation = "!#$%&'()-@^_`{}~";
// Two prefix characters, the tilde and five code characters fill the eight places of kMaxBase
// exactly; a longer prefix or code would break 8.3.
constexpr std::size_t kAliasPrefix = 2;
constexpr std::size_t kAliasCode = 5;
constexpr std::size_t kMaxBase = 8;
constexpr std::size_t kMaxExtension = 3;

struct DeviceName {
  std::string_view name;
  Device device;
};

constexpr std::array<DeviceName, 11> kDevices{{
    {"NUL", Device::Nul}, {"CON", Device::Con}, {"PRN", Device::Prn}, {"AUX", Device::Aux},
    {"COM1", Device::Com1}, {"COM2", Device::Com2}, {"COM3", Device::Com3},
    {"COM4", Device::Com4}, {"LPT1", Device::Lpt1}, {"LPT2", Device::Lpt2},
    {"LPT3", Device::Lpt3},
}};

bool IsAlnum(unsigned char c) {
  return IsAsciiLetter(c) || (c >= '0' && c <= '9');
}

bool AllNameChars(std::string_view part) {
  for (char c : part) {
    if (!IsDosNameChar(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

// Upper case only, unlike IsAlnum, so text must be upper-cased before HasAliasShape sees it.
bool IsCodeChar(char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

std::uint64_t Mix(std::uint64_t value) {
  value ^= value >> 30;
  value *= 0xbf58476d1ce4e5b9ULL;
  value ^= value >> 27;
  value *= 0x94d049bb133111ebULL;
  return value ^ (value >> 31);
}

// FNV-1a over the host name's bytes, then mixed with the attempt number.
std::uint64_t NameHash(std::string_view hostName, unsigned attempt) {
  std::uint64_t hash = 0xcbf29ce484222325ULL;
  for (char c : hostName) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 0x100000001b3ULL;
  }
  // The multiplier is odd and Mix is reversible, so two attempts for one name have different
  // hashes; their five-character codes may still coincide.
  return Mix(hash + attempt * 0x9e3779b97f4a7c15ULL);
}

// Takes base-36 digits, lowest first: 37 gives "11000". Only 36^5 = 60466176 codes exist, so
// different names can share one.
std::string CodeOf(std::uint64_t hash) {
  constexpr std::string_view kDigits = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  std::string code(kAliasCode, '0');
  for (char& c : code) {
    c = kDigits[hash % kDigits.size()];
    hash /= kDigits.size();
  }
  return code;
}

// The last extension of a host name: after its last dot, leading dots
// (hidden-file names) not counting as separators.
std::string_view LastExtension(std::string_view hostName) {
  std::size_t start = hostName.find_first_not_of('.');
  if (start == std::string_view::npos) return {};
  std::size_t dot = hostName.rfind('.');
  // In ".profile" the only dot lies before the first other character, so there is no extension.
  if (dot == std::string_view::npos || dot < start) return {};
  return hostName.substr(dot + 1);
}

std::string_view BaseOf(std::string_view hostName) {
  std::string_view extension = LastExtension(hostName);
  // A trailing dot leaves the extension empty but is still cut off: "name." gives "name", while
  // ".profile" stays whole.
  if (extension.empty() && (hostName.empty() || hostName.back() != '.')) return hostName;
  return hostName.substr(0, hostName.size() - extension.size() - 1);
}

}  // namespace

Device DeviceOfName(std::string_view name) {
  // Cut at the first dot, so "nul.tar.gz" is NUL too.
  std::string base = UpperStr(name.substr(0, name.find('.')));
  for (const DeviceName& device : kDevices) {
    if (base == device.name) return device.device;
  }
  return Device::None;
}

bool IsDosNameChar(unsigned char c) {
  return IsAlnum(c) || kDosPunctuation.find(static_cast<char>(c)) != std::string_view::npos;
}

bool HasAliasShape(std::string_view upperName) {
  std::size_t tilde = upperName.find('~');
  if (tilde == std::string_view::npos || tilde > kAliasPrefix) return false;
  for (std::size_t i = 0; i < tilde; ++i) {
    if (!IsCodeChar(upperName[i])) return false;
  }
  std::string_view rest = upperName.substr(tilde + 1);
  std::string_view code = rest.substr(0, kAliasCode);
  if (code.size() != kAliasCode) return false;
  for (char c : code) {
    if (!IsCodeChar(c)) return false;
  }
  // The length check above keeps this substr in range; on a shorter rest it would throw.
  std::string_view tail = rest.substr(kAliasCode);
  if (tail.empty()) return true;
  std::string_view extension = tail.substr(1);
  return tail[0] == '.' && !extension.empty() && extension.size() <= kMaxExtension &&
         AllNameChars(extension);
}

bool IsPlainName(std::string_view hostName) {
  // Splitting at the first dot leaves any second dot in the extension, where AllNameChars refuses
  // it: "a.b.c" is not plain.
  std::size_t dot = hostName.find('.');
  std::string_view base = hostName.substr(0, dot);
  std::string_view extension = dot == std::string_view::npos ? std::string_view() : hostName.substr(dot + 1);
  if (base.empty() || base.size() > kMaxBase || base[0] == '-') return false;
  if (dot != std::string_view::npos && (extension.empty() || extension.size() > kMaxExtension)) {
    return false;
  }
  if (!AllNameChars(base) || !AllNameChars(extension)) return false;
  return DeviceOfName(hostName) == Device::None && !HasAliasShape(UpperStr(hostName));
}

bool IsOwnDosName(std::string_view hostName) {
  for (char c : hostName) {
    if (IsLowerAscii(static_cast<unsigned char>(c))) return false;
  }
  return IsPlainName(hostName);
}

// Unfit characters are skipped, not replaced: "My Report.html" becomes "MY~", five code characters
// and ".HTM". The hash covers the whole name with its case, so names that differ only in case or
// past the cut usually get different codes.
std::string AliasOf(std::string_view hostName, unsigned attempt) {
  std::string alias;
  for (char c : BaseOf(hostName)) {
    if (alias.size() == kAliasPrefix) break;
    if (IsAlnum(static_cast<unsigned char>(c))) alias.push_back(c);
  }
  alias += '~';
  alias += CodeOf(NameHash(hostName, attempt));
  std::string extension;
  for (char c : LastExtension(hostName)) {
    if (extension.size() == kMaxExtension) break;
    if (IsDosNameChar(static_cast<unsigned char>(c))) extension.push_back(c);
  }
  if (!extension.empty()) alias += '.' + extension;
  return UpperStr(alias);
}

std::string NaturalDosName(std::string_view hostName) {
  return IsPlainName(hostName) ? UpperStr(hostName) : AliasOf(hostName, 0);
}

}  // namespace dos
