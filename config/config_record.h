// The configuration record: 4732 bytes, identical in memory and in
// MERVOCK.CFG. Arrays are indexed from 0 here; entry i of the screens and the
// log is element i - 1.
#pragma once

#include <cstddef>
#include <cstdint>

#include "shared/text.h"

inline constexpr std::size_t kRejectSlots = 20;
inline constexpr std::size_t kEngineSlots = 10;
inline constexpr std::size_t kConfigSize = 4732;

#pragma pack(push, 1)
struct ConfigRecord {
  char CopyUploads;
  std::uint8_t Reserved;
  FixedText<255> ReceiveDir;
  FixedText<255> TestDir;
  FixedText<255> HoldDir;
  FixedText<255> HomeDir;
  FixedText<255> LogFile;
  FixedText<255> DelayText;
  FixedText<255> SystemName;
  FixedText<255> VirusScanner;
  std::uint8_t RejectCount;
  FixedText<3> RejectExt[kRejectSlots];
  std::uint8_t EngineCount;
  FixedText<3> EngineExt[kEngineSlots];
  FixedText<255> EngineCmd[kEngineSlots];
};
#pragma pack(pop)

static_assert(sizeof(ConfigRecord) == kConfigSize);
static_assert(offsetof(ConfigRecord, ReceiveDir) == 2);
static_assert(offsetof(ConfigRecord, TestDir) == 258);
static_assert(offsetof(ConfigRecord, HoldDir) == 514);
static_assert(offsetof(ConfigRecord, HomeDir) == 770);
static_assert(offsetof(ConfigRecord, LogFile) == 1026);
static_assert(offsetof(ConfigRecord, DelayText) == 1282);
static_assert(offsetof(ConfigRecord, SystemName) == 1538);
static_assert(offsetof(ConfigRecord, VirusScanner) == 1794);
static_assert(offsetof(ConfigRecord, RejectCount) == 2050);
static_assert(offsetof(ConfigRecord, RejectExt) == 2051);
static_assert(offsetof(ConfigRecord, EngineCount) == 2131);
static_assert(offsetof(ConfigRecord, EngineExt) == 2132);
static_assert(offsetof(ConfigRecord, EngineCmd) == 2172);

// Counts in use, clamped to the arrays: a hostile count never reaches
// beyond the record.
inline std::size_t RejectsInUse(const ConfigRecord& record) {
  return record.RejectCount > kRejectSlots ? kRejectSlots : record.RejectCount;
}
inline std::size_t EnginesInUse(const ConfigRecord& record) {
  return record.EngineCount > kEngineSlots ? kEngineSlots : record.EngineCount;
}
