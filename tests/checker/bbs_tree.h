// A sample BBS in a scratch tree, mapped as drive C:, and runs of the real
// mervock binary in it.
//
//   C:\BBS\MERVO      home (MERVOCK.CFG, FILE.LOG)
//   C:\BBS\TEMP       receive directory, C:\BBS\TEMP\TEST the test directory
//   C:\BBS\HOLD       hold directory, C:\BBS\FILES the upload directory
//   C:\UTIL           SCAN.SH (clamscan with a one-signature database), scripts
#pragma once

#include <map>
#include <string>
#include <vector>

#include "config/config_record.h"
#include "tests/checker/scratch_tree.h"

struct BbsTree {
  ScratchTree scratch;
  std::string root, home, receive, test, hold, files, util;
  ConfigRecord config{};
  std::string callerDevice;  // host file that receives the caller's bytes
};

// The 68-byte test file that every scanner knows; the scanner here reports it.
std::string EicarBytes();
// ClamAV's .ndb line for it (a body signature that matches anywhere), as
// C:\UTIL\MERVO.NDB holds it.
std::string EicarSignature();

// What the test directory holds besides the checker's own marker (an
// empty file that a run leaves there), sorted.
std::vector<std::string> TestDirLeftovers(const BbsTree& tree);

BbsTree MakeBbsTree();
void RemoveBbsTree(const BbsTree& tree);
void WriteConfig(const BbsTree& tree);
void WriteConfigBytes(const BbsTree& tree, const std::string& bytes);
// An executable shell script in C:\UTIL, e.g. a scanner that records its arguments.
std::string WriteScript(const BbsTree& tree, const std::string& name, const std::string& body);

// A zip archive in the receive directory holding the given files.
void MakeZip(const BbsTree& tree, const std::string& name, const std::map<std::string, std::string>& members);
// A tar archive in the receive directory (unpacked by unar).
void MakeTar(const BbsTree& tree, const std::string& name, const std::map<std::string, std::string>& members);

// Files for MakeArchiveByScript to take, in its work directory (made as
// needed, with the directories above the file).
void WriteWorkFile(const BbsTree& tree, const std::string& relative, const std::string& bytes);
// Runs a shell script in the work directory ($R is the receive directory),
// to build archives there; the work directory is removed afterwards.
// Returns false when the script failed.
bool MakeArchiveByScript(const BbsTree& tree, const std::string& script);

struct RunOptions {
  std::string program = "mervock";  // or another program of the build, started the same way
  std::map<std::string, std::string> env;
  bool fixedClock = false;     // 7 March, 21:41, frozen
  long fileSizeLimit = 0;      // bytes, 0 for none
  bool ownProcessGroup = false;
  std::string fifoReader;      // when set, the caller's device is this FIFO
  bool terminalCaller = false; // the caller's device is a pseudo-terminal in raw mode
  std::vector<int> closedStreams;  // standard descriptors closed at the start, as a daemon may leave them
  std::vector<std::string> wrapper;  // a command that runs mervock (its path and arguments follow)
  // When the tests run as root: the checker runs as this user (runuser), the
  // tree given to it first, so that modes bind as they do for a BBS's user.
  std::string user;
  int screenFd = -1;           // when set, standard output (instead of the screen file)
};

RunOptions FixedClock();
RunOptions FixedClockThroughFifo(const std::string& fifo);
RunOptions FixedClockOnATerminal();
RunOptions WithEnv(const std::string& name, const std::string& value);
RunOptions WithFileSizeLimit(long bytes);
RunOptions InOwnProcessGroup();
// mervock in a private mount namespace with an empty /dev, as on a host
// without serial ports.
RunOptions WithoutDevices();
RunOptions AsUser(const std::string& user);

struct RunResult {
  int exitCode = -1;   // exit status, or -signal
  std::string screen;  // standard output
  std::string caller;  // bytes on the caller's device
  std::string log;     // FILE.LOG after the run
};

RunResult RunMervock(const BbsTree& tree, const std::vector<std::string>& args, const RunOptions& options = {});

// Starts mervock without waiting; returns its pid. Output goes to screenFile.
int StartMervock(const BbsTree& tree, const std::vector<std::string>& args, const RunOptions& options,
                 const std::string& screenFile);
int WaitMervock(int pid);
