// ACE archives written byte by byte, as no tool here writes ACE: stored
// members (technique 0) behind an archive header, each block with its
// check value, so unace lists and unpacks them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/host/zip_central_names.h"

namespace host_test {

struct AceMember {
  std::string name;  // "\" between the parts of a path, as DOS writes it
  std::string bytes;
  std::uint16_t flags = 0x0001;     // the data size is present
  std::uint32_t attributes = 0x20;  // 0x10 for a directory
};

inline std::string AceNumber(std::uint64_t value, int size) {
  std::string bytes;
  for (int i = 0; i < size; ++i) bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
  return bytes;
}

// ACE's CRC-32 is the usual one left uninverted.
inline std::uint32_t AceCrc(const std::string& bytes) { return host::Crc32(bytes) ^ 0xFFFFFFFFU; }

// A block: the low half of its check value, its size, then its bytes.
inline std::string AceBlock(const std::string& bytes) {
  return AceNumber(AceCrc(bytes) & 0xFFFF, 2) + AceNumber(bytes.size(), 2) + bytes;
}

inline std::string AceFileBlock(const AceMember& member) {
  std::string block = AceNumber(1, 1) + AceNumber(member.flags, 2) + AceNumber(member.bytes.size(), 4) +
                      AceNumber(member.bytes.size(), 4) + AceNumber(0x5A210000, 4) +
                      AceNumber(member.attributes, 4) + AceNumber(AceCrc(member.bytes), 4) +
                      std::string(6, '\0') + AceNumber(member.name.size(), 2) + member.name;
  // unace 1.2b takes a file block for one only with a few bytes behind
  // its name.
  return AceBlock(block + std::string(4, '\0')) + member.bytes;
}

inline std::string AceBytes(const std::vector<AceMember>& members) {
  std::string header = AceNumber(0, 1) + AceNumber(0, 2) + "**ACE**" + std::string{20, 20, 2, 0} +
                       AceNumber(0x5A210000, 4) + std::string(9, '\0');
  std::string out = AceBlock(header);
  for (const AceMember& member : members) out += AceFileBlock(member);
  return out;
}

}  // namespace host_test
