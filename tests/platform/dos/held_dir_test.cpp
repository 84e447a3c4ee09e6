#include "platform/dos/held_dir.h"

#include <unistd.h>

#include <climits>
#include <string>

#include "tests/support/drive_map_fixture.h"

namespace {

std::string CurrentDirectory() {
  char buffer[PATH_MAX];
  return getcwd(buffer, sizeof buffer) != nullptr ? buffer : "";
}

class HoldFromTest : public DosTree {
 protected:
  void SetUp() override {
    DosTree::SetUp();
    for (const char* dir : {"c/bbs/recv/hold", "c/bbs/hold", "c/hold", "d/hold", "d/recv/hold"}) MakeDir(dir);
    MapDrive('D', "d");
    // A receive directory reached through a link lies where the link leads,
    // on drive D, as it would once it were entered.
    ASSERT_EQ(symlink(Host("d/recv").c_str(), Host("c/linked").c_str()), 0);
  }

  // What the path names with `base` current, the way the run once found it.
  std::string HostPathEntered(const std::string& base, const std::string& dosPath) {
    std::string start = CurrentDirectory();
    dos::HeldDir from, dir;
    dos::HoldDirectory(base, from);
    dos::EnterDirectory(from);
    dos::HoldDirectory(dosPath, dir);
    std::string found = dir.error == 0 ? dir.hostPath : "error " + std::to_string(dir.error);
    dos::ReleaseDirectory(dir);
    dos::ReleaseDirectory(from);
    EXPECT_EQ(chdir(start.c_str()), 0);
    return found;
  }

  std::string HostPathFrom(const std::string& base, const std::string& dosPath) {
    dos::HeldDir from, dir;
    dos::HoldDirectory(base, from);
    dos::HoldDirectory(dosPath, dir, nullptr, &from);
    std::string found = dir.error == 0 ? dir.hostPath : "error " + std::to_string(dir.error);
    dos::ReleaseDirectory(dir);
    dos::ReleaseDirectory(from);
    return found;
  }
};

TEST_F(HoldFromTest, ARelativePathIsTakenFromTheHeldDirectoryAsIfItWereCurrent) {
  struct Case {
    const char* base;
    const char* dosPath;
    const char* expected;  // host path below the tree, or "error N"
  };
  const Case cases[] = {
      {"C:\\BBS\\RECV", "HOLD", "c/bbs/recv/hold"},
      {"C:\\BBS\\RECV", "..\\HOLD", "c/bbs/hold"},
      {"C:\\BBS\\RECV", "\\HOLD", "c/hold"},
      {"C:\\BBS\\RECV", "C:HOLD", "c/bbs/recv/hold"},
      {"C:\\BBS\\RECV", "D:HOLD", "d/hold"},
      {"C:\\BBS\\RECV", "C:\\BBS\\HOLD", "c/bbs/hold"},
      {"C:\\BBS\\RECV", ".", "c/bbs/recv"},
      {"C:\\BBS\\RECV", "NOSUCH", "error 3"},
      {"C:\\LINKED", "HOLD", "d/recv/hold"},
      {"C:\\LINKED", "\\HOLD", "d/hold"},
      {"C:\\LINKED", "C:HOLD", "c/hold"},
  };
  const std::string start = CurrentDirectory();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.base) + " + " + c.dosPath);
    std::string expected = std::string(c.expected).rfind("error", 0) == 0 ? c.expected : Host(c.expected);
    EXPECT_EQ(HostPathFrom(c.base, c.dosPath), expected);
    EXPECT_EQ(HostPathEntered(c.base, c.dosPath), expected);
    EXPECT_EQ(CurrentDirectory(), start);
  }
}

}  // namespace
