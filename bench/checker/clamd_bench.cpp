// The checker scanning through clamd, measured side by side in one run
// against its yardsticks (best of several rounds, taken in turns):
//  - a one-upload run (a plain 16 KiB upload) through "clamd:" beside the
//    least client started once for the upload (least_clamd_client), and
//    beside the same run through a clamdscan wrapper;
//  - the checker's own CPU per upload through "clamd:" beside the minimal
//    checker's (minimal_checker asking clamd itself, as the checker does),
//    each over N uploads less its run over none; and, for comparison, the
//    minimal checker's when it starts the least client as its scanner;
//  - a run with no upload beside /bin/true.
// A private clamd is started for it, with the EICAR signature only, or the
// databases of DIR. Prints the figures and their ratios; judges nothing,
// but stops without figures when a timed run did not pass its upload.
//
//   bench/clamd_bench [--database DIR] [--uploads N] [--rounds R]
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/support/run_to_end.h"
#include "config/config_defaults.h"
#include "platform/hex_text.h"
#include "tests/support/private_clamd.h"

namespace {

namespace fs = std::filesystem;

const std::string kBench = std::string(MERVO_BUILD_DIR) + "/bench";
const std::string kMervock = std::string(MERVO_BUILD_DIR) + "/mervock";

void WriteFile(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A private clamd with the EICAR signature, or the databases of `database`.
PrivateClamd StartBenchClamd(const std::string& database) {
  ClamdOptions options;
  if (!database.empty()) options.moreConfig = "DatabaseDirectory " + database + "\n";
  try {
    return StartClamd("BENCH.NDB", "Bench.Eicar:0:*:" + HexOf("EICAR-STANDARD-ANTIVIRUS-TEST-FILE") + "\n", options);
  } catch (const std::exception& failure) {
    std::printf("%s\n", failure.what());
    std::exit(1);
  }
}

// A BBS tree with its receive directory emptied, scanning with `scanner`
// and moving passed files to the upload directory.
void MakeNode(const fs::path& root, const std::string& scanner) {
  fs::remove_all(root);
  for (const char* dir : {"BBS/MERVO", "BBS/TEMP/TEST", "BBS/HOLD", "BBS/FILES"}) fs::create_directories(root / dir);
  ConfigRecord config = DefaultConfigRecord();
  config.CopyUploads = 'Y';
  StoreText(config.HomeDir, "C:\\BBS\\MERVO");
  StoreText(config.DelayText, "0");
  StoreText(config.VirusScanner, scanner);
  WriteFile(root / "BBS/MERVO/MERVOCK.CFG", std::string(reinterpret_cast<const char*>(&config), sizeof config));
}

std::vector<std::string> MakeUploads(const fs::path& root, int n) {
  fs::remove_all(root / "BBS/FILES");
  fs::create_directories(root / "BBS/FILES");
  std::vector<std::string> uploads;
  for (int i = 0; i < n; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "U%05d.DAT", i);
    fs::path upload = root / "BBS/TEMP" / name;
    WriteFile(upload, std::string(16384, static_cast<char>('a' + i % 26)));
    uploads.push_back(upload.string());
  }
  return uploads;
}

Spawned RunChecker(const fs::path& root) {
  setenv("MERVO_DRIVE_C", root.c_str(), 1);
  return RunToEnd({kMervock, "0", "C:\\BBS\\FILES"}, (root / "BBS/MERVO").string());
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// The minimal checker over the uploads, scanning with `scanner`; its own
// CPU seconds.
double MinimalCpu(const fs::path& root, const std::vector<std::string>& scanner,
                  const std::vector<std::string>& uploads) {
  std::string cpuFile = (root / "CPU.TXT").string();
  std::vector<std::string> argv = {kBench + "/minimal_checker", cpuFile, (root / "BBS/MERVO/FILE.LOG").string(),
                                   (root / "BBS/FILES").string()};
  argv.insert(argv.end(), scanner.begin(), scanner.end());
  argv.push_back("--");
  argv.insert(argv.end(), uploads.begin(), uploads.end());
  RunToEnd(argv);
  return std::atof(ReadFile(cpuFile).c_str());
}

struct Figures {
  std::vector<double> clamdRun, leastClient, wrapperRun, emptyRun, trueRun, emptyCpu;
  std::vector<double> checkerCpu, minimalCpu, spawningCpu;  // per upload
};

// A timed run counts only when it did the job: every upload passed and was
// moved to the upload directory (a refused connection would be quicker).
void RequirePassed(const fs::path& root, int uploads, const char* run) {
  auto moved = std::distance(fs::directory_iterator(root / "BBS/FILES"), fs::directory_iterator());
  if (moved == uploads) return;
  std::printf("%s: %ld of %d uploads passed; no figures\n", run, static_cast<long>(moved), uploads);
  std::exit(1);
}

void RequireStatus(const Spawned& run, const char* what) {
  if (WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) return;
  std::printf("%s did not end with status 0 (wait status %d); no figures\n", what, run.status);
  std::exit(1);
}

// The empty run and /bin/true, side by side, first in the round and in
// turns which of them goes first, so that neither pays alone for what the
// round before left the machine doing; two pairs a round, as these runs are
// short and the machine's noise is not.
void EmptyAgainstTrue(const fs::path& viaClamd, int round, Figures& f) {
  MakeUploads(viaClamd, 0);
  for (int turn = 0; turn < 4; ++turn) {
    if ((round + turn) % 2 == 0) {
      Spawned empty = RunChecker(viaClamd);
      RequireStatus(empty, "the empty run");
      f.emptyRun.push_back(empty.seconds);
      f.emptyCpu.push_back(empty.cpuSeconds);
    } else {
      f.trueRun.push_back(RunToEnd({"/bin/true"}).seconds);
    }
  }
}

void OneRound(const fs::path& scratch, const PrivateClamd& clamd, int uploads, int round, Figures& f) {
  fs::path viaClamd = scratch / "clamd", viaWrapper = scratch / "wrapper", minimal = scratch / "minimal";
  EmptyAgainstTrue(viaClamd, round, f);
  std::string upload = MakeUploads(viaClamd, 1).front();
  f.clamdRun.push_back(RunChecker(viaClamd).seconds);
  RequirePassed(viaClamd, 1, "the run through clamd:");
  MakeUploads(viaClamd, 1);
  Spawned client = RunToEnd({kBench + "/least_clamd_client", clamd.socket, upload});
  RequireStatus(client, "the least client");
  f.leastClient.push_back(client.seconds);
  MakeUploads(viaWrapper, 1);
  f.wrapperRun.push_back(RunChecker(viaWrapper).seconds);
  RequirePassed(viaWrapper, 1, "the run through the clamdscan wrapper");
  MakeUploads(viaClamd, uploads);
  f.checkerCpu.push_back((RunChecker(viaClamd).cpuSeconds - f.emptyCpu.back()) / uploads);
  RequirePassed(viaClamd, uploads, "the many-upload run through clamd:");
  std::vector<std::string> direct = {"clamd:" + clamd.socket};
  std::vector<std::string> spawning = {kBench + "/least_clamd_client", clamd.socket};
  for (auto [scanner, figure] : {std::pair{&direct, &f.minimalCpu}, std::pair{&spawning, &f.spawningCpu}}) {
    double none = MinimalCpu(minimal, *scanner, {});
    figure->push_back((MinimalCpu(minimal, *scanner, MakeUploads(minimal, uploads)) - none) / uploads);
    RequirePassed(minimal, uploads, "the minimal checker");
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::string database;
  int uploads = 100, rounds = 15;
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string option = argv[i];
    if (option == "--database") database = argv[i + 1];
    if (option == "--uploads") uploads = std::max(1, std::atoi(argv[i + 1]));
    if (option == "--rounds") rounds = std::max(1, std::atoi(argv[i + 1]));
  }
  unsetenv("MERVO_RESULTS");
  unsetenv("MERVO_SYSLOG");
  const char* tmp = std::getenv("TMPDIR");
  fs::path scratch = fs::path(tmp != nullptr ? tmp : "/tmp") / ("mervo-clamd-bench-" + std::to_string(getpid()));
  // clamd has a directory of its own (its scratch directory): making a node
  // empties its tree first.
  PrivateClamd clamd = StartBenchClamd(database);
  MakeNode(scratch / "clamd", "clamd:" + clamd.socket);
  MakeNode(scratch / "wrapper", "C:\\SCAN.SH");
  WriteFile(scratch / "wrapper/SCAN.SH",
            "#!/bin/sh\nexec " + ClamdscanCommand(clamd) + " \"$@\"\n");
  fs::permissions(scratch / "wrapper/SCAN.SH", fs::perms::owner_all);
  MakeNode(scratch / "minimal", "");
  Figures f;
  for (int round = 0; round < rounds; ++round) OneRound(scratch, clamd, uploads, round, f);
  StopClamd(clamd);
  fs::remove_all(scratch);
  auto ms = [](const std::vector<double>& v) { return 1e3 * Median(v); };
  std::printf("medians of %d rounds; a 16 KiB plain upload; database: %s\n", rounds,
              database.empty() ? "EICAR only" : database.c_str());
  std::printf("one-upload run through clamd:        %8.3f ms\n", ms(f.clamdRun));
  std::printf("least client, once                   %8.3f ms   run / client  %6.2f\n", ms(f.leastClient),
              Median(f.clamdRun) / Median(f.leastClient));
  std::printf("one-upload run through clamdscan     %8.3f ms   run / wrapper %6.2f\n", ms(f.wrapperRun),
              Median(f.clamdRun) / Median(f.wrapperRun));
  std::printf("checker's own CPU per upload (of %d) %8.3f ms\n", uploads, ms(f.checkerCpu));
  std::printf("minimal checker's own CPU per upload %8.3f ms   checker / minimal %6.2f\n", ms(f.minimalCpu),
              Median(f.checkerCpu) / Median(f.minimalCpu));
  std::printf("  the same, starting the least client  %8.3f ms   checker / that %6.2f\n", ms(f.spawningCpu),
              Median(f.checkerCpu) / Median(f.spawningCpu));
  std::printf("run with no upload                   %8.3f ms\n", ms(f.emptyRun));
  std::printf("/bin/true                            %8.3f ms   empty run / true %6.2f\n", ms(f.trueRun),
              Median(f.emptyRun) / Median(f.trueRun));
  return 0;
}
