// Measures, side by side in one run, the time per upload of the checker
// with clamscan against the checker with clamdscan, on the same uploads and
// with one generated database of hash signatures, and beside them the
// checker's own cost: the same run with a scanner that does nothing. clamd
// is a private one, started here and stopped at the end. Prints the figures;
// judges nothing.
//
//   bench/scanner_bench [--uploads N] [--signatures S] [--rounds R]
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/support/run_to_end.h"
#include "checker/self_test_samples.h"
#include "config/config_defaults.h"
#include "tests/support/private_clamd.h"

namespace {

namespace fs = std::filesystem;

struct Options {
  int uploads = 20;
  long signatures = 1000000;
  int rounds = 3;
};

void WriteFile(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// ClamAV's hash signatures, one "md5:size:name" line each, made up from a
// fixed seed so that every run loads the same database.
std::string HashSignatures(long count) {
  std::string lines;
  lines.reserve(static_cast<std::size_t>(count) * 56);
  std::uint64_t state = 0x6d6572766f636b;
  auto next = [&state] {
    state += 0x9E3779B97F4A7C15ull;
    std::uint64_t z = state;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  };
  char line[96];
  for (long i = 0; i < count; ++i) {
    unsigned long long high = next();
    unsigned long long low = next();
    std::snprintf(line, sizeof line, "%016llx%016llx:%llu:Mervo.Bench.Hash-%ld\n", high, low, 1 + low % 1000000, i);
    lines += line;
  }
  return lines;
}

// The BBS tree: uploads that pass, half small ZIP archives and half plain
// files, and the scanner wrappers.
void MakeUploads(const fs::path& root, int uploads) {
  fs::path receive = root / "BBS/TEMP";
  for (const auto& entry : fs::directory_iterator(receive)) {
    if (entry.is_regular_file()) fs::remove(entry.path());
  }
  for (int i = 0; i < uploads; ++i) {
    char name[16];
    std::string text = "Upload " + std::to_string(i) + " of the scanner benchmark.\r\n";
    std::snprintf(name, sizeof name, i % 2 == 0 ? "U%04d.ZIP" : "U%04d.TXT", i);
    WriteFile(receive / name, i % 2 == 0 ? ZipWithMember("README.TXT", text) : text);
  }
}

void MakeTree(const fs::path& root, const PrivateClamd& clamd) {
  for (const char* dir : {"BBS/MERVO", "BBS/TEMP/TEST", "BBS/HOLD", "BBS/FILES", "UTIL"}) {
    fs::create_directories(root / dir);
  }
  WriteFile(root / "UTIL/CLAMSCAN.SH", "#!/bin/sh\nexec /usr/bin/clamscan --no-summary --recursive "
                                       "--alert-exceeds-max=yes --database='" + clamd.dir + "/db' \"$@\"\n");
  WriteFile(root / "UTIL/CLAMDSCAN.SH", "#!/bin/sh\nexec " + ClamdscanCommand(clamd) + " \"$@\"\n");
  fs::permissions(root / "UTIL/CLAMSCAN.SH", fs::perms::owner_all);
  fs::permissions(root / "UTIL/CLAMDSCAN.SH", fs::perms::owner_all);
}

void Configure(const fs::path& root, const std::string& scanner) {
  ConfigRecord config = DefaultConfigRecord();
  config.CopyUploads = 'N';
  StoreText(config.HomeDir, "C:\\BBS\\MERVO");
  StoreText(config.DelayText, "0");
  StoreText(config.VirusScanner, scanner);
  config.EngineCount = 1;
  StoreText(config.EngineCmd[0], "/usr/bin/unzip -qq -o %F");
  WriteFile(root / "BBS/MERVO/MERVOCK.CFG", std::string(reinterpret_cast<const char*>(&config), sizeof config));
}

struct Scanner {
  const char* label;
  std::string command;
  double best = 1e9;
};

// One checker run over the uploads; seconds per upload.
double RunChecker(const fs::path& root, const Options& options, Scanner& scanner) {
  Configure(root, scanner.command);
  MakeUploads(root, options.uploads);
  fs::remove(root / "BBS/MERVO/FILE.LOG");
  Spawned run = RunToEnd({std::string(MERVO_BUILD_DIR) + "/mervock", "0", "C:\\BBS\\FILES"},
                         (root / "BBS/MERVO").string());
  if (!WIFEXITED(run.status) || WEXITSTATUS(run.status) != 0 || !fs::is_empty(root / "BBS/HOLD")) {
    std::printf("  (%s: checker status %d, or uploads held: the figures do not count)\n", scanner.label, run.status);
  }
  for (const auto& entry : fs::directory_iterator(root / "BBS/HOLD")) fs::remove(entry.path());
  return run.seconds / options.uploads;
}

Options ReadOptions(int argc, char** argv) {
  Options options;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--uploads") == 0) options.uploads = std::max(1, std::atoi(argv[i + 1]));
    if (std::strcmp(argv[i], "--signatures") == 0) options.signatures = std::max(1L, std::atol(argv[i + 1]));
    if (std::strcmp(argv[i], "--rounds") == 0) options.rounds = std::max(1, std::atoi(argv[i + 1]));
  }
  return options;
}

}  // namespace

int main(int argc, char** argv) {
  Options options = ReadOptions(argc, argv);
  std::printf("checker over %d uploads (half ZIP, half plain), database of %ld hash signatures, best of %d\n",
              options.uploads, options.signatures, options.rounds);
  auto start = std::chrono::steady_clock::now();
  PrivateClamd clamd = StartClamd("BENCH.HDB", HashSignatures(options.signatures));
  std::printf("clamd up with the database after %.1f s\n",
              std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  char pattern[] = "/tmp/scanner-bench-XXXXXX";
  fs::path root = mkdtemp(pattern);
  setenv("MERVO_DRIVE_C", root.c_str(), 1);
  MakeTree(root, clamd);
  Scanner scanners[] = {{"scanner /bin/true", "/bin/true"},
                        {"clamdscan", "C:\\UTIL\\CLAMDSCAN.SH"},
                        {"clamscan", "C:\\UTIL\\CLAMSCAN.SH"}};
  // In turns, round by round, so that a busy machine disturbs all alike.
  for (int round = 0; round < options.rounds; ++round) {
    for (Scanner& scanner : scanners) scanner.best = std::min(scanner.best, RunChecker(root, options, scanner));
  }
  StopClamd(clamd);
  fs::remove_all(root);
  std::printf("%-20s %14s\n", "checker with", "s per upload");
  for (const Scanner& scanner : scanners) std::printf("%-20s %14.4f\n", scanner.label, scanner.best);
  const double own = scanners[0].best, daemon = scanners[1].best, alone = scanners[2].best;
  std::printf("clamscan / clamdscan per upload: %.1f\n", alone / daemon);
  std::printf("checker's own cost (with unzip, scanner /bin/true): %.4f s per upload, %.1f%% of the clamdscan "
              "run, %.2f%% of the clamscan run\n", own, 100.0 * own / daemon, 100.0 * own / alone);
  return 0;
}
