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

std::vector<ArchiveFormat> SoughtFormats(bool program) {
  std::vector<ArchiveFormat> sought;
  for (ArchiveFormat format : KnownFormats()) {
    if (!program || !SelfExtractorFormat(format)) sought.push_back(format);
  }
  return sought;
}

// In a program, only what lies behind its image: data within it (a
// compressed manual, say) is the program's own.
std::optional<host::ArchiveInside> FoundInside(const host::ArchiveBytes& bytes) {
  std::optional<std::uint64_t> image = host::ProgramImageEnd(bytes);
  return host::FindArchiveInside(bytes, SoughtFormats(image.has_value()), image.value_or(0));
}

}  // namespace

std::optional<std::string> ArchiveFurtherIn(const std::string& uploadHostPath) {
  std::optional<host::ArchiveInside> found = FoundInside(host::FileBytes(uploadHostPath));
  if (!found) return std::nullopt;
  return "an archive (" + std::string(FormatName(found->format)) + ") at byte " + std::to_string(found->offset) +
         " of a file of no known format, which the scan does not unpack";
}
