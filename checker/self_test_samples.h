// The samples the self-test hands to the engines and the scanner, made in
// memory so that no outside tool is needed to make them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The 68-byte EICAR test file, which every virus scanner reports.
std::string EicarTestFile();

std::uint32_t Crc32(std::string_view bytes);

// A ZIP archive holding one stored (uncompressed) member.
std::string ZipWithMember(std::string_view name, std::string_view bytes);

// A ustar archive holding one regular member.
std::string TarWithMember(std::string_view name, std::string_view bytes);
