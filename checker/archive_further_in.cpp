#include "checker/archive_further_in.h"

#include <algorithm>
#include <iterator>
#include <vector>

#include "checker/archive_formats.h"
#include "platform/host/archive_inside.h"
#include "platform/host/program_image.h"

namespace {

using host::ArchiveFormat;

// What self-extractors carry behind their program, and what the scanner
// reads in an executable: a program is no reason to hold them.
constexpr ArchiveFormat kSelfExtractorFormats[] = {ArchiveFormat::Zip, ArchiveFormat::SevenZip, ArchiveFormat::Rar,
                                                   ArchiveFormat::Arj, ArchiveFormat::Lzh,      ArchiveFormat::Cab,
                                                   ArchiveFormat::Ace, ArchiveFormat::Zoo};

bool SelfExtractorFormat(ArchiveFormat format) {
  return std::find(std::begin(kSelfExtractorFormats), std::end(kSelfExtractorFormats), format) !=
         std::end(kSelfExtractorFormats);
}

// `alsoZip`: a ZIP is sought in a program too, as the end of the search.
std::vector<ArchiveFormat> SoughtFormats(bool program, bool alsoZip) {
  std::vector<ArchiveFormat> sought;
  for (ArchiveFormat format : KnownFormats()) {
    if (!program || !SelfExtractorFormat(format) || (alsoZip && format == ArchiveFormat::Zip)) sought.push_back(format);
  }
  return sought;
}

// In a program, only what lies behind its image: data within it (a
// compressed manual, say) is the program's own.
std::optional<host::ArchiveInside> FoundInside(const host::ArchiveBytes& bytes, bool alsoZip) {
  std::optional<std::uint64_t> image = host::ProgramImageEnd(bytes);
  return host::FindArchiveInside(bytes, SoughtFormats(image.has_value(), alsoZip), image.value_or(0));
}

std::string ReasonFor(const host::ArchiveInside& found, const char* where) {
  return "an archive (" + std::string(FormatName(found.format)) + ") at byte " + std::to_string(found.offset) + where +
         ", which the scan does not unpack";
}

}  // namespace

std::optional<std::string> ArchiveFurtherIn(const host::ArchiveBytes& upload) {
  std::optional<host::ArchiveInside> found = FoundInside(upload, false);
  if (!found) return std::nullopt;
  return ReasonFor(*found, " of a file of no known format");
}

std::optional<std::string> ArchiveInFrontOfZip(const host::ArchiveBytes& upload) {
  std::optional<std::string> head = upload.Read(0, std::min(upload.Size(), host::kSniffedHead));
  if (!head || host::FormatOfHead(*head) != ArchiveFormat::None) return std::nullopt;
  // The search ends at the first local header: the ZIP's own members, a
  // stored archive among them, lie behind it.
  std::optional<host::ArchiveInside> found = FoundInside(upload, true);
  if (!found || found->format == ArchiveFormat::Zip) return std::nullopt;
  return ReasonFor(*found, " in front of a ZIP");
}

std::optional<std::string> ArchiveBehindCompressedData(const host::ArchiveBytes& upload, ArchiveFormat stream) {
  std::vector<ArchiveFormat> sought;
  for (ArchiveFormat format : KnownFormats()) {
    if (format != stream) sought.push_back(format);
  }
  std::optional<host::ArchiveInside> found = host::FindArchiveInside(upload, sought, 1);
  if (!found) return std::nullopt;
  return ReasonFor(*found, " behind compressed data that holds no archive");
}
