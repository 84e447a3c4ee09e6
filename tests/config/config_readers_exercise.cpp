/*
 * Writes one byte image under two file names, runs the setup, node and checker loads on it, and
 * passes the results on to the text, reject list, engine and assignment code. Each load's record
 * is first checked for clamped values and for bytes equal to the file's. A fourth record takes the
 * image without clamping. Steps that change a record work on a copy, because later steps read the
 * same one. A failed check ends the process.
 */
#include "tests/config/config_readers_exercise.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "config/config_assign.h"
#include "config/config_file.h"
#include "config/config_show.h"
#include "config/field_rules.h"

namespace {

void Require(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "config reader invariant broken: %s\n", what);
  std::abort();
}

void WriteFile(const char* name, const std::uint8_t* data, std::size_t size) {
  std::FILE* f = std::fopen(name, "wb");
  Require(f != nullptr, "test file can be written");
  // An empty image may come with a null pointer, so nothing is written and the file stays at 0
  // bytes. Mode wb has already cut off what an earlier, longer image left.
  if (size > 0) Require(std::fwrite(data, 1, size, f) == size, "test file written whole");
  std::fclose(f);
}

void RequireClamped(const ConfigRecord& r) {
  Require(r.RejectCount <= kRejectSlots, "RejectCount clamped");
  Require(r.EngineCount <= kEngineSlots, "EngineCount clamped");
  for (const auto& e : r.RejectExt) Require(e.length <= 3, "RejectExt length clamped");
  for (const auto& e : r.EngineExt) Require(e.length <= 3, "EngineExt length clamped");
}

// The loaded bytes equal the file's, apart from the counts and lengths that
// clamping lowered.
void RequireOverlay(const ConfigRecord& r, const std::uint8_t* data, std::size_t size) {
  std::size_t covered = std::min(size, kConfigSize);
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(&r);
  for (std::size_t i = 0; i < covered; ++i) {
    if (bytes[i] == data[i]) continue;
    // Extension entries are 4 bytes with the length first, so offsets 0, 4 and 8 within either
    // array are lengths, while offset 5 is a character and must match. Clamping can only lower a
    // value: 255 read as 20 passes, a raised one fails.
    bool countOrLength = i == offsetof(ConfigRecord, RejectCount) ||
                         i == offsetof(ConfigRecord, EngineCount) ||
                         (i >= offsetof(ConfigRecord, RejectExt) && i < offsetof(ConfigRecord, EngineCount) &&
                          (i - offsetof(ConfigRecord, RejectExt)) % 4 == 0) ||
                         (i >= offsetof(ConfigRecord, EngineExt) && i < offsetof(ConfigRecord, EngineCmd) &&
                          (i - offsetof(ConfigRecord, EngineExt)) % 4 == 0);
    Require(countOrLength && bytes[i] < data[i], "loaded bytes are the file's");
  }
}

void ReadEverything(const ConfigRecord& record, const std::uint8_t* data, std::size_t size) {
  std::string shown = ShowRecord(record);
  for (char c : shown) Require(c == '\n' || (c >= 32 && c < 127), "shown text is printable");
  std::size_t lines = static_cast<std::size_t>(std::count(shown.begin(), shown.end(), '\n'));
  Require(lines == 12 + 2 * EnginesInUse(record), "one line per field");

  std::string list = BuildRejectListText(record);
  Require(list.size() <= 4 * kRejectSlots, "reject list within 80 characters");
  ConfigRecord reparsed = record;
  bool dropped = false;
  std::uint8_t count = ParseRejectList(list, reparsed, &dropped);
  // Each entry adds one semicolon to the list, so a larger number means that an entry holds one
  // itself: A;B gives two for one entry and would parse back as two. Such lists are exempt from
  // the comparison.
  bool plainEntries = static_cast<std::size_t>(std::count(list.begin(), list.end(), ';')) == RejectsInUse(record);
  Require(!plainEntries || (count == RejectsInUse(record) && !dropped), "reject list parses back");

  ConfigRecord engines = record;
  AddEngine(engines);
  // The number runs from 1 to 11, so one past the ten slots is tried too. The results are ignored;
  // the calls are made for their memory accesses.
  DeleteEngine(engines, 1 + (size % 11));
  DeleteEngine(engines, EnginesInUse(engines));

  // A reject list made of the file's bytes, as if typed.
  std::string typed(reinterpret_cast<const char*>(data), std::min<std::size_t>(size, 255));
  ConfigRecord parsed = record;
  Require(ParseRejectList(typed, parsed, &dropped) <= kRejectSlots, "reject count within 20");

  ConfigRecord assigned = record;
  // The engine count reaches 11, one more than the slots, and 60 characters exceed the longest
  // system name of 55, so some rounds are refused. An empty answer means success, and the counts
  // are checked only then.
  std::vector<std::string> assignments = {"RejectExt=" + typed.substr(0, 70), "EngineCount=" +
                                          std::to_string(size % 12), "SystemName=" + typed.substr(0, 60)};
  if (ApplyAssignments(assigned, assignments).empty())
    Require(assigned.RejectCount <= kRejectSlots && assigned.EngineCount <= kEngineSlots,
            "assigned counts within the arrays");
}

}  // namespace

void ExerciseConfigReaders(const std::uint8_t* data, std::size_t size) {
  WriteFile("MERVOCK.CFG", data, size);
  WriteFile("MERVO7.CFG", data, size);

  ConfigRecord setup, node, checker;
  ConfigLoad load = LoadConfigOverDefaults(setup);
  Require(load.opened && load.error == 0, "setup load opens the file");
  Require(load.bytesRead == std::min(size, kConfigSize), "setup load reads up to the record");
  RequireClamped(setup);
  RequireOverlay(setup, data, size);

  // The node load keeps what the file does not cover. Beyond a short file both counts are 0x5a =
  // 90, above their limits, so the check also proves that clamping reaches bytes that were not
  // read.
  std::memset(&node, 0x5a, sizeof node);
  load = LoadNodeConfig(node, '7');
  Require(load.opened && load.bytesRead == std::min(size, kConfigSize), "node load");
  RequireClamped(node);
  RequireOverlay(node, data, size);

  load = ReadConfigOverZeros(checker);
  Require(load.opened && load.bytesRead == std::min(size, kConfigSize), "checker read");
  RequireClamped(checker);
  RequireOverlay(checker, data, size);

  // A record nobody clamped: the readers themselves must stay in bounds.
  ConfigRecord raw;
  std::memset(&raw, 0, sizeof raw);
  if (size > 0) std::memcpy(&raw, data, std::min(size, kConfigSize));
  for (const ConfigRecord* r : {&setup, &node, &checker, &raw}) ReadEverything(*r, data, size);
}
