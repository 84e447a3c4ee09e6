#include "checker/self_test_formats.h"

#include <span>

namespace {

struct WritableFormat {
  host::ArchiveLayout layout;
  std::span<const std::string_view> extensions;
};

constexpr std::string_view kZip[] = {"ZIP"};
constexpr std::string_view kSevenZip[] = {"7Z"};
constexpr std::string_view kTar[] = {"TAR"};
constexpr std::string_view kGzip[] = {"TGZ", "GZ"};
constexpr std::string_view kBzip2[] = {"TBZ", "TB2", "BZ2"};
constexpr std::string_view kXz[] = {"TXZ", "XZ"};
constexpr std::string_view kIso[] = {"ISO"};
constexpr std::string_view kCpio[] = {"CPI"};
constexpr std::string_view kAr[] = {"A", "AR", "LIB"};

constexpr WritableFormat kWritable[] = {
    {{"zip", ""}, kZip},     {{"7zip", ""}, kSevenZip}, {{"ustar", ""}, kTar},
    {{"ustar", "gzip"}, kGzip},  {{"ustar", "bzip2"}, kBzip2},  {{"ustar", "xz"}, kXz},
    {{"iso9660", ""}, kIso}, {{"cpio", ""}, kCpio},     {{"arbsd", ""}, kAr},
};

}  // namespace

std::optional<host::ArchiveLayout> SampleLayoutOf(std::string_view extension) {
  for (const WritableFormat& writable : kWritable) {
    for (std::string_view usual : writable.extensions) {
      if (usual == extension) return writable.layout;
    }
  }
  return std::nullopt;
}
