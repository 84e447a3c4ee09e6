/*
 * Checks that paths resolved from a held directory come out as they would after entering it, and
 * that asking whether directories lie below another gives the same answers in a batch as one at a
 * time. The first part resolves each path in two ways, once with the held directory passed as the
 * start and once after changing into it, then compares the results. The current directory is
 * shared by the whole process, so code that enters a directory goes back before the next path is
 * tried. The second part builds small trees, one of them with a bind mount made in a child
 * process.
 */
#include "platform/dos/held_dir.h"

#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <string>
#include <vector>

#include "platform/dos/dos_path.h"
#include "tests/support/drive_map_fixture.h"

namespace {

// Gives an empty string when getcwd fails, as it does once the directory has been removed.
std::string CurrentDirectory() {
  char buffer[PATH_MAX];
  return getcwd(buffer, sizeof buffer) != nullptr ? buffer : "";
}

class HoldFromTest : public DosTree {
 protected:
  void SetUp() override {
    DosTree::SetUp();
    // The name "hold" exists at several levels and on both drives, so a path taken from the wrong
    // start still finds a directory, but one with a different host path, and the comparison shows
    // it.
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
    // Success and failure share one string, so a case can expect "error 3" in the same field as a
    // path.
    std::string found = dir.error == 0 ? dir.hostPath : "error " + std::to_string(dir.error);
    dos::ReleaseDirectory(dir);
    dos::ReleaseDirectory(from);
    EXPECT_EQ(chdir(start.c_str()), 0);
    return found;
  }

