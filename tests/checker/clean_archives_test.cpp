// Clean archives in every format the tools here can write, through every
// engine that unpacks them: the checks of the unpacked tree hold none of
// them, whatever an engine does to names it cannot keep (a DOS code page
// byte, UTF-8, blanks and mixed case, a deep path, a directory of the
// engine's own around them).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/checker/archive_fixtures.h"
#include "tests/checker/bbs_test.h"

namespace {

using Names = std::vector<std::string>;

struct Upload {
  std::string name;    // in the receive directory
  std::string script;  // writes it from the member tree in ./src; "" for an LZH
};

// zip, and 7z's own ZIP writer; tar plain and with gzip; 7z; arj; LZH.
const Upload kZip{"A.ZIP", "(cd src && zip -qrX \"$R/A.ZIP\" .)"};
const Upload kZipBy7z{"B.ZIP", "(cd src && 7z a -bso0 -bsp0 -tzip \"$R/B.ZIP\" .)"};
const Upload kTar{"C.TAR", "tar -cf \"$R/C.TAR\" -C src ."};
const Upload k7z{"D.7Z", "(cd src && 7z a -bso0 -bsp0 \"$R/D.7Z\" .)"};
const Upload kTgz{"E.TGZ", "tar -czf \"$R/E.TGZ\" -C src ."};
const Upload kArj{"F.ARJ", "(cd src && arj a -r \"$R/F.ARJ\" '*' >/dev/null)"};
const Upload kLzh{"G.LZH", ""};  // no tool here writes one
const Upload kDosLzh{"H.LZH", ""};  // the same with code page 437 names

struct Engine {
  const char* command;
  std::vector<Upload> uploads;
};

class CleanArchives : public BbsTest {
 protected:
  void WriteMembers() {
    WriteWorkFile(tree, "src/README.TXT", "read me");
    WriteWorkFile(tree, "src/Sub Dir/Mixed Case.txt", "mixed");
    WriteWorkFile(tree, "src/Sub Dir/EMPTY.DAT", "");
    // Eleven directories down: unar without -D puts one of its own above.
    WriteWorkFile(tree, "src/Deep/A/B/C/D/E/F/G/H/I/J/K.TXT", "eleven directories down");
    WriteWorkFile(tree, "src/\x81" "BER.TXT", "code page 437");
    WriteWorkFile(tree, "src/Gr\xc3\xbc\xc3\x9f" "e.txt", "UTF-8");
  }
  // unar takes a code page byte for Shift-JIS, lha and 7z keep it as it
  // is: the listing's name matches neither.
  void WriteLzh(const Upload& upload) {
    std::vector<FixtureMember> members = {{"README.TXT", "read me"},
                                          {"Sub Dir\\Mixed Case.txt", "mixed"},
                                          {"Sub Dir\\EMPTY.DAT", ""},
                                          {"Deep\\A\\B\\C\\D\\E\\F\\G\\H\\I\\J\\K.TXT", "deep"}};
    if (upload.name == kDosLzh.name) {
      members.push_back({"\x81" "BER.TXT", "code page 437"});
      members.push_back({"Sub Dir\\Gr\x81\xe1" "e.txt", "code page 437 too"});
    }
    WriteLzhArchive(tree.receive + "/" + upload.name, members);
  }
  // Every extension the uploads have goes to the one engine.
  void UseOnly(const Engine& engine) {
    tree.config.EngineCount = 0;
    for (const Upload& upload : engine.uploads) {
      std::string ext = upload.name.substr(upload.name.find('.') + 1);
      bool known = false;
      for (std::size_t i = 0; i < tree.config.EngineCount; ++i) known |= TextOf(tree.config.EngineExt[i]) == ext;
      if (known) continue;
      StoreText(tree.config.EngineExt[tree.config.EngineCount], ext.c_str());
      StoreText(tree.config.EngineCmd[tree.config.EngineCount], engine.command);
      ++tree.config.EngineCount;
    }
    WriteConfig(tree);
  }
};

}  // namespace

TEST_F(CleanArchives, PassEveryEngineThatUnpacksThem) {
  const Engine engines[] = {
      {"/usr/bin/unzip -qq -o %F", {kZip, kZipBy7z}},
      {"/usr/bin/unar -q -f -D %F", {kZip, kZipBy7z, kTar, k7z, kTgz, kArj, kLzh, kDosLzh}},
      {"/usr/bin/unar -q -f %F", {kZip, kTar, k7z, kLzh, kDosLzh}},
      {"/usr/bin/7z x -y -bso0 -bsp0 %F", {kZip, kZipBy7z, kTar, k7z, kArj, kLzh, kDosLzh}},
      // bsdtar cannot convert a code page LZH name, and unpacks nothing.
      {"/usr/bin/bsdtar -xf %F", {kZip, kZipBy7z, kTar, k7z, kTgz, kLzh}},
      {"/usr/bin/arj x -y %F", {kArj}},
      {"/usr/bin/lha xq %F", {kLzh, kDosLzh}},
  };
  for (const Engine& engine : engines) {
    SCOPED_TRACE(engine.command);
    UseOnly(engine);
    WriteMembers();
    std::string script = "true";
    for (const Upload& upload : engine.uploads) {
      if (upload.script.empty()) WriteLzh(upload);
      else script += " && " + upload.script;
    }
    ASSERT_TRUE(MakeArchiveByScript(tree, script));
    unlink((tree.home + "/FILE.LOG").c_str());
    RunResult run = RunMervock(tree, {"1", "C:\\BBS\\FILES"});
    EXPECT_EQ(run.exitCode, 0) << run.screen;
    for (const Upload& upload : engine.uploads) {
      EXPECT_NE(run.log.find(upload.name + " passed VIRUS scan."), std::string::npos) << run.log << run.screen;
      unlink((tree.files + "/" + upload.name).c_str());
    }
    for (const std::string& held : ListDir(tree.hold)) {
      ADD_FAILURE() << held << " held\n" << run.screen;
      unlink((tree.hold + "/" + held).c_str());
    }
    EXPECT_TRUE(TestDirLeftovers(tree).empty());
  }
}
