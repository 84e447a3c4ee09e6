#include "checker/self_test_samples.h"

namespace {

// The test file is kept out of the program as one piece, each byte one
// higher, so that no scanner takes mervock itself for the test file.
constexpr std::string_view kShiftedEicar =
    "Y6P\"Q&ABQ\\5]Q[Y65)Q_*8DD*8~%FJDBS.TUBOEBSE.BOUJWJSVT.UFTU.GJMF\"%I,I+";

// 12:00 on 1 January 2026 in the MS-DOS date and time fields of ZIP.
constexpr std::uint16_t kZipTime = 12 << 11;
constexpr std::uint16_t kZipDate = ((2026 - 1980) << 9) | (1 << 5) | 1;
constexpr std::uint16_t kZipVersion = 10;  // 1.0: stored members only

void Put16(std::string& out, std::uint32_t value) {
  out.push_back(static_cast<char>(value & 0xFF));
  out.push_back(static_cast<char>((value >> 8) & 0xFF));
}

void Put32(std::string& out, std::uint32_t value) {
  Put16(out, value & 0xFFFF);
  Put16(out, value >> 16);
}

// The fields that the local header and the central directory share, from
// the version needed on.
void PutMemberFields(std::string& out, std::string_view name, std::string_view bytes) {
  Put16(out, kZipVersion);
  Put16(out, 0);  // flags
  Put16(out, 0);  // stored
  Put16(out, kZipTime);
  Put16(out, kZipDate);
  Put32(out, Crc32(bytes));
  Put32(out, static_cast<std::uint32_t>(bytes.size()));
  Put32(out, static_cast<std::uint32_t>(bytes.size()));
  Put16(out, static_cast<std::uint32_t>(name.size()));
  Put16(out, 0);  // extra field
}

}  // namespace

std::string EicarTestFile() {
  std::string bytes(kShiftedEicar);
  for (char& c : bytes) c = static_cast<char>(c - 1);
  return bytes;
}

std::uint32_t Crc32(std::string_view bytes) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (unsigned char byte : bytes) {
    crc ^= byte;
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

std::string ZipWithMember(std::string_view name, std::string_view bytes) {
  std::string zip;
  Put32(zip, 0x04034B50);
  PutMemberFields(zip, name, bytes);
  zip.append(name);
  zip.append(bytes);
  std::uint32_t directoryAt = static_cast<std::uint32_t>(zip.size());
  Put32(zip, 0x02014B50);
  Put16(zip, kZipVersion);  // made by: MS-DOS, 1.0
  PutMemberFields(zip, name, bytes);
  Put16(zip, 0);  // comment
  Put16(zip, 0);  // disk
  Put16(zip, 0);  // internal attributes
  Put32(zip, 0);  // external attributes
  Put32(zip, 0);  // the local header's offset
  zip.append(name);
  std::uint32_t directorySize = static_cast<std::uint32_t>(zip.size()) - directoryAt;
  Put32(zip, 0x06054B50);
  Put16(zip, 0);
  Put16(zip, 0);
  Put16(zip, 1);
  Put16(zip, 1);
  Put32(zip, directorySize);
  Put32(zip, directoryAt);
  Put16(zip, 0);
  return zip;
}
