// Ctrl-C, Ctrl-Break (SIGINT, SIGQUIT) and SIGTERM end the checker at once
// with exit code 255. While an outside program runs (RunHostProgram), SIGINT
// and SIGQUIT are passed on to the program's process group instead, so they
// stop the program and the run goes on; SIGTERM then kills the program's
// group before the checker ends with 255.
#pragma once

namespace host {

inline constexpr int kBreakExitCode = 255;

void InstallBreakHandlers();

}  // namespace host
