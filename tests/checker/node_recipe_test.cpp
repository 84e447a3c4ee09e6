// The node recipe of docs/checker.md, run as a sysop would run it: the
// set-up from mervocfg init, the clamscan wrapper and the node's upload
// script, on a scratch drive C:. The self-test must pass on it, a check must
// pass an upload, and the script must hand a failed check's code on.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>

#include "tests/checker/bbs_tree.h"
#include "tests/checker/scratch_tree.h"

namespace {

using Names = std::vector<std::string>;

// The first ```sh block after the heading.
std::string ShellBlockAfter(const std::string& doc, const std::string& heading) {
  std::size_t at = doc.find(heading);
  if (at == std::string::npos) return "";
  std::size_t start = doc.find("```sh\n", at);
  std::size_t end = doc.find("\n```", start);
  if (start == std::string::npos || end == std::string::npos) return "";
  return doc.substr(start + 6, end + 1 - (start + 6));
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
  std::string doc;
  ScratchTree scratch;
  std::string root;
};

TEST_F(NodeRecipe, TheGuidesRecipeSetsUpANodeThatPassesItsSelfTestAndItsScriptPassesTheCodeOn) {
  std::string setUp = WriteBlock("SETUP.SH", "## First: set up the node and run the self-test");
  ShellRun made = RunScript(setUp);
  ASSERT_EQ(made.status, 0) << made.output;
  // The guide's clamscan wrapper, with this test's signatures: clamscan has
  // no database here, as on a machine where freshclam has not run.
  std::string wrapper = ShellBlockAfter(doc, "### The virus scanner and its wrapper");
  ASSERT_NE(wrapper.find("--recursive --alert-exceeds-max=yes"), std::string::npos) << wrapper;
  WriteHostFile(root + "/UTIL/MERVO.NDB", EicarSignature());
  WriteHostFile(root + "/UTIL/SCAN.SH", Replaced(wrapper, "/usr/bin/clamscan ", "/usr/bin/clamscan --database=" +
                                                                                 root + "/UTIL/MERVO.NDB "));
  chmod((root + "/UTIL/SCAN.SH").c_str(), 0755);

  WriteHostFile(root + "/SELFTEST.SH", "export MERVO_DRIVE_C='" + root + "' MERVO_COM1='" + root +
                                           "/COM1.OUT'\ncd '" + root + "/BBS/NODE1' && mervock --self-test 1\n");
  ShellRun selfTest = RunScript(root + "/SELFTEST.SH");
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

}  // namespace
