// The field rules shared by the setup screens and mervocfg (node, paths and general setup screens).
#include "config/field_rules.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

ConfigRecord Zeroed() {
  ConfigRecord record;
  std::memset(&record, 0, sizeof record);
  return record;
}

// The count is passed in because ParseRejectList returns it without storing it in the record.
std::vector<std::string> Entries(const ConfigRecord& record, std::size_t count) {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < count; ++i) out.push_back(TextOf(record.RejectExt[i]));
  return out;
}

// At most one backslash is removed, so a doubled one leaves one and a lone one leaves nothing. In
// the last case byte 0x84 stays while the t after it becomes T.
TEST(FieldRules, DirectoryUpperCaseOneTrailingBackslashRemoved) {
  EXPECT_EQ(NormaliseDirectory("c:\\bbs\\temp\\"), "C:\\BBS\\TEMP");
  EXPECT_EQ(NormaliseDirectory("c:\\bbs\\temp"), "C:\\BBS\\TEMP");
  EXPECT_EQ(NormaliseDirectory("C:\\BBS\\\\"), "C:\\BBS\\");
  EXPECT_EQ(NormaliseDirectory("\\"), "");
  EXPECT_EQ(NormaliseDirectory(""), "");
  EXPECT_EQ(NormaliseDirectory("c:"), "C:");
  EXPECT_EQ(NormaliseDirectory("/srv/bbs/Temp/"), "/SRV/BBS/TEMP/");  // only a backslash goes
  EXPECT_EQ(NormaliseDirectory("c:\\\x84t\\"), "C:\\\x84T");          // 128 and above stay
}

TEST(FieldRules, LogFileUpperCaseKeepsTrailingBackslash) {
  EXPECT_EQ(NormaliseLogFile("c:\\bbs\\mervo\\file.log"), "C:\\BBS\\MERVO\\FILE.LOG");
  EXPECT_EQ(NormaliseLogFile("c:\\logs\\"), "C:\\LOGS\\");
}

// These rules change nothing, not even a letter o within a number. A delay that is no number is
// refused elsewhere, when mervocfg applies an assignment.
TEST(FieldRules, TextsStoredAsTyped) {
  EXPECT_EQ(NormaliseDelayText("1o00"), "1o00");
  EXPECT_EQ(NormaliseDelayText(""), "");
  EXPECT_EQ(NormaliseSystemName("Riverbend junction"), "Riverbend junction");
  EXPECT_EQ(NormaliseEngineCmd("c:\\util\\pkunzip.exe -o %F"), "c:\\util\\pkunzip.exe -o %F");
  EXPECT_EQ(NormaliseVirusScanner("/usr/bin/clamscan --no-summary -d /srv/Sigs"),
            "/usr/bin/clamscan --no-summary -d /srv/Sigs");
}

TEST(FieldRules, UpperCaseTexts) {
  EXPECT_EQ(NormaliseEngineExt("lzh"), "LZH");
  EXPECT_EQ(NormaliseRejectList("bat;sys;"), "BAT;SYS;");
}

// The limits count typed characters. The reject list shows the difference: 70 may be typed, while
// a full table of 20 entries builds a text of 80.
TEST(FieldRules, LongestEntries) {
  EXPECT_EQ(kDirectoryEntry, 60u);
  EXPECT_EQ(kLogFileEntry, 50u);
  EXPECT_EQ(kDelayTextEntry, 5u);
  EXPECT_EQ(kSystemNameEntry, 55u);
  EXPECT_EQ(kVirusScannerEntry, 70u);
  EXPECT_EQ(kRejectListEntry, 70u);
  EXPECT_EQ(kEngineExtEntry, 3u);
  EXPECT_EQ(kEngineCmdEntry, 50u);
}

TEST(FieldRules, TextFieldTableMatchesTheRules) {
  ASSERT_EQ(std::size(kTextFieldRules), 8u);
  for (const TextFieldRule& rule : kTextFieldRules) {
    std::string name = rule.name;
    std::string typed = "c:\\x\\";
    std::string expected;
    if (name == "ReceiveDir" || name == "TestDir" || name == "HoldDir" || name == "HomeDir")
      expected = NormaliseDirectory(typed);
    else if (name == "LogFile")
      expected = NormaliseLogFile(typed);
    else if (name == "VirusScanner")
      expected = NormaliseVirusScanner(typed);
    else
      expected = typed;
    EXPECT_EQ(ApplyTextRule(rule.rule, typed), expected) << name;
  }
}

