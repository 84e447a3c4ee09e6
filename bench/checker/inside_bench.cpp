// Measures, side by side in one run, the search of a plain upload for an
// archive further in (ArchiveFurtherIn, which reads the whole file) beside
// clamscan's scan of the same file with a one-signature database, on files
// of noise, of ordinary text and of text that names the signatures on every
// line (the worst case: each needs its header checked) of a few MiB and of
// about 100 MiB. The files are read once before,
// so both find them in the page cache. Prints the figures and the ratios;
// judges nothing.
//
//   bench/inside_bench [--mib M]   (the large files' size, 100 by default)
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "bench/support/run_to_end.h"
#include "checker/archive_further_in.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kRounds = 3;
constexpr std::size_t kMiB = std::size_t{1} << 20;

void WriteNoise(const fs::path& path, std::size_t size) {
  std::mt19937_64 random(2026);
  std::vector<std::uint64_t> block(kMiB / 8);
  std::ofstream out(path, std::ios::binary);
  for (std::size_t done = 0; done < size; done += kMiB) {
    for (std::uint64_t& word : block) word = random();
    out.write(reinterpret_cast<const char*>(block.data()), static_cast<std::streamsize>(kMiB));
  }
}

void WriteText(const fs::path& path, std::size_t size, bool signatures) {
  const std::string line = signatures
                               ? "Usually 07070 users list CD-ROMs, PKZIP and BZh files with -lh5- or \"ustar\" in them.\r\n"
                               : "The sysop reads the new uploads every morning and moves the good ones on.\r\n";
  std::ofstream out(path, std::ios::binary);
  for (std::size_t done = 0; done < size; done += line.size()) out << line;
}

double Seconds(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

double TimeSearch(const fs::path& file) {
  double best = 1e9;
  for (int round = 0; round < kRounds; ++round) {
    Clock::time_point start = Clock::now();
    std::optional<std::string> found = ArchiveFurtherIn(host::FileBytes(file.string()));
    best = std::min(best, Seconds(start));
    if (found) std::printf("  (held: %s)\n", found->c_str());
  }
  return best;
}

double TimeScan(const fs::path& database, const fs::path& file) {
  double best = 1e9;
  for (int round = 0; round < kRounds; ++round) {
    best = std::min(best, RunToEnd({"/usr/bin/clamscan", "--no-summary", "--max-filesize=1000M", "--max-scansize=1000M",
                                    "--database=" + database.string(), file.string()})
                              .seconds);
  }
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  std::size_t largeMiB = 100;
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::strcmp(argv[i], "--mib") == 0) largeMiB = static_cast<std::size_t>(std::atoi(argv[i + 1]));
  }
  fs::path scratch = fs::temp_directory_path() / ("inside_bench." + std::to_string(getpid()));
  fs::create_directories(scratch);
  fs::path database = scratch / "ONE.NDB";
  std::ofstream(database) << "Bench.Test:0:*:45494341522d5354414e444152442d414e544956495255532d544553542d46494c45\n";
  std::printf("%-26s %10s %10s %8s\n", "plain upload", "search s", "clamscan s", "ratio");
  for (std::size_t mib : {std::size_t{4}, largeMiB}) {
    for (const char* kind : {"noise", "text", "signature text"}) {
      std::string name = kind;
      fs::path file = scratch / (name.substr(0, 4) + std::to_string(mib));
      if (name == "noise") WriteNoise(file, mib * kMiB);
      else WriteText(file, mib * kMiB, name != "text");
      RunToEnd({"/bin/cat", file.string()});  // into the page cache
      double search = TimeSearch(file);
      double scan = TimeScan(database, file);
      std::printf("%-26s %10.4f %10.4f %7.1f%%\n", (name + ", " + std::to_string(mib) + " MiB").c_str(),
                  search, scan, 100 * search / scan);
      fs::remove(file);
    }
  }
  fs::remove_all(scratch);
  return 0;
}
