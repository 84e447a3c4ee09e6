// The listing child's answer: every field comes back as sent, nested
// listings included, and an answer that is not exactly of its form is
// refused whole, whatever its fault.
#include "platform/host/listing_wire.h"

#include <gtest/gtest.h>

#include "platform/host/description_file.h"

namespace {

using host::ArchiveFormat;
using host::ArchiveListing;
using host::ArchiveMember;
using host::DecodeListing;
using host::EncodeListing;
using host::ListingOutcome;
using host::MemberKind;

// More than the two levels RichListing nests, so the limit does not cause a refusal in tests that
// look for another fault.
constexpr std::uint64_t kNesting = 8;
const std::string kComplaint = "Inconsistent \x01 header";

// Values that a careless encoding would lose: a size of 0 beside an absent one, a NUL inside a
// path, an empty path, a size of 2^63, bytes above 0x7f, and listings two levels deep.
ArchiveListing RichListing() {
  ArchiveListing listing;
  listing.format = ArchiveFormat::Zip;
  listing.outcome = ListingOutcome::Doubtful;
  listing.complaint = kComplaint;
  listing.members = {{"DIR/", MemberKind::Directory, std::nullopt, false},
                     {std::string("A\0B.TXT", 7), MemberKind::File, 0, true},
                     {"BIG", MemberKind::File, std::uint64_t{1} << 63, false},
                     {"LINK", MemberKind::SymbolicLink, std::nullopt, false},
                     {"HARD", MemberKind::HardLink, 12, false},
                     {"", MemberKind::Special, std::nullopt, true}};
  listing.alsoZip = {{"Z\xff.COM", MemberKind::File, 68, false}};
  listing.alsoZipClosesFile = true;
  // 2^32 + 1: cut to 32 bits it would come back as 1.
  listing.bytesBehindEnd = 0x1'0000'0001;
  listing.description = "GREAT GAME\r\n\xb0\xb1 v1.0";
  listing.encrypted = true;
  ArchiveListing inner;
  inner.format = ArchiveFormat::SevenZip;
  inner.outcome = ListingOutcome::Complete;
  inner.memberPath = "INNER.7Z";
  inner.members = {{"GAME.COM", MemberKind::File, 5, false}};
  ArchiveListing deepest;
  deepest.format = ArchiveFormat::Gzip;
  deepest.outcome = ListingOutcome::TooDeep;
  deepest.memberPath = "X.TGZ";
  // The assignment copies, so deepest has to be complete here, and inner likewise before it goes
  // into listing.nested.
  inner.nested = {deepest};
  ArchiveListing large;
  large.format = ArchiveFormat::Xar;
  large.outcome = ListingOutcome::TooLarge;
  large.memberPath = "BIG.XAR";
  listing.nested = {inner, large};
  return listing;
}

// Recurses through the nested listings. A differing count ends the current call through ASSERT,
// which keeps the index loops within both vectors; calls further up carry on with their remaining
// listings.
void ExpectSame(const ArchiveListing& got, const ArchiveListing& sent) {
  EXPECT_EQ(got.format, sent.format);
  EXPECT_EQ(got.outcome, sent.outcome);
  EXPECT_EQ(got.complaint, sent.complaint);
  EXPECT_EQ(got.description, sent.description);
  EXPECT_EQ(got.encrypted, sent.encrypted);
  EXPECT_EQ(got.alsoZipClosesFile, sent.alsoZipClosesFile);
  EXPECT_EQ(got.bytesBehindEnd, sent.bytesBehindEnd);
  EXPECT_EQ(got.memberPath, sent.memberPath);
  // Pointers let one loop check members and alsoZip without copying either vector.
  for (auto [gotMembers, sentMembers] : {std::pair{&got.members, &sent.members}, {&got.alsoZip, &sent.alsoZip}}) {
    ASSERT_EQ(gotMembers->size(), sentMembers->size());
    for (std::size_t i = 0; i < sentMembers->size(); ++i) {
      EXPECT_EQ((*gotMembers)[i].path, (*sentMembers)[i].path) << i;
      EXPECT_EQ((*gotMembers)[i].kind, (*sentMembers)[i].kind) << i;
      EXPECT_EQ((*gotMembers)[i].size, (*sentMembers)[i].size) << i;
      EXPECT_EQ((*gotMembers)[i].encrypted, (*sentMembers)[i].encrypted) << i;
    }
  }
  ASSERT_EQ(got.nested.size(), sent.nested.size());
  for (std::size_t i = 0; i < sent.nested.size(); ++i) ExpectSame(got.nested[i], sent.nested[i]);
}

// The byte offsets of fields in the encoded RichListing.
constexpr std::size_t kFormatAt = 4;
constexpr std::size_t kOutcomeAt = 5;
constexpr std::size_t kComplaintSizeAt = 6;
// The complaint is a four-byte length and then its text, 21 bytes here, so the member count is at
// 6 + 4 + 21 = 31. Being computed from kComplaint, this follows a change of that text.
const std::size_t kMemberCountAt = kComplaintSizeAt + 4 + kComplaint.size();
const std::size_t kFirstPathSizeAt = kMemberCountAt + 4;
// Skips the four-byte path length and the four characters of DIR/: 35 + 4 + 4 = 43. The member's
// flags byte comes right after.
const std::size_t kFirstKindAt = kFirstPathSizeAt + 4 + 4;

// A chain of listings `levels` deep below the upload.
ArchiveListing Chain(int levels) {
  // Chain(0) is a single listing; Chain(3) is four, the innermost three levels down.
  ArchiveListing listing;
  listing.format = ArchiveFormat::Zip;
  if (levels > 0) listing.nested = {Chain(levels - 1)};
  return listing;
}

}  // namespace

