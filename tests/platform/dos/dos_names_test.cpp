/*
 * Checks how host names become DOS names, from single names up to whole directories. The first
 * tests run tables of cases through the functions for 8.3 names, devices, aliases and wildcards.
 * The directory tests compare two routes to one result: a DirNames changed by AddEntry and
 * RemoveEntry must equal one built at once by NamesOfEntries from the same entries, with
 * ExpectSameNames as the judge. The last tests put real files in a directory and hold what
 * NamesOfDirectory reads to the same standard.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include <cstdio>
#include <cstring>

#include "platform/ascii.h"
#include "platform/dos/dir_cache.h"
#include "platform/dos/dir_names.h"
#include "platform/dos/dos_names.h"
#include "platform/dos/dos_wildcard.h"
#include "colliding_names.h"
#include "tests/support/drive_map_fixture.h"

using namespace dos;

namespace {

struct NameCase {
  const char* hostName;
  bool plain;
};

TEST(DosNames, PlainNamesAreValidEightThreeNamesThatCannotBeTakenForAnythingElse) {
  // The tilde cases mark off names that look like aliases: ~QWERT, with five characters after the
  // tilde, is refused, while ~QWERTY with six and A~B.TXT with one are plain. Taking an alias
  // look-alike as plain would let a host name pass for another entry's alias.
  const NameCase cases[] = {
      {"FILES.ZIP", true},      {"files.zip", true},      {"README", true},
      {"A", true},              {"12345678.123", true},   {"$#&'()@^.{}`", true},
      {"A~B.TXT", true},        {"123456789.TXT", false}, {"FILE.TEXT", false},
      {"FILE.", false},         {".profile", false},      {"A.B.C", false},
      {"MY FILE.ZIP", false},   {"*.ZIP", false},         {"A?.TXT", false},
      {"A\\B", false},          {"C:FOO", false},         {"-RF", false},
      {"CAF\xC9.TXT", false},   {"NUL", false},           {"con.txt", false},
      {"COM1.ZIP", false},      {"LPT3", false},          {"AB~12345.TXT", false},
      {"~QWERT", false},  {"~QWERTY", true},       {"", false},              {"A+B", false},
  };
  for (const NameCase& c : cases) EXPECT_EQ(IsPlainName(c.hostName), c.plain) << c.hostName;
  EXPECT_TRUE(IsPlainName("COM5")) << "only COM1 to COM4 are devices";
  for (const NameCase& c : cases) {
    // An own DOS name is a plain name already in upper case: FILES.ZIP is one, files.zip is plain
    // but not its own DOS name, and a name that is not plain fails whatever its case.
    bool lower = std::any_of(c.hostName, c.hostName + std::strlen(c.hostName), [](char ch) { return IsLowerAscii(ch); });
    EXPECT_EQ(IsOwnDosName(c.hostName), c.plain && !lower) << c.hostName;
  }
}

TEST(DosNames, DevicesAreKnownWithAnyExtensionInAnyCase) {
  EXPECT_EQ(DeviceOfName("NUL"), Device::Nul);
  EXPECT_EQ(DeviceOfName("nul.txt"), Device::Nul);
  EXPECT_EQ(DeviceOfName("Con"), Device::Con);
  EXPECT_EQ(DeviceOfName("COM4.ZIP"), Device::Com4);
  EXPECT_EQ(DeviceOfName("lpt1"), Device::Lpt1);
  EXPECT_EQ(DeviceOfName("NULL"), Device::None);
  EXPECT_EQ(DeviceOfName("COM5"), Device::None);
  EXPECT_EQ(DeviceOfName("XNUL"), Device::None);
}

TEST(DosNames, AliasesAreValidEightThreeNamesInTheDosManner) {
  const char* hostile[] = {"my long file name.zip", "*",        "?",        "a\\b",
                           "c:d",                   " ",        ".bashrc",  "-rf",
                           "--help.txt",            "caf\xe9.txt", "NUL",   "x.tar.gz",
                           "readme.TXT ",           "...",      "\x01\x02", "a.b@t"};
  for (const char* name : hostile) {
    std::string alias = AliasOf(name, 0);
    EXPECT_TRUE(HasAliasShape(alias)) << name << " -> " << alias;
    // Both searches must stop at the same place: at the first dot, or at npos when the alias has
    // none. A star, colon, slash or space ahead of the dot would be found earlier and break the
    // equality.
    EXPECT_EQ(alias.find_first_of("*?\\/: ."), alias.find('.')) << alias;
    EXPECT_NE(alias[0], '-') << alias;
    EXPECT_EQ(DeviceOfName(alias), Device::None) << alias;
    EXPECT_LE(alias.size(), 12u) << alias;
  }
  std::string alias = AliasOf("my long file name.zip", 0);
  EXPECT_EQ(alias.substr(0, 3), "MY~");
  EXPECT_EQ(alias.substr(alias.size() - 4), ".ZIP");
  EXPECT_EQ(AliasOf("x.tar.gz", 0).substr(AliasOf("x.tar.gz", 0).find('.')), ".GZ");
  EXPECT_EQ(AliasOf(".bashrc", 0).find('.'), std::string::npos);
  EXPECT_EQ(AliasOf("a.b@t", 0).substr(AliasOf("a.b@t", 0).find('.')), ".B@T");
}

TEST(DosNames, AnAliasDependsOnTheHostNameAloneAndOnTheAttempt) {
  EXPECT_EQ(AliasOf("some long name.txt", 0), AliasOf("some long name.txt", 0));
  EXPECT_NE(AliasOf("some long name.txt", 0), AliasOf("some long name.txt", 1));
  EXPECT_NE(AliasOf("some long name.txt", 0), AliasOf("some long name2.txt", 0));
  // Case counts in an alias, so case twins such as these get different aliases although DOS sees
  // one name in them.
  EXPECT_NE(AliasOf("readme.txt", 0), AliasOf("README.TXT", 0));
}

struct PatternCase {
  const char* pattern;
  const char* name;
  bool matches;
};

TEST(DosWildcards, MatchFieldByFieldAsDos) {
  // The name and the extension are matched apart. A pattern without a dot asks for an empty
  // extension, so * finds README but not FILES.ZIP; a star ends its field, so the X in F*X.* is
  // ignored; and a question mark also matches a missing character at the end of a field, so A?.TXT
  // finds A.TXT.
  const PatternCase cases[] = {
      {"*.*", "FILES.ZIP", true},   {"*.*", "README", true},      {"*", "README", true},
      {"*", "FILES.ZIP", false},    {"*.ZIP", "FILES.ZIP", true}, {"*.zip", "FILES.ZIP", true},
      {"*.ZIP", "FILES.ZI", false}, {"*.Z?P", "A.ZAP", true},   {"A?.TXT", "A.TXT", true},
      {"A?.TXT", "AB.TXT", true},   {"A?.TXT", "ABC.TXT", false}, {"F*.*", "FILES.ZIP", true},
      {"F*X.*", "FILES.ZIP", true}, {"G*.*", "FILES.ZIP", false}, {"FILES.ZIP", "FILES.ZIP", true},
      {"FILES.ZIP", "FILES.ARJ", false}, {"????????.???", "ABCDEFGH.IJK", true},
      {"*.", "README", true},       {"*.", "A.B", false},         {"MY~*.*", "MY~K2J9Q.ZIP", true},
  };
  for (const PatternCase& c : cases) {
    EXPECT_EQ(MatchesDosPattern(c.pattern, c.name), c.matches) << c.pattern << " ~ " << c.name;
  }
}

// Names in a directory, worked out from scratch and by adding and removing
// entries one at a time: both ways must agree at every step.
std::map<std::string, std::string> DosOfHost(const DirNames& names) {
  std::map<std::string, std::string> dosOfHost;
  ForEachEntry(names, [&](const NameEntry& entry) { dosOfHost[entry.host] = entry.dos.Text(); });
  return dosOfHost;
}

// Turns a lookup's result into text, so that two tables are compared by the name found and not by
// its address, and a lookup that finds nothing can be compared and printed too.
std::string Pointed(const std::string* host) { return host == nullptr ? "(none)" : *host; }

// Every lookup of every entry gives the same answer in both.
void ExpectSameNames(const DirNames& a, const DirNames& b) {
  std::map<std::string, std::string> dosOfHost = DosOfHost(a);
  EXPECT_EQ(dosOfHost, DosOfHost(b));
  EXPECT_EQ(EntryCount(a), dosOfHost.size());
  for (const auto& [host, dos] : dosOfHost) {
    // The way back from the DOS name must end at the host name it started from; if two entries
    // shared a DOS name, one of them would fail here.
    EXPECT_EQ(Pointed(HostOfDosName(a, dos)), host) << "DOS names must be unique";
    EXPECT_EQ(DosNameOfHost(a, host), dos);
    std::string upper = UpperStr(host);
    EXPECT_EQ(Pointed(HostOfCaselessName(a, upper)), Pointed(HostOfCaselessName(b, upper))) << host;
    EXPECT_EQ(CaseTwinsOf(a, upper), CaseTwinsOf(b, upper)) << host;
    std::string alias = AliasOf(host, 0);
    EXPECT_EQ(Pointed(HostOfFirstAlias(a, alias)), Pointed(HostOfFirstAlias(b, alias))) << host;
  }
}

std::string DosNameOf(const DirNames& names, const std::string& host) {
  return DosNameOfHost(names, host).value_or("(none)");
}

TEST(DirNames, CaseTwinsTheFirstInByteOrderKeepsThePlainName) {
  // Upper case comes before lower case in byte order, so README.TXT < ReadMe.txt < readme.txt. The
  // first takes the shared DOS name and the others fall back on aliases.
  DirNames names = NamesOfEntries({"readme.txt", "ReadMe.txt", "README.TXT"});
  EXPECT_EQ(DosNameOf(names, "README.TXT"), "README.TXT");
  EXPECT_TRUE(HasAliasShape(DosNameOf(names, "ReadMe.txt")));
  EXPECT_TRUE(HasAliasShape(DosNameOf(names, "readme.txt")));
  EXPECT_EQ(*HostOfCaselessName(names, "README.TXT"), "README.TXT");

  DirNames lower = NamesOfEntries({"readme.txt", "ReadMe.txt"});
  EXPECT_EQ(DosNameOf(lower, "ReadMe.txt"), "README.TXT");
  EXPECT_EQ(DosNameOf(lower, "readme.txt"), DosNameOf(names, "readme.txt"));
}

TEST(DirNames, AddingAndRemovingAgreesWithWorkingOutAfresh) {
  std::vector<std::string> all = {"a.txt", "A.TXT", "long name one.txt", "long name two.txt",
                                  "b.zip", "nul",   "AB~12345.TXT",      "ab~12345.txt"};
  auto [first, second] = CollidingNames();
  // The second colliding name goes in early and the first one last, so the second holds the shared
  // alias until the first arrives and claims it. Adding A.TXT after a.txt moves a plain name in
  // the same way.
  all.insert(all.begin() + 3, second);
  all.push_back(first);
  DirNames growing = NamesOfEntries({});
  std::vector<std::string> present;
  for (const std::string& name : all) {
    AddEntry(growing, name);
    present.push_back(name);
    ExpectSameNames(growing, NamesOfEntries(present));
  }
  for (const std::string& name : all) {
    RemoveEntry(growing, name);
    std::erase(present, name);
    ExpectSameNames(growing, NamesOfEntries(present));
  }
}

// Random comings and goings among twins, colliding aliases and plain names.
TEST(DirNames, RandomChangesAlwaysAgreeWithWorkingOutAfresh) {
  auto [first, second] = CollidingNames();
  const std::vector<std::string> pool = {first,       second,        "readme.txt", "README.TXT",
                                         "ReadMe.txt", "plain.zip",  "long name.zip", "nul",
                                         "AB~12345.TXT", "ab~12345.txt", "x", "X", "PLAIN.ZIP"};
  // The fixed seed gives the same sequence on every run, so the step number in a failure can be
  // reached again.
  std::mt19937 random(12345);
  DirNames names = NamesOfEntries({});
  std::vector<std::string> present;
  for (int step = 0; step < 3000; ++step) {
    const std::string& name = pool[random() % pool.size()];
    bool there = std::find(present.begin(), present.end(), name) != present.end();
    if (there) {
      RemoveEntry(names, name);
      std::erase(present, name);
    } else {
      AddEntry(names, name);
      present.push_back(name);
    }
    ExpectSameNames(names, NamesOfEntries(present));
    for (const std::string& own : present) {
      // A host name that is its own DOS name, such as README.TXT or X, must keep it whatever twins
      // or aliases are around it.
      if (IsOwnDosName(own)) {
        EXPECT_EQ(DosNameOf(names, own), own) << "an own DOS name is never taken";
      }
    }
    if (HasFailure()) FAIL() << "after step " << step << " (" << name << ")";
  }
}

TEST(DirNames, CollidingAliasesTheFirstInByteOrderKeepsItTheOtherTakesItsNextAttempt) {
  auto [first, second] = CollidingNames();
  ASSERT_EQ(AliasOf(first, 0), AliasOf(second, 0));
  // Both orders of arrival must give the same result: byte order decides who keeps the shared
  // alias, not who came first.
  for (const auto& order : {std::vector{first, second}, std::vector{second, first}}) {
    DirNames names = NamesOfEntries({});
    for (const std::string& name : order) AddEntry(names, name);
    EXPECT_EQ(DosNameOf(names, first), AliasOf(first, 0));
    EXPECT_EQ(DosNameOf(names, second), AliasOf(second, 1));
  }
  DirNames names = NamesOfEntries({first, second, "other.txt"});
  std::string other = DosNameOf(names, "other.txt");
  RemoveEntry(names, first);
  EXPECT_EQ(DosNameOf(names, second), AliasOf(second, 0)) << "the freed alias goes back to its owner";
  EXPECT_EQ(DosNameOf(names, "other.txt"), other);
}

TEST(DirNames, AnEntrysNameDoesNotChangeWhenOthersComeAndGo) {
  std::vector<std::string> base = {"my long name.zip", "files.zip", "Some Thing.TXT"};
  DirNames names = NamesOfEntries(base);
  auto before = DosOfHost(names);
  for (int i = 0; i < 200; ++i) AddEntry(names, "another file " + std::to_string(i) + ".dat");
  for (int i = 0; i < 200; i += 2) RemoveEntry(names, "another file " + std::to_string(i) + ".dat");
  for (const std::string& name : base) EXPECT_EQ(DosNameOf(names, name), before[name]) << name;
}

}  // namespace

// Enough comings and goings to grow the tables and reuse freed records.
TEST(DirNames, ThousandsOfChangesStayFindable) {
  // Odd numbers give long names that need an alias, even ones plain upper-case names, and every
  // fiftieth from 2 a lower-case twin: 52 gives f50.dat beside the F50.DAT of 50.
  auto name = [](int i) {
    if (i % 50 == 2) return "f" + std::to_string(i - 2) + ".dat";  // a case twin of an earlier name
    if (i % 2 == 0) return "F" + std::to_string(i) + ".DAT";
    return "long upload name " + std::to_string(i) + ".zip";
  };
  DirNames names = NamesOfEntries({});
  std::vector<std::string> present;
  for (int i = 0; i < 3000; ++i) {
    AddEntry(names, name(i));
    present.push_back(name(i));
  }
  // Removing the even numbers takes out the plain names together with their twins and leaves 1500
  // long names; the next loop adds 1000, so 2500 entries are compared at the end.
  for (int i = 0; i < 3000; i += 2) {
    RemoveEntry(names, name(i));
    std::erase(present, name(i));
  }
  for (int i = 3000; i < 4000; ++i) {
    AddEntry(names, name(i));
    present.push_back(name(i));
  }
  ExpectSameNames(names, NamesOfEntries(present));
  // F0.DAT leaves at 0, which hands its DOS name to the twin f0.dat, and the twin leaves at 2, so
  // the name must now belong to nobody.
  EXPECT_EQ(HostOfDosName(names, "F0.DAT"), nullptr);
}

namespace {

// A small directory is read afresh at each call; whatever came and went
// between two readings, its names are those of its present entries.
class DirectoryNamesOfSmallDirectory : public DosTree {
 protected:
  void ExpectNamesOf(const std::string& dir, const std::vector<std::string>& present) {
    DirectoryNames listed = NamesOfDirectory(Host(dir));
    // An ASSERT in a helper leaves only the helper; the caller goes on and has to look at
    // HasFailure itself if it wants to stop.
    ASSERT_NE(listed.names, nullptr);
    ExpectSameNames(*listed.names, NamesOfEntries(present));
  }
};

TEST_F(DirectoryNamesOfSmallDirectory, ComingsAndGoingsBetweenReadingsAlwaysAgreeWithWorkingOutAfresh) {
  auto [first, second] = CollidingNames();
  // Twins such as readme.txt and README.TXT must be separate files, so this needs a host file
  // system that tells case apart.
  const std::vector<std::string> pool = {first, second, "readme.txt", "README.TXT", "ReadMe.txt",
                                         "plain.zip", "long name.zip", "AB~12345.TXT", "x", "X"};
  MakeDir("c/one");
  MakeDir("c/two");
  std::vector<std::string> present[2];
  std::mt19937 random(2718);
  for (int step = 0; step < 400; ++step) {
    int which = static_cast<int>(random() % 2);  // the other directory's readings come between
    const std::string dir = which == 0 ? "c/one" : "c/two";
    // Zero to two changes per step: with zero, an unchanged directory is read again, and with two
    // the same name may come and go between readings.
    for (auto change = random() % 3; change > 0; --change) {
      const std::string& name = pool[random() % pool.size()];
      std::vector<std::string>& names = present[which];
      if (std::find(names.begin(), names.end(), name) != names.end()) {
        ASSERT_EQ(std::remove(Host(dir + "/" + name).c_str()), 0);
        std::erase(names, name);
      } else {
        MakeFile(dir + "/" + name);
        names.push_back(name);
      }
    }
    ExpectNamesOf(dir, present[which]);
    if (HasFailure()) FAIL() << "after step " << step;
  }
}

TEST_F(DirectoryNamesOfSmallDirectory, ADirectoryMadeAgainAtTheSamePathHasOnlyItsOwnNames) {
  MakeDir("c/in");
  MakeFile("c/in/readme.txt");
  MakeFile("c/in/long name.zip");
  ExpectNamesOf("c/in", {"readme.txt", "long name.zip"});
  std::filesystem::remove_all(Host("c/in"));
  MakeDir("c/in");
  MakeFile("c/in/README.TXT");
  ExpectNamesOf("c/in", {"README.TXT"});
  std::filesystem::remove_all(Host("c/in"));
  // A missing directory gives a null names pointer, whereas the empty one made next gives a table
  // with no entries.
  EXPECT_EQ(NamesOfDirectory(Host("c/in")).names, nullptr);
  MakeDir("c/in");
  ExpectNamesOf("c/in", {});
}

}  // namespace
