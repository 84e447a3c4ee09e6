#include "platform/host/listing_wire.h"

#include <algorithm>
#include <cstdint>

#include "platform/host/description_file.h"

namespace host {
namespace {

// "MVL" and the form's version; the end mark shows the answer is whole.
constexpr std::string_view kStart = "MVL1";
constexpr std::string_view kEnd = "END.";

constexpr std::uint8_t kLastFormat = static_cast<std::uint8_t>(ArchiveFormat::Lzma);
constexpr std::uint8_t kLastOutcome = static_cast<std::uint8_t>(ListingOutcome::TooLarge);
constexpr std::uint8_t kLastKind = static_cast<std::uint8_t>(MemberKind::Special);
// A member's flags: its size is stated (8 bytes follow), it is encrypted.
constexpr std::uint8_t kHasSize = 1;
constexpr std::uint8_t kEncrypted = 2;
// The smallest member: an empty path's length, its kind and its flags.
constexpr std::size_t kSmallestMember = 4 + 1 + 1;
// The smallest listing: format, outcome, four empty texts or lists, the
// encryption flag, and an empty list of nested listings.
constexpr std::size_t kSmallestListing = 1 + 1 + 4 * 4 + 4 + 1 + 4;
// However deep the setting lets listings go, the checker's own reading of
// the answer goes no deeper than this.
constexpr std::uint64_t kDeepestAnswer = 256;

class Writer {
 public:
  void Bytes(std::string_view bytes) { out_.append(bytes); }
  void Byte(std::uint8_t value) { out_.push_back(static_cast<char>(value)); }
  void Number(std::uint64_t value, int size) {
    for (int i = 0; i < size; ++i) Byte(static_cast<std::uint8_t>(value >> (8 * i)));
  }
  void Text(std::string_view text) {
    Number(text.size(), 4);
    Bytes(text);
  }
  std::string Take() { return std::move(out_); }

