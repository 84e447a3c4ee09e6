// MERVOCK, the upload checker: run by the BBS after a caller's uploads as
//   mervock <ComPort> <UploadPath>
// or by the sysop as mervock --self-test [ComPort] to check a node's setup,
// mervock --rescan to check the upload and hold directories again, and
// mervock --release NAME to give a held file back.
// --help and --version are answered before anything is read or touched.
#include "checker/checker_help.h"
#include "checker/command_line.h"
#include "checker/recheck.h"
#include "checker/run_error.h"
#include "checker/run_sequence.h"
#include "checker/self_test.h"
#include "platform/host/break_handling.h"
#include "platform/host/local_screen.h"
#include "platform/host/standard_streams.h"
#include "shared/standard_options.h"

namespace {

int RunOfMode(RunState& state, const CommandLine& line) {
  switch (line.mode) {
    case RunMode::SelfTest: return RunSelfTest(state, line.words);
    case RunMode::Rescan: return RunRescan(state, line.words);
    case RunMode::Release: return RunRelease(state, line.words, line.force);
    default: return RunChecker(state, line.words);
  }
}

// A check of the uploads, the self-test, a rescan or a release: each starts
// outside programs, so each needs the standard streams and the break
// handlers.
int RunWithBreakHandlers(const CommandLine& line) {
  host::OpenMissingStandardStreams();
  host::InstallBreakHandlers();
  RunState state;
  int code = kExitNormal;
  try {
    code = RunOfMode(state, line);
  } catch (const RunError& error) {
    code = EndOnRunError(state, error);
  }
  host::FlushLocalScreen();
  return code;
}

}  // namespace

int main(int argc, char** argv) {
  CommandLine line = ReadCommandLine(ParameterWords(argc, argv));
  switch (line.mode) {
    case RunMode::Help:
      return ShowHelp(kCheckerHelp);
    case RunMode::Version:
      return ShowVersion("mervock");
    case RunMode::BadOption:
      return RefuseCommandLine(line.refusal);
    case RunMode::Check:
    case RunMode::SelfTest:
    case RunMode::Rescan:
    case RunMode::Release:
      break;
  }
  return RunWithBreakHandlers(line);
}
