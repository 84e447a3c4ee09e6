// A VirusScanner of "clamd:" scans through the daemon's own protocol: real
// clamd instances on a local socket and on two TCP ports, started once for
// these tests, and a fake daemon written here for the answers no clamd gives.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <thread>

#include "tests/checker/bbs_test.h"
#include "tests/support/private_clamd.h"

namespace {

using Names = std::vector<std::string>;

// Every clamd here takes the EICAR signature, alerts on encrypted content
// and on files past its limits, and has small limits so that a test file
// can pass them.
const char* kSmallLimits = "AlertEncrypted yes\nMaxFileSize 2M\nStreamMaxLength 1M\n";

class ClamdScanner : public BbsTest {
 protected:
  static void SetUpTestSuite() {
    local = new PrivateClamd(StartClamd("MERVO.NDB", EicarSignature(), {false, kSmallLimits}));
    tcpA = new PrivateClamd(StartClamd("MERVO.NDB", EicarSignature(), {true, kSmallLimits}));
    tcpB = new PrivateClamd(StartClamd("MERVO.NDB", EicarSignature(), {true, kSmallLimits}));
  }
  static void TearDownTestSuite() {
    for (PrivateClamd* clamd : {local, tcpA, tcpB}) {
      StopClamd(*clamd);
      delete clamd;
    }
  }
  static std::string TcpHost(int port) { return "127.0.0.1:" + std::to_string(port); }
  // The port of a clamd that ran there and was stopped.
  static int StoppedClamdPort() {
    PrivateClamd clamd = StartClamd("MERVO.NDB", EicarSignature(), {true, ""});
    int port = clamd.tcpPort;
    StopClamd(clamd);
    return port;
  }

  void UseScanner(const std::string& scanner) { Configure(tree.config.VirusScanner, scanner.c_str()); }
  // A clean and an infected upload, plain and as ZIP archives.
  void MakeCleanAndInfectedUploads() {
    WriteHostFile(tree.receive + "/MINUTES.DOC", "plain and clean");
    WriteHostFile(tree.receive + "/NOTES.TXT", "plain, with " + EicarBytes());
    MakeZip(tree, "GOOD.ZIP", {{"README.TXT", "hello"}, {"SUB/DEEP.TXT", "deep"}});
    MakeZip(tree, "INFECTED.ZIP", {{"README.TXT", "hello"}, {"SUB/EICAR.COM", EicarBytes()}});
  }
  static std::size_t Count(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
  }

  static PrivateClamd* local;
  static PrivateClamd* tcpA;
  static PrivateClamd* tcpB;
};

PrivateClamd* ClamdScanner::local = nullptr;
PrivateClamd* ClamdScanner::tcpA = nullptr;
PrivateClamd* ClamdScanner::tcpB = nullptr;

// A daemon that accepts on a port of 127.0.0.1 and, to every connection,
// answers one way that no clamd should.
class FakeClamd {
 public:
  enum Answer { Garbage, Late, ClosesAtOnce };
  explicit FakeClamd(Answer answer) : answer_(answer) {
    listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    port_ = BindToFreeLoopbackPort(listener_);
    listen(listener_, 8);
    server_ = std::thread([this] { Serve(); });
  }
  ~FakeClamd() {
    stop_ = true;
    shutdown(listener_, SHUT_RDWR);
    server_.join();
    close(listener_);
  }
  int Port() const { return port_; }

 private:
  void Serve() {
    for (;;) {
      int fd = accept(listener_, nullptr, nullptr);
      if (fd < 0 || stop_) break;
      char request[256];
      if (answer_ != ClosesAtOnce) recv(fd, request, sizeof request, 0);
      if (answer_ == Garbage) send(fd, "HELLO THERE\0", 12, MSG_NOSIGNAL);
      if (answer_ == Late) {
        sleep(2);  // past the MERVO_TIMEOUT of 1 second the run has
        send(fd, "stream: OK\0", 11, MSG_NOSIGNAL);
      }
      close(fd);
    }
  }
  Answer answer_;
  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::thread server_;
};

}  // namespace