 private:
  std::string out_;
};

// Every read checks that the bytes are there; the first fault is kept and
// every later read gives zero, so a decoder reads on and looks at the fault
// once at its end.
class Reader {
 public:
  explicit Reader(std::string_view in) : in_(in) {}
  bool Expect(std::string_view bytes, const char* what) {
    if (!Have(bytes.size(), what)) return false;
    if (in_.substr(at_, bytes.size()) != bytes) return Refuse(std::string("no ") + what);
    at_ += bytes.size();
    return true;
  }
  std::uint64_t Number(int size, const char* what) {
    if (!Have(static_cast<std::size_t>(size), what)) return 0;
    std::uint64_t value = 0;
    for (int i = size - 1; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(in_[at_ + static_cast<std::size_t>(i)]);
    at_ += static_cast<std::size_t>(size);
    return value;
  }
  std::uint8_t Choice(std::uint8_t last, const char* what) {
    std::uint64_t value = Number(1, what);
    if (value > last) Refuse(std::string("a ") + what + " out of range");
    return static_cast<std::uint8_t>(value);
  }
  std::string Text(const char* what) {
    std::uint64_t size = Number(4, what);
    if (!Have(size, what)) return "";
    std::string text(in_.substr(at_, static_cast<std::size_t>(size)));
    at_ += static_cast<std::size_t>(size);
    return text;
  }
  // A count of items of at least `smallest` bytes each, which must fit in
  // what is left, so a false count never makes the checker reserve memory.
  std::size_t Count(std::size_t smallest, const char* what) {
    std::uint64_t count = Number(4, what);
    if (fault_.empty() && count > Left() / smallest) Refuse(std::string("a ") + what + " larger than the answer");
    return fault_.empty() ? static_cast<std::size_t>(count) : 0;
  }
  bool AtEnd() {
    if (fault_.empty() && at_ != in_.size()) Refuse("bytes after its end");
    return fault_.empty();
  }
  bool Refuse(std::string why) {
    if (fault_.empty()) fault_ = std::move(why);
    return false;
  }
  const std::string& Fault() const { return fault_; }

 private:
  std::size_t Left() const { return in_.size() - at_; }
  bool Have(std::uint64_t size, const char* what) {
    if (!fault_.empty()) return false;
    if (size > Left()) return Refuse(std::string("cut short in a ") + what);
    return true;
  }

  std::string_view in_;
  std::size_t at_ = 0;
  std::string fault_;
};

void WriteMembers(Writer& out, const std::vector<ArchiveMember>& members) {
  out.Number(members.size(), 4);
  for (const ArchiveMember& member : members) {
    out.Text(member.path);
    out.Byte(static_cast<std::uint8_t>(member.kind));
    out.Byte(static_cast<std::uint8_t>((member.size ? kHasSize : 0) | (member.encrypted ? kEncrypted : 0)));
    if (member.size) out.Number(*member.size, 8);
  }
}

std::vector<ArchiveMember> ReadMembers(Reader& in) {
  std::vector<ArchiveMember> members(in.Count(kSmallestMember, "member count"));
  for (ArchiveMember& member : members) {
    member.path = in.Text("member path");
    member.kind = static_cast<MemberKind>(in.Choice(kLastKind, "member kind"));
    std::uint8_t flags = in.Choice(kHasSize | kEncrypted, "member flags");
    if (flags & kHasSize) member.size = in.Number(8, "member size");
    member.encrypted = (flags & kEncrypted) != 0;
  }
  return members;
}

void WriteListing(Writer& out, const ArchiveListing& listing) {
  out.Byte(static_cast<std::uint8_t>(listing.format));
  out.Byte(static_cast<std::uint8_t>(listing.outcome));
  out.Text(listing.complaint);
  WriteMembers(out, listing.members);
  WriteMembers(out, listing.alsoZip);
  out.Byte(listing.alsoZipClosesFile ? 1 : 0);
  out.Number(listing.bytesBehindEnd, 8);
  out.Text(listing.description);
  out.Byte(listing.encrypted ? 1 : 0);
  out.Text(listing.memberPath);
  out.Number(listing.nested.size(), 4);
  for (const ArchiveListing& nested : listing.nested) WriteListing(out, nested);
}

ArchiveListing ReadListing(Reader& in, std::uint64_t depth, std::uint64_t deepest) {
  ArchiveListing listing;
  listing.format = static_cast<ArchiveFormat>(in.Choice(kLastFormat, "format"));
  listing.outcome = static_cast<ListingOutcome>(in.Choice(kLastOutcome, "outcome"));
  listing.complaint = in.Text("complaint");
  listing.members = ReadMembers(in);
  listing.alsoZip = ReadMembers(in);
  listing.alsoZipClosesFile = in.Choice(1, "ZIP end flag") == 1;
  listing.bytesBehindEnd = in.Number(8, "bytes behind the end");
  listing.description = in.Text("description");
  if (listing.description.size() > kDescriptionLimit) in.Refuse("a description longer than its limit");
  listing.encrypted = in.Choice(1, "encryption flag") == 1;
  listing.memberPath = in.Text("member path");
  std::size_t nested = in.Count(kSmallestListing, "nested listing count");
  if (nested > 0 && depth >= deepest) in.Refuse("listings nested deeper than the listing goes");
  for (std::size_t i = 0; i < nested && in.Fault().empty(); ++i) {
    listing.nested.push_back(ReadListing(in, depth + 1, deepest));
  }
  return listing;
}

}  // namespace

std::string EncodeListing(const ArchiveListing& listing) {
  Writer out;
  out.Bytes(kStart);
  WriteListing(out, listing);
  out.Bytes(kEnd);
  return out.Take();
}

DecodedListing DecodeListing(std::string_view answer, std::uint64_t nesting) {
  Reader in(answer);
  in.Expect(kStart, "start mark");
  ArchiveListing listing = ReadListing(in, 0, std::min(nesting, kDeepestAnswer));
  in.Expect(kEnd, "end mark");
  if (!in.AtEnd()) return DecodedListing{std::nullopt, in.Fault()};
  return DecodedListing{std::move(listing), ""};
}

}  // namespace host
