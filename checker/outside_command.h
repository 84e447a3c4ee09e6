// Commands for the outside programs: the compression engines and the virus
// scanner. A command is the program's path, a blank and its options. It is
// started directly, never through a shell: each word of the options is one
// argument, and every path the checker adds is one argument whatever
// characters it holds.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/held_dir.h"
#include "platform/host/program_watch.h"

struct SplitParts {
  std::string ProgramPart;    // text before the first blank
  std::string ParameterPart;  // the rest from that blank on; empty with no blank
};

SplitParts SplitCommand(std::string_view command);

struct HostCommand {
  std::string Program;  // host path of the program; empty when it cannot be found
  std::string ProgramPart;
  std::vector<std::string> Arguments;
};

inline constexpr std::string_view kArchiveMarker = "%F";

// An engine's command: the first "%F" becomes the archive's host path; with
// no "%F" that path is the last argument.
HostCommand EngineCommand(std::string_view engineCmd, std::string_view archiveHostPath);

// The scanner's command with the path of what it scans as the last argument.
HostCommand ScannerCommand(std::string_view virusScanner, std::string_view targetHostPath);

// Starts the program, waits for its end and returns its exit status: 0
// passes. A program that cannot be started fails with 127 (not found) or 126
// (cannot run), and the local screen says why. A watch, when given, is asked
// while the program runs; answering true kills it with its process group.
// It starts in the checker's current directory.
int RunProgram(const HostCommand& command, const host::ProgramWatch& watch = {});

// The same, the program started in a held directory (in the current one
// when it is not held); the checker's own current directory stays as it is.
int RunProgramIn(const dos::HeldDir& directory, const HostCommand& command, const host::ProgramWatch& watch = {});
