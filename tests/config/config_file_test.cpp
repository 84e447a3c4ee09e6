// MERVOCK.CFG and the node files: the loads of the setup program and the
// checker, and the save, on real files in a temporary current directory.
#include "config/config_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "config/config_defaults.h"
#include "tests/config/config_dir.h"

namespace {

using ConfigFile = ConfigDir;

// A record whose every byte differs from the default record's.
ConfigRecord Distinct() {
  ConfigRecord record = DefaultConfigRecord();
  auto* bytes = reinterpret_cast<std::uint8_t*>(&record);
  for (std::size_t i = 0; i < sizeof record; ++i) bytes[i] = static_cast<std::uint8_t>(bytes[i] ^ 0x01);
  // The counts and extension lengths stay within the limits that the loads clamp to (20, 10 and
  // 3), so a load leaves this record as it is and the tests can compare it byte for byte.
  record.RejectCount = 3;
  record.EngineCount = 4;
  for (auto& e : record.RejectExt) e.length = 3;
  for (auto& e : record.EngineExt) e.length = 1;
  return record;
}

// What a save writes of a record image: reserved byte 1 as 0.
std::string Saved(std::string image) {
  // Distinct() holds 1 here, since the default 0 was flipped, so its image must pass through this
  // before it is compared with a saved file.
  image[1] = 0;
  return image;
}

TEST(ConfigFileNames, NodeFiles) {
  EXPECT_EQ(NodeFileName('1'), "MERVO1.CFG");
  EXPECT_EQ(NodeFileName('9'), "MERVO9.CFG");
  EXPECT_EQ(kConfigFileName, "MERVOCK.CFG");
}

TEST_F(ConfigFile, SetupLoadWithoutAFileKeepsTheDefaults) {
  // Starting from a distinct record shows that the defaults found afterwards came from the load. A
  // missing file leaves opened false but is no error.
  ConfigRecord record = Distinct();
  ConfigLoad load = LoadConfigOverDefaults(record);
  EXPECT_FALSE(load.opened);
  EXPECT_EQ(load.error, 0);
  EXPECT_EQ(Bytes(record), Bytes(DefaultConfigRecord()));
}

TEST_F(ConfigFile, FirstSaveWritesTheDefaultRecord) {
  ConfigRecord record;
  LoadConfigOverDefaults(record);
  ASSERT_EQ(SaveConfig(record), 0);
  std::string file = ReadBytes("MERVOCK.CFG");
  ASSERT_EQ(file.size(), 4732u);
  EXPECT_EQ(file, Bytes(DefaultConfigRecord()));
  EXPECT_EQ(file[1], 0);
  EXPECT_EQ(file[2], 11);
  EXPECT_EQ(file.substr(3, 11), "C:\\BBS\\TEMP");
  // The reject count sits at 2050 and its 20 entries of 4 bytes follow, so the engine count comes
  // at 2051 + 80 = 2131. These offsets pin the file layout: moving a field would make existing
  // files read wrongly.
  EXPECT_EQ(file[2050], 2);
  EXPECT_EQ(file[2131], 5);
}

TEST_F(ConfigFile, ReservedByteIsAlwaysSavedAsZero) {
  ConfigRecord record = DefaultConfigRecord();
  record.Reserved = 0x7f;  // as loaded from a foreign file
  ASSERT_EQ(SaveConfig(record), 0);
  EXPECT_EQ(ReadBytes("MERVOCK.CFG"), Bytes(DefaultConfigRecord()));
  EXPECT_EQ(record.Reserved, 0x7f);  // the record in memory is the caller's
}

TEST_F(ConfigFile, SaveAndLoadRoundTrip) {
  ConfigRecord saved = Distinct();
  ASSERT_EQ(SaveConfig(saved), 0);
  ConfigRecord loaded;
  ConfigLoad load = LoadConfigOverDefaults(loaded);
  EXPECT_TRUE(load.opened);
  EXPECT_EQ(load.bytesRead, 4732u);
  EXPECT_EQ(Bytes(loaded), Saved(Bytes(saved)));
  EXPECT_EQ(loaded.Reserved, 0);  // the distinct record held 1 there
}

// The first 100 bytes come from the file and the other 4632 stay at the defaults. As the save
// writes the full record, a short file grows to 4732 bytes.
TEST_F(ConfigFile, ShortFileReplacesOnlyItsLeadingBytes) {
  std::string image = Bytes(Distinct());
  WriteBytes("MERVOCK.CFG", image.substr(0, 100));
  ConfigRecord record;
  ConfigLoad load = LoadConfigOverDefaults(record);
  EXPECT_TRUE(load.opened);
  EXPECT_EQ(load.bytesRead, 100u);
  std::string loaded = Bytes(record);
  std::string defaults = Bytes(DefaultConfigRecord());
  EXPECT_EQ(loaded.substr(0, 100), image.substr(0, 100));
  EXPECT_EQ(loaded.substr(100), defaults.substr(100));
  // The next save writes the whole record.
  ASSERT_EQ(SaveConfig(record), 0);
  EXPECT_EQ(ReadBytes("MERVOCK.CFG"), Saved(loaded));
}

// Only 4732 of the 5732 bytes are read. The last comparison would find leftover 0x7f bytes if the
// save overwrote the file without cutting it to the record's size.
TEST_F(ConfigFile, LongFileIsReadToTheRecordsEndAndTruncatedBySave) {
  std::string image = Bytes(Distinct());
  WriteBytes("MERVOCK.CFG", image + std::string(1000, '\x7f'));
  ConfigRecord record;
  ConfigLoad load = LoadConfigOverDefaults(record);
  EXPECT_EQ(load.bytesRead, 4732u);
  EXPECT_EQ(Bytes(record), image);
  ASSERT_EQ(SaveConfig(record), 0);
  EXPECT_EQ(ReadBytes("MERVOCK.CFG"), Saved(image));
}

TEST_F(ConfigFile, StaleCharactersAfterATextAreNotRead) {
  ConfigRecord record = DefaultConfigRecord();
  // Copies three characters, so the X never reaches the entry. Below, "C:\IN" takes 5 of the 11
  // characters the default had; the other 6 go to the file as well, and the length byte is what
  // keeps them out of the text.
  std::memcpy(record.EngineExt[0].chars, "ZIPX", 3);
  record.EngineExt[0].length = 3;
  StoreText(record.ReceiveDir, "C:\\IN");  // the tail of the longer default stays
  ASSERT_EQ(SaveConfig(record), 0);
  ConfigRecord loaded;
  LoadConfigOverDefaults(loaded);
  EXPECT_EQ(TextOf(loaded.EngineExt[0]), "ZIP");
  EXPECT_EQ(TextOf(loaded.ReceiveDir), "C:\\IN");
}

TEST_F(ConfigFile, HostileCountsAndLengthsAreClampedByEveryReader) {
  ConfigRecord hostile = DefaultConfigRecord();
  hostile.RejectCount = 255;
  hostile.EngineCount = 11;
  for (auto& e : hostile.RejectExt) e.length = 255;
  for (auto& e : hostile.EngineExt) e.length = 4;
  // Written as raw bytes and not through SaveConfig, so the out-of-range values are certain to be
  // in the file. Clamping then turns the counts 255 and 11 into 20 and 10, and the lengths 255 and
  // 4 into 3.
  WriteBytes("MERVOCK.CFG", Bytes(hostile));
  WriteBytes("MERVO2.CFG", Bytes(hostile));

  // Only the node load needs a filled record, because it lays the file over what the caller holds.
  // The other two loads fill the record themselves.
  ConfigRecord setup, node = DefaultConfigRecord(), checker;
  LoadConfigOverDefaults(setup);
  LoadNodeConfig(node, '2');
  ReadConfigOverZeros(checker);
  for (const ConfigRecord* r : {&setup, &node, &checker}) {
    EXPECT_EQ(r->RejectCount, 20);
    EXPECT_EQ(r->EngineCount, 10);
    for (const auto& e : r->RejectExt) EXPECT_EQ(e.length, 3);
    for (const auto& e : r->EngineExt) EXPECT_EQ(e.length, 3);
    EXPECT_EQ(TextOf(r->ReceiveDir), "C:\\BBS\\TEMP");  // untouched elsewhere
  }
}

// The setup and checker loads go through one link and the node load through the other. The shared
// file covers the whole record with values in range, so all three results are identical, including
// the 1 in the reserved byte, which a save would clear but a load keeps.
TEST_F(ConfigFile, ALinkedFileSharedByNodesIsReadByEveryLoad) {
  std::filesystem::create_directory("shared");
  WriteBytes("shared/MERVOCK.CFG", Bytes(Distinct()));
  std::filesystem::create_symlink("shared/MERVOCK.CFG", "MERVOCK.CFG");
  std::filesystem::create_symlink("shared/MERVOCK.CFG", "MERVO5.CFG");
  ConfigRecord setup, node = DefaultConfigRecord(), checker;
  EXPECT_TRUE(LoadConfigOverDefaults(setup).opened);
  EXPECT_TRUE(LoadNodeConfig(node, '5').opened);
  EXPECT_TRUE(ReadConfigOverZeros(checker).opened);
  for (const ConfigRecord* r : {&setup, &node, &checker}) EXPECT_EQ(Bytes(*r), Bytes(Distinct()));
}

// The loads answer a dangling link differently: the checker's reports error 2, while the node and
// setup loads report 0 and leave the caller with a usable record.
TEST_F(ConfigFile, ALinkToNothingIsNoFile) {
  std::filesystem::create_symlink("gone/MERVOCK.CFG", "MERVOCK.CFG");
  ConfigRecord checker;
  ConfigLoad load = ReadConfigOverZeros(checker);
  EXPECT_FALSE(load.opened);
  EXPECT_EQ(load.error, 2);
  ConfigRecord record = Distinct();
  EXPECT_EQ(LoadNodeConfig(record, '6').error, 0);
  EXPECT_EQ(Bytes(record), Bytes(Distinct()));
  // The setup program starts from the defaults, and its save makes the file.
  ConfigRecord setup;
  load = LoadConfigOverDefaults(setup);
  EXPECT_FALSE(load.opened);
  EXPECT_EQ(load.error, 0);
  EXPECT_EQ(Bytes(setup), Bytes(DefaultConfigRecord()));
  // The save follows the link, so the target's directory has to exist first; the new file then
  // appears under gone.
  std::filesystem::create_directory("gone");
  ASSERT_EQ(SaveConfig(setup), 0);
  EXPECT_EQ(ReadBytes("gone/MERVOCK.CFG"), Bytes(DefaultConfigRecord()));
}

// The checker never writes the file, so a read-only one (protected from the
// BBS's user) is read; the setup program, which saves it, is refused.
TEST_F(ConfigFile, AReadOnlyFileIsReadByTheCheckerAndRefusedToTheSetupLoad) {
  WriteBytes("MERVOCK.CFG", Bytes(Distinct()));
  std::filesystem::permissions("MERVOCK.CFG", std::filesystem::perms::owner_read);
  ConfigRecord checker;
  ConfigLoad load = ReadConfigOverZeros(checker);
  EXPECT_TRUE(load.opened);
  EXPECT_EQ(load.error, 0);
  EXPECT_EQ(Bytes(checker), Bytes(Distinct()));
  ConfigRecord setup;
  EXPECT_EQ(LoadConfigOverDefaults(setup).error, 5);
}

TEST_F(ConfigFile, MissingNodeFileChangesNothing) {
  ConfigRecord record = Distinct();
  ConfigLoad load = LoadNodeConfig(record, '3');
  EXPECT_FALSE(load.opened);
  EXPECT_EQ(load.error, 0);
  EXPECT_EQ(Bytes(record), Bytes(Distinct()));
}

TEST_F(ConfigFile, NodeFileIsLaidOverTheRecordBeingEdited) {
  std::string image = Bytes(Distinct());
  WriteBytes("MERVO1.CFG", image.substr(0, 300));
  // The file's 300 bytes win and the edit beyond them survives. A load that began from the
  // defaults would lose the typed system name.
  ConfigRecord record = DefaultConfigRecord();
  StoreText(record.SystemName, "Being edited");
  ConfigLoad load = LoadNodeConfig(record, '1');
  EXPECT_TRUE(load.opened);
  EXPECT_EQ(load.bytesRead, 300u);
  EXPECT_EQ(Bytes(record).substr(0, 300), image.substr(0, 300));
  EXPECT_EQ(TextOf(record.SystemName), "Being edited");  // beyond the file's end
}

TEST_F(ConfigFile, NodeFileThatCannotBeOpenedIsPassedOver) {
  std::filesystem::create_directory("MERVO4.CFG");  // exists, but is no file
  ConfigRecord record = Distinct();
  ConfigLoad load = LoadNodeConfig(record, '4');
  EXPECT_FALSE(load.opened);
  EXPECT_EQ(load.error, 0);
  EXPECT_EQ(Bytes(record), Bytes(Distinct()));
}

// The node load passes over the same obstacle with error 0. This one must report it, since opened
// is false for a missing file too and the caller could not tell the two apart.
TEST_F(ConfigFile, SetupLoadReportsAFileThatExistsButCannotBeOpened) {
  std::filesystem::create_directory("MERVOCK.CFG");
  ConfigRecord record;
  ConfigLoad load = LoadConfigOverDefaults(record);
  EXPECT_FALSE(load.opened);
  EXPECT_NE(load.error, 0);
}

TEST_F(ConfigFile, CheckerReadWithoutAFile) {
  ConfigRecord record;
  ConfigLoad load = ReadConfigOverZeros(record);
  EXPECT_FALSE(load.opened);
}

TEST_F(ConfigFile, CheckerReadsAShortFileAsFarAsItGoes) {
  std::string image = Bytes(DefaultConfigRecord());
  WriteBytes("MERVOCK.CFG", image.substr(0, 1500));
  // Starting from a distinct record shows that the load zeroes it before reading: the system name
  // beyond byte 1500 comes out empty instead of keeping old characters, and the reject count at
  // offset 2050 reads as 0.
  ConfigRecord record = Distinct();
  ConfigLoad load = ReadConfigOverZeros(record);
  EXPECT_TRUE(load.opened);
  EXPECT_EQ(load.error, 0);
  EXPECT_EQ(load.bytesRead, 1500u);
  EXPECT_EQ(record.CopyUploads, 'Y');
  EXPECT_EQ(TextOf(record.LogFile), "C:\\BBS\\MERVO\\FILE.LOG");
  EXPECT_EQ(TextOf(record.DelayText), "1000");
  EXPECT_EQ(TextOf(record.SystemName), "");  // not covered by the file
  EXPECT_EQ(RejectsInUse(record), 0u);
}

TEST_F(ConfigFile, LowerCaseCopyUploadsIsKeptAsRead) {
  ConfigRecord record = DefaultConfigRecord();
  record.CopyUploads = 'y';
  WriteBytes("MERVOCK.CFG", Bytes(record));
  ConfigRecord read;
  ReadConfigOverZeros(read);
  EXPECT_EQ(read.CopyUploads, 'y');  // which is no to the checker
}

}  // namespace
