/*
 * Builds the default record from fixed texts and two tables. The counts come from the table sizes,
 * so a new row raises its count by itself, but a table must not outgrow kEngineSlots or
 * kRejectSlots, as the loops write straight into the record's arrays.
 */
#include "config/config_defaults.h"

#include <cstring>

namespace {

struct DefaultEngine {
  const char* ext;
  const char* cmd;
};

constexpr DefaultEngine kDefaultEngines[] = {
    {"ZIP", "C:\\UTIL\\PKUNZIP.EXE -o %F"},
    {"ARC", "C:\\UTIL\\PKUNPAK.EXE -n %F"},
    {"LZH", "C:\\UTIL\\LHARC.EXE X %F"},
    {"ZOO", "C:\\UTIL\\ZOO.EXE xo %F"},
    {"PAK", "C:\\UTIL\\PAK.EXE E -WO %F"},
};

constexpr const char* kDefaultRejects[] = {"BAT", "SYS"};

}  // namespace

ConfigRecord DefaultConfigRecord() {
  ConfigRecord record;
  // Must come before the texts are stored, or it would wipe them. It also empties the slots that
  // no default fills.
  std::memset(&record, 0, sizeof record);
  record.CopyUploads = 'Y';
  record.Reserved = 0;
  StoreText(record.ReceiveDir, "C:\\BBS\\TEMP");
  StoreText(record.TestDir, "C:\\BBS\\TEMP\\TEST");
  StoreText(record.HoldDir, "C:\\BBS\\HOLD");
  StoreText(record.HomeDir, "Z:\\BBS\\MERVO");
  StoreText(record.LogFile, "C:\\BBS\\MERVO\\FILE.LOG");
  StoreText(record.DelayText, "1000");
  StoreText(record.SystemName, "Riverbend Junction");
  StoreText(record.VirusScanner, "C:\\UTIL\\SCAN.EXE /NOMEM");
  record.RejectCount = static_cast<std::uint8_t>(std::size(kDefaultRejects));
  for (std::size_t i = 0; i < std::size(kDefaultRejects); ++i)
    StoreText(record.RejectExt[i], kDefaultRejects[i]);
  // Five rows give a count of 5, and engine entries 6 to 10 stay empty.
  record.EngineCount = static_cast<std::uint8_t>(std::size(kDefaultEngines));
  for (std::size_t i = 0; i < std::size(kDefaultEngines); ++i) {
    StoreText(record.EngineExt[i], kDefaultEngines[i].ext);
    StoreText(record.EngineCmd[i], kDefaultEngines[i].cmd);
  }
  return record;
}
