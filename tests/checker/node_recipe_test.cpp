// The node recipe of docs/checker.md, run as a sysop would run it: the
// set-up from mervocfg init, the clamscan wrapper and the node's upload
// script, on a scratch drive C:. The self-test must pass on it, a check must
// pass an upload, and the script must hand a failed check's code on. Every
// scanner wrapper the guide and the examples give must pass the self-test.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "tests/checker/bbs_tree.h"
#include "tests/checker/scratch_tree.h"
#include "tests/support/private_clamd.h"

namespace {

using Names = std::vector<std::string>;

// The ```sh blocks of the section under the heading.
std::vector<std::string> ShellBlocksUnder(const std::string& doc, const std::string& heading) {
  std::vector<std::string> blocks;
  std::size_t at = doc.find(heading);
  if (at == std::string::npos) return blocks;
  std::size_t sectionEnd = std::min(doc.find("\n## ", at + heading.size()), doc.find("\n### ", at + heading.size()));
  for (std::size_t start; (start = doc.find("```sh\n", at)) < sectionEnd;) {
    std::size_t end = doc.find("\n```", start);
    blocks.push_back(doc.substr(start + 6, end + 1 - (start + 6)));
    at = end + 4;
  }
  return blocks;
}

std::string ShellBlockAfter(const std::string& doc, const std::string& heading) {
  std::vector<std::string> blocks = ShellBlocksUnder(doc, heading);
  return blocks.empty() ? "" : blocks[0];
}

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size()) {
    text.replace(at, from.size(), to);
  }
  return text;
}

struct ShellRun {
  int status = -1;
  std::string output;
};

// Runs a script with /bin/sh, the built programs first on PATH.
ShellRun RunScript(const std::string& path) {
  std::string command = "PATH='" MERVO_BUILD_DIR "':\"$PATH\" /bin/sh '" + path + "' 2>&1";
  ShellRun run;
  FILE* pipe = popen(command.c_str(), "r");
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) run.output.append(buffer, n);
  int status = pclose(pipe);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

class NodeRecipe : public ::testing::Test {
 protected:
  void SetUp() override {
    doc = ReadHostFile(MERVO_SOURCE_DIR "/docs/checker.md");
    scratch = MakeScratchTree();
    root = scratch.root;
  }
  void TearDown() override { RemoveScratchTree(scratch); }
  // A block of the guide as a script on the scratch drive: /srv/bbs is the
  // scratch root, the caller's line a file there.
  std::string WriteBlock(const std::string& name, const std::string& heading) {
    std::string block = ShellBlockAfter(doc, heading);
    EXPECT_NE(block, "") << heading;
    block = Replaced(Replaced(block, "/srv/bbs", root), "/dev/pts/7", root + "/COM1.OUT");
    WriteHostFile(root + "/" + name, block);
    return root + "/" + name;
  }
  // Sets the node up as the guide does, with the given scanner wrapper.
  void SetUpNodeWith(const std::string& wrapper) {
    ShellRun made = RunScript(WriteBlock("SETUP.SH", "## First: set up the node and run the self-test"));
    ASSERT_EQ(made.status, 0) << made.output;
    WriteHostFile(root + "/UTIL/MERVO.NDB", EicarSignature());
    WriteHostFile(root + "/UTIL/SCAN.SH", wrapper);
    chmod((root + "/UTIL/SCAN.SH").c_str(), 0755);
  }
  ShellRun SelfTest() {
    WriteHostFile(root + "/SELFTEST.SH", "export MERVO_DRIVE_C='" + root + "' MERVO_COM1='" + root + "/COM1.OUT'\ncd '" +
                                             root + "/BBS/NODE1' && mervock --self-test 1 'C:\\BBS\\FILES'\n");
    return RunScript(root + "/SELFTEST.SH");
  }
  // A wrapper as given, pointed at this test's signatures: clamscan has no
  // database here, as on a machine where freshclam has not run, and
  // clamdscan talks to the private clamd.
  std::string WithTestSignatures(const std::string& wrapper, const PrivateClamd& clamd) {
    std::string database = "--database=" + root + "/UTIL/MERVO.NDB ";
    std::string own = Replaced(wrapper, "/usr/bin/clamscan ", "/usr/bin/clamscan " + database);
    return Replaced(own, "/usr/bin/clamdscan ", "/usr/bin/clamdscan --config-file=" + clamd.config + " ");
  }
  std::string doc;
  ScratchTree scratch;
  std::string root;
};

TEST_F(NodeRecipe, TheGuidesRecipeSetsUpANodeThatPassesItsSelfTestAndItsScriptPassesTheCodeOn) {
  std::string wrapper = ShellBlockAfter(doc, "### The virus scanner and its wrapper");
  ASSERT_NE(wrapper.find("clamscan"), std::string::npos) << wrapper;
  SetUpNodeWith(WithTestSignatures(wrapper, PrivateClamd{}));
  ShellRun selfTest = SelfTest();
  EXPECT_EQ(selfTest.status, 0) << selfTest.output;
  EXPECT_EQ(selfTest.output.find("FAILED"), std::string::npos) << selfTest.output;

  std::string nodeScript = WriteBlock("NODE1.SH", "## A node's upload script");
  WriteHostFile(root + "/BBS/TEMP1/README.TXT", "a clean upload");
  ShellRun check = RunScript(nodeScript);
  EXPECT_EQ(check.status, 0) << check.output;
  EXPECT_EQ(ListDir(root + "/BBS/FILES"), Names{"README.TXT"}) << check.output;

  unlink((root + "/BBS/NODE1/MERVOCK.CFG").c_str());
  ShellRun failed = RunScript(nodeScript);
  EXPECT_EQ(failed.status, 1) << failed.output;
  EXPECT_NE(failed.output.find("checker failed with code 1"), std::string::npos) << failed.output;
}

TEST_F(NodeRecipe, EveryScannerWrapperOfTheGuidesAndExamplesPassesTheSelfTest) {
  std::vector<std::string> wrappers = ShellBlocksUnder(doc, "### The virus scanner and its wrapper");
  for (const char* example : {"/examples/scan-clamscan.sh", "/examples/scan-clamdscan.sh"}) {
    wrappers.push_back(ReadHostFile(MERVO_SOURCE_DIR + std::string(example)));
  }
  PrivateClamd clamd = StartClamd("MERVO.NDB", EicarSignature());
  int tried = 0;
  for (const std::string& wrapper : wrappers) {
    if (wrapper.find("exec /usr/bin/clam") == std::string::npos) continue;  // not a wrapper
    SCOPED_TRACE(wrapper);
    ++tried;
    SetUpNodeWith(WithTestSignatures(wrapper, clamd));
    ShellRun run = SelfTest();
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output.find("FAILED"), std::string::npos) << run.output;
  }
  StopClamd(clamd);
  EXPECT_EQ(tried, 4);
}

}  // namespace
