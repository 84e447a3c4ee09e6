#include "checker/activity_log.h"

#include <gtest/gtest.h>

#include "checker/run_error.h"
#include "platform/dos/dos_path.h"
#include "tests/checker/drive_c.h"

namespace {

// The log after opening an existing one holding `before` and adding one line.
std::string AfterOneLine(const std::string& before) {
  static int count = 0;
  std::string dir = "C:\\LOG" + std::to_string(++count);
  MakeDirs(HostOf(dir));
  WriteHostFile(HostOf(dir) + "/FILE.LOG", before);
  ActivityLog log;
  OpenActivityLog(log, dir + "\\FILE.LOG");
  WriteLogLine(log, "new");
  CloseActivityLog(log);
  return ReadHostFile(HostOf(dir) + "/FILE.LOG");
}

int OpenFailure(const std::string& logFile) {
  try {
    ActivityLog log;
    OpenActivityLog(log, logFile);
  } catch (const RunError& error) {
    return error.code;
  }
  return 0;
}

}  // namespace

TEST(ActivityLog, AppendsAfterWhatIsThereAndCutsATrailingEndOfFileMark) {
  std::string early(10, 'e');
  std::string tail(200, 't');
  struct Case {
    std::string before, after;
  } cases[] = {
      {"", "new\r\n"},
      {"old\r\n", "old\r\nnew\r\n"},
      {"old\r\n\x1a", "old\r\nnew\r\n"},
      {"old\r\n\x1a\x1a junk", "old\r\nnew\r\n"},
      {early + "\x1a" + tail, early + "\x1a" + tail + "new\r\n"},
      {tail + "\x1a", tail + "new\r\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(AfterOneLine(c.before), c.after) << c.before.size();
}

TEST(ActivityLog, IsCreatedWhenMissingAndKeepsEveryLineOfTwoRuns) {
  MakeDirs(HostOf("C:\\NEWLOG"));
  for (const char* line : {"first", "second"}) {
    ActivityLog log;
    OpenActivityLog(log, "C:\\NEWLOG\\FILE.LOG");
    WriteLogLine(log, line);
    CloseActivityLog(log);
  }
  EXPECT_EQ(ReadHostFile(HostOf("C:\\NEWLOG") + "/FILE.LOG"), "first\r\nsecond\r\n");
}

TEST(ActivityLog, EachLineIsOnDiskBeforeTheLogIsClosed) {
  MakeDirs(HostOf("C:\\LIVELOG"));
  ActivityLog log;
  OpenActivityLog(log, "C:\\LIVELOG\\FILE.LOG");
  WriteLogLine(log, "one");
  EXPECT_EQ(ReadHostFile(HostOf("C:\\LIVELOG") + "/FILE.LOG"), "one\r\n");
  CloseActivityLog(log);
}

TEST(ActivityLog, MissingDirectoryOrADirectoryEndsTheRun) {
  MakeDirs(HostOf("C:\\DIRLOG\\FILE.LOG"));
  EXPECT_EQ(OpenFailure("C:\\NODIR\\FILE.LOG"), 3);
  EXPECT_NE(OpenFailure("C:\\DIRLOG\\FILE.LOG"), 0);
}

TEST(ActivityLog, ARelativeLogStaysWhereItWasOpened) {
  MakeDirs(HostOf("C:\\RELLOG\\SUB"));
  MakeDirs(HostOf("C:\\ELSEWHERE"));
  ASSERT_EQ(dos::ChangeDirectory("C:\\RELLOG"), 0);
  ActivityLog log;
  OpenActivityLog(log, "SUB\\FILE.LOG");
  EXPECT_EQ(LogDirectory("SUB\\FILE.LOG"), "C:\\RELLOG\\SUB");
  ASSERT_EQ(dos::ChangeDirectory("C:\\ELSEWHERE"), 0);
  WriteLogLine(log, "line");
  CloseActivityLog(log);
  EXPECT_EQ(ReadHostFile(HostOf("C:\\RELLOG") + "/SUB/FILE.LOG"), "line\r\n");
  EXPECT_EQ(LogDirectory("C:\\BBS\\FILE.LOG"), "C:\\BBS");
  EXPECT_EQ(LogDirectory(""), "");
}

// A node that cuts the end-of-file mark keeps the file itself, so a node that
// opened the log before goes on adding its lines to the same file.
TEST(ActivityLog, CuttingTheMarkKeepsTheLinesOfANodeThatOpenedTheLogBefore) {
  MakeDirs(HostOf("C:\\SHARELOG"));
  WriteHostFile(HostOf("C:\\SHARELOG") + "/FILE.LOG", "old\r\n");
  ActivityLog first;
  OpenActivityLog(first, "C:\\SHARELOG\\FILE.LOG");
  {
    // Another program ends the log with a mark, and a second node opens it.
    dos::DosFile file;
    ASSERT_EQ(dos::OpenFileForAppend("C:\\SHARELOG\\FILE.LOG", file), 0);
    std::size_t written = 0;
    ASSERT_EQ(dos::WriteBlock(file, "\x1a", 1, written), 0);
    ASSERT_EQ(dos::CloseFile(file), 0);
  }
  ActivityLog second;
  OpenActivityLog(second, "C:\\SHARELOG\\FILE.LOG");
  WriteLogLine(second, "node 2");
  WriteLogLine(first, "node 1");
  CloseActivityLog(second);
  CloseActivityLog(first);
  EXPECT_EQ(ReadHostFile(HostOf("C:\\SHARELOG") + "/FILE.LOG"), "old\r\nnode 2\r\nnode 1\r\n");
}

// A LogFile longer than 79 characters names the file of its first 79, for
// the test of whether it exists and for the open alike: lines go on being
// added to that file instead of the run stopping on a name DOS never sees.
TEST(ActivityLog, ALongLogFileIsTheFileOfItsFirst79Characters) {
  std::string dir = "C:\\LONGLOG";
  MakeDirs(HostOf(dir));
  std::string name = dir + "\\" + std::string(79 - dir.size() - 5, 'L') + ".LOG";
  ASSERT_EQ(name.size(), 79u);
  WriteHostFile(HostOf(name), "old\r\n");
  ActivityLog log;
  OpenActivityLog(log, name + "BEYOND");
  WriteLogLine(log, "new");
  CloseActivityLog(log);
  EXPECT_EQ(ReadHostFile(HostOf(name)), "old\r\nnew\r\n");
}
