// The results file of the real mervock: one JSON line for every upload the
// run deals with, checked field by field against the files on disk.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>

#include "tests/checker/bbs_test.h"

namespace {

using nlohmann::json;

std::string Sha256Of(const std::string& bytes, const BbsTree& tree) {
  std::string path = tree.root + "/SUM.IN";
  WriteHostFile(path, bytes);
  FILE* pipe = popen(("sha256sum " + path).c_str(), "r");
  char sum[65] = {};
  EXPECT_EQ(std::fread(sum, 1, 64, pipe), 64u);
  pclose(pipe);
  unlink(path.c_str());
  return sum;
}

std::vector<json> LinesOf(const std::string& text) {
  std::vector<json> lines;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    EXPECT_NE(end, std::string::npos) << "an unfinished line";
    lines.push_back(json::parse(text.substr(at, end - at)));
    at = end + 1;
  }
  return lines;
}

// The results lines by DOS name.
std::map<std::string, json> ByDosName(const std::vector<json>& lines) {
  std::map<std::string, json> named;
  for (const json& line : lines) named[line.at("dos_name").get<std::string>()] = line;
  return named;
}

class ResultsFile : public BbsTest {
 protected:
  void SetUp() override {
    BbsTest::SetUp();
    results = tree.root + "/results.jsonl";
  }
  RunOptions Recorded() const {
    RunOptions options = WithEnv("MERVO_RESULTS", results);
    options.env["MERVO_NODE"] = "2";
    return options;
  }
  std::string results;
};

struct Expected {
  const char* dosName;
  const char* outcome;
  std::optional<int> status;
  std::string path;  // host path, empty for none
  std::string bytes;  // as uploaded
};

}  // namespace

// Every kind of outcome, among them those the activity log leaves out (a
// plain file that fails its scan).
TEST_F(ResultsFile, EveryUploadGetsALineThatMatchesTheDisk) {
  std::string diz = std::string("Best \x82" "dition Game v1.0\r\n\x1b[31m(c) 1994\r\n") + std::string(60, '=') + "\x1a" "junk";
  MakeZip(tree, "INFECTED.ZIP", {{"FILE_ID.DIZ", diz}, {"EICAR.COM", EicarBytes()}});
  MakeZip(tree, "BROKEN.ZIP", {{"A.TXT", "a"}});
  std::string broken = ReadHostFile(tree.receive + "/BROKEN.ZIP").substr(0, 40);
  WriteHostFile(tree.receive + "/BROKEN.ZIP", broken);
  std::map<std::string, std::string> uploaded = {{"GOOD.TXT", "clean"}, {"VIRUS.COM", EicarBytes()},
                                                 {"BAD.BAT", "echo hello"}, {"BROKEN.ZIP", broken},
                                                 {"INFECTED.ZIP", ReadHostFile(tree.receive + "/INFECTED.ZIP")}};
  for (const auto& [name, bytes] : uploaded) WriteHostFile(tree.receive + "/" + name, bytes);
  ASSERT_EQ(symlink("/etc/passwd", (tree.receive + "/LINK.TXT").c_str()), 0);
  RunResult run = RunMervock(tree, {"1", "C:\\BBS\\FILES"}, Recorded());
  ASSERT_EQ(run.exitCode, 0) << run.screen;

  std::smatch engineStatus;
  ASSERT_TRUE(std::regex_search(run.log, engineStatus, std::regex("Error in BROKEN.ZIP!  ERROR: ([0-9]+)"))) << run.log;
  Expected expected[] = {
      {"GOOD.TXT", "passed", 0, tree.files + "/GOOD.TXT", "clean"},
      {"VIRUS.COM", "held", 1, tree.hold + "/VIRUS.COM", EicarBytes()},
      {"BAD.BAT", "deleted", std::nullopt, "", "echo hello"},
      {"BROKEN.ZIP", "held", std::stoi(engineStatus[1]), tree.hold + "/BROKEN.ZIP", broken},
      {"INFECTED.ZIP", "held", 1, tree.hold + "/INFECTED.ZIP", uploaded["INFECTED.ZIP"]},
      {"LINK.TXT", "held", 620, tree.hold + "/LINK.TXT", ""},
  };
  std::vector<json> lines = LinesOf(ReadHostFile(results));
  ASSERT_EQ(lines.size(), std::size(expected));
  std::map<std::string, json> named = ByDosName(lines);
  for (const Expected& e : expected) {
    SCOPED_TRACE(e.dosName);
    const json& line = named[e.dosName];
    EXPECT_EQ(line["name"], e.dosName);
    EXPECT_FALSE(line.contains("name_hex"));
    EXPECT_EQ(line["outcome"], e.outcome);
    EXPECT_EQ(line["status"], e.status ? json(*e.status) : json(nullptr));
    EXPECT_FALSE(line["reason"].get<std::string>().empty());
    EXPECT_EQ(line["path"], e.path.empty() ? json(nullptr) : json(e.path));
    if (!e.path.empty() && e.bytes.empty()) {
      struct stat info {};
      EXPECT_EQ(lstat(e.path.c_str(), &info), 0);
      EXPECT_TRUE(S_ISLNK(info.st_mode));
      EXPECT_EQ(line["sha256"], nullptr);  // never read through
    } else {
      if (!e.path.empty()) {
        EXPECT_EQ(ReadHostFile(e.path), e.bytes);
      }
      EXPECT_EQ(line["size"], e.bytes.size());
      EXPECT_EQ(line["sha256"], Sha256Of(e.bytes, tree));
    }
    EXPECT_TRUE(std::regex_match(line["time"].get<std::string>(),
                                 std::regex("20[0-9]{2}-[01][0-9]-[0-3][0-9]T[0-2][0-9]:[0-5][0-9]:[0-5][0-9][+-][0-9]{2}:[0-9]{2}")))
        << line["time"];
    EXPECT_EQ(line["port"], 1);
    EXPECT_EQ(line["node"], "2");
  }
  EXPECT_EQ(named["INFECTED.ZIP"]["description"],
            "Best \u00e9dition Game v1.0\n[31m(c) 1994\n" + std::string(45, '='));
  EXPECT_EQ(named["GOOD.TXT"]["description"], nullptr);
  EXPECT_FALSE(HostExists(tree.receive + "/BAD.BAT"));
}

