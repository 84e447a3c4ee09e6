// MERVOCK, the upload checker: run by the BBS after a caller's uploads as
//   mervock <ComPort> <UploadPath>
// or by the sysop as mervock --self-test [ComPort] to check a node's setup.
// --help and --version are answered before anything is read or touched.
#include "checker/checker_help.h"
#include "checker/command_line.h"
#include "checker/run_error.h"
#include "checker/run_sequence.h"
#include "checker/self_test.h"
#include "platform/host/break_handling.h"
#include "platform/host/local_screen.h"
#include "platform/host/standard_streams.h"
#include "shared/standard_options.h"

namespace {

RunState state;

// A check of the uploads, or the self-test: both start outside programs, so
// both need the standard streams and the break handlers.
int RunWithBreakHandlers(RunMode mode, const std::vector<std::string>& words) {
  host::OpenMissingStandardStreams();
  host::InstallBreakHandlers();
  int code = kExitNormal;
  try {
    code = mode == RunMode::SelfTest ? RunSelfTest(state, words) : RunChecker(state, words);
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
      break;
  }
  return RunWithBreakHandlers(line.mode, line.words);
}
