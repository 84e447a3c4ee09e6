// Measures, side by side in one run:
//  - a checker run over N uploads with a scanner that does nothing
//    (/bin/true) beside starting /bin/true N times: the checker's own cost
//    as a share of the programs' start-up cost, per N;
//  - the checker's peak memory per N;
//    once with the uploads left in place, once moved to the upload
//    directory (CopyUploads Y);
//  - MoveFile of a large file on one file system beside mv, and from it to
//    a tmpfs beside mv and beside cp followed by sync.
// Prints the figures; judges nothing.
//
//   bench/checker_bench [N...] [--move-mib M]
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "checker/file_operations.h"
#include "checker/run_error.h"
#include "config/config_defaults.h"
#include "bench/support/run_to_end.h"
#include "platform/dos/held_dir.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

void WriteFile(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

// A BBS tree whose receive directory holds n uploads, and a configuration
// that scans each with /bin/true and leaves it in place or, with
// `copyPassed`, moves it to the upload directory.
void MakeTree(const fs::path& root, int n, bool copyPassed) {
  fs::remove_all(root);
  for (const char* dir : {"BBS/MERVO", "BBS/TEMP/TEST", "BBS/HOLD", "BBS/FILES"}) fs::create_directories(root / dir);
  for (int i = 0; i < n; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "F%06d.DAT", i);
    WriteFile(root / "BBS/TEMP" / name, "upload");
  }
  ConfigRecord config = DefaultConfigRecord();
  config.CopyUploads = copyPassed ? 'Y' : 'N';
  StoreText(config.HomeDir, "C:\\BBS\\MERVO");
  StoreText(config.DelayText, "0");
  StoreText(config.VirusScanner, "/bin/true");
  WriteFile(root / "BBS/MERVO/MERVOCK.CFG", std::string(reinterpret_cast<const char*>(&config), sizeof config));
}

constexpr int kRounds = 3;

