#include "platform/host/listing_child.h"

#include <iconv.h>
#include <locale.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

#include "platform/host/archive_bytes.h"
#include "platform/host/archive_format.h"
#include "platform/host/archive_library.h"
#include "platform/host/listing_wire.h"
#include "platform/host/parse_child.h"
#include "platform/host/program_timeout.h"
#include "platform/host/times_in_utc.h"
#include "platform/host/zlib_library.h"

namespace host {
namespace {

// The character sets libarchive converts member names from besides UTF-8,
// which it converts itself: CP932 for LHA, UTF-16 for LHA and others, the
// DOS and Windows code pages.
constexpr const char* kNameCharsets[] = {"CP437", "CP850", "CP932", "CP1252", "ISO-8859-1", "UTF-16LE", "UTF-16BE"};
constexpr std::size_t kCharsets = std::size(kNameCharsets);

// Kept for the run, so the data they were loaded from stays in memory.
locale_t utf8Locale = nullptr;
iconv_t conversions[kCharsets] = {};

// What the listing reads from files besides the archive, loaded in the
// checker once for the run, so the child finds it in memory: the UTF-8
// locale the names are converted in, and the conversion modules.
void LoadListingData() {
  if (utf8Locale != nullptr) return;
  utf8Locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr);
  for (std::size_t i = 0; i < kCharsets; ++i) conversions[i] = iconv_open("UTF-8", kNameCharsets[i]);
}

// In the child only: the environment shrinks to the time zone. libarchive
// converts the date of every member, and each conversion looks the zone up
// through the whole environment; the child reads nothing else from it and
// starts no program.
void KeepOnlyTheZone() {
  static std::string zone;
  static char* only[] = {nullptr, nullptr};
  const char* tz = std::getenv("TZ");
  if (tz == nullptr) return;
  zone = std::string("TZ=") + tz;
  only[0] = zone.data();
  environ = only;
}

#ifdef MERVO_LIST_FAULTS
// Test builds only (MERVO_LIST_FAULTS): MERVO_LIST_FAULT=crash:NAME or
// allocate:NAME makes the child for the upload NAME crash or take memory
// without end in place of listing it, so the tests can show that the
// checker survives both.
constexpr std::size_t kFaultBlock = std::size_t{64} << 20;
char* volatile faultSink = nullptr;
volatile std::uintptr_t unmappedAddress = 16;

std::string FaultFor(const std::string& hostPath) {
  const char* setting = std::getenv("MERVO_LIST_FAULT");
  std::string_view text = setting != nullptr ? setting : "";
  std::size_t colon = text.find(':');
  if (colon == std::string_view::npos || !hostPath.ends_with("/" + std::string(text.substr(colon + 1)))) return "";
  return std::string(text.substr(0, colon));
}

std::string InjectedFault(const std::string& fault) {
  if (fault == "crash") *reinterpret_cast<volatile int*>(unmappedAddress) = 1;
  while (fault == "allocate") {
    faultSink = new char[kFaultBlock];
    std::fill_n(faultSink, kFaultBlock, 1);
  }
  return "";
}
#else
std::string FaultFor(const std::string&) { return ""; }
std::string InjectedFault(const std::string&) { return ""; }
#endif

}  // namespace

namespace {

ArchiveFormat SniffedFormat(const std::string& hostPath, const OpenedFile& opened) {
  return opened.fd >= 0 ? FormatOf(FileBytes(opened)) : FormatOf(FileBytes(hostPath));
}

}  // namespace

ChildListing ListArchiveInChild(const std::string& hostPath, const ListingLimits& limits, const OpenedFile& opened) {
  ArchiveFormat format = SniffedFormat(hostPath, opened);
  if (format == ArchiveFormat::None) return ChildListing{ArchiveListing{}, "", format};
  for (std::string complaint : {LoadArchiveLibrary(), LoadZlibLibrary()}) {
    if (!complaint.empty()) return ChildListing{std::nullopt, "the archive cannot be listed: " + complaint, format};
  }
  LoadListingData();
  unsigned seconds = ListTimeout();
  ChildAnswer answer;
  {
    TimesInUtc utc;  // for the child: the zone's file is read here
    answer = ParseInChild(hostPath, seconds, kLargestListingAnswer,
                          [&limits, fault = FaultFor(hostPath)](int fd) {
                            if (!fault.empty()) return InjectedFault(fault);
                            KeepOnlyTheZone();
                            return EncodeListing(ListArchive(fd, limits));
                          });
  }
  if (!answer.answered) return ChildListing{std::nullopt, "the listing " + answer.failure, format};
  DecodedListing decoded = DecodeListing(answer.bytes, limits.nesting);
  if (!decoded.listing) {
    return ChildListing{std::nullopt, "the listing's answer was refused: " + decoded.refusal, format};
  }
  return ChildListing{std::move(decoded.listing), "", format};
}

}  // namespace host
