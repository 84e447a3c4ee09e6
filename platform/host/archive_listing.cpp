#include "platform/host/archive_listing.h"

#include <archive.h>
#include <archive_entry.h>
#include <locale.h>
#include <time.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>

#include "platform/host/description_file.h"
#include "platform/host/zip_central_names.h"

namespace host {
namespace {

constexpr std::size_t kReadBlock = 64 * 1024;

// The archive formats worth listing. Text-like formats that accept almost
// any file (mtree, raw) are left out, so a plain file is never taken for an
// archive with a warning.
void SupportArchiveFormats(struct archive* reader) {
  archive_read_support_filter_all(reader);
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

// Member times are not looked at, so the time zone is UTC while listing:
// without TZ set, every member's time conversion would look at
// /etc/localtime again, which costs more than the rest of the listing.
class TimesInUtc {
 public:
  TimesInUtc() {
    if (const char* tz = std::getenv("TZ")) previous_ = tz;
    setenv("TZ", "UTC", 1);
    tzset();
  }
  ~TimesInUtc() {
    if (previous_) setenv("TZ", previous_->c_str(), 1);
    else unsetenv("TZ");
    tzset();
  }
  TimesInUtc(const TimesInUtc&) = delete;
  TimesInUtc& operator=(const TimesInUtc&) = delete;

 private:
  std::optional<std::string> previous_;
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

// At most kDescriptionLimit bytes; a read that fails leaves no description.
std::string DescriptionData(struct archive* reader) {
  std::string text(kDescriptionLimit, '\0');
  std::size_t got = 0;
  while (got < text.size()) {
    la_ssize_t count = archive_read_data(reader, text.data() + got, text.size() - got);
    if (count < 0) return "";
    if (count == 0) break;
    got += static_cast<std::size_t>(count);
  }
  text.resize(got);
  return text;
}

// Returns false when the listing stopped at `stopAfter`.
bool ReadMembers(struct archive* reader, std::size_t stopAfter, ArchiveListing& listing) {
  struct archive_entry* entry = nullptr;
  int descriptionRank = 0;
  for (;;) {
    if (stopAfter > 0 && listing.members.size() >= stopAfter) return false;
    int result = archive_read_next_header(reader, &entry);
    if (result == ARCHIVE_EOF) return true;
    if (result != ARCHIVE_OK && result != ARCHIVE_WARN) {
      if (listing.members.empty()) listing.outcome = ListingOutcome::NotListed;
      else listing.outcome = ListingOutcome::Doubtful;
      listing.complaint = ComplaintOf(reader);
      return true;
    }
    if (result == ARCHIVE_WARN && listing.outcome == ListingOutcome::Complete) {
      listing.outcome = ListingOutcome::Doubtful;
      listing.complaint = ComplaintOf(reader);
    }
    listing.members.push_back(MemberOf(entry));
    if (IsBetterDescription(entry, listing.members.back(), descriptionRank)) {
      listing.description = DescriptionData(reader);
    }
  }
}

std::string WithoutTrailingSlash(std::string name) {
  if (!name.empty() && name.back() == '/') name.pop_back();
  return name;
}

std::vector<std::string> SortedNames(const std::vector<ArchiveMember>& members) {
  std::vector<std::string> names;
  for (const ArchiveMember& member : members) names.push_back(WithoutTrailingSlash(member.path));
  std::sort(names.begin(), names.end());
  return names;
}

// A central directory entry as a member: a directory by its trailing "/".
ArchiveMember MemberOf(const ZipCentralEntry& entry) {
  ArchiveMember member{entry.name, MemberKind::File, entry.size};
  if (entry.symbolicLink) member.kind = MemberKind::SymbolicLink;
  else if (!entry.name.empty() && entry.name.back() == '/') member.kind = MemberKind::Directory;
  return member;
}

std::optional<std::vector<ArchiveMember>> ZipCentralMembers(const std::string& hostPath) {
  std::optional<std::vector<ZipCentralEntry>> entries = ZipCentralEntries(hostPath);
  if (!entries) return std::nullopt;
  std::vector<ArchiveMember> members;
  for (const ZipCentralEntry& entry : *entries) members.push_back(MemberOf(entry));
  return members;
}

bool IsZip(struct archive* reader) {
  return (archive_format(reader) & ARCHIVE_FORMAT_BASE_MASK) == ARCHIVE_FORMAT_ZIP;
}

ArchiveListing ListMembers(const std::string& hostPath, std::size_t stopAfter, bool& zip, bool& whole) {
  Utf8Names names;
  TimesInUtc times;
  std::unique_ptr<struct archive, int (*)(struct archive*)> reader(archive_read_new(), archive_read_free);
  ArchiveListing listing;
  if (!reader) return listing;
  SupportArchiveFormats(reader.get());
  if (archive_read_open_filename(reader.get(), hostPath.c_str(), kReadBlock) != ARCHIVE_OK) return listing;
  listing.outcome = ListingOutcome::Complete;
  whole = ReadMembers(reader.get(), stopAfter, listing);
  if (listing.outcome == ListingOutcome::NotListed) listing.members.clear();
  zip = IsZip(reader.get());
  return listing;
}

}  // namespace

// The listing names a ZIP's members from their local headers; the central
// directory must name the same ones. A file that is another archive (or
// none) to libarchive and a ZIP at its end is two archives in one, so the
// ZIP's members are handed on to be judged too.
ArchiveListing ListArchive(const std::string& hostPath, std::size_t stopAfter) {
  bool zip = false;
  bool whole = false;
  ArchiveListing listing = ListMembers(hostPath, stopAfter, zip, whole);
  if (zip && !(whole && listing.outcome == ListingOutcome::Complete)) return listing;
  std::optional<std::vector<ArchiveMember>> central = ZipCentralMembers(hostPath);
  if (!central) return listing;
  if (!zip) {
    listing.alsoZip = std::move(*central);
  } else if (SortedNames(listing.members) != SortedNames(*central)) {
    listing.outcome = ListingOutcome::Doubtful;
    listing.complaint = "the central directory names other members than the local headers";
  }
  return listing;
}

}  // namespace host
