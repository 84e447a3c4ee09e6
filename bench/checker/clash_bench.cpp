// The clash search of a move into a large directory ("never replace", case
// not counted), measured side by side in one run against a bare listing of
// the same directory and against working out its DOS names (the look-up a
// search by DOS name makes), at 10,000 and 100,000 existing names. Prints
// microseconds per existing name and the ratios; judges nothing.
//
//   bench/clash_bench [N...]
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/dos/dir_names.h"
#include "platform/dos/held_dir.h"
#include "platform/dos/move_target.h"
#include "platform/dos/name_clashes.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kRounds = 5;

// n files named like a BBS's upload directory: mixed case, some long names.
void MakeDirectory(const fs::path& dir, int n) {
  fs::remove_all(dir);
  fs::create_directories(dir);
  for (int i = 0; i < n; ++i) {
    char name[48];
    std::snprintf(name, sizeof name, i % 4 == 0 ? "Long upload name %06d.zip" : "F%06d.ZIP", i);
    int fd = open((dir / name).c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    close(fd);
  }
}

template <class Work>
double BestSeconds(Work work) {
  double best = 1e9;
  for (int round = 0; round < kRounds; ++round) {
    Clock::time_point start = Clock::now();
    work();
    best = std::min(best, std::chrono::duration<double>(Clock::now() - start).count());
  }
  return best;
}

// The least a look at every name costs: readdir to the end.
std::size_t ListNames(const fs::path& dir) {
  std::size_t count = 0;
  DIR* listing = opendir(dir.c_str());
  while (readdir(listing) != nullptr) ++count;
  closedir(listing);
  return count;
}

// DOS names of every entry, as a look-up by DOS name first works them out.
std::size_t DosNames(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename());
  return dos::EntryCount(dos::NamesOfEntries(std::move(names)));
}

void Measure(const fs::path& scratch, int n) {
  fs::path dir = scratch / ("dir" + std::to_string(n));
  MakeDirectory(dir, n);
  dos::HeldDir held;
  held.error = 0;
  held.fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  held.hostPath = dir.string();
  dos::MoveRules neverReplace{false, {}, {}};
  std::string taken;
  // A name that clashes (case not counted) takes the search for a free name too.
  double clash = BestSeconds([&] { taken = dos::TargetIn(held, "f000001.zip", neverReplace).name; });
  double fresh = BestSeconds([&] { dos::TargetIn(held, "NEWFILE.ZIP", neverReplace); });
  double listing = BestSeconds([&] { ListNames(dir); });
  double dosNames = BestSeconds([&] { DosNames(dir); });
  auto perName = [n](double seconds) { return 1e6 * seconds / n; };
  std::printf("%7d %12.3f %12.3f %12.3f %12.3f %9.2f %9.3f   (%s)\n", n, perName(clash), perName(fresh),
              perName(listing), perName(dosNames), clash / listing, clash / dosNames, taken.c_str());
  close(held.fd);
  fs::remove_all(dir);
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<int> sizes;
  for (int i = 1; i < argc; ++i) sizes.push_back(std::atoi(argv[i]));
  if (sizes.empty()) sizes = {10000, 100000};
  const char* tmp = std::getenv("TMPDIR");
  fs::path scratch = fs::path(tmp != nullptr ? tmp : "/tmp") / ("mervo-clash-bench-" + std::to_string(getpid()));
  std::printf("microseconds per existing name, best of %d\n", kRounds);
  std::printf("%7s %12s %12s %12s %12s %9s %9s\n", "names", "clash", "no clash", "listing", "DOS names",
              "clash/ls", "clash/DOS");
  for (int n : sizes) Measure(scratch, n);
  fs::remove_all(scratch);
  return 0;
}