TEST(ListingWire, EveryFieldComesBackAsSent) {
  for (const ArchiveListing& sent : {RichListing(), ArchiveListing{}}) {
    host::DecodedListing decoded = DecodeListing(EncodeListing(sent), kNesting);
    ASSERT_TRUE(decoded.listing) << decoded.refusal;
    ExpectSame(*decoded.listing, sent);
  }
}

// Cut anywhere, the answer is refused; so is one with a byte more.
TEST(ListingWire, ATruncatedOrLongerAnswerIsRefused) {
  std::string whole = EncodeListing(RichListing());
  for (std::size_t size = 0; size < whole.size(); ++size) {
    EXPECT_FALSE(DecodeListing(whole.substr(0, size), kNesting).listing) << "cut at " << size;
  }
  // The extra byte comes after an intact end mark, so the fault reported is the leftover byte and
  // not a missing mark.
  EXPECT_EQ(DecodeListing(whole + "x", kNesting).refusal, "bytes after its end");
}

TEST(ListingWire, AValueOutsideItsFieldIsRefused) {
  std::string whole = EncodeListing(RichListing());
  // The offsets are worked out by hand; finding the first path at 39 shows they still fit the
  // layout before bytes are overwritten.
  ASSERT_EQ(whole.substr(kFirstPathSizeAt + 4, 4), "DIR/");
  struct Case {
    std::size_t at;
    std::string bytes;
    std::string refusal;
  } cases[] = {
      {0, "MVL2", "no start mark"},
      {kFormatAt, "\x15", "a format out of range"},
      {kOutcomeAt, "\x05", "a outcome out of range"},
      {kFirstKindAt, "\x05", "a member kind out of range"},
      {kFirstKindAt + 1, "\x04", "a member flags out of range"},
      {kComplaintSizeAt, std::string("\xff\xff\xff\x7f", 4), "cut short in a complaint"},
      {kFirstPathSizeAt, std::string("\xff\xff\xff\xff", 4), "cut short in a member path"},
      {kMemberCountAt, std::string("\xff\xff\xff\xff", 4), "a member count larger than the answer"},
      {whole.size() - 4, "END!", "no end mark"},
  };
  for (const Case& c : cases) {
    std::string answer = whole;
    // Overwrites as many bytes as it puts in, so the later fields stay where they were and only
    // this one is wrong.
    answer.replace(c.at, c.bytes.size(), c.bytes);
    host::DecodedListing decoded = DecodeListing(answer, kNesting);
    EXPECT_FALSE(decoded.listing) << c.refusal;
    EXPECT_EQ(decoded.refusal, c.refusal);
  }
}

// The child reads at most kDescriptionLimit bytes of a description, and
// lists no deeper than the nesting limit: more is no answer of a listing
// child.
TEST(ListingWire, MoreThanTheChildCanSendIsRefused) {
  ArchiveListing listing;
  listing.description = std::string(host::kDescriptionLimit, 'd');
  EXPECT_TRUE(DecodeListing(EncodeListing(listing), kNesting).listing);
  // One byte past the limit: exactly kDescriptionLimit bytes are accepted, one more is not.
  listing.description += 'd';
  EXPECT_EQ(DecodeListing(EncodeListing(listing), kNesting).refusal, "a description longer than its limit");
  EXPECT_TRUE(DecodeListing(EncodeListing(Chain(3)), 3).listing);
  EXPECT_EQ(DecodeListing(EncodeListing(Chain(4)), 3).refusal, "listings nested deeper than the listing goes");
  // The caller's limit of 1000 would allow 300 levels, so this refusal comes from a bound the
  // decoder has of its own.
  EXPECT_EQ(DecodeListing(EncodeListing(Chain(300)), 1000).refusal, "listings nested deeper than the listing goes");
}
