// The member list of an archive found by its content, read through
// libarchive without unpacking anything to the disk. Members that are
// archives by content are read into memory and listed in turn, and a
// description (description_file.h) is kept.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/host/archive_format.h"

namespace host {

enum class MemberKind { File, Directory, SymbolicLink, HardLink, Special };

struct ArchiveMember {
  std::string path;  // as the archive names it
  MemberKind kind = MemberKind::File;
  std::optional<std::uint64_t> size;  // the unpacked size the archive states, if any
  bool encrypted = false;             // its data (or its name) is encrypted
};

enum class ListingOutcome {
  NotListed,  // no format libarchive can list: the engine alone judges it
  Complete,   // every member listed without a complaint
  Doubtful,   // listed only with a warning, or broken off by an error
  TooDeep,    // an archive nested deeper than the listing goes: not listed
  TooLarge,   // a nested archive larger than may be read into memory: not listed
};

struct ArchiveListing {
  ArchiveFormat format = ArchiveFormat::None;  // by content; None for compressed data that holds no archive
  ListingOutcome outcome = ListingOutcome::NotListed;
  std::vector<ArchiveMember> members;
  std::string complaint;  // why the listing is doubtful
  // The members of a ZIP central directory found in a file that libarchive
  // lists as another format or cannot list: an unpacker of ZIPs takes these.
  std::vector<ArchiveMember> alsoZip;
  // That ZIP's end record closes the file: it lies behind the other format's
  // archive, not in a member of it.
  bool alsoZipClosesFile = false;
  // Bytes behind the archive's own stated end (a 7z's, a CAB's, a ZIP's end
  // record) that are more than padding: no unpacker of the format takes them.
  std::uint64_t bytesBehindEnd = 0;
  // The first kDescriptionLimit bytes of a top-level FILE_ID.DIZ (or else
  // DESC.SDI) member, as the archive holds them; empty when there is none.
  std::string description;
  // Headers that are encrypted: what the archive holds cannot be seen.
  bool encrypted = false;
  // For a nested listing: the member of the enclosing archive it lists.
  std::string memberPath;
  // The members that are archives by content, each listed in turn.
  std::vector<ArchiveListing> nested;
};

struct ListingLimits {
  // Members listed over all levels; the listing ends after that many (the
  // rest is not looked at). 0 for no end.
  std::size_t stopAfter = 0;
  // Bytes of nested archives that may be read into memory, over all levels.
  std::uint64_t nestedBytes = std::uint64_t{1} << 30;
  // Levels of archives inside the upload that are listed.
  std::uint64_t nesting = 8;
};

// Lists the upload open at `fd` (read from its start; the descriptor stays
// open): its format from its content, its members in their order, and the
// nested archives among them.
ArchiveListing ListArchive(int fd, const ListingLimits& limits);

// The same for the file at a host path, opened for the listing.
ArchiveListing ListArchive(const std::string& hostPath, const ListingLimits& limits);

}  // namespace host