TEST_F(ClamdScanner, CleanUploadsPassAndEicarIsHeldPlainAndInsideAnArchive) {
  for (std::string scanner : {"clamd:" + local->socket, "CLAMD:" + TcpHost(tcpA->tcpPort) + "," +
                                                        TcpHost(tcpB->tcpPort)}) {
    SCOPED_TRACE(scanner);
    RemoveBbsTree(tree);
    tree = MakeBbsTree();
    UseScanner(scanner);
    MakeCleanAndInfectedUploads();
    RunResult run = RunMervock(tree, {"1", "C:\\BBS\\FILES"});
    EXPECT_EQ(run.exitCode, 0) << run.screen;
    EXPECT_EQ(ListDir(tree.files), (Names{"GOOD.ZIP", "MINUTES.DOC"})) << run.screen;
    EXPECT_EQ(ListDir(tree.hold), (Names{"INFECTED.ZIP", "NOTES.TXT"})) << run.screen;
    EXPECT_NE(run.log.find("INFECTED.ZIP FAILED virus scan!   ERROR: 1 "), std::string::npos) << run.log;
    EXPECT_NE(run.log.find("GOOD.ZIP passed VIRUS scan."), std::string::npos) << run.log;
    EXPECT_NE(run.log.find("MINUTES.DOC passed VIRUS scan."), std::string::npos) << run.log;
    EXPECT_EQ(run.log.find("NOTES.TXT"), std::string::npos) << "a suspect plain file leaves no log line\n" << run.log;
    // The archive's own file is scanned first, and clamd looks into it.
    EXPECT_NE(run.screen.find("INFECTED.ZIP: Mervo.Test.Eicar.UNOFFICIAL FOUND"), std::string::npos) << run.screen;
    EXPECT_NE(run.caller.find("Suspected virus found in file!  Moving off-line, please wait..."), std::string::npos);
    EXPECT_EQ(TestDirLeftovers(tree), Names{});
  }
}

// The results file's digest and clamd read the one open upload, one after
// the other: each sees the whole file.
TEST_F(ClamdScanner, AnUploadDigestedForTheResultsFileIsStillScannedWhole) {
  UseScanner("clamd:" + local->socket);
  MakeCleanAndInfectedUploads();
  std::string results = tree.root + "/RESULTS.JSONL";
  RunResult run = RunMervock(tree, {"1", "C:\\BBS\\FILES"}, WithEnv("MERVO_RESULTS", results));
  EXPECT_EQ(run.exitCode, 0) << run.screen;
  EXPECT_EQ(ListDir(tree.hold), (Names{"INFECTED.ZIP", "NOTES.TXT"})) << run.screen;
  EXPECT_NE(run.screen.find("NOTES.TXT: Mervo.Test.Eicar.UNOFFICIAL FOUND"), std::string::npos) << run.screen;
  EXPECT_EQ(Count(ReadHostFile(results), "\"sha256\":\""), 4U) << ReadHostFile(results);
}

TEST_F(ClamdScanner, ContentClamdCouldNotLookIntoIsHeldWithItsOwnStatus) {
  UseScanner("clamd:" + local->socket);
  WriteHostFile(tree.receive + "/BIG.DAT", EicarBytes() + std::string(3 << 20, '\0'));  // over MaxFileSize
  std::string work = tree.root + "/ZIPWORK";
  MakeDirs(work);
  WriteHostFile(work + "/A.TXT", "secret");
  ASSERT_EQ(system(("cd '" + work + "' && zip -q -P pass '" + tree.receive + "/LOCKED.DAT' A.TXT").c_str()), 0);
  RunResult run = RunMervock(tree, {"1", "C:\\BBS\\FILES"});
  EXPECT_EQ(run.exitCode, 0) << run.screen;
  EXPECT_EQ(ListDir(tree.hold), (Names{"BIG.DAT", "LOCKED.DAT"})) << run.screen;
  EXPECT_NE(run.log.find("BIG.DAT FAILED virus scan!   ERROR: 631 "), std::string::npos) << run.log;
  // An encrypted ZIP is a ZIP by content whatever its name: its listing
  // holds it as unchecked before unzip or clamd see it.
  EXPECT_NE(run.log.find("Error in LOCKED.DAT!  ERROR: 607 "), std::string::npos) << run.log;
  EXPECT_NE(run.screen.find("Heuristics.Limits.Exceeded"), std::string::npos) << run.screen;
}

