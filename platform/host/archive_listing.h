// The member list of an archive, read through libarchive without unpacking
// anything: nothing is written, and no member's data is read but that of a
// description (description_file.h).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace host {

enum class MemberKind { File, Directory, SymbolicLink, HardLink, Special };

struct ArchiveMember {
  std::string path;  // as the archive names it
  MemberKind kind = MemberKind::File;
  std::optional<std::uint64_t> size;  // the unpacked size the archive states, if any
};

enum class ListingOutcome {
  NotListed,  // no format libarchive can list: the engine alone judges it
  Complete,   // every member listed without a complaint
  Doubtful,   // listed only with a warning, or broken off by an error
};

struct ArchiveListing {
  ListingOutcome outcome = ListingOutcome::NotListed;
  std::vector<ArchiveMember> members;
  std::string complaint;  // libarchive's message for a doubtful listing
  // The members of a ZIP central directory found in a file that libarchive
  // lists as another format or cannot list: an unpacker of ZIPs takes these.
  std::vector<ArchiveMember> alsoZip;
  // The first kDescriptionLimit bytes of a top-level FILE_ID.DIZ (or else
  // DESC.SDI) member, as the archive holds them; empty when there is none.
  std::string description;
};

// Lists the archive's members in their order. With `stopAfter` above 0 the
// listing ends after that many members (the rest is not looked at).
ArchiveListing ListArchive(const std::string& hostPath, std::size_t stopAfter);

}  // namespace host