// A name that is not UTF-8 is written with U+FFFD, its bytes in name_hex;
// with CopyUploads N the path is the receive directory's; without
// MERVO_NODE the line has no node.
TEST_F(ResultsFile, ANameThatIsNotUtf8KeepsItsBytesInHex) {
  tree.config.CopyUploads = 'N';
  WriteConfig(tree);
  WriteHostFile(tree.receive + "/caf\xe9.txt", "clean");
  RunResult run = RunMervock(tree, {"1", "C:\\BBS\\FILES"}, WithEnv("MERVO_RESULTS", results));
  ASSERT_EQ(run.exitCode, 0) << run.screen;
  std::vector<json> lines = LinesOf(ReadHostFile(results));
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0]["name"], "caf\uFFFD.txt");
  EXPECT_EQ(lines[0]["name_hex"], "636166e92e747874");
  EXPECT_EQ(lines[0]["path"], tree.receive + "/caf\uFFFD.txt");
  EXPECT_FALSE(lines[0].contains("node"));
}

// An archive whose listing reads no member's data (ARJ): the description comes
// from what the engine unpacked; a second run appends to the same file.
TEST_F(ResultsFile, ADescriptionIsReadFromTheUnpackedTreeWhereTheListingCannot) {
  tree.config.EngineCount = 3;
  StoreText(tree.config.EngineExt[2], "ARJ");
  Configure(tree.config.EngineCmd[2], "/usr/bin/arj x -y %F");
  for (int run = 0; run < 2; ++run) {
    std::string work = tree.root + "/ARJWORK";
    MakeDirs(work);
    WriteHostFile(work + "/desc.sdi", "An ARJ upload\r\n");
    std::string command = "cd " + work + " && arj a -y " + tree.receive + "/GAME.ARJ desc.sdi >/dev/null";
    ASSERT_EQ(system(command.c_str()), 0);
    ASSERT_EQ(RunMervock(tree, {"1", "C:\\BBS\\FILES"}, WithEnv("MERVO_RESULTS", results)).exitCode, 0);
  }
  std::vector<json> lines = LinesOf(ReadHostFile(results));
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0]["description"], "An ARJ upload");
  EXPECT_EQ(lines[1]["path"], tree.files + "/GAME~1.ARJ");
}

// A results file that cannot be opened stops the run before anything is
// touched.
TEST_F(ResultsFile, OneThatCannotBeOpenedIsRefusedAtStartUp) {
  WriteHostFile(tree.receive + "/GOOD.TXT", "clean");
  std::map<std::string, std::string> before = SnapshotTree(tree.root + "/BBS");
  RunResult run = RunMervock(tree, {"1", "C:\\BBS\\FILES"}, WithEnv("MERVO_RESULTS", tree.root + "/NO/SUCH/results"));
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.screen.find("MERVO_RESULTS=\"" + tree.root + "/NO/SUCH/results\" cannot be opened"), std::string::npos)
      << run.screen;
  EXPECT_TRUE(SnapshotTree(tree.root + "/BBS") == before) << "the BBS tree was touched";
  EXPECT_EQ(ReadHostFile(tree.callerDevice), "");
}

