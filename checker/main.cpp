// MERVOCK, the upload checker: run by the BBS after a caller's uploads as
//   mervock <ComPort> <UploadPath>
// --help and --version are answered before anything is read or touched.
#include "checker/checker_help.h"
#include "checker/command_line.h"
#include "checker/run_error.h"
#include "checker/run_sequence.h"
#include "platform/host/break_handling.h"
#include "platform/host/local_screen.h"
#include "platform/host/standard_streams.h"
#include "shared/standard_options.h"

namespace {

RunState state;

int CheckUploads(const std::vector<std::string>& words) {
  host::OpenMissingStandardStreams();
  host::InstallBreakHandlers();
  int code = kExitNormal;
  try {
    code = RunChecker(state, words);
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
      break;
  }
  return CheckUploads(line.words);
}
