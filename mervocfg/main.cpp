// mervocfg: the configuration file from the command line, for sysops who
// provision nodes by script. Values are stored as the setup screens store
// them; a bad assignment leaves the file as it was.
//
// Exit codes: 0 done, 1 the file could not be read or written (or init found
// one already there, or show found none), 2 a bad command line or assignment.
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "config/config_assign.h"
#include "config/config_defaults.h"
#include "config/config_file.h"
#include "config/config_show.h"
#include "platform/dos/dos_error.h"
#include "platform/dos/dos_path.h"
#include "shared/standard_options.h"

namespace {

constexpr int kExitFile = 1;
constexpr int kExitUsage = 2;

constexpr const char* kUsage =
    "usage: mervocfg init [--force] [FILE]    write the default record\n"
    "       mervocfg show [FILE]              print every field, one Name = value a line\n"
    "       mervocfg set [-f FILE] Name=value...\n"
    "                                         load, apply all, save (nothing saved on an error)\n"
    "       mervocfg --help | -h | --version\n"
    "FILE is a DOS or host path; it defaults to MERVOCK.CFG in the current directory.\n"
    "A new FILE is named as typed.\n"
    "Names: CopyUploads ReceiveDir TestDir HoldDir HomeDir LogFile DelayText SystemName\n"
    "       VirusScanner RejectExt EngineCount EngineExt.N EngineCmd.N (N = 1 to 10)\n";

void Complain(const std::string& message) {
  std::fprintf(stderr, "mervocfg: %s\n", message.c_str());
}

int FileFailure(std::string_view what, std::string_view file, int error) {
  Complain(std::string(what) + " " + std::string(file) + ": " + dos::DosErrorText(error) +
           " (DOS error " + std::to_string(error) + ")");
  return kExitFile;
}

int Usage() {
  std::fputs(kUsage, stderr);
  return kExitUsage;
}

// Words the command does not take: an option it does not know, or a word
// beyond those it takes. Either is refused before any file is touched.
int Refuse(const std::string& message) {
  Complain(message);
  return Usage();
}

bool IsOption(std::string_view word) { return word.size() > 1 && word[0] == '-'; }

// The FILE of init and show: none (MERVOCK.CFG) or one word that is no option.
int ReadFileWord(const std::vector<std::string_view>& args, std::string_view& file) {
  for (std::string_view word : args)
    if (IsOption(word)) return Refuse("unknown option " + std::string(word));
  if (args.size() > 1) return Refuse("one FILE at most, not \"" + std::string(args[1]) + "\"");
  file = args.empty() ? kConfigFileName : args[0];
  return 0;
}

// The record a command starts from: the default record overlaid by the file;
// a file that does not exist leaves the defaults (`missing` says so).
int LoadRecord(std::string_view file, ConfigRecord& record, bool& missing) {
  ConfigLoad load = ReadConfigOverDefaults(record, file);
  missing = !load.opened && load.error == 0;
  if (load.error != 0) return FileFailure("cannot read", file, load.error);
  if (load.opened && load.bytesRead < kConfigSize)
    Complain(std::string(file) + " holds only " + std::to_string(load.bytesRead) + " of " +
             std::to_string(kConfigSize) + " bytes; the fields it does not reach are defaults");
  return 0;
}

int Init(std::vector<std::string_view> args) {
  bool force = !args.empty() && args[0] == "--force";
  if (force) args.erase(args.begin());
  std::string_view file;
  if (int rc = ReadFileWord(args, file); rc != 0) return rc;
  unsigned char attributes = 0;
  if (!force && dos::GetAttributes(file, attributes) == 0) {
    Complain(std::string(file) + " already exists; mervocfg init --force replaces it with the "
             "default record");
    return kExitFile;
  }
  int error = SaveConfig(DefaultConfigRecord(), file, dos::NewName::AsGiven);
  return error == 0 ? 0 : FileFailure("cannot write", file, error);
}

int Show(const std::vector<std::string_view>& args) {
  std::string_view file;
  if (int rc = ReadFileWord(args, file); rc != 0) return rc;
  ConfigRecord record;
  bool missing = false;
  if (int rc = LoadRecord(file, record, missing); rc != 0) return rc;
  if (missing) {
    Complain(std::string(file) + " does not exist (mervocfg init writes the default record)");
    return kExitFile;
  }
  std::fputs(ShowRecord(record).c_str(), stdout);
  return 0;
}

int Set(std::vector<std::string_view> args) {
  std::string_view file = kConfigFileName;
  if (!args.empty() && args[0] == "-f") {
    if (args.size() < 2) return Usage();
    file = args[1];
    args.erase(args.begin(), args.begin() + 2);
  }
  if (args.empty()) return Usage();
  for (std::string_view word : args)
    if (IsOption(word)) return Refuse("unknown option " + std::string(word));
  ConfigRecord record;
  bool missing = false;
  if (int rc = LoadRecord(file, record, missing); rc != 0) return rc;
  std::string error = ApplyAssignments(record, std::vector<std::string>(args.begin(), args.end()));
  if (!error.empty()) {
    Complain(error + "; " + std::string(file) + " was not changed");
    return kExitUsage;
  }
  int saveError = SaveConfig(record, file, dos::NewName::AsGiven);
  return saveError == 0 ? 0 : FileFailure("cannot write", file, saveError);
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string_view> args(argv + 1, argv + argc);
  if (args.empty()) return Usage();
  std::string_view command = args[0];
  args.erase(args.begin());
  StandardOption option = command == "help" ? StandardOption::Help : StandardOptionOf(command);
  if (option != StandardOption::None && !args.empty())
    return Refuse(std::string(command) + " takes no other word");
  if (option == StandardOption::Help) return ShowHelp(kUsage);
  if (option == StandardOption::Version) return ShowVersion("mervocfg");
  if (command == "init") return Init(args);
  if (command == "show") return Show(args);
  if (command == "set") return Set(args);
  Complain("unknown command \"" + std::string(command) + "\"");
  return Usage();
}
