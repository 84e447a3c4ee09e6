// The archive listing runs in a child of its own: one that spins, crashes
// or takes memory without end holds its upload as unchecked (613) within
// MERVO_LIST_TIMEOUT plus a second, the next upload of the same run is
// checked as usual, and nothing of the run is left running. Run through the
// real mervock with unzip, unar and clamscan.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "checker/archive_inspection.h"
#include "tests/checker/archive_fixtures.h"
#include "tests/checker/bbs_test.h"

namespace {

using Names = std::vector<std::string>;
using Clock = std::chrono::steady_clock;

#if defined(MERVO_SANITIZED_BUILD)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#if defined(MERVO_LIST_FAULTS)
constexpr bool kFaultsBuiltIn = true;
#else
constexpr bool kFaultsBuiltIn = false;
#endif

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The processes whose environment holds the mark: the run's own, its
// listing children and its outside programs.
std::vector<int> ProcessesMarked(const std::string& mark) {
  std::vector<int> found;
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream environ(entry.path() / "environ", std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(environ)), {});
    if (bytes.find(mark) != std::string::npos) found.push_back(std::stoi(name));
  }
  return found;
}

class ListingChild : public BbsTest {
 protected:
  struct Timed {
    std::string screen, log;
    int exitCode = -1;
    Clock::duration untilHeld{};  // from the start until the upload was in the hold directory
  };
  // Runs mervock with the options, a mark of its own in the environment,
  // and times how long `held` took to reach the hold directory.
  Timed RunTimed(RunOptions options, const std::string& held) {
    std::string mark = "MERVO_TEST_RUN=" + std::to_string(getpid()) + "-" + held;
    options.env["MERVO_TEST_RUN"] = mark.substr(mark.find('=') + 1);
    std::string screenFile = tree.root + "/SCREEN.TXT";
    Clock::time_point start = Clock::now();
    int pid = StartMervock(tree, {"1", "C:\\BBS\\FILES"}, options, screenFile);
    Timed run;
    while (!HostExists(tree.hold + "/" + held) && Clock::now() - start < std::chrono::seconds(60)) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    run.untilHeld = Clock::now() - start;
    run.exitCode = WaitMervock(pid);
    EXPECT_EQ(ProcessesMarked(mark), std::vector<int>{}) << "left behind by the run";
    run.screen = ReadHostFile(screenFile);
    run.log = ReadHostFile(tree.home + "/FILE.LOG");
    return run;
  }
  // bzip2 content goes to the engine of TBZ, which the sample tree lacks.
  void ConfigureTbzEngine() {
    tree.config.EngineCount = 3;
    StoreText(tree.config.EngineExt[2], "TBZ");
    StoreText(tree.config.EngineCmd[2], "/usr/bin/unar -q -f -D %F");
    WriteConfig(tree);
  }
  void ExpectHeldUnchecked(const Timed& run, const std::string& name, const std::string& reason, int limit) {
    EXPECT_EQ(run.exitCode, 0) << run.screen;
    EXPECT_TRUE(Has(run.log, "Error in " + name + "!  ERROR: " + std::to_string(kHeldListingFailed))) << run.log;
    EXPECT_TRUE(Has(run.screen, "Archive refused, " + reason + "\n")) << run.screen;
    EXPECT_LE(run.untilHeld, std::chrono::seconds(limit + 1)) << name << ": held only after the limit and a second";
    std::size_t held = run.log.find("Error in " + name + "!");
    std::size_t next = run.log.find("ZZNEXT.ZIP passed VIRUS scan.");
    EXPECT_TRUE(held != std::string::npos && next != std::string::npos && held < next) << run.log;
    EXPECT_EQ(ListDir(tree.hold), Names{name});
    EXPECT_EQ(ListDir(tree.files), Names{"ZZNEXT.ZIP"});
    EXPECT_TRUE(TestDirLeftovers(tree).empty());
  }
};

}  // namespace

// A real input: a TAR whose member states 8 GiB of zeros, compressed in
// many small bzip2 streams, keeps a listing decompressing for about a
// minute.
TEST_F(ListingChild, AListingThatSpinsIsHeldWithinItsLimit) {
  ConfigureTbzEngine();
  WriteSlowTarBz2(tree.receive + "/SPIN.TBZ", 8);
  MakeZip(tree, "ZZNEXT.ZIP", {{"README.TXT", "fine"}});
  Timed run = RunTimed(WithEnv("MERVO_LIST_TIMEOUT", "1"), "SPIN.TBZ");
  ExpectHeldUnchecked(run, "SPIN.TBZ", "the listing did not end within 1 s", 1);
  EXPECT_TRUE(Has(run.screen, "UnTBZing SPIN.TBZ, please wait...")) << run.screen;
}

// An archive by content under an extension with no engine is listed too
// before its scan as a plain file: a listing that fails holds it, in the
// scan-failed line.
TEST_F(ListingChild, AFailedListingHoldsAnArchiveWithNoEngineUnscanned) {
  WriteSlowTarBz2(tree.receive + "/SPIN.DAT", 8);
  MakeZip(tree, "ZZNEXT.ZIP", {{"README.TXT", "fine"}});
  Timed run = RunTimed(WithEnv("MERVO_LIST_TIMEOUT", "1"), "SPIN.DAT");
  EXPECT_TRUE(Has(run.log, "SPIN.DAT FAILED virus scan!   ERROR: " + std::to_string(kHeldListingFailed))) << run.log;
  EXPECT_TRUE(Has(run.screen, "the listing did not end within 1 s")) << run.screen;
  EXPECT_LE(run.untilHeld, std::chrono::seconds(2));
  EXPECT_EQ(ListDir(tree.hold), Names{"SPIN.DAT"});
  EXPECT_EQ(ListDir(tree.files), Names{"ZZNEXT.ZIP"});
}