TEST(FieldRules, CopyUploads) {
  EXPECT_EQ(CopyUploadsFromKey('y'), 'Y');
  EXPECT_EQ(CopyUploadsFromKey('Y'), 'Y');
  EXPECT_EQ(CopyUploadsFromKey('n'), 'N');
  EXPECT_EQ(CopyUploadsFromKey('N'), 'N');
  EXPECT_FALSE(CopyUploadsFromKey('x').has_value());
  EXPECT_FALSE(CopyUploadsFromKey(' ').has_value());
  EXPECT_EQ(ToggleCopyUploads('N'), 'Y');
  EXPECT_EQ(ToggleCopyUploads('Y'), 'N');
  EXPECT_EQ(ToggleCopyUploads('y'), 'N');  // a stray value goes to N
  EXPECT_EQ(ToggleCopyUploads('\0'), 'N');
}

TEST(FieldRules, RejectListTextBuiltFromEntriesInUse) {
  ConfigRecord record = Zeroed();
  EXPECT_EQ(BuildRejectListText(record), "");
  StoreText(record.RejectExt[0], "BAT");
  StoreText(record.RejectExt[1], "SYS");
  StoreText(record.RejectExt[2], "COM");  // above the count: not shown
  // The count decides what is in use, not whether a slot holds text, so lowering it from 2 to 1
  // hides SYS without erasing it.
  record.RejectCount = 2;
  EXPECT_EQ(BuildRejectListText(record), "BAT;SYS;");
  record.RejectCount = 1;
  EXPECT_EQ(BuildRejectListText(record), "BAT;");
}

TEST(FieldRules, RejectListTextClampsHostileCountAndLengths) {
  ConfigRecord record = Zeroed();
  for (auto& entry : record.RejectExt) {
    // Each entry claims 255 characters but has room for 3. Taking the length at its word would
    // read into the following entries, and taking the count so would run past the 20 slots.
    entry.length = 255;
    std::memset(entry.chars, 'Q', 3);
  }
  record.RejectCount = 255;
  std::string list = BuildRejectListText(record);
  EXPECT_EQ(list.size(), 80u);  // 20 entries of 3 characters and ";"
  EXPECT_EQ(list.substr(0, 8), "QQQ;QQQ;");
}

struct ParseCase {
  const char* text;
  std::uint8_t count;
  std::vector<std::string> entries;
};

// A semicolon closes a piece, and its first 3 characters are stored. Text after the last semicolon
// counts as a piece only if the whole text is longer than 4 times the pieces closed so far.
// BAT;SYS;COM has 11 > 8, so COM is taken; A;B;C has only 5, so C is lost. For an empty text 0 > 0
// fails and no entry results.
TEST(ParseRejectList, TableOfCases) {
  const ParseCase cases[] = {
      {"BAT;SYS;COM", 3, {"BAT", "SYS", "COM"}},
      {"BAT;SYS;", 2, {"BAT", "SYS"}},
      {"COM", 1, {"COM"}},
      {"", 0, {}},
      {"BATCH;SYS", 2, {"BAT", "SYS"}},
      {"A;B;C", 2, {"A", "B"}},  // 5 characters are not more than 4 x 2
      {";", 1, {""}},
      {"A;B;CD", 2, {"A", "B"}},         // 6 > 4 x 2 is false: CD dropped
      {"A;B;CDEF", 2, {"A", "B"}},        // 8 > 8 is false
      {"A;B;CDEFG", 3, {"A", "B", "CDE"}},  // 9 > 8: the rest is a piece
      {"AB;CD", 2, {"AB", "CD"}},        // 5 > 4 x 1
      {"A;B", 1, {"A"}},                 // 3 > 4 is false
      {"ABCD", 1, {"ABC"}},
      {"BAT;;SYS;", 3, {"BAT", "", "SYS"}},
  };
  for (const ParseCase& c : cases) {
    ConfigRecord record = Zeroed();
    // Preset to true so that a parser which leaves the flag alone fails. It is cleared even where
    // a short rest is ignored or a piece is cut to 3 characters, because it reports pieces beyond
    // the 20th.
    bool dropped = true;
    std::uint8_t count = ParseRejectList(c.text, record, &dropped);
    EXPECT_EQ(count, c.count) << c.text;
    EXPECT_EQ(Entries(record, count), c.entries) << c.text;
    EXPECT_FALSE(dropped) << c.text;
  }
}

