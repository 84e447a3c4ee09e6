// Measures, side by side in one run, what listing an archive in its own
// child costs: for a ZIP of 10 and one of 10,000 small members, the
// inspection as the checker makes it (the listing in a child, the rules in
// the checker) beside the same listing made in the benchmark's own process,
// and beside the engine's time on the same archive (unzip -qq -o into an
// empty directory). Beside them, the least any child costs: a bare fork
// of this process (which has libarchive mapped, as the checker has at a
// listing), whose child sends one byte and ends, taken and reaped by the
// parent. Prints the figures and the ratios; judges nothing.
//
//   bench/listing_child_bench [--rounds N]
#include <archive.h>
#include <archive_entry.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

#include "bench/support/run_to_end.h"
#include "checker/archive_inspection.h"
#include "platform/host/archive_listing.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

void WriteZip(const fs::path& path, int members) {
  struct archive* writer = archive_write_new();
  archive_write_set_format_zip(writer);
  if (archive_write_open_filename(writer, path.c_str()) != ARCHIVE_OK) {
    std::fprintf(stderr, "cannot write %s\n", path.c_str());
    std::exit(1);
  }
  for (int i = 0; i < members; ++i) {
    std::string name = "DIR" + std::to_string(i % 100) + "/F" + std::to_string(i) + ".TXT";
    std::string bytes = "member " + std::to_string(i);
    struct archive_entry* entry = archive_entry_new();
    archive_entry_set_pathname(entry, name.c_str());
    archive_entry_set_filetype(entry, AE_IFREG);
    archive_entry_set_perm(entry, 0644);
    archive_entry_set_size(entry, static_cast<la_int64_t>(bytes.size()));
    archive_write_header(writer, entry);
    archive_write_data(writer, bytes.data(), bytes.size());
    archive_entry_free(entry);
  }
  archive_write_close(writer);
  archive_write_free(writer);
}

double Seconds(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

double TimeUnzip(const fs::path& zip, const fs::path& into) {
  fs::remove_all(into);
  fs::create_directories(into);
  Spawned run = RunToEnd({"/usr/bin/unzip", "-qq", "-o", zip.string()}, into.string());
  if (!WIFEXITED(run.status) || WEXITSTATUS(run.status) != 0) std::printf("  (unzip status %d)\n", run.status);
  return run.seconds;
}

// A fork whose child sends one byte and ends at once, the byte taken and
// the child reaped.
double TimeBareFork() {
  int ends[2];
  if (pipe(ends) != 0) return 0;
  Clock::time_point start = Clock::now();
  pid_t pid = fork();
  if (pid == 0) {
    char byte = 'x';
    syscall(SYS_exit_group, write(ends[1], &byte, 1) == 1 ? 0 : 1);
  }
  close(ends[1]);
  char byte = 0;
  while (read(ends[0], &byte, 1) < 0 && errno == EINTR) {
  }
  if (pid > 0) waitpid(pid, nullptr, 0);
  double seconds = Seconds(start);
  close(ends[0]);
  return seconds;
}

void Compare(int members, int rounds, const fs::path& scratch) {
  fs::path zip = scratch / ("M" + std::to_string(members) + ".ZIP");
  WriteZip(zip, members);
  UnpackLimits limits;
  host::ListingLimits inProcessLimits{static_cast<std::size_t>(limits.MaxEntries) + 1, limits.MaxUnpacked,
                                      limits.MaxNesting};
  double child = 1e9, inProcess = 1e9, engine = 1e9, bareFork = 1e9;
  int held = 0;
  for (int round = 0; round < rounds; ++round) {
    Clock::time_point start = Clock::now();
    held += InspectArchive(zip, limits).Status != 0;
    child = std::min(child, Seconds(start));
    start = Clock::now();
    held += InspectMembers(host::ListArchive(zip, inProcessLimits), limits).Status != 0;
    inProcess = std::min(inProcess, Seconds(start));
    engine = std::min(engine, TimeUnzip(zip, scratch / "OUT"));
    bareFork = std::min(bareFork, TimeBareFork());
  }
  std::printf("%7d members %12.6f %12.6f %12.6f %10.2f%% %10.2f%% %+12.6f %12.6f %10.2f%%%s\n", members, child,
              inProcess, engine, 100.0 * child / engine, 100.0 * inProcess / engine, child - inProcess, bareFork,
              100.0 * bareFork / engine, held != 0 ? "  (held!)" : "");
}

}  // namespace

int main(int argc, char** argv) {
  int rounds = 20;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--rounds") == 0) rounds = std::atoi(argv[i + 1]);
  }
  char pattern[] = "/tmp/listing-child-bench-XXXXXX";
  fs::path scratch = mkdtemp(pattern);
  std::printf(
      "best of %d, seconds: inspection with the listing in a child, the same in-process, unzip -qq -o, a bare fork\n",
      rounds);
  std::printf("%15s %12s %12s %12s %11s %11s %12s %12s %11s\n", "archive", "child", "in-process", "unzip",
              "child/unzip", "in-proc/unz", "child cost", "bare fork", "fork/unzip");
  for (int members : {10, 10000}) Compare(members, rounds, scratch);
  fs::remove_all(scratch);
  return 0;
}
