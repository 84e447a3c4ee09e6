// Measures, side by side in one run, the look at an archive's member list
// before unpacking beside the engine's own time on the same archive:
//  - a ZIP of 10,000 small members, and a ZIP of about 100 MiB;
//  - the engine is unzip -qq -o, unpacking into an empty directory;
//  - also one look of the size watch at the unpacked tree.
// Prints the figures and the ratios; judges nothing.
//
//   bench/inspection_bench [--members N] [--mib M]
#include <archive.h>
#include <archive_entry.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/support/run_to_end.h"
#include "checker/archive_inspection.h"
#include "platform/host/tree_usage.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kRounds = 3;

struct Member {
  std::string name;
  std::string bytes;
};

void WriteZip(const fs::path& path, const std::vector<Member>& members) {
  struct archive* writer = archive_write_new();
  archive_write_set_format_zip(writer);
  if (archive_write_open_filename(writer, path.c_str()) != ARCHIVE_OK) {
    std::fprintf(stderr, "cannot write %s\n", path.c_str());
    std::exit(1);
  }
  for (const Member& member : members) {
    struct archive_entry* entry = archive_entry_new();
    archive_entry_set_pathname(entry, member.name.c_str());
    archive_entry_set_filetype(entry, AE_IFREG);
    archive_entry_set_perm(entry, 0644);
    archive_entry_set_size(entry, static_cast<la_int64_t>(member.bytes.size()));
    archive_write_header(writer, entry);
    archive_write_data(writer, member.bytes.data(), member.bytes.size());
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

void InspectionBesideEngine(const char* what, const fs::path& zip, const fs::path& into) {
  UnpackLimits none{0, 0};
  double inspect = 1e9, engine = 1e9, watch = 1e9;
  Inspection seen;
  for (int round = 0; round < kRounds; ++round) {
    Clock::time_point start = Clock::now();
    seen = InspectArchive(zip, none);
    inspect = std::min(inspect, Seconds(start));
    engine = std::min(engine, TimeUnzip(zip, into));
    start = Clock::now();
    host::TreeUsage usage = host::MeasureTree(into, 0, 0);
    watch = std::min(watch, Seconds(start));
    if (usage.entries == 0) std::printf("  (nothing unpacked)\n");
  }
  std::printf("%-28s %10.4f %10.4f %9.2f%% %10.4f %9.2f%%%s\n", what, inspect, engine, 100.0 * inspect / engine, watch,
              100.0 * watch / engine, seen.Status != 0 ? "  (held!)" : "");
}

// Bytes that do not compress, so the archive is as large as what it holds.
std::string NoiseBytes(std::size_t size, std::uint64_t seed) {
  std::string bytes(size, '\0');
  std::uint64_t state = seed * 0x9E3779B97F4A7C15ULL + 1;
  for (char& byte : bytes) {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    byte = static_cast<char>(state >> 56);
  }
  return bytes;
}

}  // namespace

int main(int argc, char** argv) {
  int members = 10000;
  long mib = 100;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--members") == 0) members = std::atoi(argv[i + 1]);
    if (std::strcmp(argv[i], "--mib") == 0) mib = std::atol(argv[i + 1]);
  }
  char pattern[] = "/tmp/inspection-bench-XXXXXX";
  fs::path scratch = mkdtemp(pattern);
  std::vector<Member> many;
  for (int i = 0; i < members; ++i) many.push_back({"DIR" + std::to_string(i % 100) + "/F" + std::to_string(i) + ".TXT", "member " + std::to_string(i)});
  WriteZip(scratch / "MANY.ZIP", many);
  std::vector<Member> large;
  for (long i = 0; i < mib / 10; ++i) large.push_back({"PART" + std::to_string(i) + ".DAT", NoiseBytes(10 << 20, static_cast<std::uint64_t>(i))});
  WriteZip(scratch / "LARGE.ZIP", large);
  std::printf("best of %d, seconds; inspection and one look of the watch beside unzip -qq -o\n", kRounds);
  std::printf("%-28s %10s %10s %10s %10s %10s\n", "archive", "inspect", "unzip", "insp/unzip", "watch", "watch/unzip");
  InspectionBesideEngine((std::to_string(members) + " members, " + std::to_string(fs::file_size(scratch / "MANY.ZIP") >> 10) + " KiB").c_str(),
                         scratch / "MANY.ZIP", scratch / "OUT");
  InspectionBesideEngine((std::to_string(large.size()) + " members, " + std::to_string(fs::file_size(scratch / "LARGE.ZIP") >> 20) + " MiB").c_str(),
                         scratch / "LARGE.ZIP", scratch / "OUT");
  fs::remove_all(scratch);
  return 0;
}