TEST(ParseRejectList, EntriesAboveTheCountKeepWhatTheyHeld) {
  ConfigRecord record = Zeroed();
  StoreText(record.RejectExt[0], "OLD");
  StoreText(record.RejectExt[1], "SYS");
  StoreText(record.RejectExt[2], "EXE");
  EXPECT_EQ(ParseRejectList("COM", record), 1);
  EXPECT_EQ(TextOf(record.RejectExt[0]), "COM");
  EXPECT_EQ(TextOf(record.RejectExt[1]), "SYS");
  EXPECT_EQ(TextOf(record.RejectExt[2]), "EXE");
  EXPECT_EQ(record.RejectCount, 0);  // the caller stores the count
}

TEST(ParseRejectList, NeverStoresBeyondThe20thEntry) {
  // 30 one-character pieces in 60 characters: within the 70-character line.
  std::string text;
  for (int i = 0; i < 30; ++i) text += std::string(1, static_cast<char>('A' + i % 26)) + ";";
  ConfigRecord record = Zeroed();
  // The engine count follows the reject entries directly, so a 21st entry would land there. The
  // 0x5A pattern and the copy taken after it make such a write visible.
  std::memset(&record.EngineCount, 0x5A, sizeof record - offsetof(ConfigRecord, EngineCount));
  ConfigRecord before = record;
  bool dropped = false;
  EXPECT_EQ(ParseRejectList(text, record, &dropped), 20);
  EXPECT_TRUE(dropped);
  for (int i = 0; i < 20; ++i)
    EXPECT_EQ(TextOf(record.RejectExt[i]), std::string(1, static_cast<char>('A' + i))) << i;
  EXPECT_EQ(std::memcmp(&record.EngineCount, &before.EngineCount,
                        sizeof record - offsetof(ConfigRecord, EngineCount)),
            0);
}

TEST(ParseRejectList, Exactly20PiecesAreNotDropped) {
  std::string text;
  for (int i = 0; i < 20; ++i) text += "X;";
  ConfigRecord record = Zeroed();
  bool dropped = true;
  EXPECT_EQ(ParseRejectList(text, record, &dropped), 20);
  EXPECT_FALSE(dropped);
  // A rest after 20 short pieces is no piece: 42 is not more than 4 x 20.
  text += "YY";
  EXPECT_EQ(ParseRejectList(text, record, &dropped), 20);
  EXPECT_FALSE(dropped);
  // After 20 full pieces (80 characters) a rest is the 21st piece: dropped.
  text.clear();
  for (int i = 0; i < 20; ++i) text += "XYZ;";
  text += "YY";
  EXPECT_EQ(ParseRejectList(text, record, &dropped), 20);
  EXPECT_TRUE(dropped);
  EXPECT_EQ(TextOf(record.RejectExt[19]), "XYZ");
}

TEST(ParseRejectList, LongestTextOfSemicolons) {
  ConfigRecord record = Zeroed();
  bool dropped = false;
  // Each semicolon closes an empty piece, so 255 pieces meet 20 slots. The same number of letters
  // is a single piece, as 255 > 0, and cutting it to AAA does not count as dropping.
  EXPECT_EQ(ParseRejectList(std::string(255, ';'), record, &dropped), 20);
  EXPECT_TRUE(dropped);
  EXPECT_EQ(ParseRejectList(std::string(255, 'A'), record, &dropped), 1);
  EXPECT_FALSE(dropped);
  EXPECT_EQ(TextOf(record.RejectExt[0]), "AAA");
}