TEST_F(ClamdScanner, WithOneTcpHostStoppedTheOtherScansEverything) {
  int stopped = StoppedClamdPort();
  UseScanner("clamd:" + TcpHost(stopped) + "," + TcpHost(tcpB->tcpPort));
  MakeCleanAndInfectedUploads();
  RunResult run = RunMervock(tree, {"1", "C:\\BBS\\FILES"});
  EXPECT_EQ(run.exitCode, 0) << run.screen;
  EXPECT_EQ(ListDir(tree.files), (Names{"GOOD.ZIP", "MINUTES.DOC"})) << run.screen;
  EXPECT_EQ(ListDir(tree.hold), (Names{"INFECTED.ZIP", "NOTES.TXT"})) << run.screen;
  // The host that answered is asked first for the rest of the run.
  EXPECT_EQ(Count(run.screen, "clamd " + TcpHost(stopped) + ": Connection refused"), 1U) << run.screen;
}

TEST_F(ClamdScanner, WithBothHostsStoppedEveryUploadIsHeldAsUnchecked) {
  UseScanner("clamd:" + TcpHost(StoppedClamdPort()) + ",[::1]:" + std::to_string(StoppedClamdPort()));
  MakeCleanAndInfectedUploads();
  std::string results = tree.root + "/RESULTS.JSONL";
  RunResult run = RunMervock(tree, {"1", "C:\\BBS\\FILES"}, WithEnv("MERVO_RESULTS", results));
  EXPECT_EQ(run.exitCode, 0) << run.screen;
  EXPECT_EQ(ListDir(tree.files), Names{}) << run.screen;
  EXPECT_EQ(Count(ReadHostFile(results), "\"status\":630"), 4U) << ReadHostFile(results);
  EXPECT_EQ(Count(ReadHostFile(results), "\"reason\":\"no clamd host could scan: clamd "), 4U) << ReadHostFile(results);
  EXPECT_EQ(ListDir(tree.hold), (Names{"GOOD.ZIP", "INFECTED.ZIP", "MINUTES.DOC", "NOTES.TXT"})) << run.screen;
  EXPECT_EQ(Count(run.log, "FAILED virus scan!   ERROR: 630 "), 4U) << run.log;
  EXPECT_EQ(Count(run.screen, "No clamd host could scan: held as unchecked"), 4U) << run.screen;
}

TEST_F(ClamdScanner, AFakeDaemonThatAnswersGarbageLateOrNotAtAllHoldsTheUpload) {
  for (FakeClamd::Answer answer : {FakeClamd::Garbage, FakeClamd::Late, FakeClamd::ClosesAtOnce}) {
    SCOPED_TRACE(answer);
    RemoveBbsTree(tree);
    tree = MakeBbsTree();
    FakeClamd fake(answer);
    UseScanner("clamd:" + TcpHost(fake.Port()));
    WriteHostFile(tree.receive + "/MINUTES.DOC", "plain and clean");
    RunResult run = RunMervock(tree, {"1", "C:\\BBS\\FILES"}, WithEnv("MERVO_TIMEOUT", "1"));
    EXPECT_EQ(run.exitCode, 0) << run.screen;
    EXPECT_EQ(ListDir(tree.hold), Names{"MINUTES.DOC"}) << run.screen;
    EXPECT_NE(run.log.find("MINUTES.DOC FAILED virus scan!   ERROR: 630 "), std::string::npos) << run.log;
  }
}

TEST_F(ClamdScanner, AStreamOverStreamMaxLengthIsHeldAsUncheckedWithTheReason) {
  UseScanner("clamd:" + TcpHost(tcpA->tcpPort));
  WriteHostFile(tree.receive + "/LARGE.DAT", std::string(3 << 20, 'x'));
  RunResult run = RunMervock(tree, {"1", "C:\\BBS\\FILES"});
  EXPECT_EQ(run.exitCode, 0) << run.screen;
  EXPECT_EQ(ListDir(tree.hold), Names{"LARGE.DAT"}) << run.screen;
  EXPECT_NE(run.log.find("LARGE.DAT FAILED virus scan!   ERROR: 630 "), std::string::npos) << run.log;
  EXPECT_NE(run.screen.find("INSTREAM size limit exceeded"), std::string::npos) << run.screen;
}
