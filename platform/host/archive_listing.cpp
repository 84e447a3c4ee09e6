#include "platform/host/archive_listing.h"

#include <archive.h>
#include <archive_entry.h>
#include <fcntl.h>
#include <locale.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string_view>

#include "platform/host/ace_listing.h"
#include "platform/host/arc_listing.h"
#include "platform/host/archive_end.h"
#include "platform/host/arj_listing.h"
#include "platform/host/description_file.h"
#include "platform/host/gzip_check.h"
#include "platform/host/zoo_listing.h"
#include "platform/host/times_in_utc.h"
#include "platform/host/zip_central_names.h"

namespace host {
namespace {

constexpr std::size_t kReadBlock = 64 * 1024;
// The most memory set aside at once for a nested archive by its stated size.
constexpr std::uint64_t kLargestReserve = std::uint64_t{64} << 20;

using Reader = std::unique_ptr<struct archive, int (*)(struct archive*)>;

// The archive formats worth listing. Text-like formats that accept almost
// any file (mtree, raw) are left out, so a plain file is never taken for an
// archive with a warning. So are the compressions that libarchive leaves to
// an outside program (lrzip, grzip, lzop): a listing runs none.
void SupportArchiveFormats(struct archive* reader) {
  archive_read_support_filter_bzip2(reader);
  archive_read_support_filter_compress(reader);
  archive_read_support_filter_gzip(reader);
  archive_read_support_filter_lz4(reader);
  archive_read_support_filter_lzip(reader);
  archive_read_support_filter_lzma(reader);
  archive_read_support_filter_rpm(reader);
  archive_read_support_filter_uu(reader);
  archive_read_support_filter_xz(reader);
  archive_read_support_filter_zstd(reader);
  archive_read_support_format_7zip(reader);
  archive_read_support_format_ar(reader);
  archive_read_support_format_cab(reader);
  archive_read_support_format_cpio(reader);
  archive_read_support_format_iso9660(reader);
  archive_read_support_format_lha(reader);
  archive_read_support_format_rar(reader);
  archive_read_support_format_rar5(reader);
  archive_read_support_format_tar(reader);
  archive_read_support_format_xar(reader);
  archive_read_support_format_zip(reader);
  // LZH names from DOS are code page 437 bytes; libarchive would read them
  // as Shift-JIS, and a name that is not valid as such comes with a warning.
  archive_read_set_options(reader, "lha:hdrcharset=CP437");
}

bool LibarchiveLists(ArchiveFormat format) {
  switch (format) {
    case ArchiveFormat::None:
    case ArchiveFormat::Arj:
    case ArchiveFormat::Arc:
    case ArchiveFormat::Zoo:
    case ArchiveFormat::Ace: return false;
    default: return true;
  }
}

MemberKind KindOf(struct archive_entry* entry) {
  if (archive_entry_hardlink(entry) != nullptr) return MemberKind::HardLink;
  switch (archive_entry_filetype(entry)) {
    case AE_IFDIR: return MemberKind::Directory;
    case AE_IFLNK: return MemberKind::SymbolicLink;
    case AE_IFCHR:
    case AE_IFBLK:
    case AE_IFIFO:
    case AE_IFSOCK: return MemberKind::Special;
    default: return archive_entry_symlink(entry) != nullptr ? MemberKind::SymbolicLink : MemberKind::File;
  }
}

ArchiveMember MemberOf(struct archive_entry* entry) {
  ArchiveMember member;
  const char* path = archive_entry_pathname(entry);
  member.path = path != nullptr ? path : "";
  member.kind = KindOf(entry);
  if (archive_entry_size_is_set(entry) && archive_entry_size(entry) >= 0) {
    member.size = static_cast<std::uint64_t>(archive_entry_size(entry));
  }
  member.encrypted = archive_entry_is_encrypted(entry) != 0;
  return member;
}

std::string ComplaintOf(struct archive* reader) {
  const char* text = archive_error_string(reader);
  return text != nullptr ? text : "unknown fault";
}

// Member names are converted to UTF-8 whatever the checker's own locale, so
// an ordinary name with accents never counts as a warning.
class Utf8Names {
 public:
  Utf8Names() : utf8_(newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr)) {
    if (utf8_ != nullptr) previous_ = uselocale(utf8_);
  }
  ~Utf8Names() {
    if (utf8_ == nullptr) return;
    uselocale(previous_);
    freelocale(utf8_);
  }
  Utf8Names(const Utf8Names&) = delete;
  Utf8Names& operator=(const Utf8Names&) = delete;