namespace {

// In a private mount namespace: /dev is a fresh tmpfs with the real
// /dev/null bound in and, at /dev/log, a datagram socket of the test's own
// that syslog(3) writes to. Runs mervock there and returns the datagrams it
// sent, one a line (or nothing when no namespace can be made).
std::optional<std::string> SystemLogOfRun(const BbsTree& tree, const RunOptions& options, int& exitCode, int& pid) {
  std::string received = tree.root + "/SYSLOG.OUT";
  std::string keptNull = tree.root + "/DEVNULL";
  WriteHostFile(keptNull, "");
  pid_t child = fork();
  if (child == 0) {
    bool made = unshare(CLONE_NEWNS) == 0 && mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
                mount("/dev/null", keptNull.c_str(), nullptr, MS_BIND, nullptr) == 0 &&
                mount("tmpfs", "/dev", "tmpfs", 0, nullptr) == 0;
    if (!made) _exit(77);
    close(open("/dev/null", O_WRONLY | O_CREAT, 0666));
    if (mount(keptNull.c_str(), "/dev/null", nullptr, MS_BIND, nullptr) != 0) _exit(77);
    int log = socket(AF_UNIX, SOCK_DGRAM | SOCK_NONBLOCK, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, "/dev/log");
    if (bind(log, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) _exit(77);
    int started = StartMervock(tree, {"1", "C:\\BBS\\FILES"}, options, tree.root + "/SCREEN.OUT");
    int code = WaitMervock(started);
    std::string lines = std::to_string(started) + "\n";
    char datagram[2048];
    for (ssize_t got; (got = recv(log, datagram, sizeof datagram, 0)) > 0;) lines.append(datagram, got) += "\n";
    WriteHostFile(received, lines);
    _exit(code);
  }
  int status = 0;
  waitpid(child, &status, 0);
  exitCode = WEXITSTATUS(status);
  if (exitCode == 77) return std::nullopt;
  std::string lines = ReadHostFile(received);
  pid = std::stoi(lines);
  return lines.substr(lines.find('\n') + 1);
}

}  // namespace

// MERVO_SYSLOG=1: one line per outcome, facility user, ident mervock with
// the process id; a hold is a warning, the rest notices.
TEST_F(ResultsFile, TheSystemLogGetsOneLinePerOutcome) {
  WriteScript(tree, "GREP.SH", "if grep -q EICAR \"$1\"; then exit 1; fi\n");
  Configure(tree.config.VirusScanner, "C:\\UTIL\\GREP.SH");
  WriteHostFile(tree.receive + "/GOOD.TXT", "clean");
  WriteHostFile(tree.receive + "/VIRUS.COM", EicarBytes());
  WriteHostFile(tree.receive + "/BAD.BAT", "echo");
  int exitCode = -1;
  int pid = 0;
  std::optional<std::string> lines = SystemLogOfRun(tree, WithEnv("MERVO_SYSLOG", "1"), exitCode, pid);
  if (!lines) GTEST_SKIP() << "no private mount namespace";
  ASSERT_EQ(exitCode, 0) << ReadHostFile(tree.root + "/SCREEN.OUT");
  std::string ident = "mervock[" + std::to_string(pid) + "]: ";
  std::regex line("<(1[23])>[A-Z][a-z]{2} [ 0-9][0-9] [0-9:]{8} " + std::regex_replace(ident, std::regex("[\\[\\]]"), "\\$&") + "(.*)");
  std::vector<std::string> texts;
  std::istringstream in(*lines);
  for (std::string text; std::getline(in, text);) {
    std::smatch parts;
    ASSERT_TRUE(std::regex_match(text, parts, line)) << text;
    texts.push_back(parts[1].str() + " " + parts[2].str());
  }
  std::sort(texts.begin(), texts.end());
  EXPECT_EQ(texts, (std::vector<std::string>{
                       "12 VIRUS.COM: held (status 1: FAILED virus scan) -> " + tree.hold + "/VIRUS.COM",
                       "13 BAD.BAT: deleted (extension BAT is not accepted)",
                       "13 GOOD.TXT: passed (status 0: passed VIRUS scan) -> " + tree.files + "/GOOD.TXT",
                   }));
}
