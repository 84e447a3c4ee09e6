/*
 * Ties a fixed set of libarchive functions, for reading archives, handling entries and writing
 * archives, to the lazy library machinery of lazy_library.h. One macro list holds a row per
 * function, and one macro invocation takes that whole list together with the library's name
 * constant. The same invocation names the libarchive object that the loading function at the end
 * passes on, so list, object and loader belong together. The libarchive headers come first because
 * the rows use their types, such as la_ssize_t, la_int64_t and __LA_MODE_T. A change to the set of
 * functions is made in the list alone; the loader names none of them.
 */
#include "platform/host/archive_library.h"

#include <archive.h>
#include <archive_entry.h>

#include "platform/host/lazy_library.h"

// Every libarchive function the checker calls: return type, name, parameter
// list, arguments.
#define MERVO_ARCHIVE_CALLS(X)                                                                            \
  X(struct archive*, archive_read_new, (void), ())                                                        \
  X(int, archive_read_free, (struct archive * a), (a))                                                    \
  X(int, archive_read_support_filter_all, (struct archive * a), (a))                                      \
  X(int, archive_read_support_filter_bzip2, (struct archive * a), (a))                                 \
  X(int, archive_read_support_filter_compress, (struct archive * a), (a))                              \
  X(int, archive_read_support_filter_gzip, (struct archive * a), (a))                                  \
  X(int, archive_read_support_filter_lz4, (struct archive * a), (a))                                   \
  X(int, archive_read_support_filter_lzip, (struct archive * a), (a))                                  \
  X(int, archive_read_support_filter_lzma, (struct archive * a), (a))                                  \
  X(int, archive_read_support_filter_rpm, (struct archive * a), (a))                                   \
  X(int, archive_read_support_filter_uu, (struct archive * a), (a))                                    \
  X(int, archive_read_support_filter_xz, (struct archive * a), (a))                                    \
  X(int, archive_read_support_filter_zstd, (struct archive * a), (a))                                  \
  X(int, archive_read_support_format_7zip, (struct archive * a), (a))                                     \
  X(int, archive_read_support_format_ar, (struct archive * a), (a))                                       \
  X(int, archive_read_support_format_cab, (struct archive * a), (a))                                      \
  X(int, archive_read_support_format_cpio, (struct archive * a), (a))                                     \
  X(int, archive_read_support_format_iso9660, (struct archive * a), (a))                                  \
  X(int, archive_read_support_format_lha, (struct archive * a), (a))                                      \
  X(int, archive_read_support_format_rar, (struct archive * a), (a))                                      \
  X(int, archive_read_support_format_rar5, (struct archive * a), (a))                                     \
  X(int, archive_read_support_format_tar, (struct archive * a), (a))                                      \
  X(int, archive_read_support_format_xar, (struct archive * a), (a))                                      \
  X(int, archive_read_support_format_zip, (struct archive * a), (a))                                      \
  X(int, archive_read_support_format_raw, (struct archive * a), (a))                                      \
  X(int, archive_read_support_format_empty, (struct archive * a), (a))                                    \
  X(int, archive_read_support_format_all, (struct archive * a), (a))                                      \
  X(int, archive_read_support_format_by_code, (struct archive * a, int code), (a, code))                  \
  X(int, archive_read_set_options, (struct archive * a, const char* options), (a, options))               \
  X(int, archive_read_open_fd, (struct archive * a, int fd, size_t block), (a, fd, block))                \
  X(int, archive_read_open_filename, (struct archive * a, const char* name, size_t block), (a, name, block)) \
  X(int, archive_read_open_memory, (struct archive * a, const void* bytes, size_t size), (a, bytes, size)) \
  X(int, archive_read_next_header, (struct archive * a, struct archive_entry * *entry), (a, entry))         \
  X(la_ssize_t, archive_read_data, (struct archive * a, void* bytes, size_t size), (a, bytes, size))       \
  X(int, archive_read_data_skip, (struct archive * a), (a))                                               \
  X(int, archive_read_has_encrypted_entries, (struct archive * a), (a))                                   \
  X(int, archive_read_format_capabilities, (struct archive * a), (a))                                     \
  X(const char*, archive_error_string, (struct archive * a), (a))                                         \
  X(int, archive_errno, (struct archive * a), (a))                                                        \
  X(int, archive_format, (struct archive * a), (a))                                                       \
  X(const char*, archive_format_name, (struct archive * a), (a))                                          \
  X(int, archive_filter_count, (struct archive * a), (a))                                                 \
  X(int, archive_filter_code, (struct archive * a, int n), (a, n))                                        \
  X(struct archive_entry*, archive_entry_new, (void), ())                                                 \
  X(void, archive_entry_free, (struct archive_entry * e), (e))                                            \
  X(const char*, archive_entry_pathname, (struct archive_entry * e), (e))                                 \
  X(const char*, archive_entry_pathname_utf8, (struct archive_entry * e), (e))                            \
  X(const char*, archive_entry_hardlink, (struct archive_entry * e), (e))                                 \
  X(const char*, archive_entry_symlink, (struct archive_entry * e), (e))                                  \
  X(__LA_MODE_T, archive_entry_filetype, (struct archive_entry * e), (e))                                 \
  X(__LA_MODE_T, archive_entry_mode, (struct archive_entry * e), (e))                                     \
  X(int, archive_entry_size_is_set, (struct archive_entry * e), (e))                                      \
  X(la_int64_t, archive_entry_size, (struct archive_entry * e), (e))                                      \
  X(int, archive_entry_is_encrypted, (struct archive_entry * e), (e))                                     \
  X(int, archive_entry_is_data_encrypted, (struct archive_entry * e), (e))                                \
  X(int, archive_entry_is_metadata_encrypted, (struct archive_entry * e), (e))                            \
  X(void, archive_entry_set_pathname, (struct archive_entry * e, const char* name), (e, name))            \
  X(void, archive_entry_set_size, (struct archive_entry * e, la_int64_t size), (e, size))                 \
  X(void, archive_entry_set_perm, (struct archive_entry * e, __LA_MODE_T perm), (e, perm))                \
  X(void, archive_entry_set_mode, (struct archive_entry * e, __LA_MODE_T mode), (e, mode))                \
  X(void, archive_entry_set_filetype, (struct archive_entry * e, unsigned int type), (e, type))           \
  X(void, archive_entry_set_symlink, (struct archive_entry * e, const char* target), (e, target))         \
  X(void, archive_entry_set_hardlink, (struct archive_entry * e, const char* target), (e, target))        \
  X(void, archive_entry_set_rdev, (struct archive_entry * e, dev_t device), (e, device))                  \
  X(void, archive_entry_set_mtime, (struct archive_entry * e, time_t seconds, long nanos), (e, seconds, nanos)) \
  X(struct archive*, archive_write_new, (void), ())                                                       \
  X(int, archive_write_free, (struct archive * a), (a))                                                   \
  X(int, archive_write_set_format_zip, (struct archive * a), (a))                                         \
  X(int, archive_write_set_format_7zip, (struct archive * a), (a))                                        \
  X(int, archive_write_set_format_pax_restricted, (struct archive * a), (a))                              \
  X(int, archive_write_set_format_gnutar, (struct archive * a), (a))                                      \
  X(int, archive_write_set_format_ustar, (struct archive * a), (a))                                       \
  X(int, archive_write_set_format_cpio, (struct archive * a), (a))                                        \
  X(int, archive_write_set_format_cpio_newc, (struct archive * a), (a))                                   \
  X(int, archive_write_set_format_iso9660, (struct archive * a), (a))                                     \
  X(int, archive_write_set_format_ar_svr4, (struct archive * a), (a))                                     \
  X(int, archive_write_set_format_by_name, (struct archive * a, const char* name), (a, name))             \
  X(int, archive_write_add_filter_gzip, (struct archive * a), (a))                                        \
  X(int, archive_write_add_filter_bzip2, (struct archive * a), (a))                                       \
  X(int, archive_write_add_filter_xz, (struct archive * a), (a))                                          \
  X(int, archive_write_add_filter_by_name, (struct archive * a, const char* name), (a, name))             \
  X(int, archive_write_set_options, (struct archive * a, const char* options), (a, options))              \
  X(int, archive_write_open_filename, (struct archive * a, const char* name), (a, name))                  \
  X(int, archive_write_open_memory, (struct archive * a, void* bytes, size_t size, size_t* used),          \
    (a, bytes, size, used))                                                                               \
  X(int, archive_write_header, (struct archive * a, struct archive_entry * e), (a, e))                    \
  X(la_ssize_t, archive_write_data, (struct archive * a, const void* bytes, size_t size), (a, bytes, size)) \
  X(int, archive_write_close, (struct archive * a), (a))

// The list goes in by its bare name: a function-like macro with no parenthesis after it is not
// expanded, so the receiving macro gets the list itself and can apply it to an X of its own.
// Parentheses around a row's last two columns keep their commas from splitting them into more
// arguments. For archive_filter_code, the name followed by the third column reads
// archive_filter_code(struct archive * a, int n), and followed by the fourth
// archive_filter_code(a, n), so both columns must agree in names and order. This stands outside
// namespace host because libarchive's headers declare these C functions at global scope.
MERVO_LAZY_LIBRARY(libarchive, kArchiveLibraryName, MERVO_ARCHIVE_CALLS)

namespace host {

// The argument is the identifier given as the first argument of the macro invocation above, found
// from inside host by ordinary lookup in the enclosing global scope; renaming one means renaming
// the other. The string from LoadLazyLibrary goes back to the caller unchanged, with nothing
// checked, logged or remembered here, so acting on it is the caller's part.
std::string LoadArchiveLibrary() { return LoadLazyLibrary(libarchive); }

}  // namespace host
