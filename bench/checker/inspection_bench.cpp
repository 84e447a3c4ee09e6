// Measures, side by side in one run, what the checker does around an engine
// beside the engine's own time on the same archive:
//  - the listing before unpacking (with the nested listing of members that
//    are archives), and the audit of the unpacked tree after the engine;
//  - on a ZIP of 10,000 small members (unzip -qq -o), a TAR of 10,000
//    members (bsdtar -xf), each of them inside a ZIP (the nested listing,
//    beside the engine unpacking the inner archive), and a ZIP of about
//    100 MiB (unzip);
//  - and the scan of the upload's own file beside the scan of its unpacked
//    tree, both by clamscan with a one-signature database.
// Prints the figures and the ratios; judges nothing.
//
//   bench/inspection_bench [--members N] [--mib M] [--rounds R] [--no-scan]
#include <archive.h>
#include <archive_entry.h>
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
#include "checker/archive_inspection.h"
#include "checker/run_state.h"
#include "checker/unpacked_tree.h"
#include "platform/dos/held_dir.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;


struct Member {
  std::string name;
  std::string bytes;
};

void WriteArchive(const fs::path& path, const char* format, const std::vector<Member>& members) {
  struct archive* writer = archive_write_new();
  archive_write_set_format_by_name(writer, format);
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

std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

double Seconds(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

struct Bench {
  fs::path scratch;
  fs::path database;  // one signature, for clamscan
  bool scan = true;
  int rounds = 3;  // the best of this many counts
};

struct Subject {
  std::string what;
  fs::path archive;
  std::vector<std::string> engine;  // unpacks into the current directory
  // For an archive inside the upload: what the nested listing reads is
  // weighed against the engine unpacking that inner archive, and the tree
  // of the upload's own engine is not audited.
  fs::path inner;
};

double TimeEngine(const Subject& subject, const fs::path& into) {
  fs::remove_all(into);
  fs::create_directories(into);
  std::vector<std::string> argv = subject.engine;
  argv.push_back((subject.inner.empty() ? subject.archive : subject.inner).string());
  Spawned run = RunToEnd(argv, into.string());
  if (!WIFEXITED(run.status) || WEXITSTATUS(run.status) != 0) std::printf("  (engine status %d)\n", run.status);
  return run.seconds;
}

double TimeScan(const Bench& bench, const fs::path& target) {
  return RunToEnd({"/usr/bin/clamscan", "--no-summary", "--recursive", "--database=" + bench.database.string(),
                   target.string()})
      .seconds;
}

// The checker's state for one upload: its receive directory and the test
// directory the engine unpacked into, no limits.
RunState StateFor(const Subject& subject, const fs::path& testDir) {
  RunState state;
  dos::HoldDirectory(subject.archive.parent_path().string(), state.Receive);
  dos::HoldDirectory(testDir.string(), state.Test);
  state.Limits = UnpackLimits{0, 0};
  return state;
}

void Measure(const Bench& bench, const Subject& subject) {
  fs::path into = bench.scratch / "TEST";
  double listing = 1e9, engine = 1e9, audit = 1e9, ownScan = 1e9, treeScan = 1e9;
  Inspection seen;
  TreeVerdict verdict;
  for (int round = 0; round < bench.rounds; ++round) {
    Clock::time_point start = Clock::now();
    seen = InspectArchive(subject.archive, UnpackLimits{0, 0});
    listing = std::min(listing, Seconds(start));
    engine = std::min(engine, TimeEngine(subject, into));
    if (subject.inner.empty()) {
      RunState state = StateFor(subject, into);
      start = Clock::now();
      std::string hostName = subject.archive.filename().string();
      Upload upload{hostName, hostName, dos::InfoOfEntry(state.Receive, hostName), {}};
      verdict = AuditUnpackedTree(state, upload, 0, seen);
      audit = std::min(audit, Seconds(start));
      dos::ReleaseDirectory(state.Test);
      dos::ReleaseDirectory(state.Receive);
    }
    if (bench.scan) {
      ownScan = std::min(ownScan, TimeScan(bench, subject.archive));
      treeScan = std::min(treeScan, TimeScan(bench, into));
    }
  }
  std::printf("%-34s %8.4f %8.4f %7.2f%%", subject.what.c_str(), listing, engine, 100.0 * listing / engine);
  if (subject.inner.empty()) std::printf(" %8.4f %7.2f%%", audit, 100.0 * audit / engine);
  else std::printf(" %8s %8s", "-", "-");
  if (bench.scan) std::printf(" %8.4f %8.4f %6.2f", ownScan, treeScan, ownScan / treeScan);
  if (seen.Status != 0) std::printf("  (listing held: %d)", seen.Status);
  if (verdict.Status != 0) std::printf("  (audit held: %d)", verdict.Status);
  std::printf("\n");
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

std::vector<Member> SmallMembers(int count, const std::string& prefix) {
  std::vector<Member> members;
  for (int i = 0; i < count; ++i) {
    members.push_back({prefix + "DIR" + std::to_string(i % 100) + "/F" + std::to_string(i) + ".TXT",
                       "member " + std::to_string(i)});
  }
  return members;
}

std::string SizeText(const fs::path& path) {
  std::uintmax_t size = fs::file_size(path);
  return size >= (1u << 20) ? std::to_string(size >> 20) + " MiB" : std::to_string(size >> 10) + " KiB";
}

}  // namespace

int main(int argc, char** argv) {
  int members = 10000;
  long mib = 100;
  Bench bench;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--no-scan") == 0) bench.scan = false;
    if (i + 1 < argc && std::strcmp(argv[i], "--members") == 0) members = std::atoi(argv[i + 1]);
    if (i + 1 < argc && std::strcmp(argv[i], "--mib") == 0) mib = std::atol(argv[i + 1]);
    if (i + 1 < argc && std::strcmp(argv[i], "--rounds") == 0) bench.rounds = std::max(1, std::atoi(argv[i + 1]));
  }
  char pattern[] = "/tmp/inspection-bench-XXXXXX";
  bench.scratch = mkdtemp(pattern);
  bench.database = bench.scratch / "ONE.NDB";
  std::ofstream(bench.database) << "Bench.Signature:0:*:6d6572766f636b2d62656e63682d6e65766572\n";
  fs::path uploads = bench.scratch / "UPLOADS";
  fs::create_directories(uploads);
  WriteArchive(uploads / "MANY.ZIP", "zip", SmallMembers(members, ""));
  WriteArchive(uploads / "MANY.TAR", "ustar", SmallMembers(members, ""));
  WriteArchive(uploads / "INZIP.ZIP", "zip", {{"MANY.ZIP", ReadBytes(uploads / "MANY.ZIP")}});
  WriteArchive(uploads / "INTAR.ZIP", "zip", {{"MANY.TAR", ReadBytes(uploads / "MANY.TAR")}});
  // The large members are let go before anything is measured: the listing
  // child is a fork of this process, and the checker holds no such memory.
  std::size_t largeMembers = static_cast<std::size_t>(mib / 10);
  {
    std::vector<Member> large;
    for (std::size_t i = 0; i < largeMembers; ++i) {
      large.push_back({"PART" + std::to_string(i) + ".DAT", NoiseBytes(10 << 20, i)});
    }
    WriteArchive(uploads / "LARGE.ZIP", "zip", large);
  }
  const std::vector<std::string> unzip = {"/usr/bin/unzip", "-qq", "-o"};
  const std::vector<std::string> bsdtar = {"/usr/bin/bsdtar", "-xf"};
  const Subject subjects[] = {
      {"ZIP, " + std::to_string(members) + " members, " + SizeText(uploads / "MANY.ZIP"), uploads / "MANY.ZIP", unzip, {}},
      {"TAR, " + std::to_string(members) + " members, " + SizeText(uploads / "MANY.TAR"), uploads / "MANY.TAR", bsdtar, {}},
      {"that ZIP in a ZIP (nested listing)", uploads / "INZIP.ZIP", unzip, uploads / "MANY.ZIP"},
      {"that TAR in a ZIP (nested listing)", uploads / "INTAR.ZIP", bsdtar, uploads / "MANY.TAR"},
      {"ZIP, " + std::to_string(largeMembers) + " members, " + SizeText(uploads / "LARGE.ZIP"), uploads / "LARGE.ZIP",
       unzip, {}},
  };
  std::printf("best of %d, seconds; the listing and the tree audit beside the engine (unzip -qq -o, bsdtar -xf)%s\n",
              bench.rounds, bench.scan ? "; clamscan of the upload's own file beside clamscan of its tree" : "");
  std::printf("%-34s %8s %8s %8s %8s %8s", "archive", "listing", "engine", "list/eng", "audit", "aud/eng");
  if (bench.scan) std::printf(" %8s %8s %6s", "own scan", "tree scn", "own/tr");
  std::printf("\n");
  for (const Subject& subject : subjects) Measure(bench, subject);
  fs::remove_all(bench.scratch);
  return 0;
}
