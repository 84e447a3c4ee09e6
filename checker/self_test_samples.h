// The samples of the self-test made in memory: the scanner's test file,
// and a stored ZIP (the benches use it too).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The 68-byte EICAR test file, which every virus scanner reports.
std::string EicarTestFile();

std::uint32_t Crc32(std::string_view bytes);

// A ZIP archive holding one stored (uncompressed) member.
std::string ZipWithMember(std::string_view name, std::string_view bytes);
