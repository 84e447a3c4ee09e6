// mervoset: the full-screen setup program. It takes no parameters but
// --help and --version, answered before the screen starts.
#include <cstdio>
#include <string_view>

#include "config/config_file.h"
#include "platform/dos/temp_files.h"
#include "platform/screen/program_end.h"
#include "platform/screen/terminal.h"
#include "setup/main_menu.h"
#include "setup/unsaved_changes.h"
#include "shared/standard_options.h"
#include "toolkit/init_video.h"

namespace {

constexpr int kExitUsage = 2;

constexpr std::string_view kHelp =
    "Usage: mervoset                 edit MERVOCK.CFG in the current directory\n"
    "       mervoset --help | -h | --version\n"
    "\n"
    "The full-screen setup program for the upload checker mervock. Start it in\n"
    "the node's home directory, on a terminal of at least 80 x 25. See mervoset(1).\n";

int RefuseParameters() {
  std::fputs("mervoset: takes no parameters but --help or --version, alone\n"
             "Usage: mervoset, or mervoset --help\n", stderr);
  return kExitUsage;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && StandardOptionOf(argv[1]) == StandardOption::Help) return ShowHelp(kHelp);
  if (argc == 2 && StandardOptionOf(argv[1]) == StandardOption::Version) return ShowVersion("mervoset");
  if (argc > 1) return RefuseParameters();
  RemoveSaveLeftovers();
  SetupSession session;
  screen::TerminalOptions terminal;
  terminal.unsavedChanges = [&session] { return HasUnsavedChanges(session); };
  // A save cut short by a signal leaves no temporary file behind.
  terminal.onFatalSignal = dos::RemovePendingTempFile;
  if (!screen::StartTerminal(terminal)) return 1;
  return screen::RunOnScreen([&session] {
    InitVideo();
    return RunSetup(session);
  });
}