 private:
  locale_t utf8_;
  locale_t previous_ = nullptr;
};

// A top-level plain member named as a description, unless one of a better
// name was read already; an encrypted one cannot be read.
bool IsBetterDescription(struct archive_entry* entry, const ArchiveMember& member, int& bestRank) {
  std::string_view path = member.path;
  if (path.starts_with("./")) path.remove_prefix(2);
  int rank = DescriptionRank(path);
  if (rank == 0 || member.kind != MemberKind::File || path.find('/') != std::string_view::npos) return false;
  if (archive_entry_is_encrypted(entry) || (bestRank != 0 && rank >= bestRank)) return false;
  bestRank = rank;
  return true;
}

// What one listing, with the nested ones below it, may still take.
struct Budget {
  const ListingLimits& limits;
  std::size_t members = 0;        // listed so far, over all levels
  std::uint64_t nestedBytes = 0;  // read into memory so far
  bool Stopped() const { return limits.stopAfter > 0 && members >= limits.stopAfter; }
};

// An upload open at a descriptor, or a nested member in memory (fd -1).
struct Source {
  const ArchiveBytes& bytes;
  int fd;
  std::string_view memory;
};

ArchiveListing ListSource(const Source& source, std::uint64_t level, Budget& budget);

// One level being listed: how deep it lies, its bytes, and, when the data
// of a member that is a ZIP is also the last bytes of this level's file,
// where in the file that ZIP begins.
struct Level {
  std::uint64_t depth;
  const ArchiveBytes& bytes;
  std::optional<std::uint64_t> zipMemberStart;
};

void MarkDoubtful(ArchiveListing& listing, std::string complaint) {
  if (listing.outcome == ListingOutcome::Doubtful) return;
  listing.outcome = ListingOutcome::Doubtful;
  listing.complaint = std::move(complaint);
}

// Some of a member's data, or libarchive's status when it cannot be read.
struct MemberData {
  std::string bytes;
  int failure = ARCHIVE_OK;
};

// Adds up to `most` bytes of the member's data, from where the reader
// stands, to `data`.
void ReadData(struct archive* reader, std::uint64_t most, MemberData& data) {
  char block[16 * 1024];
  for (std::uint64_t read = 0; read < most;) {
    la_ssize_t got = archive_read_data(reader, block, static_cast<std::size_t>(std::min<std::uint64_t>(sizeof block, most - read)));
    if (got < 0) {
      data.failure = static_cast<int>(got);
      return;
    }
    if (got == 0) break;
    data.bytes.append(block, static_cast<std::size_t>(got));
    read += static_cast<std::uint64_t>(got);
  }
}

// Data that libarchive cannot decode but can pass over (a compression
// method it does not know, such as LZH's -lh1-) is the engine's to unpack:
// the member is not looked into, and the listing goes on. A reader that
// can go no further leaves the listing doubtful.
bool DataStopsListing(const MemberData& data, struct archive* reader, const ArchiveMember& member,
                      ArchiveListing& listing) {
  if (data.failure != ARCHIVE_FATAL) return false;
  MarkDoubtful(listing, "the data of " + member.path + " cannot be read: " + ComplaintOf(reader));
  return true;
}

// Whether compressed data read from memory holds an archive that
// libarchive knows.
bool HoldsArchive(const std::string& compressed) {
  Reader reader(archive_read_new(), archive_read_free);
  if (!reader) return false;
  SupportArchiveFormats(reader.get());
  if (archive_read_open_memory(reader.get(), compressed.data(), compressed.size()) != ARCHIVE_OK) return false;
  struct archive_entry* entry = nullptr;
  return archive_read_next_header(reader.get(), &entry) >= ARCHIVE_WARN || archive_format(reader.get()) != 0;
}

// The format of a member by its first bytes, or by all of it when it is
// no longer than the sniffed head (then its ZIP end counts too).
ArchiveFormat SniffedFormat(const std::string& head) {
  if (head.size() <= kSniffedHead) return FormatOf(MemoryBytes(head));
  return FormatOfHead(std::string_view(head).substr(0, kSniffedHead));
}

// A nested archive one below the last level is only noted; true when it
// was (or when it is compressed data that holds no archive).
bool BelowTheLastLevel(ArchiveFormat format, const std::string& head, const ArchiveMember& member,
                       const Level& level, const Budget& budget, ArchiveListing& listing) {
  if (level.depth + 2 <= budget.limits.nesting) return false;
  if (IsCompressedStream(format) && !HoldsArchive(head)) return true;
  ArchiveListing deeper;
  deeper.format = format;
  deeper.outcome = ListingOutcome::TooDeep;
  deeper.memberPath = member.path;
  listing.nested.push_back(std::move(deeper));
  return true;
}

// The bytes of nested archives that may still be read into memory.
std::uint64_t NestedRoom(const Budget& budget) {
  return budget.limits.nestedBytes > budget.nestedBytes ? budget.limits.nestedBytes - budget.nestedBytes : 0;
}

// Whether the file ends in exactly these bytes; its last few are compared
// first.
bool EndsWith(const ArchiveBytes& file, const std::string& data) {
  constexpr std::size_t kFirstLook = 64;
  if (data.size() > file.Size()) return false;
  std::size_t first = std::min(data.size(), kFirstLook);
  std::optional<std::string> last = file.Read(file.Size() - first, first);
  if (!last || std::string_view(data).substr(data.size() - first) != *last) return false;
  std::optional<std::string> all = file.Read(file.Size() - data.size(), data.size());
  return all && *all == data;
}

void NoteZipMemberAtEnd(Level& level, const MemoryBytes& member) {
  std::optional<ZipCentralDirectory> central = ReadZipCentralDirectory(member);
  if (central) level.zipMemberStart = level.bytes.Size() - member.Size() + central->startsAt;
}

// A member's data in memory (nothing when it is more than the room left)
// listed one level down.
void AddNested(ArchiveFormat format, std::optional<std::string> data, const ArchiveMember& member,
               Level& level, Budget& budget, ArchiveListing& listing) {
  ArchiveListing inner;
  if (!data) {
    inner.format = format;
    inner.outcome = ListingOutcome::TooLarge;
  } else {
    budget.nestedBytes += data->size();
    MemoryBytes bytes(*data);
    inner = ListSource(Source{bytes, -1, *data}, level.depth + 1, budget);
    if (inner.format == ArchiveFormat::Zip && EndsWith(level.bytes, *data)) NoteZipMemberAtEnd(level, bytes);
  }
  // Compressed data that holds no archive is no archive, unless a ZIP
  // follows it.
  if (inner.format == ArchiveFormat::None && inner.alsoZip.empty()) return;
  inner.memberPath = member.path;
  listing.nested.push_back(std::move(inner));
}

// A member that is an archive by content (its first bytes, or all of it
// when it is that short) is read into memory and listed one level down;
// one below the last level is only noted.
void ListNested(struct archive* reader, const ArchiveMember& member, MemberData data, Level& level,
                Budget& budget, ArchiveListing& listing) {
  ArchiveFormat format = SniffedFormat(data.bytes);
  if (format == ArchiveFormat::None || BelowTheLastLevel(format, data.bytes, member, level, budget, listing)) return;
  std::uint64_t room = NestedRoom(budget);
  if (data.bytes.size() > kSniffedHead) {
    // Room for the stated size is made at once, so that a large member is
    // not copied over and over as it grows; a size past the room, or past
    // kLargestReserve, may be a lie and gets no room in advance.
    if (member.size && *member.size <= std::min(room, kLargestReserve)) {
      data.bytes.reserve(static_cast<std::size_t>(*member.size));
    }
    ReadData(reader, room >= data.bytes.size() ? room - data.bytes.size() + 1 : 0, data);
    if (DataStopsListing(data, reader, member, listing) || data.failure != ARCHIVE_OK) return;
  }
  std::optional<std::string> whole;
  if (data.bytes.size() <= room) whole = std::move(data.bytes);
  AddNested(format, std::move(whole), member, level, budget, listing);
}

// A member stored as it is, in a format the checker reads itself, is its
// data as it lies in the upload: it is sniffed and listed in the same way.
// One whose data the upload does not hold whole is left to the engine.
void ListStored(std::uint64_t at, const ArchiveMember& member, Level& level, Budget& budget, ArchiveListing& listing) {
  std::uint64_t size = member.size.value_or(0);
  std::optional<std::string> head = level.bytes.Read(at, std::min<std::uint64_t>(size, kSniffedHead + 1));
  if (!head || head->empty()) return;
  ArchiveFormat format = SniffedFormat(*head);
  if (format == ArchiveFormat::None || BelowTheLastLevel(format, *head, member, level, budget, listing)) return;
  std::optional<std::string> data;
  if (size <= NestedRoom(budget)) {
    data = size == head->size() ? std::move(head) : level.bytes.Read(at, size);
    if (!data) return;
  }
  AddNested(format, std::move(data), member, level, budget, listing);
}

// An error at any header, the first one included, leaves the listing
// doubtful: the archive is of a format libarchive knows, so the engine
// might well unpack what the listing could not see. Compressed data in
// which libarchive finds no archive is no archive.
void ListingFailed(struct archive* reader, ArchiveListing& listing) {
  // libarchive asks the format about encryption, so only once it has one.
  bool formatKnown = archive_format(reader) != 0;
  if (IsCompressedStream(listing.format) && listing.members.empty() && !formatKnown) {
    listing.format = ArchiveFormat::None;
    listing.outcome = ListingOutcome::NotListed;
    return;
  }
  if (formatKnown && archive_read_has_encrypted_entries(reader) > 0) listing.encrypted = true;
  MarkDoubtful(listing, ComplaintOf(reader));
}

void ReadMembers(struct archive* reader, Level& level, Budget& budget, ArchiveListing& listing) {
  struct archive_entry* entry = nullptr;
  int descriptionRank = 0;
  listing.outcome = ListingOutcome::Complete;
  while (!budget.Stopped()) {
    int result = archive_read_next_header(reader, &entry);
    if (result == ARCHIVE_EOF) return;
    if (result != ARCHIVE_OK && result != ARCHIVE_WARN) return ListingFailed(reader, listing);
    if (result == ARCHIVE_WARN) MarkDoubtful(listing, ComplaintOf(reader));
    listing.members.push_back(MemberOf(entry));
    ++budget.members;
    const ArchiveMember& member = listing.members.back();
    if (member.kind != MemberKind::File || member.encrypted) continue;
    // The first bytes of every file serve the sniff and, at the top, the
    // description: a description's name does not spare a nested archive.
    MemberData head;
    ReadData(reader, kSniffedHead + 1, head);
    if (DataStopsListing(head, reader, member, listing)) return;
    if (head.failure != ARCHIVE_OK) continue;
    if (level.depth == 0 && IsBetterDescription(entry, member, descriptionRank)) {
      listing.description = head.bytes.substr(0, kDescriptionLimit);
    }
    ListNested(reader, member, std::move(head), level, budget, listing);
  }
}

std::string_view WithoutTrailingSlash(std::string_view name) {
  if (!name.empty() && name.back() == '/') name.remove_suffix(1);
  return name;
}

std::vector<std::string_view> SortedNames(const std::vector<ArchiveMember>& members) {
  std::vector<std::string_view> names;
  names.reserve(members.size());
  for (const ArchiveMember& member : members) names.push_back(WithoutTrailingSlash(member.path));
  std::sort(names.begin(), names.end());
  return names;
}

// Whether both lists name the same members, in any order. Most ZIPs list
// them in one order in both places, which a single pass confirms; only
// otherwise are the names sorted.
bool SameNames(const std::vector<ArchiveMember>& listed, const std::vector<ArchiveMember>& central) {
  if (listed.size() != central.size()) return false;
  bool inOrder = std::equal(listed.begin(), listed.end(), central.begin(), [](const ArchiveMember& a, const ArchiveMember& b) {
    return WithoutTrailingSlash(a.path) == WithoutTrailingSlash(b.path);
  });
  return inOrder || SortedNames(listed) == SortedNames(central);
}

// A central directory entry as a member: a directory by its trailing "/".
ArchiveMember MemberOf(const ZipCentralEntry& entry) {
  ArchiveMember member{entry.name, MemberKind::File, entry.size, entry.encrypted};
  if (entry.symbolicLink) member.kind = MemberKind::SymbolicLink;
  else if (!entry.name.empty() && entry.name.back() == '/') member.kind = MemberKind::Directory;
  return member;
}

bool IsZip(struct archive* reader) {
  return (archive_format(reader) & ARCHIVE_FORMAT_BASE_MASK) == ARCHIVE_FORMAT_ZIP;
}

// The listing names a ZIP's members from their local headers; the central
// directory must name the same ones, and agree with every local header. A
// file that is another archive (or none) to libarchive and a ZIP at its end
// is two archives in one, so the ZIP's members are handed on to be judged
// too.
void CheckZipDirectory(const Level& level, bool listedAsZip, bool whole, ArchiveListing& listing) {
  std::optional<ZipCentralDirectory> central = ReadZipCentralDirectory(level.bytes);
  if (!central) {
    // Behind another archive, a ZIP whose end record and first entry are in
    // place but whose directory does not add up is still unpacked by unzip,
    // which reads what it can: the other archive's engine never sees it.
    if (listedAsZip) MarkDoubtful(listing, "the central directory cannot be read");
    else if (EndsInZipDirectory(level.bytes)) MarkDoubtful(listing, "a ZIP at its end whose central directory cannot be read");
    return;
  }
  std::vector<ArchiveMember> members;
  for (const ZipCentralEntry& entry : central->entries) members.push_back(MemberOf(entry));
  for (const ArchiveMember& member : members) listing.encrypted = listing.encrypted || member.encrypted;
  if (!central->fault.empty()) MarkDoubtful(listing, central->fault);
  if (!listedAsZip) {
    listing.alsoZip = std::move(members);
    // A ZIP member whose data ends the file (the last member of a CAB or
    // an ar that stores it as it is) is that ZIP, if it begins where the
    // member does: unpacked as a member and looked into as one, not an
    // archive behind the other.
    listing.alsoZipClosesFile = central->closesFile && level.zipMemberStart != central->startsAt;
    return;
  }
  if (whole && !SameNames(listing.members, members)) {
    MarkDoubtful(listing, "the central directory names other members than the local headers");
  }
  listing.bytesBehindEnd = BytesBehind(level.bytes, central->endsAt);
}

// A 7z or a CAB states where it ends; a stated end that cannot be leaves
// the listing doubtful, since the engine may not unpack what libarchive
// listed.
void CheckStatedEnd(const ArchiveBytes& bytes, ArchiveListing& listing) {
  std::optional<StatedEnd> end = StatedEndOf(listing.format, bytes);
  if (!end) return;
  if (!end->fault.empty()) return MarkDoubtful(listing, end->fault);
  listing.bytesBehindEnd = BytesBehind(bytes, end->at);
}

bool IsEncrypted(const AceEntry& entry) { return entry.encrypted; }
bool IsEncrypted(const ArjEntry& entry) { return entry.encrypted; }
bool IsEncrypted(const ArcEntry&) { return false; }  // ARC marks no password
bool IsEncrypted(const ZooEntry&) { return false; }  // nor does ZOO

// The members the checker's own reader of a format's headers found.
template <typename Entry>
void TakeEntries(const std::optional<std::vector<Entry>>& entries, const char* complaint, Level& level,
                 Budget& budget, ArchiveListing& listing) {
  if (!entries) return MarkDoubtful(listing, complaint);
  listing.outcome = ListingOutcome::Complete;
  for (const Entry& entry : *entries) {
    ArchiveMember member{entry.path, MemberKind::File, entry.size, IsEncrypted(entry)};
    if (entry.directory) {
      member.kind = MemberKind::Directory;
      member.size.reset();
    }
    listing.members.push_back(std::move(member));
    ++budget.members;
    if (entry.storedAt && !entry.directory && !budget.Stopped()) {
      ListStored(*entry.storedAt, listing.members.back(), level, budget, listing);
    }
  }
}

// A member continued from or into another volume is not all in this
// upload: what the engine makes of it cannot be told from here.
void ListAce(const ArchiveBytes& bytes, Level& level, Budget& budget, ArchiveListing& listing) {
  std::optional<std::vector<AceEntry>> entries = AceEntries(bytes);
  TakeEntries(entries, "an ACE header cannot be read", level, budget, listing);
  if (!entries) return;
  auto split = std::find_if(entries->begin(), entries->end(), [](const AceEntry& entry) { return entry.split; });
  if (split != entries->end()) MarkDoubtful(listing, split->path + " is continued in another volume");
}

int Open(struct archive* reader, const Source& source) {
  if (source.fd < 0) return archive_read_open_memory(reader, source.memory.data(), source.memory.size());
  if (lseek(source.fd, 0, SEEK_SET) != 0) return ARCHIVE_FATAL;
  return archive_read_open_fd(reader, source.fd, kReadBlock);
}

ArchiveListing ListSource(const Source& source, std::uint64_t level, Budget& budget) {
  ArchiveListing listing;
  listing.format = FormatOf(source.bytes);
  const ArchiveFormat sniffed = listing.format;
  Level here{level, source.bytes, std::nullopt};
  bool listedAsZip = false;
  bool whole = true;
  Reader reader(archive_read_new(), archive_read_free);
  if (!reader) {
    MarkDoubtful(listing, "no memory for the listing");
  } else if (listing.format == ArchiveFormat::Arj) {
    TakeEntries(ArjEntries(source.bytes), "an ARJ header cannot be read", here, budget, listing);
  } else if (listing.format == ArchiveFormat::Arc) {
    TakeEntries(ArcEntries(source.bytes), "an ARC header cannot be read", here, budget, listing);
  } else if (listing.format == ArchiveFormat::Zoo) {
    TakeEntries(ZooEntries(source.bytes), "a ZOO directory entry cannot be read", here, budget, listing);
  } else if (listing.format == ArchiveFormat::Ace) {
    ListAce(source.bytes, here, budget, listing);
  } else if (LibarchiveLists(listing.format)) {
    SupportArchiveFormats(reader.get());
    if (Open(reader.get(), source) != ARCHIVE_OK) {
      ListingFailed(reader.get(), listing);
    } else {
      ReadMembers(reader.get(), here, budget, listing);
      whole = !budget.Stopped();
      listedAsZip = IsZip(reader.get());
    }
  }
  // gzip data that holds no archive is no archive, but one that is damaged
  // is unseen data: unpackers write out what it gives, the scanner may not.
  if (listing.outcome == ListingOutcome::NotListed && sniffed == ArchiveFormat::Gzip &&
      !GzipDataIsWhole(source.bytes, NestedRoom(budget))) {
    listing.format = sniffed;
    MarkDoubtful(listing, "the compressed data is damaged");
  }
  CheckZipDirectory(here, listedAsZip, whole, listing);
  CheckStatedEnd(source.bytes, listing);
  return listing;
}

}  // namespace

ArchiveListing ListArchive(int fd, const ListingLimits& limits) {
  Utf8Names names;
  TimesInUtc times;
  Budget budget{limits};
  FileBytes bytes(fd);
  return ListSource(Source{bytes, fd, {}}, 0, budget);
}

ArchiveListing ListArchive(const std::string& hostPath, const ListingLimits& limits) {
  int fd = open(hostPath.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return {};
  ArchiveListing listing = ListArchive(fd, limits);
  close(fd);
  return listing;
}

}  // namespace host
