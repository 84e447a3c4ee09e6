// MERVOCK.CFG and the node files: the record's file image, loaded and saved
// whole. File names are DOS names, found in the current directory.
//
// Every reader clamps what it loaded (ClampRecord), so a file not written by
// this system can never make a later reader reach beyond a field or the
// record.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "config/config_record.h"
#include "platform/dos/dos_path.h"

inline constexpr std::string_view kConfigFileName = "MERVOCK.CFG";

// "MERVO" + node digit + ".CFG"; node 1's file is MERVO1.CFG.
std::string NodeFileName(char nodeDigit);

// What a load did.
struct ConfigLoad {
  bool opened = false;        // the file was opened (and then read)
  std::size_t bytesRead = 0;  // 0 to kConfigSize bytes laid over the record
  int error = 0;              // DOS error that ends the program, else 0
};

// Counts above their array's size become the size; length bytes of the
// 3-character entries above 3 become 3.
void ClampRecord(ConfigRecord& record);

// The record becomes the default record; if the file exists, it is opened
// for reading and writing and up to kConfigSize bytes of it are laid over
// the record from offset 0 (a shorter file replaces only its leading bytes).
// No file (opened false, error 0) leaves the defaults; a failure to open,
// read or close a file that exists is returned in `error`, so a file the
// setup program could not save is refused when it starts.
ConfigLoad LoadConfigOverDefaults(ConfigRecord& record, std::string_view fileName = kConfigFileName);

// As LoadConfigOverDefaults, but the file is opened for reading alone, so
// that mervocfg's `show` reads a read-only file; only a save refuses it.
ConfigLoad ReadConfigOverDefaults(ConfigRecord& record, std::string_view fileName);

// Setup program, load of a node file: up to kConfigSize bytes of
// MERVO<digit>.CFG over the record being edited. A file that cannot be
// opened changes nothing and is no error; a read or close failure is.
ConfigLoad LoadNodeConfig(ConfigRecord& record, char nodeDigit);

// Lays up to kConfigSize bytes of a file over the record, the record kept
// where the file does not reach or cannot be opened (opened false, and the
// open's DOS error in `error`). The common step of the loads above.
ConfigLoad LoadConfigOver(ConfigRecord& record, std::string_view fileName);

// Setup program, save: the whole record replaces the file atomically, so
// that a checker reading it at the same time sees the old record or the new
// one, never a mixture. Returns 0, or the DOS error of a save that failed;
// the old file is then as it was and the program may carry on. Reserved
// byte 1 is always written as 0. A new file is named as `newName` asks: DOS
// upper case for the setup program, as typed for mervocfg.
int SaveConfig(const ConfigRecord& record, std::string_view fileName = kConfigFileName,
               dos::NewName newName = dos::NewName::UpperCase);

// Both programs at start-up: the temporary files of saves that were cut
// short (their maker killed, the power gone) are removed from beside the
// configuration file, where the saves write; those of a save still running
// elsewhere are kept.
void RemoveSaveLeftovers(std::string_view fileName = kConfigFileName);

// The record is cleared and up to kConfigSize bytes of the file, opened for
// reading alone, are read into it (a short file as far as it goes; the rest
// stays zero): the checker's view. `opened` false means the file could not
// be opened.
ConfigLoad ReadConfigOverZeros(ConfigRecord& record, std::string_view fileName = kConfigFileName);