  // Answers the same question without changing directory: the start is worked out from the open
  // descriptor, so `from` must still be held at that point.
  std::string HostPathFrom(const std::string& base, const std::string& dosPath) {
    dos::HeldDir from, dir;
    dos::HoldDirectory(base, from);
    dos::FoundDirectory start = dos::LocationOfDirectory(from.fd);
    dos::HoldDirectory(dosPath, dir, nullptr, &start);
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
  // The C:\LINKED rows show that the link's target decides the drive: the base is really d/recv,
  // so \HOLD means d/hold, while C:HOLD names a drive that is not current and starts at its root,
  // giving c/hold.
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
    // rfind with position 0 matches only at the start, so it serves as a prefix test; error
    // strings stay as they are and the rest become full host paths.
    std::string expected = std::string(c.expected).rfind("error", 0) == 0 ? c.expected : Host(c.expected);
    EXPECT_EQ(HostPathFrom(c.base, c.dosPath), expected);
    EXPECT_EQ(HostPathEntered(c.base, c.dosPath), expected);
    EXPECT_EQ(CurrentDirectory(), start);
  }
}

// Entries of any kind, and the names new ones would get, resolved from a
// held directory as they are once it is entered; the current directory
// stays.
TEST_F(HoldFromTest, EntriesAndNewNamesAreResolvedFromTheHeldDirectoryAsOnceItIsEntered) {
  MakeFile("c/bbs/recv/Upload.Zip", "");
  // Folds the three outcomes into one comparable string. The error is looked at first, and a
  // device is reduced to one word without saying which it was.
  auto text = [](const dos::HostPath& host) {
    return host.error != 0 ? "error " + std::to_string(host.error)
                           : host.device != dos::Device::None ? std::string("device") : host.path;
  };
  const std::pair<const char*, const char*> bases[] = {{"C:\\BBS\\RECV", "c/bbs/hold"}, {"C:\\LINKED", "d/hold"}};
  const char* paths[] = {"UPLOAD.ZIP", "hold", "..\\HOLD", "\\HOLD", "D:HOLD", "C:NEW.TXT", "NEW.TXT",
                         "NOSUCH\\NEW.TXT", "NUL", ".", ""};
  const std::string start = CurrentDirectory();
  for (const auto& [base, holdAbove] : bases) {
    dos::HeldDir from;
    ASSERT_EQ(dos::HoldDirectory(base, from), 0);
    // A fixed expectation beside the comparisons below, which would also pass if both ways were
    // wrong alike.
    EXPECT_EQ(dos::ResolveExisting("..\\HOLD", &from).path, Host(holdAbove));
    for (const char* dosPath : paths) {
      SCOPED_TRACE(std::string(base) + " + " + dosPath);
      std::string existing = text(dos::ResolveExisting(dosPath, &from));
      std::string created = text(dos::ResolveForCreate(dosPath, dos::NewName::UpperCase, &from));
      std::string shown = dos::DosPathOf(from);
      // The three results above were taken before entering, so this shows that none of them moved
      // the process.
      EXPECT_EQ(CurrentDirectory(), start);
      ASSERT_EQ(dos::EnterDirectory(from), 0);
      EXPECT_EQ(existing, text(dos::ResolveExisting(dosPath)));
      EXPECT_EQ(created, text(dos::ResolveForCreate(dosPath)));
      EXPECT_EQ(shown, dos::CurrentDirectory());
      // Without going back here, the next path would start with the held directory already
      // current, and the two ways would no longer differ.
      ASSERT_EQ(chdir(start.c_str()), 0);
    }
    dos::ReleaseDirectory(from);
  }
}

class ClimbTest : public DosTree {
 protected:
  // Which of the directories lie below `outer`, all at once and one by one.
  std::vector<bool> Below(const std::vector<std::string>& inners, const std::string& outer, std::vector<bool>& alone) {
    dos::HeldDir outerDir;
    dos::HoldDirectory(Host(outer), outerDir);
    // Sized once and never grown, because `pointers` keeps addresses of its elements.
    std::vector<dos::HeldDir> held(inners.size());
    std::vector<const dos::HeldDir*> pointers;
    alone.clear();
    for (std::size_t i = 0; i < inners.size(); ++i) {
      dos::HoldDirectory(Host(inners[i]), held[i]);
      pointers.push_back(&held[i]);
      alone.push_back(dos::LiesBelow(held[i], outerDir));
    }
    std::vector<bool> together = dos::WhichLieBelow(pointers, outerDir);
    for (dos::HeldDir& dir : held) dos::ReleaseDirectory(dir);
    dos::ReleaseDirectory(outerDir);
    return together;
  }
};

TEST_F(ClimbTest, DirectoriesSharingTheirWayUpAreJudgedAsEachAlone) {
  for (const char* dir : {"bbs/test/deep/er", "bbs/hold", "bbs/files", "bbs/temp/in", "other"}) MakeDir(dir);
  const std::vector<std::string> inners = {"bbs/hold", "bbs/test/deep/er", "bbs/files", "bbs/test", "bbs/test/deep",
                                           "bbs/temp/in", "other", "bbs"};
  std::vector<bool> alone;
  // A directory does not lie below itself: bbs/test, fourth in the list, gives false, while
  // deep/er and deep give true.
  EXPECT_EQ(Below(inners, "bbs/test", alone), (std::vector<bool>{false, true, false, false, true, false, false, false}));
  // `alone` is compared by reference, so the check sees the answers this same call has just
  // written.
  EXPECT_EQ(Below(inners, "bbs/test", alone), alone);
  EXPECT_EQ(Below(inners, "bbs", alone), (std::vector<bool>{true, true, true, true, true, true, false, false}));
  EXPECT_EQ(Below(inners, "bbs", alone), alone);
  EXPECT_EQ(Below(inners, "", alone), std::vector<bool>(inners.size(), true));
}

// A directory below the test directory, bind-mounted elsewhere: through
// the mount it lies outside, and the climb that passed it there must not
// answer for the climb from inside, nor the other way round.
TEST_F(ClimbTest, ABindMountOfADirectoryIsClimbedWhereItIsMounted) {
  for (const char* dir : {"bbs/test/sub/in", "elsewhere/sub"}) MakeDir(dir);
  // The mount is made in a child so that its namespace goes away with it and the test process
  // keeps its own view.
  pid_t child = fork();
  if (child == 0) {
    // A plain mount namespace needs privileges; the second try adds a user namespace, which can
    // grant them to an ordinary user.
    bool isolated = unshare(CLONE_NEWNS) == 0 || unshare(CLONE_NEWUSER | CLONE_NEWNS) == 0;
    // Mounts are made private first, or the bind mount could spread back to the host's namespace.
    if (!isolated || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        mount(Host("bbs/test/sub").c_str(), Host("elsewhere/sub").c_str(), nullptr, MS_BIND, nullptr) != 0) {
      _exit(77);
    }
    std::vector<bool> alone;
    // Through the mount both paths reach one directory with the same device and inode, so identity
    // alone cannot tell them apart. Both orders are tried because an answer remembered from the
    // first climb could spoil the second.
    bool outsideFirst = Below({"elsewhere/sub/in", "bbs/test/sub/in"}, "bbs/test", alone) == std::vector<bool>{false, true};
    bool insideFirst = Below({"bbs/test/sub/in", "elsewhere/sub/in"}, "bbs/test", alone) == std::vector<bool>{true, false};
    // Leaves by _exit so the child does not run the test program's exit handlers; the status
    // carries the verdict, as a failed expectation here would not reach the parent.
    _exit(outsideFirst && insideFirst ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "no private mount namespace here";
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
