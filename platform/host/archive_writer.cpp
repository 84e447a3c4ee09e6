/*
 * Makes an archive with one member by driving libarchive through its fixed order: format, filter,
 * open, header, data, close. WriteOneMemberArchive stops at the first step that fails and returns
 * libarchive's own text for it. Writer and entry are held by owning pointers, so each return frees
 * both.
 */
#include "platform/host/archive_writer.h"

#include <archive.h>
#include <archive_entry.h>

#include <memory>

#include "platform/host/archive_library.h"

namespace host {
namespace {

constexpr time_t kSampleTime = 1767268800;  // 1 January 2026, 12:00 UTC

struct WriterDeleter {
  void operator()(struct archive* writer) const { archive_write_free(writer); }
};
struct EntryDeleter {
  void operator()(struct archive_entry* entry) const { archive_entry_free(entry); }
};

// Copies the text, because libarchive keeps it inside the writer, which is freed when the caller
// returns.
std::string ErrorOf(struct archive* writer) {
  const char* text = archive_error_string(writer);
  return text != nullptr ? text : "libarchive gave no reason";
}

// The size is set before the header is written, since formats such as ustar record it there, ahead
// of the data.
std::unique_ptr<struct archive_entry, EntryDeleter> RegularMember(const std::string& name, std::size_t size) {
  std::unique_ptr<struct archive_entry, EntryDeleter> entry(archive_entry_new());
  archive_entry_set_pathname(entry.get(), name.c_str());
  archive_entry_set_filetype(entry.get(), AE_IFREG);
  archive_entry_set_perm(entry.get(), 0644);
  archive_entry_set_size(entry.get(), static_cast<la_int64_t>(size));
  archive_entry_set_mtime(entry.get(), kSampleTime, 0);
  return entry;
}

}  // namespace

std::string WriteOneMemberArchive(const std::string& hostPath, ArchiveLayout layout, std::string_view memberName,
                                  std::string_view bytes) {
  if (std::string complaint = LoadArchiveLibrary(); !complaint.empty()) return complaint;
  std::unique_ptr<struct archive, WriterDeleter> writer(archive_write_new());
  if (!writer) return "libarchive cannot make a writer";
  struct archive* w = writer.get();
  if (archive_write_set_format_by_name(w, std::string(layout.format).c_str()) != ARCHIVE_OK ||
      (!layout.filter.empty() && archive_write_add_filter_by_name(w, std::string(layout.filter).c_str()) != ARCHIVE_OK) ||
      archive_write_open_filename(w, hostPath.c_str()) != ARCHIVE_OK) {
    return ErrorOf(w);
  }
  auto entry = RegularMember(std::string(memberName), bytes.size());
  // A short write counts as a failure too. The close is called here, not left to the deleter,
  // because it writes the archive's end and the deleter drops its result.
  if (archive_write_header(w, entry.get()) != ARCHIVE_OK ||
      archive_write_data(w, bytes.data(), bytes.size()) != static_cast<la_ssize_t>(bytes.size()) ||
      archive_write_close(w) != ARCHIVE_OK) {
    return ErrorOf(w);
  }
  return "";
}

}  // namespace host
