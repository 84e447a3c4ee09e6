/*
 * Checks how a configured command line becomes a program and an argument list, and what status
 * running it gives. Splitting comes first, then building for an engine or a scanner, then the run
 * itself.
 */
#include "checker/outside_command.h"

#include <gtest/gtest.h>

using Words = std::vector<std::string>;

TEST(OutsideCommand, SplitCommandKeepsTheBlankWithTheParameters) {
  SplitParts parts = SplitCommand("C:\\UTIL\\PKUNZIP.EXE -o %F");
  EXPECT_EQ(parts.ProgramPart, "C:\\UTIL\\PKUNZIP.EXE");
  EXPECT_EQ(parts.ParameterPart, " -o %F");
  SplitParts alone = SplitCommand("C:\\UTIL\\SCAN.EXE");
  EXPECT_EQ(alone.ProgramPart, "C:\\UTIL\\SCAN.EXE");
  EXPECT_EQ(alone.ParameterPart, "");
}

// Blanks separate arguments before the path goes in, so a path with blanks or a semicolon stays
// one argument. Without an upper-case %F the path is appended: "-o %f" gives "-o", "%f", path. A
// second %F stays literal.
TEST(OutsideCommand, ArchivePathTakesTheFirstMarkerAsOneArgument) {
  const std::string archive = "/srv/bbs/temp/my files; rm -rf ~.zip";
  struct Case {
    const char* command;
    Words arguments;
  } cases[] = {
      {"/bin/true -o %F", {"-o", archive}},
      {"/bin/true  -o   %F  ", {"-o", archive}},
      {"/bin/true x %F %F", {"x", archive, "%F"}},
      {"/bin/true -d%F.out", {"-d" + archive + ".out"}},
      {"/bin/true -o", {"-o", archive}},
      {"/bin/true", {archive}},
      {"/bin/true -o %f", {"-o", "%f", archive}},
  };
  for (const Case& c : cases) {
    HostCommand command = EngineCommand(c.command, archive);
    EXPECT_EQ(command.Program, "/bin/true") << c.command;
    EXPECT_EQ(command.Arguments, c.arguments) << c.command;
  }
}

TEST(OutsideCommand, ScannerGetsTheTargetLast) {
  HostCommand command = ScannerCommand("/bin/true /NOMEM  -r", "/x/a b");
  EXPECT_EQ(command.Arguments, (Words{"/NOMEM", "-r", "/x/a b"}));
}

TEST(OutsideCommand, ProgramIsResolvedWithoutRegardToCase) {
  EXPECT_EQ(ScannerCommand("/BIN/TRUE", "x").Program, "/bin/true");
}

TEST(OutsideCommand, MissingOrEmptyProgramFailsAsNotFound) {
  EXPECT_EQ(RunProgram(ScannerCommand("/no/such/scanner -x", "x")), 127);
  // The leading blank leaves the program part empty, which must give 127 just as a missing file
  // does.
  EXPECT_EQ(RunProgram(ScannerCommand(" -x", "x")), 127);
  EXPECT_EQ(RunProgram(ScannerCommand("/bin/true", "x")), 0);
  EXPECT_EQ(RunProgram(ScannerCommand("/bin/false", "x")), 1);
}
