// The default record, byte for byte.
#include "config/config_defaults.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The default record written out independently of the struct: offset, then
// the text stored there as a length byte and its characters.
struct DefaultText {
  // Where the length byte goes; the characters begin one byte later.
  std::size_t offset;
  const char* text;
};

// Extensions are 4 bytes apart, a length and three characters, so BAT at 2051 puts SYS at 2055.
// Commands are 256 apart: 2172, then 2428. Entries not listed are expected to be zero.
const DefaultText kDefaultTexts[] = {
    {2, "C:\\BBS\\TEMP"},
    {258, "C:\\BBS\\TEMP\\TEST"},
    {514, "C:\\BBS\\HOLD"},
    {770, "Z:\\BBS\\MERVO"},
    {1026, "C:\\BBS\\MERVO\\FILE.LOG"},
    {1282, "1000"},
    {1538, "Riverbend Junction"},
    {1794, "C:\\UTIL\\SCAN.EXE /NOMEM"},
    {2051, "BAT"},
    {2055, "SYS"},
    {2132, "ZIP"},
    {2136, "ARC"},
    {2140, "LZH"},
    {2144, "ZOO"},
    {2148, "PAK"},
    {2172, "C:\\UTIL\\PKUNZIP.EXE -o %F"},
    {2428, "C:\\UTIL\\PKUNPAK.EXE -n %F"},
    {2684, "C:\\UTIL\\LHARC.EXE X %F"},
    {2940, "C:\\UTIL\\ZOO.EXE xo %F"},
    {3196, "C:\\UTIL\\PAK.EXE E -WO %F"},
};

std::vector<std::uint8_t> ExpectedImage() {
  // The ten commands end the record: 2172 + 10 * 256 = 4732.
  std::vector<std::uint8_t> image(4732, 0);
  image[0] = 'Y';
  image[2050] = 2;
  // The two counts are single bytes, each just before its table of extensions; 2051 + 20 * 4 =
  // 2131 is where the second stands.
  image[2131] = 5;
  for (const DefaultText& t : kDefaultTexts) {
    std::size_t length = std::strlen(t.text);
    // For offset 2 this stores 11 there and the characters at 3 to 13. No terminating zero is
    // copied.
    image[t.offset] = static_cast<std::uint8_t>(length);
    std::memcpy(&image[t.offset + 1], t.text, length);
  }
  return image;
}

TEST(DefaultRecord, SpotChecksAtTheRecordOffsets) {
  ConfigRecord record = DefaultConfigRecord();
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(&record);
  EXPECT_EQ(bytes[0], 'Y');
  EXPECT_EQ(bytes[1], 0);  // reserved
  EXPECT_EQ(bytes[2], 11);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes + 3), 11), "C:\\BBS\\TEMP");
  EXPECT_EQ(bytes[14], 0);  // the unused characters of a text are zero
  EXPECT_EQ(bytes[2050], 2);
  EXPECT_EQ(bytes[2131], 5);
  // 2051 + 19 * 4 = 2127.
  EXPECT_EQ(bytes[2127], 0);  // RejectExt entry 20
  // 2172 + 9 * 256 = 4476.
  EXPECT_EQ(bytes[4476], 0);  // EngineCmd entry 10
  EXPECT_EQ(bytes[4731], 0);  // the last byte of the record
}

TEST(DefaultRecord, WholeRecordMatchesTheIndependentTable) {
  ConfigRecord record = DefaultConfigRecord();
  std::vector<std::uint8_t> expected = ExpectedImage();
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(&record);
  // Stops at the first difference and names its offset, which tells the field.
  for (std::size_t i = 0; i < expected.size(); ++i)
    ASSERT_EQ(bytes[i], expected[i]) << "offset " << i;
}

TEST(DefaultRecord, FieldsReadThroughTheirNames) {
  ConfigRecord record = DefaultConfigRecord();
  EXPECT_EQ(TextOf(record.ReceiveDir), "C:\\BBS\\TEMP");
  EXPECT_EQ(TextOf(record.SystemName), "Riverbend Junction");
  EXPECT_EQ(RejectsInUse(record), 2u);
  EXPECT_EQ(TextOf(record.RejectExt[1]), "SYS");
  EXPECT_EQ(EnginesInUse(record), 5u);
  EXPECT_EQ(TextOf(record.EngineExt[4]), "PAK");
  EXPECT_EQ(TextOf(record.EngineCmd[4]), "C:\\UTIL\\PAK.EXE E -WO %F");
  // The first entry past the five in use reads as empty text.
  EXPECT_EQ(TextOf(record.EngineExt[5]), "");
}

}  // namespace