TEST(ParseRejectList, RoundTripsTheBuiltText) {
  ConfigRecord record = Zeroed();
  StoreText(record.RejectExt[0], "BAT");
  // The empty entry keeps its own semicolon in the text, so C returns to slot 2 and not to slot 1.
  StoreText(record.RejectExt[1], "");
  StoreText(record.RejectExt[2], "C");
  record.RejectCount = 3;
  std::string text = BuildRejectListText(record);
  EXPECT_EQ(text, "BAT;;C;");
  ConfigRecord parsed = Zeroed();
  EXPECT_EQ(ParseRejectList(text, parsed), 3);
  EXPECT_EQ(Entries(parsed, 3), Entries(record, 3));
}

// All ten slots are filled whatever the count, so a test can tell a slot that was left alone from
// one that was emptied. E10 just fits the 3 characters of an extension.
ConfigRecord Engines(std::size_t count) {
  ConfigRecord record = Zeroed();
  for (std::size_t i = 0; i < kEngineSlots; ++i) {
    StoreText(record.EngineExt[i], "E" + std::to_string(i + 1));
    StoreText(record.EngineCmd[i], "CMD" + std::to_string(i + 1));
  }
  record.EngineCount = static_cast<std::uint8_t>(count);
  return record;
}

TEST(EngineTable, AddUpToTen) {
  ConfigRecord record = Engines(9);
  EXPECT_TRUE(AddEngine(record));
  EXPECT_EQ(record.EngineCount, 10);
  EXPECT_EQ(TextOf(record.EngineExt[9]), "E10");  // entries keep what they hold
  ConfigRecord before = record;
  EXPECT_FALSE(AddEngine(record));
  EXPECT_EQ(std::memcmp(&record, &before, sizeof record), 0);
  record.EngineCount = 200;
  EXPECT_FALSE(AddEngine(record));
  record = Engines(0);
  EXPECT_TRUE(AddEngine(record));
  EXPECT_EQ(record.EngineCount, 1);
}

TEST(EngineTable, DeleteMovesUpAndEmptiesTheLast) {
  ConfigRecord record = Engines(5);
  // Engine numbers start at 1 and slots at 0. Deleting engine 2 of 5 moves engines 3 to 5 into
  // slots 1 to 3, extension and command together, and empties slot 4. Slot 5 was not in use and
  // keeps E6.
  EXPECT_TRUE(DeleteEngine(record, 2));
  EXPECT_EQ(record.EngineCount, 4);
  EXPECT_EQ(TextOf(record.EngineExt[0]), "E1");
  EXPECT_EQ(TextOf(record.EngineExt[1]), "E3");
  EXPECT_EQ(TextOf(record.EngineCmd[1]), "CMD3");
  EXPECT_EQ(TextOf(record.EngineExt[3]), "E5");
  EXPECT_EQ(record.EngineExt[4].length, 0);
  EXPECT_EQ(record.EngineCmd[4].length, 0);
  EXPECT_EQ(TextOf(record.EngineExt[5]), "E6");  // beyond the old count: untouched
}

TEST(EngineTable, DeleteLast) {
  ConfigRecord record = Engines(3);
  EXPECT_TRUE(DeleteEngine(record, 3));
  EXPECT_EQ(record.EngineCount, 2);
  EXPECT_EQ(TextOf(record.EngineExt[1]), "E2");
  EXPECT_EQ(record.EngineExt[2].length, 0);
}

// Two rules refuse a delete: the table must hold more than one engine, and the number must lie
// between 1 and the count. With 3 engines, 0 and 4 both fail.
TEST(EngineTable, TheLastEngineCannotBeDeleted) {
  ConfigRecord record = Engines(1);
  ConfigRecord before = record;
  EXPECT_FALSE(DeleteEngine(record, 1));
  EXPECT_EQ(std::memcmp(&record, &before, sizeof record), 0);
  record = Engines(0);
  EXPECT_FALSE(DeleteEngine(record, 1));
  record = Engines(3);
  EXPECT_FALSE(DeleteEngine(record, 0));
  EXPECT_FALSE(DeleteEngine(record, 4));
}

TEST(EngineTable, DeleteWithHostileCountStaysInTheArrays) {
  ConfigRecord record = Engines(0);
  // The count is read as 10, so deleting engine 10 leaves 9; subtracting from the stored 250 would
  // give 249.
  record.EngineCount = 250;
  EXPECT_TRUE(DeleteEngine(record, 10));
  EXPECT_EQ(record.EngineCount, 9);
  EXPECT_EQ(record.EngineExt[9].length, 0);
}

}  // namespace
