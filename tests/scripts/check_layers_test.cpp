// scripts/check-layers on small source trees: what it lets pass and what it
// reports.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "tests/support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

using Files = std::map<std::string, std::string>;  // path -> the files it includes, one a line

// A status of -1 means the script gave no exit code, because the pipe didn't open or the shell was
// ended by a signal. It can match neither the 0 nor the 1 the tests expect.
struct Outcome {
  int status = -1;
  std::string output;
};

class CheckLayers : public ::testing::Test {
 protected:
  // A failed ASSERT here makes gtest skip the test body, so nothing is written below a root that
  // was not made.
  void SetUp() override {
    ASSERT_TRUE(scratch_.made());
    root_ = scratch_.path();
  }

  // A tree every rule accepts, which each case then changes.
  static Files CleanTree() {
    return {
        {"platform/screen/cells.h", ""},
        {"platform/dos/names.h", ""},
        {"platform/host/lock.h", "platform/dos/names.h"},
        {"shared/text.h", "platform/dos/names.h"},
        {"config/record.h", "shared/text.h"},
        {"toolkit/windows.h", "platform/screen/cells.h"},
        {"toolkit/windows.cpp", "toolkit/windows.h"},
        {"checker/run.cpp", "config/record.h"},
        {"setup/menu.h", "config/record.h"},
        {"setup/menu.cpp", "setup/menu.h\ntoolkit/windows.h"},
        {"setup/main.cpp", "setup/menu.h\nplatform/screen/cells.h"},
        {"tests/support/pty.h", ""},
        {"tests/config/dir.h", "config/record.h"},
        {"tests/checker/run_test.cpp", "checker/run.cpp\ntests/config/dir.h\ntests/support/pty.h"},
        {"tests/setup/menu_test.cpp", "setup/menu.h\nplatform/screen/cells.h"},
        {"tests/platform/screen/cells_test.cpp", "platform/screen/cells.h"},
    };
  }

  // Each path becomes a file with one #include line per piece of its value; an empty value leaves
  // an empty file. For "setup/menu.h\ntoolkit/windows.h" the first pass cuts at 12 and goes on
  // from 13, and the second runs to the end of the string.
  void Write(const Files& files) {
    for (const auto& [path, included] : files) {
      // An ofstream does not create missing folders, so the parents have to exist before it opens.
      fs::create_directories((root_ / path).parent_path());
      std::ofstream out(root_ / path);
      for (std::size_t start = 0; start < included.size();) {
        std::size_t end = included.find('\n', start);
        if (end == std::string::npos) end = included.size();
        out << "#include \"" << included.substr(start, end - start) << "\"\n";
        // Steps over the newline; after the last piece this lies past the end of the string, which
        // ends the loop.
        start = end + 1;
      }
    }
  }

  // Runs the script through the shell with stderr joined to stdout, so messages on either stream
  // land in the output. The quotes keep a root with blanks in it one argument.
  Outcome Run() const {
    std::string command =
        std::string(MERVO_SOURCE_DIR) + "/scripts/check-layers '" + root_.string() + "' 2>&1";
    Outcome outcome;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return outcome;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) outcome.output += buffer;
    // Comes after the output is read to its end, so the script is not cut off while still writing.
    // The value is a wait status, not the exit code, hence the macros below.
    int status = pclose(pipe);
    outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return outcome;
  }

  ScratchDir scratch_;
  fs::path root_;
};

// Silence is part of the contract: a warning fails this test even when the exit status is 0.
TEST_F(CheckLayers, ACleanTreePasses) {
  Write(CleanTree());
  Outcome outcome = Run();
  EXPECT_EQ(outcome.status, 0) << outcome.output;
  EXPECT_EQ(outcome.output, "");
}

TEST_F(CheckLayers, EachFaultFailsAndIsNamed) {
  struct Case {
    const char* what;
    // Laid over the clean tree: a known path gets a whole new include list, a new path adds a
    // file.
    Files changes;
    const char* reported;
  };
  // In the two-unit case no header loops by itself. setup/menu.h includes setup/prompt.h, and
  // setup/prompt.cpp includes setup/menu.h, so the cycle appears only when a .h and its .cpp count
  // as one unit.
  const Case cases[] = {
      {"a lower layer includes a higher one", {{"shared/text.h", "config/record.h"}},
       "shared/text.h includes config/record.h"},
      {"a folder includes one beside it", {{"config/record.h", "toolkit/windows.h"}},
       "config/record.h includes toolkit/windows.h"},
      {"the checker includes the setup program", {{"checker/run.cpp", "setup/menu.h"}},
       "checker/run.cpp includes setup/menu.h"},
      {"the DOS layer leans on the host services", {{"platform/dos/names.h", "platform/host/lock.h"}},
       "platform/dos/names.h includes platform/host/lock.h"},
      {"the screen leans on the DOS layer", {{"platform/screen/cells.h", "platform/dos/names.h"}},
       "platform/screen/cells.h includes platform/dos/names.h"},
      {"setup reaches the screen around the toolkit",
       {{"setup/menu.cpp", "setup/menu.h\nplatform/screen/cells.h"}},
       "setup/menu.cpp includes platform/screen/cells.h"},
      {"a screen test leans on the toolkit", {{"tests/platform/screen/cells_test.cpp", "toolkit/windows.h"}},
       "tests/platform/screen/cells_test.cpp includes toolkit/windows.h: platform may not lean on toolkit"},
      {"a config test leans on a checker suite's helper",
       {{"tests/checker/tree.h", ""}, {"tests/config/dir.h", "tests/checker/tree.h"}},
       "tests/config/dir.h includes tests/checker/tree.h: config may not lean on checker"},
      {"the code leans on a test helper", {{"checker/run.cpp", "tests/support/pty.h"}},
       "checker/run.cpp includes tests/support/pty.h"},
      {"two units include each other",
       {{"setup/menu.h", "setup/prompt.h"},
        {"setup/prompt.h", ""},
        {"setup/prompt.cpp", "setup/menu.h"}},
       "include cycle: setup/menu setup/prompt"},
      {"a loop round three units",
       {{"toolkit/a.h", "toolkit/b.h"},
        {"toolkit/b.h", "toolkit/c.h"},
        {"toolkit/c.h", "toolkit/a.h"}},
       "include cycle: toolkit/a toolkit/b toolkit/c"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Files that an earlier case added, such as setup/prompt.h, are not in the clean tree and
    // would otherwise stay for the next case.
    fs::remove_all(root_);
    fs::create_directories(root_);
    Files files = CleanTree();
    for (const auto& [path, included] : c.changes) files[path] = included;
    Write(files);
    Outcome outcome = Run();
    // Exactly 1, not just non-zero, so a script that could not be started does not pass for one
    // that found a fault.
    EXPECT_EQ(outcome.status, 1) << outcome.output;
    // A search, not a comparison, because one change can break two rules: shared/text.h including
    // config/record.h also closes a loop, as config/record.h includes shared/text.h.
    EXPECT_NE(outcome.output.find(c.reported), std::string::npos) << outcome.output;
  }
}

}  // namespace
