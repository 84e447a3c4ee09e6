#include "platform/host/program_image.h"

#include <algorithm>
#include <string>
#include <string_view>

namespace host {
namespace {

using namespace std::string_view_literals;

constexpr std::uint64_t kDosPage = 512;
constexpr std::uint64_t kLongestTable = 1 << 20;  // header tables read at most

// A number of `size` bytes at `at` of a table read from the file, in its
// byte order; 0 past the table's end.
struct Fields {
  std::string bytes;
  bool bigEndian = false;
  std::uint64_t At(std::size_t at, int size) const {
    if (at + static_cast<std::size_t>(size) > bytes.size()) return 0;
    std::uint64_t value = 0;
    for (int i = 0; i < size; ++i) {
      std::size_t byte = bigEndian ? at + static_cast<std::size_t>(i) : at + static_cast<std::size_t>(size - 1 - i);
      value = value << 8 | static_cast<unsigned char>(bytes[byte]);
    }
    return value;
  }
};

Fields ReadFields(const ArchiveBytes& file, std::uint64_t at, std::uint64_t size, bool bigEndian) {
  size = std::min(size, kLongestTable);
  std::uint64_t fileSize = file.Size();
  if (at >= fileSize) return Fields{{}, bigEndian};
  std::optional<std::string> bytes = file.Read(at, std::min(size, fileSize - at));
  return Fields{bytes ? std::move(*bytes) : std::string(), bigEndian};
}

constexpr std::uint64_t kElfNoBits = 8;  // a section with no bytes in the file, as .bss

struct Table {
  std::size_t entrySize, offsetAt, sizeAt;
  int width;
  bool typed = false;  // ELF sections: their type is the first field but one
};

// The furthest end of `count` entries of a table, each an offset and a size.
std::uint64_t TableEnd(const Fields& fields, std::uint64_t count, const Table& table) {
  std::uint64_t end = 0;
  for (std::uint64_t i = 0; i < count && (i + 1) * table.entrySize <= fields.bytes.size(); ++i) {
    std::size_t entry = static_cast<std::size_t>(i * table.entrySize);
    if (table.typed && fields.At(entry + 4, 4) == kElfNoBits) continue;
    end = std::max(end, fields.At(entry + table.offsetAt, table.width) + fields.At(entry + table.sizeAt, table.width));
  }
  return end;
}

// Both tables' own extents, every segment and every section.
std::uint64_t ElfImageEnd(const ArchiveBytes& file, const Fields& head) {
  bool wide = head.At(4, 1) == 2;
  int width = wide ? 8 : 4;
  std::uint64_t segments = head.At(wide ? 0x20 : 0x1C, width), sections = head.At(wide ? 0x28 : 0x20, width);
  std::uint64_t segmentSize = head.At(wide ? 0x36 : 0x2A, 2), segmentCount = head.At(wide ? 0x38 : 0x2C, 2);
  std::uint64_t sectionSize = head.At(wide ? 0x3A : 0x2E, 2), sectionCount = head.At(wide ? 0x3C : 0x30, 2);
  std::uint64_t end = std::max(segments + segmentSize * segmentCount, sections + sectionSize * sectionCount);
  Fields table = ReadFields(file, segments, segmentSize * segmentCount, head.bigEndian);
  end = std::max(end, TableEnd(table, segmentCount, {segmentSize, wide ? 8u : 4u, wide ? 0x20u : 0x10u, width}));
  table = ReadFields(file, sections, sectionSize * sectionCount, head.bigEndian);
  Table sectionTable{sectionSize, wide ? 0x18u : 0x10u, wide ? 0x20u : 0x14u, width, true};
  return std::max(end, TableEnd(table, sectionCount, sectionTable));
}

// The DOS image its pages state, or for a Windows program its sections.
std::uint64_t DosImageEnd(const ArchiveBytes& file, const Fields& head) {
  std::uint64_t pages = head.At(4, 2), lastPage = head.At(2, 2);
  std::uint64_t end = pages * kDosPage - (lastPage != 0 && pages > 0 ? kDosPage - std::min(lastPage, kDosPage) : 0);
  std::uint64_t windows = head.At(0x3C, 4);
  Fields pe = ReadFields(file, windows, 24, false);
  if (pe.bytes.substr(0, 4) != "PE\0\0"sv) return end;
  std::uint64_t sections = pe.At(6, 2), optionalSize = pe.At(20, 2);
  Fields table = ReadFields(file, windows + 24 + optionalSize, sections * 40, false);
  return std::max(end, TableEnd(table, sections, {40, 20, 16, 4}));
}

}  // namespace

std::optional<std::uint64_t> ProgramImageEnd(const ArchiveBytes& bytes) {
  Fields head = ReadFields(bytes, 0, 64, false);
  std::string_view mark = std::string_view(head.bytes).substr(0, 4);
  std::uint64_t end = 0;
  if (mark == "\x7F" "ELF"sv) {
    head.bigEndian = head.At(5, 1) == 2;
    end = ElfImageEnd(bytes, head);
  } else if (mark.substr(0, 2) == "MZ"sv || mark.substr(0, 2) == "ZM"sv) {
    end = DosImageEnd(bytes, head);
  } else {
    return std::nullopt;
  }
  return std::min(end, bytes.Size());
}

}  // namespace host
