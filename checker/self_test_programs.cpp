/*
 * Tries the configured engines and the virus scanner on samples written into a scratch directory,
 * and reports each result. An engine first gets a file that is no archive, which it must fail, and
 * then, where a sample can be written, a good archive that it must unpack into its current
 * directory. The scanner must pass a clean file before its verdict on the EICAR samples means
 * anything. Programs go through RunIn, which keeps the output of each in its own file, while a
 * clamd scanner is asked directly. The scratch directory is removed once all of them have been
 * tried.
 */
#include "checker/self_test_programs.h"

#include <string>

#include "checker/clamd_scan.h"
#include "checker/outside_command.h"
#include "checker/self_test_formats.h"
#include "checker/self_test_samples.h"
#include "platform/dos/dos_error.h"
#include "platform/dos/dos_path.h"
#include "platform/dos/held_dir.h"
#include "platform/host/output_capture.h"
#include "platform/host/run_program.h"
#include "platform/host/scratch_files.h"
#include "shared/text.h"

namespace {

// CheckUnpacksGoodArchive looks for this name directly in the run's directory, so an engine that
// unpacks into a folder of its own does not pass.
constexpr std::string_view kMemberName = "SAMPLE.TXT";
constexpr std::string_view kMemberBytes = "A sample member of the mervock self-test.\r\n";
constexpr std::string_view kNoArchive = "This file is no archive: an engine must fail on it.\r\n";
constexpr std::string_view kCleanFile = "A clean file of the mervock self-test.\r\n";
// Past the largest file a scanner looks at by default (clamav: 100 MiB),
// where a scanner without --alert-exceeds-max skips the file and passes it.
constexpr std::uint64_t kLargeZeros = 150ull << 20;
// 1 << 20 is 1,048,576, the limit given when a program's output is read back.
constexpr std::size_t kOutputLimit = 1 << 20;

struct Scratch {
  std::string root;
  int runs = 0;         // programs run, each with its own output file
  int directories = 0;  // directories made for the runs
};

// The checks ask only whether status is 0, but started comes first: a program that never ran has a
// non-zero status too, and would otherwise count as one that rightly failed its sample.
struct Outcome {
  int status = 0;
  bool started = true;  // false when the program could not be started at all
  std::string why;      // why it could not be started
  std::string lastOutput;
};

// Trailing blanks and line ends are dropped before the line is looked for: "one\r\ntwo \r\n" has
// its last real character at 7 and the newline before it at 4, which gives "two". Output of
// nothing but blanks gives an empty text.
std::string LastLine(const std::string& output) {
  std::size_t end = output.find_last_not_of("\r\n \t");
  if (end == std::string::npos) return "";
  std::size_t newline = output.find_last_of('\n', end);
  std::size_t start = newline == std::string::npos ? 0 : newline + 1;
  return output.substr(start, end + 1 - start);
}

Outcome StartFailure(const HostCommand& command, const host::ProgramRun& run) {
  Outcome outcome{run.status, false, run.failure, ""};
  // Without a resolved program there is no failure text from the host, so the program as the
  // setting names it is shown instead.
  if (command.Program.empty()) outcome.why = "cannot find the program \"" + command.ProgramPart + "\"";
  return outcome;
}

// Runs the program in `dir`, with its output kept in the scratch directory.
Outcome RunIn(Scratch& scratch, const HostCommand& command, const std::string& dir) {
  if (command.Program.empty()) return StartFailure(command, {host::kStatusNotFound, ""});
  std::string outputFile = scratch.root + "/OUTPUT" + std::to_string(++scratch.runs) + ".TXT";
  dos::HeldDir runDir;
  host::CapturedOutput captured;
  // This result stands when the directory cannot be held or entered or the output cannot be
  // captured, because the program is then not run at all.
  host::ProgramRun run{host::kStatusCannotRun, "cannot enter the scratch directory " + dir};
  if (dos::HoldDirectory(dir, runDir) == dos::kOk && dos::CheckEnterable(runDir) == dos::kOk &&
      host::CaptureOutput(outputFile, captured) == dos::kOk) {
    run = host::RunHostProgram(command.Program, command.Arguments, {}, runDir.fd);
    // Restored only where the capture succeeded, and before RunIn returns, so that the report
    // lines of the caller do not end up in the program's output file.
    host::RestoreOutput(captured);
  }
  dos::ReleaseDirectory(runDir);
  // A program may itself exit with one of these two numbers. Only when the host also gives a
  // failure text is it taken as not started; otherwise the status is the program's own verdict.
  bool cannotStart = run.status == host::kStatusNotFound || run.status == host::kStatusCannotRun;
  if (cannotStart && !run.failure.empty()) return StartFailure(command, run);
  return Outcome{run.status, true, "", LastLine(host::ReadScratchFile(outputFile, kOutputLimit).value_or(""))};
}

std::string NewDirectory(Scratch& scratch, const std::string& name) {
  std::string path = scratch.root + "/" + name;
  host::MakeHostDirectory(path);
  return path;
}

// An empty directory for one engine to unpack into.
std::string NewRunDirectory(Scratch& scratch) {
  // The counter runs on over all engines, so the first engine gets RUN1 and RUN2. Nothing left by
  // the run on the bad file can then pass for the unpacked member of the good archive.
  return NewDirectory(scratch, "RUN" + std::to_string(++scratch.directories));
}

void ReportFailedRun(SelfTestReport& report, const std::string& check, const std::string& hint,
                     const Outcome& outcome) {
  ReportFailed(report, check, hint);
  // The last line of output usually names the cause; a silent program gets no detail line.
  if (!outcome.lastOutput.empty()) ReportDetail("it said: " + outcome.lastOutput);
}

// A program that cannot start is reported once, by name, and not tried again.
bool ReportedStartFailure(SelfTestReport& report, const std::string& label, const Outcome& outcome) {
  // A program that did start is not judged here, whatever its status. A true result means the
  // failure has been reported and the caller must stop.
  if (outcome.started) return false;
  const char* hint = outcome.status == host::kStatusCannotRun ? ": make it executable (chmod 755), a script with a #! line"
                                                              : ": correct the program's path in the setup";
  ReportFailed(report, label + " starts", outcome.why + hint);
  return true;
}

std::string StatusText(int status) { return "status " + std::to_string(status); }

// --- Engines -------------------------------------------------------------

struct EngineUnderTest {
  // May be empty, for an engine that takes files without an extension; the label and the sample
  // names allow for that.
  std::string ext;
  std::string command;
  std::string label;  // "ZIP engine"
  std::string dir;    // its own part of the scratch directory
};

// The base "GOOD" with the extension "ZIP" gives GOOD.ZIP; an empty extension gives GOOD, without
// a dot.
std::string SampleName(const EngineUnderTest& engine, std::string_view base) {
  return std::string(base) + (engine.ext.empty() ? "" : "." + engine.ext);
}

// Returns false when the engine could not be started.
bool CheckFailsOnNoArchive(SelfTestReport& report, Scratch& scratch, const EngineUnderTest& engine) {
  std::string sample = engine.dir + "/" + SampleName(engine, "NOARC");
  host::WriteScratchFile(sample, kNoArchive);
  // The sample lies in the engine's own directory and the run takes place in another, so the
  // sample never mixes with what is unpacked.
  Outcome outcome = RunIn(scratch, EngineCommand(engine.command, sample), NewRunDirectory(scratch));
  if (ReportedStartFailure(report, engine.label, outcome)) return false;
  std::string check = engine.label + " fails a file that is no archive";
  if (outcome.status != 0) {
    ReportOk(report, check);
  } else {
    ReportFailed(report, check, "this engine exits 0 on a file that is no archive: choose one that fails on damage");
  }
  // True even when the engine wrongly accepted the file: it does start, so the good archive is
  // still worth trying.
  return true;
}

void CheckUnpacksGoodArchive(SelfTestReport& report, Scratch& scratch, const EngineUnderTest& engine,
                             host::ArchiveLayout layout) {
  std::string check = engine.label + " unpacks a good " + engine.ext + " archive";
  std::string sample = engine.dir + "/" + SampleName(engine, "GOOD");
  // A sample that cannot be written says nothing about the engine, so the hint points at the
  // scratch location and the engine is not run.
  if (std::string why = host::WriteOneMemberArchive(sample, layout, kMemberName, kMemberBytes); !why.empty()) {
    return ReportFailed(report, check, "the sample cannot be written (" + why + "): check TMPDIR");
  }
  std::string unpackDir = NewRunDirectory(scratch);
  Outcome outcome = RunIn(scratch, EngineCommand(engine.command, sample), unpackDir);
  if (ReportedStartFailure(report, engine.label, outcome)) return;
  if (outcome.status != 0) {
    std::string hint = "it fails a good archive (" + StatusText(outcome.status) + "): check its options";
    return ReportFailedRun(report, check, hint, outcome);
  }
  std::optional<std::string> member = host::ReadScratchFile(unpackDir + "/" + std::string(kMemberName), 4096);
  // An empty optional differs from the expected bytes as well, so a member that could not be read
  // fails just like one with the wrong content.
  if (member != kMemberBytes) {
    return ReportFailed(report, check,
                        "it passes, but " + std::string(kMemberName) +
                            " is not in the current directory: it must unpack there, without a folder"
                            " (a command that only tests, such as 7z t, unpacks nothing, and the scan would see"
                            " nothing)");
  }
  ReportOk(report, check);
}

void CheckEngine(SelfTestReport& report, Scratch& scratch, const ConfigRecord& config, std::size_t slot) {
  EngineUnderTest engine{TextOf(config.EngineExt[slot]), TextOf(config.EngineCmd[slot]), "", ""};
  // Slots count from 0 but are shown from 1: slot 0 without an extension is "Engine 1", and its
  // directory is ENGINE1 in either case.
  engine.label = (engine.ext.empty() ? "Engine " + std::to_string(slot + 1) : engine.ext + " engine");
  engine.dir = NewDirectory(scratch, "ENGINE" + std::to_string(slot + 1));
  if (!CheckFailsOnNoArchive(report, scratch, engine)) return;
  std::optional<host::ArchiveLayout> layout = SampleLayoutOf(engine.ext);
  // Without a layout the engine is listed as not checked on a good archive, not as failed, since
  // the gap lies in the samples.
  if (layout) return CheckUnpacksGoodArchive(report, scratch, engine, *layout);
  std::string format = engine.ext.empty() ? "files without an extension" : engine.ext + " archives";
  ReportNotChecked(engine.label + " is not checked on a good archive: no sample of " + format +
                   " can be written here; try one by hand");
}

// --- The scanner ---------------------------------------------------------

struct ScannerUnderTest {
  std::string setting;                // VirusScanner
  std::optional<ClamdScanner> clamd;  // for a "clamd:" setting
};

std::string JoinedLines(const std::vector<std::string>& lines) {
  std::string joined;
  for (const std::string& line : lines) joined += (joined.empty() ? "" : "; ") + line;
  return joined;
}

std::string HostNames(const ClamdHosts& hosts) {
  // The setting's own error takes the place of the names, so the hint still ends in something the
  // sysop can act on.
  if (!hosts.error.empty()) return "the setting's hosts, which cannot be read: " + hosts.error;
  std::string names;
  for (const host::ClamdEndpoint& endpoint : hosts.endpoints) {
    names += (names.empty() ? "" : ", ") + host::EndpointName(endpoint);
  }
  return names;
}

// The scanner on one sample, with `dir` current for a program.
Outcome ScanSample(Scratch& scratch, ScannerUnderTest& scanner, const std::string& target, const std::string& dir) {
  if (!scanner.clamd) return RunIn(scratch, ScannerCommand(scanner.setting, target), dir);
  ClamdScan scan = ScanWithClamd(*scanner.clamd, target);
  // A clamd scan always counts as started. When no clamd host could scan, that shows as a non-zero
  // status on the clean file, and CleanFileHint explains it.
  return Outcome{scan.status, true, "", JoinedLines(scan.said)};
}

std::string CleanFileHint(const ScannerUnderTest& scanner, int status) {
  std::string failed = "it fails a clean file (" + StatusText(status) + "): ";
  if (!scanner.clamd) return failed + "check that it runs and has a signature database (freshclam)";
  // Only a clamd setting gets this far, so the optional may be read without a further test.
  if (status == kHeldNoClamdHost) return failed + "no clamd could scan it: check that clamd runs and answers at " +
                                          HostNames(scanner.clamd->hosts);
  return failed + "check clamd's signature database (freshclam)";
}

struct ScannerSample {
  std::string check;
  // Either a single file or a directory that the scanner has to search by itself.
  std::string target;  // host path handed to the scanner
  std::string hint;    // when it is passed
  bool afterFound = false;  // tried only when the one before was found
  // A scanner that passes the plain test file passes the other samples for
  // the same cause; their hints (options for subdirectories and large
  // files) would point away from it, so they are not tried.
  bool othersNeedIt = false;
};

// The scanner must fail each of these; the clean file was passed before.
bool CheckScannerFinds(SelfTestReport& report, Scratch& scratch, ScannerUnderTest& scanner, const std::string& dir,
                       const ScannerSample& sample) {
  // Any non-zero status counts as a find. The result also decides whether a following sample
  // marked afterFound is tried.
  Outcome outcome = ScanSample(scratch, scanner, sample.target, dir);
  if (outcome.status != 0) {
    ReportOk(report, sample.check);
    return true;
  }
  ReportFailedRun(report, sample.check, sample.hint, outcome);
  return false;
}

// EICAR `depth` directories below `top`, as deep as an unpacked tree may
// go; false when the path cannot be made that deep.
bool MakeDeepSample(const std::string& top, std::uint64_t depth) {
  std::string path = top;
  if (host::MakeHostDirectory(path) != dos::kOk) return false;
  // A depth of 2 gives top/D/D/EICAR.COM; a depth of 0 leaves the file in top itself.
  for (std::uint64_t level = 0; level < depth; ++level) {
    path += "/D";
    if (host::MakeHostDirectory(path) != dos::kOk) return false;
  }
  return host::WriteScratchFile(path + "/EICAR.COM", EicarTestFile()) == dos::kOk;
}

// Writes the samples as well as describing them, so it is called only once the clean file has
// passed.
std::vector<ScannerSample> InfectedSamples(const std::string& dir, std::uint64_t maxDepth) {
  std::string tree = dir + "/TREE";
  host::MakeHostDirectory(tree);
  host::MakeHostDirectory(tree + "/SUB");
  host::WriteScratchFile(dir + "/EICAR.COM", EicarTestFile());
  host::WriteScratchFile(tree + "/SUB/EICAR.COM", EicarTestFile());
  host::WriteScratchFile(dir + "/LARGE.DAT", EicarTestFile(), kLargeZeros);
  std::string levels = std::to_string(maxDepth);
  std::string deep = dir + "/DEEP";
  // If the path could not be made, there may be no EICAR file in it to find; the hint then blames
  // the depth and not the scanner.
  std::string deepHint = MakeDeepSample(deep, maxDepth)
                             ? "the scanner stops short of " + levels +
                                   " directory levels: raise its limit above MERVO_MAX_DEPTH (clamscan "
                                   "--max-dir-recursion, clamd MaxDirectoryRecursion), or lower MERVO_MAX_DEPTH"
                             : "no path can be made " + levels + " directories deep here: lower MERVO_MAX_DEPTH";
  // The order matters: the plain file comes first because it can end the checks, and the
  // subdirectory stands right before the deep tree, whose afterFound refers to it.
  return {
      {"Virus scanner finds the EICAR test file", dir + "/EICAR.COM",
       "the scanner ended with status 0 on the EICAR test file: check that the wrapper passes on the "
       "scanner's own exit status and that it has signatures",
       false, true},
      {"Virus scanner finds EICAR in a subdirectory", tree,
       "the scanner missed EICAR in a subdirectory: add --recursive"},
      // A scanner that does not look into directories at all fails above.
      {"Virus scanner finds EICAR " + levels + " directories deep (MERVO_MAX_DEPTH)", deep, deepHint, true},
      {"Virus scanner finds EICAR followed by 150 MiB of zeros", dir + "/LARGE.DAT",
       "the scanner skips a file this large: add --alert-exceeds-max=yes (clamd: AlertExceedsMax yes)"},
  };
}

void CheckScanner(SelfTestReport& report, Scratch& scratch, const std::string& setting, std::uint64_t maxDepth) {
  if (setting.empty()) return ReportFailed(report, "Virus scanner", "none is set: name one in the setup");
  ScannerUnderTest scanner{setting, std::nullopt};
  // Built once and used for every sample that follows; without it ScanSample runs the setting as a
  // program.
  if (IsClamdScanner(setting)) scanner.clamd = ClamdScannerOf(setting);
  std::string dir = NewDirectory(scratch, "SCAN");
  host::WriteScratchFile(dir + "/CLEAN.TXT", kCleanFile);
  Outcome clean = ScanSample(scratch, scanner, dir + "/CLEAN.TXT", dir);
  if (ReportedStartFailure(report, "Virus scanner", clean)) return;
  std::string check = "Virus scanner passes a clean file";
  if (clean.status != 0) {
    // A scanner that fails everything would pass the checks below: they
    // mean nothing until it passes a clean file.
    return ReportFailedRun(report, check, CleanFileHint(scanner, clean.status), clean);
  }
  ReportOk(report, check);
  bool found = true;
  for (const ScannerSample& sample : InfectedSamples(dir, maxDepth)) {
    // A skipped sample leaves found as it was. If the subdirectory is missed, the deep tree is
    // skipped, but the large file is still tried because it does not depend on the others.
    if (sample.afterFound && !found) continue;
    found = CheckScannerFinds(report, scratch, scanner, dir, sample);
    if (!found && sample.othersNeedIt) return;
  }
}

}  // namespace

void CheckOutsidePrograms(SelfTestReport& report, const ConfigRecord& config, const UnpackLimits& limits) {
  Scratch scratch;
  int code = host::MakeScratchDirectory(scratch.root);
  if (code != dos::kOk) {
    return ReportFailed(report, "Scratch directory for the programs",
                        "cannot make one (" + dos::DosErrorText(code) + "): check TMPDIR");
  }
  // Each engine is checked on its own, so one that fails or cannot start does not keep the next
  // from being tried.
  for (std::size_t slot = 0; slot < EnginesInUse(config); ++slot) CheckEngine(report, scratch, config, slot);
  // The depth is the unpacking limit in force, so the scanner is tried as deep as an unpacked tree
  // may go.
  CheckScanner(report, scratch, TextOf(config.VirusScanner), limits.MaxDepth);
  // The checks above return here even when they stop early, so the samples, EICAR files included,
  // are cleared away after a failed check too.
  host::RemoveScratchDirectory(scratch.root);
}
