#include "platform/dos/dir_entries.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/drive_map_fixture.h"

namespace {

class DirEntriesTest : public DosTree {};

// More names than one read of the kernel's entries holds, of every length
// up to the longest and with bytes a shell would treat apart.
TEST_F(DirEntriesTest, EveryNameIsReadOnceWhateverItsLengthAndTheReadsItTakes) {
  MakeDir("many");
  std::vector<std::string> expected = {"with\nnewline", " blank ", "\x81\xff", std::string(255, 'L'), "sub"};
  for (int i = 0; i < 1500; ++i) expected.push_back("name-" + std::to_string(i) + std::string(i % 40, 'x'));
  for (const std::string& name : expected) {
    if (name == "sub") MakeDir("many/" + name);
    else MakeFile("many/" + name);
  }
  int fd = open(Host("many").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  std::vector<std::string> names;
  EXPECT_EQ(dos::NamesFrom(fd, names), 0);
  // Read to its end, the descriptor gives nothing more; wound back, all again.
  std::vector<std::string> more;
  EXPECT_EQ(dos::NamesFrom(fd, more), 0);
  EXPECT_TRUE(more.empty());
  ASSERT_EQ(lseek(fd, 0, SEEK_SET), 0);
  EXPECT_EQ(dos::NamesFrom(fd, more), 0);
  close(fd);
  std::sort(expected.begin(), expected.end());
  std::sort(names.begin(), names.end());
  std::sort(more.begin(), more.end());
  EXPECT_EQ(names, expected);
  EXPECT_EQ(more, expected);
}

TEST_F(DirEntriesTest, ADescriptorThatIsNoDirectoryGivesTheSystemsReason) {
  MakeFile("plain");
  int fd = open(Host("plain").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  std::vector<std::string> names;
  EXPECT_EQ(dos::NamesFrom(fd, names), ENOTDIR);
  EXPECT_TRUE(names.empty());
  close(fd);
  EXPECT_EQ(dos::NamesFrom(-1, names), EBADF);
}

}  // namespace
