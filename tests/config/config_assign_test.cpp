// Fields set by name, as mervocfg set stores them, and the record's text form.
#include "config/config_assign.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/config_defaults.h"
#include "config/config_show.h"

namespace {

// Feeds "Name=value" strings to ApplyAssignments on a default record and checks the outcome
// through ShowRecord's text, single fields or the raw bytes. An empty result means success;
// otherwise it is the message, and the record must be unchanged to the last byte. ShownLine picks
// one field out of the shown text, so the storing cases can be a plain table. The Show tests fix
// that text form itself, with its escapes for bytes that cannot be printed.
std::string Bytes(const ConfigRecord& r) { return std::string(reinterpret_cast<const char*>(&r), sizeof r); }

struct StoreCase {
  const char* assignment;
  // May differ from the field assigned: an empty RejectExt is checked through RejectCount.
  const char* field;  // a line of ShowRecord's output
  const char* shown;
};

// The value ShowRecord prints for a name.
std::string ShownLine(const ConfigRecord& record, const std::string& name) {
  // The added newline lets the first field match like the rest, and ties a name to the start of a
  // line. The " = " in the key keeps EngineExt.1 from matching EngineExt.10.
  std::string text = "\n" + ShowRecord(record);
  std::string key = "\n" + name + " = ";
  std::size_t at = text.find(key);
  // Differs from an empty value, which is a valid answer for a cleared field.
  if (at == std::string::npos) return "<missing>";
  std::size_t start = at + key.size();
  return text.substr(start, text.find('\n', start) - start);
}

TEST(Assign, ValuesAreStoredAsTheScreensStoreThem) {
  // Names match in any case and the value starts after the first equals sign. Directories lose one
  // final backslash, so two typed leave one, while LogFile keeps its own. Paths are put in
  // capitals, but command lines keep their case. In RejectExt, BATCH is cut to BAT, and a last
  // single letter with no semicolon is dropped.
  const StoreCase cases[] = {
      {"ReceiveDir=c:\\bbs\\temp\\", "ReceiveDir", "C:\\BBS\\TEMP"},
      {"testdir=c:\\scratch\\\\", "TestDir", "C:\\SCRATCH\\"},
      {"HoldDir=/srv/bbs/hold", "HoldDir", "/SRV/BBS/HOLD"},
      {"HomeDir=", "HomeDir", ""},
      {"LogFile=c:\\logs\\", "LogFile", "C:\\LOGS\\"},
      {"DelayText=2000", "DelayText", "2000"},
      {"DelayText=  $1F", "DelayText", "  $1F"},  // leading blanks and hexadecimal, as the checker reads it
      {"SystemName=  The Deep End  ", "SystemName", "  The Deep End"},
      {"SystemName=", "SystemName", ""},
      {"VirusScanner=/usr/bin/clamscan --no-summary", "VirusScanner", "/usr/bin/clamscan --no-summary"},
      {"CopyUploads=n", "CopyUploads", "N"},
      {"CopyUploads=Y", "CopyUploads", "Y"},
      {"RejectExt=bat;sys;com", "RejectExt", "BAT;SYS;COM;"},
      {"RejectExt=BATCH;SYS", "RejectExt", "BAT;SYS;"},
      {"RejectExt=A;B;C", "RejectExt", "A;B;"},
      {"RejectExt=", "RejectCount", "0"},
      {"EngineExt.3=arj", "EngineExt.3", "ARJ"},
      {"EngineCmd.3=/usr/bin/unar -q %F", "EngineCmd.3", "/usr/bin/unar -q %F"},
      {"EngineCount=2", "EngineCount", "2"},
      {"SystemName=a=b", "SystemName", "a=b"},
  };
  for (const StoreCase& c : cases) {
    // A fresh record for each case, so no case depends on an earlier one.
    ConfigRecord record = DefaultConfigRecord();
    EXPECT_EQ(ApplyAssignments(record, {c.assignment}), "") << c.assignment;
    EXPECT_EQ(ShownLine(record, c.field), c.shown) << c.assignment;
  }
}

TEST(Assign, EngineTableEdits) {
  ConfigRecord record = DefaultConfigRecord();
  ASSERT_EQ(ApplyAssignments(record, {"EngineCount=6", "EngineExt.6=arj", "EngineCmd.6=/usr/bin/unar %F"}), "");
  EXPECT_EQ(EnginesInUse(record), 6u);
  // Entries are numbered from 1 in assignments and from 0 in the array, so EngineExt.6 is element
  // 5.
  EXPECT_EQ(TextOf(record.EngineExt[5]), "ARJ");
  // Fewer engines empty the freed entries, as deleting does.
  ASSERT_EQ(ApplyAssignments(record, {"EngineCount=3"}), "");
  EXPECT_EQ(record.EngineExt[3].length, 0);
  EXPECT_EQ(record.EngineCmd[5].length, 0);
  ASSERT_EQ(ApplyAssignments(record, {"EngineCount=4"}), "");
  // Raising the count again gives an empty entry; the ZOO that stood there does not come back.
  EXPECT_EQ(TextOf(record.EngineExt[3]), "");
  // An entry may be named before the count that brings it into use.
  ASSERT_EQ(ApplyAssignments(record, {"EngineExt.5=rar", "EngineCount=5"}), "");
  // The count was 4 when entry 5 was named, so an entry is judged by the count the whole list
  // leaves, not by the one reached so far.
  EXPECT_EQ(TextOf(record.EngineExt[4]), "RAR");
  ASSERT_EQ(ApplyAssignments(record, {"EngineCount=0"}), "");
  EXPECT_EQ(EnginesInUse(record), 0u);
}

TEST(Assign, AppliedInOrderTheLastWins) {
  ConfigRecord record = DefaultConfigRecord();
  ASSERT_EQ(ApplyAssignments(record, {"SystemName=A", "SystemName=B"}), "");
  EXPECT_EQ(TextOf(record.SystemName), "B");
}

TEST(Assign, BadAssignmentsAreRefusedAndChangeNothing) {
  // Most of the long values are one past a limit, such as 56 characters for SystemName, which
  // takes 55. An engine extension of four letters is refused, though RejectExt cuts such an entry.
  // EngineCmd.4 fails beside EngineCount=2 although the default record has five engines.
  const std::vector<std::string> bad[] = {
      {"NoSuchField=1"},
      {"ReceiveDir"},
      {"=value"},
      {"RejectCount=3"},
      {"CopyUploads=yes"},
      {"CopyUploads="},
      {"CopyUploads=X"},
      {"ReceiveDir=C:\\" + std::string(58, 'A') + "\\"},  // 61 typed, 60 allowed
      {"LogFile=" + std::string(51, 'L')},
      {"DelayText=100000"},
      {"SystemName=" + std::string(56, 'S')},
      {"VirusScanner=" + std::string(71, 'V')},
      {"RejectExt=" + std::string(71, 'R')},
      {"RejectExt=A;B;C;D;E;F;G;H;I;J;K;L;M;N;O;P;Q;R;S;T;U;"},  // 21 extensions
      {"EngineExt.1=ZIPX"},
      {"EngineCmd.1=" + std::string(51, 'c')},
      {"EngineCount=11"},
      {"EngineCount=-1"},
      {"EngineCount=two"},
      {"EngineCount=3x"},
      {"EngineCount="},
      {"EngineExt.0=ZIP"},
      {"EngineExt.11=ZIP"},
      {"EngineExt.=ZIP"},
      {"EngineExt.1a=ZIP"},
      {"EngineExt=ZIP"},
      {"EngineExt.6=ARJ"},  // beyond EngineCount 5
      {"EngineCount=2", "EngineCmd.4=x"},
      {"SystemName=tab\there"},
      {"SystemName=caf\xe9"},
      {"SystemName=Fine", "Bogus=1"},  // one bad assignment spoils all
  };
  for (const auto& assignments : bad) {
    ConfigRecord record = DefaultConfigRecord();
    std::string error = ApplyAssignments(record, assignments);
    EXPECT_FALSE(error.empty()) << assignments.back();
    // Comparing the whole record also catches a valid assignment stored before a later one failed,
    // as with SystemName=Fine ahead of Bogus.
    EXPECT_EQ(Bytes(record), Bytes(DefaultConfigRecord())) << assignments.back();
  }
}

TEST(Assign, LongestEntriesAreAccepted) {
  ConfigRecord record = DefaultConfigRecord();
  std::string dir = "C:\\" + std::string(56, 'D') + "\\";  // 60 typed, stored 59
  ASSERT_EQ(ApplyAssignments(record, {"ReceiveDir=" + dir, "SystemName=" + std::string(55, 's'),
                                      "DelayText=99999", "EngineCmd.1=" + std::string(50, 'c'),
                                      "RejectExt=A;B;C;D;E;F;G;H;I;J;K;L;M;N;O;P;Q;R;S;T;"}),
            "");
  // The length test takes the 60 characters as typed; the final backslash goes afterwards, leaving
  // 59.
  EXPECT_EQ(TextOf(record.ReceiveDir).size(), 59u);
  EXPECT_EQ(RejectsInUse(record), 20u);
  // Trailing blanks are not typed characters: they go before the length test.
  ASSERT_EQ(ApplyAssignments(record, {"DelayText=500      "}), "");
  // With its blanks the value is longer than the five characters allowed, so it passes only
  // because they are cut first.
  EXPECT_EQ(TextOf(record.DelayText), "500");
}

TEST(Assign, MessagesNameTheProblem) {
  ConfigRecord record = DefaultConfigRecord();
  // Only part of the message is matched, so the wording around it may change.
  EXPECT_NE(ApplyAssignments(record, {"Bogus=1"}).find("unknown field name \"Bogus\""), std::string::npos);
  EXPECT_NE(ApplyAssignments(record, {"SystemName=" + std::string(56, 'S')}).find("longest allowed is 55"),
            std::string::npos);
  EXPECT_NE(ApplyAssignments(record, {"EngineExt.7=ARJ"}).find("EngineCount"), std::string::npos);
}

TEST(Show, TheDefaultRecord) {
  // Engines are listed up to EngineCount, five of the ten entries, while the reject extensions
  // share one line. The reserved byte has no line.
  EXPECT_EQ(ShowRecord(DefaultConfigRecord()),
            "CopyUploads = Y\n"
            "ReceiveDir = C:\\BBS\\TEMP\n"
            "TestDir = C:\\BBS\\TEMP\\TEST\n"
            "HoldDir = C:\\BBS\\HOLD\n"
            "HomeDir = Z:\\BBS\\MERVO\n"
            "LogFile = C:\\BBS\\MERVO\\FILE.LOG\n"
            "DelayText = 1000\n"
            "SystemName = Riverbend Junction\n"
            "VirusScanner = C:\\UTIL\\SCAN.EXE /NOMEM\n"
            "RejectCount = 2\n"
            "RejectExt = BAT;SYS;\n"
            "EngineCount = 5\n"
            "EngineExt.1 = ZIP\n"
            "EngineCmd.1 = C:\\UTIL\\PKUNZIP.EXE -o %F\n"
            "EngineExt.2 = ARC\n"
            "EngineCmd.2 = C:\\UTIL\\PKUNPAK.EXE -n %F\n"
            "EngineExt.3 = LZH\n"
            "EngineCmd.3 = C:\\UTIL\\LHARC.EXE X %F\n"
            "EngineExt.4 = ZOO\n"
            "EngineCmd.4 = C:\\UTIL\\ZOO.EXE xo %F\n"
            "EngineExt.5 = PAK\n"
            "EngineCmd.5 = C:\\UTIL\\PAK.EXE E -WO %F\n");
}

TEST(Show, BytesThatCannotBeShownAreEscaped) {
  // Control bytes, 0x7f and 0x84 become \x and two small hexadecimal digits; the blank and the
  // tilde stay as they are.
  EXPECT_EQ(PrintableText("A\x01\n\x7f\x84 z~"), "A\\x01\\x0a\\x7f\\x84 z~");
  ConfigRecord record = DefaultConfigRecord();
  // A zero byte is neither Y nor N, and must be shown, not end the text early.
  record.CopyUploads = '\0';
  EXPECT_EQ(ShownLine(record, "CopyUploads"), "\\x00");
}

}  // namespace