// /bin/true as the checker starts it: with the upload's path as its one
// argument (with an argument it also sets up its locale, which costs).
double StartTrueTimes(int n, const fs::path& upload) {
  Clock::time_point start = Clock::now();
  for (int i = 0; i < n; ++i) RunToEnd({"/bin/true", upload.string()});
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// Best of a few rounds on each side, taken in turns, so that a busy machine
// disturbs both alike.
void CheckerBeside(const fs::path& scratch, int n, bool copyPassed) {
  fs::path root = scratch / ("run" + std::to_string(n));
  setenv("MERVO_DRIVE_C", root.c_str(), 1);
  Spawned checker;
  checker.seconds = 1e9;
  double baseline = 1e9;
  for (int round = 0; round < kRounds; ++round) {
    MakeTree(root, n, copyPassed);
    Spawned run = RunToEnd({std::string(MERVO_BUILD_DIR) + "/mervock", "0", "C:\\BBS\\FILES"},
                           (root / "BBS/MERVO").string());
    if (run.seconds < checker.seconds) checker = run;
    baseline = std::min(baseline, StartTrueTimes(n, root / "BBS/TEMP/F000000.DAT"));
  }
  double own = checker.seconds - baseline;
  std::printf("%7d%s %10.3f %10.3f %10.3f %8.1f%% %10.1f %9ld\n", n, copyPassed ? " moved" : " kept ", checker.seconds, baseline, own,
              100.0 * own / baseline, 1e6 * own / n, checker.peakKiB);
  if (!WIFEXITED(checker.status) || WEXITSTATUS(checker.status) != 0) std::printf("        (checker status %d)\n", checker.status);
  fs::remove_all(root);
}

double TimeMoveFile(const fs::path& src, const fs::path& dst, const std::string& bytes) {
  WriteFile(src / "BIG.DAT", bytes);
  fs::remove(dst / "BIG.DAT");
  dos::HeldDir from, to;
  dos::HoldDirectory(src.string(), from);
  dos::HoldDirectory(dst.string(), to);
  dos::MoveRules rules{true, {}, {}};
  Clock::time_point start = Clock::now();
  try {
    MoveFile(RunDir{from, "SRC"}, "BIG.DAT", "BIG.DAT", RunDir{to, "DST"}, rules);
  } catch (const RunError& error) {
    std::printf("MoveFile failed: %s\n", RunErrorReport(error).c_str());
    std::exit(1);
  }
  double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  dos::ReleaseDirectory(from);
  dos::ReleaseDirectory(to);
  return seconds;
}

// An outside program's move of the same file: mv, or cp and then (with
// `synced`) its flush to the disk, as the move flushes a copy before it
// takes the destination name.
double TimeTool(const fs::path& src, const fs::path& dst, const std::string& bytes, const char* tool, bool synced) {
  WriteFile(src / "BIG.DAT", bytes);
  fs::remove(dst / "BIG.DAT");
  double seconds = RunToEnd({tool, (src / "BIG.DAT").string(), (dst / "BIG.DAT").string()}).seconds;
  if (synced) seconds += RunToEnd({"/bin/sync", (dst / "BIG.DAT").string()}).seconds;
  return seconds;
}

struct MoveTimes {
  double move = 1e9, mv = 1e9, cp = 1e9, cpSync = 1e9;
};

MoveTimes TimeMoves(const fs::path& src, const fs::path& dst, const std::string& bytes) {
  MoveTimes best;
  for (int round = 0; round < kRounds; ++round) {
    best.move = std::min(best.move, TimeMoveFile(src, dst, bytes));
    best.mv = std::min(best.mv, TimeTool(src, dst, bytes, "/bin/mv", false));
    best.cp = std::min(best.cp, TimeTool(src, dst, bytes, "/bin/cp", false));
    best.cpSync = std::min(best.cpSync, TimeTool(src, dst, bytes, "/bin/cp", true));
  }
  return best;
}

void ReportMoves(const char* where, const MoveTimes& t) {
  std::printf("  %-22s MoveFile %.4f s  mv %.4f s  cp %.4f s  cp+sync %.4f s\n", where, t.move, t.mv, t.cp, t.cpSync);
  std::printf("  %-22s MoveFile / mv = %.3f   MoveFile / (cp + sync) = %.3f\n", "", t.move / t.mv, t.move / t.cpSync);
}

// On one file system, and from it to a tmpfs when /dev/shm is one.
void MoveBesideTools(const fs::path& scratch, long mib) {
  fs::path src = scratch / "move/SRC";
  fs::path dst = scratch / "move/DST";
  fs::create_directories(src);
  fs::create_directories(dst);
  std::string bytes(static_cast<std::size_t>(mib) << 20, '\0');
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>((i * 2654435761u) >> 24);
  std::printf("\nMove of %ld MiB (best of %d)\n", mib, kRounds);
  ReportMoves("one file system:", TimeMoves(src, dst, bytes));
  char pattern[] = "/dev/shm/checker-bench-XXXXXX";
  struct stat a {}, b {};
  if (mkdtemp(pattern) == nullptr || stat(pattern, &a) != 0 || stat(src.c_str(), &b) != 0 || a.st_dev == b.st_dev) {
    std::printf("  no second file system at /dev/shm\n");
    return;
  }
  ReportMoves("to a tmpfs:", TimeMoves(src, pattern, bytes));
  fs::remove_all(pattern);
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<int> sizes;
  long mib = 256;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--move-mib") == 0 && i + 1 < argc) {
      mib = std::atol(argv[++i]);
    } else {
      sizes.push_back(std::atoi(argv[i]));
    }
  }
  if (sizes.empty()) sizes = {1000, 2000, 5000, 10000};
  char pattern[] = "/tmp/checker-bench-XXXXXX";
  fs::path scratch = mkdtemp(pattern);
  std::printf("checker over N uploads, scanner /bin/true, beside starting /bin/true N times\n");
  std::printf("%13s %10s %10s %10s %9s %10s %9s\n", "N, uploads", "checker s", "baseline s", "own s", "own/base", "own us/file",
              "peak KiB");
  for (int n : sizes) {
    CheckerBeside(scratch, n, false);
    CheckerBeside(scratch, n, true);
  }
  MoveBesideTools(scratch, mib);
  fs::remove_all(scratch);
  return 0;
}