// A break while the child lists is a break in the checker's own work: the
// checker ends with 255 at once, the child with it, and the upload waits
// for the next run.
TEST_F(ListingChild, ABreakWhileTheChildListsEndsTheRunAndTheChild) {
  ConfigureTbzEngine();
  for (int signal : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(signal);
    WriteSlowTarBz2(tree.receive + "/SPIN.TBZ", 8);
    RunOptions options = WithEnv("MERVO_LIST_TIMEOUT", "60");
    std::string mark = "MERVO_TEST_RUN=break-" + std::to_string(getpid()) + "-" + std::to_string(signal);
    options.env["MERVO_TEST_RUN"] = mark.substr(mark.find('=') + 1);
    int pid = StartMervock(tree, {"1", "C:\\BBS\\FILES"}, options, tree.root + "/SCREEN.TXT");
    Clock::time_point start = Clock::now();
    while (ProcessesMarked(mark).size() < 2 && Clock::now() - start < std::chrono::seconds(30)) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_EQ(ProcessesMarked(mark).size(), 2U) << "no listing child";
    kill(pid, signal);
    EXPECT_EQ(WaitMervock(pid), 255);
    start = Clock::now();
    while (!ProcessesMarked(mark).empty() && Clock::now() - start < std::chrono::seconds(5)) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(ProcessesMarked(mark), std::vector<int>{}) << "left behind by the run";
    EXPECT_EQ(ListDir(tree.receive), (Names{"SPIN.TBZ", "TEST"}));
  }
}

// The child made to crash and to take memory without end, through the
// switch of test builds. The limit leaves room for the memory to fill up
// on a busy machine.
TEST_F(ListingChild, AListingThatCrashesOrTakesMemoryWithoutEndIsHeld) {
  if (!kFaultsBuiltIn) GTEST_SKIP() << "built without MERVO_LIST_FAULTS";
  struct Case {
    const char* fault;
    const char* reason;
  } cases[] = {{"crash", "the listing was ended by signal 11 (Segmentation fault)"},
               {"allocate", "the listing ran out of memory"}};
  for (const Case& c : cases) {
    if (kSanitized && std::string(c.fault) == "allocate") continue;  // no address-space limit there
    SCOPED_TRACE(c.fault);
    RemoveBbsTree(tree);
    tree = MakeBbsTree();
    MakeZip(tree, "FAULT.ZIP", {{"README.TXT", "fine"}});
    MakeZip(tree, "ZZNEXT.ZIP", {{"README.TXT", "fine"}});
    RunOptions options = WithEnv("MERVO_LIST_TIMEOUT", "20");
    options.env["MERVO_LIST_FAULT"] = std::string(c.fault) + ":FAULT.ZIP";
    ExpectHeldUnchecked(RunTimed(options, "FAULT.ZIP"), "FAULT.ZIP", c.reason, 20);
  }
}

// A listing always has a limit: 0, like anything that is no time, stops the
// start before anything is touched.
TEST_F(ListingChild, AListTimeoutThatIsNoLimitIsRefusedAtTheStart) {
  MakeZip(tree, "GOOD.ZIP", {{"README.TXT", "fine"}});
  for (const char* limit : {"0", "0s", "2x", "-1", "1.5", " 30", "1h30m"}) {
    RunResult run = RunMervock(tree, {"1", "C:\\BBS\\FILES"}, WithEnv("MERVO_LIST_TIMEOUT", limit));
    EXPECT_EQ(run.exitCode, 1) << '"' << limit << '"';
    EXPECT_EQ(run.screen, std::string("MERVO_LIST_TIMEOUT=\"") + limit +
                              "\" is not a time limit: give seconds (30 or 30s), minutes (2m) or hours (1h)\n");
    EXPECT_EQ(run.caller, "");
    EXPECT_FALSE(HostExists(tree.home + "/FILE.LOG"));
    EXPECT_EQ(ListDir(tree.receive), (Names{"GOOD.ZIP", "TEST"}));
  }
  for (const char* limit : {"2m", "90s", "1h", "45", ""}) {
    RunResult run = RunMervock(tree, {"1", "C:\\BBS\\FILES"}, WithEnv("MERVO_LIST_TIMEOUT", limit));
    EXPECT_EQ(run.exitCode, 0) << '"' << limit << '"' << run.screen;
    EXPECT_EQ(ListDir(tree.receive), (Names{"TEST"})) << '"' << limit << '"';
    MakeZip(tree, "GOOD.ZIP", {{"README.TXT", "fine"}});
  }
}

// libarchive is loaded at the first upload that needs a listing: while a
// plain upload is scanned the checker has not mapped it; while an archive's
// tree is scanned it has. The scanner looks at its parent's mappings.
TEST_F(ListingChild, PlainUploadsNeverLoadTheArchiveLibrary) {
  WriteScript(tree, "SCAN.SH",
              "grep -c libarchive /proc/$PPID/maps > \"$(dirname \"$0\")/MAPS-$(basename \"$1\")\"\nexit 0\n");
  WriteHostFile(tree.receive + "/A.TXT", "plain");
  MakeZip(tree, "B.ZIP", {{"README.TXT", "fine"}});
  WriteHostFile(tree.receive + "/C.TXT", "plain");
  RunResult run = RunMervock(tree, {"1", "C:\\BBS\\FILES"});
  EXPECT_EQ(run.exitCode, 0) << run.screen;
  EXPECT_EQ(ReadHostFile(tree.util + "/MAPS-A.TXT"), "0\n");
  EXPECT_NE(ReadHostFile(tree.util + "/MAPS-TEST"), "0\n");
  EXPECT_NE(ReadHostFile(tree.util + "/MAPS-C.TXT"), "0\n");
}
