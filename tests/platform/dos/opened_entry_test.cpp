// An upload opened once: what is open and its look must be the same file,
// whatever took the listed name's place between the listing and the open.
#include "platform/dos/opened_entry.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "tests/support/drive_map_fixture.h"

namespace {

// The members are public because the `between` functions receive the fixture as a plain reference
// and call Path and Write on it. The directory stays held from SetUp to TearDown.
class OpenedEntryTest : public DosTree {
 public:
  void SetUp() override {
    DosTree::SetUp();
    MakeDir("c/recv");
    ASSERT_EQ(dos::HoldDirectory("C:\\RECV", dir), 0);
  }
  void TearDown() override {
    dos::ReleaseDirectory(dir);
    DosTree::TearDown();
  }
  void Write(const std::string& name, const std::string& bytes) {
    int fd = open(Host("c/recv/" + name).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    close(fd);
  }
  std::string Path(const std::string& name) { return Host("c/recv/" + name); }
  dos::HeldDir dir;
};

// One thing that can happen to UP.DAT, with what must hold afterwards: whether a descriptor is
// open, and the kind and error left in the look. The kind counts only when the error is 0.
struct Change {
  const char* what;
  std::function<void(OpenedEntryTest&)> between;  // after the listing's look, before the open
  bool open;
  dos::EntryKind kind;
  int error;
};

}  // namespace

TEST_F(OpenedEntryTest, WhatIsOpenAndItsLookAreOneFileWhateverTookTheNamesPlace) {
  const Change changes[] = {
      {"nothing", [](OpenedEntryTest&) {}, true, dos::EntryKind::File, 0},
      {"another file", [](OpenedEntryTest& t) {
         unlink(t.Path("UP.DAT").c_str());
         t.Write("UP.DAT", "another, longer file");
       }, true, dos::EntryKind::File, 0},
      {"a FIFO", [](OpenedEntryTest& t) {
         unlink(t.Path("UP.DAT").c_str());
         EXPECT_EQ(mkfifo(t.Path("UP.DAT").c_str(), 0644), 0);
       }, false, dos::EntryKind::Fifo, 0},
      {"a link", [](OpenedEntryTest& t) {
         unlink(t.Path("UP.DAT").c_str());
         t.Write("OTHER.DAT", "other");
         EXPECT_EQ(symlink("OTHER.DAT", t.Path("UP.DAT").c_str()), 0);
       }, false, dos::EntryKind::Link, 0},
      {"a second link", [](OpenedEntryTest& t) { EXPECT_EQ(link(t.Path("UP.DAT").c_str(), t.Path("TWIN.DAT").c_str()), 0); },
       false, dos::EntryKind::SharedFile, 0},
      {"nothing at all", [](OpenedEntryTest& t) { unlink(t.Path("UP.DAT").c_str()); }, false,
       dos::EntryKind::File, 2},
  };
  for (const Change& change : changes) {
    // Clears what the previous case left; names that are absent just fail to unlink. Otherwise
    // Write could block opening a FIFO that has no reader, or write through a leftover link into
    // OTHER.DAT.
    for (const char* name : {"UP.DAT", "OTHER.DAT", "TWIN.DAT"}) unlink(Path(name).c_str());
    Write("UP.DAT", "uploaded");
    // The order is the point: look, change, open. OpenListedFile also updates `look`, so for
    // "nothing at all" the error turns from 0 into 2.
    dos::EntryInfo look = dos::InfoOfEntry(dir, "UP.DAT");
    change.between(*this);
    dos::OpenedEntry opened = dos::OpenListedFile(dir, "UP.DAT", look);
    EXPECT_EQ(opened.Fd() >= 0, change.open) << change.what;
    EXPECT_EQ(look.error, change.error) << change.what;
    if (change.error == 0) {
      EXPECT_EQ(look.kind, change.kind) << change.what;
    }
    // With nothing open there is no descriptor to compare, and fstat would fail.
    if (opened.Fd() < 0) continue;
    struct stat named {}, open {};
    ASSERT_EQ(stat(Path("UP.DAT").c_str(), &named), 0);
    ASSERT_EQ(fstat(opened.Fd(), &open), 0);
    // Three views must agree: the updated look, the name on disk and the open descriptor.
    EXPECT_EQ(look.id, dos::IdOf(open)) << change.what;
    EXPECT_EQ(dos::IdOf(named), dos::IdOf(open)) << change.what;
    // For "another file" the listing saw the 8 bytes of "uploaded", but the look must now say 20,
    // the length of the replacement.
    EXPECT_EQ(look.size, static_cast<std::uint64_t>(open.st_size)) << change.what;
  }
}

// What the listing saw as no plain file is never opened, so nothing is read
// through a link and no FIFO is waited on.
TEST_F(OpenedEntryTest, WhatWasListedAsNoPlainFileIsNotOpened) {
  ASSERT_EQ(mkfifo(Path("PIPE.DAT").c_str(), 0644), 0);
  Write("REAL.DAT", "real");
  ASSERT_EQ(symlink("REAL.DAT", Path("LINK.DAT").c_str()), 0);
  for (const char* name : {"PIPE.DAT", "LINK.DAT"}) {
    dos::EntryInfo look = dos::InfoOfEntry(dir, name);
    // A copy from before the call, since OpenListedFile may rewrite `look`; the kind has to come
    // out unchanged.
    dos::EntryInfo listed = look;
    EXPECT_LT(dos::OpenListedFile(dir, name, look).Fd(), 0) << name;
    EXPECT_EQ(look.kind, listed.kind) << name;
  }
}
