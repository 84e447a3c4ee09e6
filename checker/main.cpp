// MERVOCK, the upload checker: run by the BBS after a caller's uploads as
//   mervock <ComPort> <UploadPath>
#include "checker/command_line.h"
#include "checker/run_error.h"
#include "checker/run_sequence.h"
#include "platform/host/break_handling.h"
#include "platform/host/local_screen.h"
#include "platform/host/standard_streams.h"

namespace {

RunState state;

}  // namespace

int main(int argc, char** argv) {
  host::OpenMissingStandardStreams();
  host::InstallBreakHandlers();
  int code = kExitNormal;
  try {
    code = RunChecker(state, ParameterWords(argc, argv));
  } catch (const RunError& error) {
    code = EndOnRunError(state, error);
  }
  host::FlushLocalScreen();
  return code;
}
