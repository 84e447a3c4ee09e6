// The field rules of the configuration record: how a value typed on a setup
// screen (node configuration, paths and filenames, general setup) becomes the value stored in ConfigRecord.
//
// One piece of code for the setup screens and for `mervocfg`. The screens get
// their text from EditField, which has already cut it to the field's longest
// entry (the k...Entry constants below) and removed trailing blanks; these
// functions then do the rest of what the screen does before it stores the
// value. `mervocfg` refuses a value longer than the longest entry instead of
// cutting it (exit code 2), and otherwise applies the same functions.
//
// Every function here is pure: it takes a text and returns the text to store,
// or works on the record passed to it. None touches a file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "config/config_record.h"

// ---------------------------------------------------------------------------
// Longest entry per field: the MaxLen of the screen's EditField call. The
// record's fields hold more (255, 3); the screens allow this much.

inline constexpr std::size_t kDirectoryEntry = 60;     // ReceiveDir, TestDir, HoldDir, HomeDir
inline constexpr std::size_t kLogFileEntry = 50;       // LogFile
inline constexpr std::size_t kDelayTextEntry = 5;      // DelayText
inline constexpr std::size_t kSystemNameEntry = 55;    // SystemName
inline constexpr std::size_t kVirusScannerEntry = 70;  // VirusScanner
inline constexpr std::size_t kRejectListEntry = 70;    // the RejectListText edit line
inline constexpr std::size_t kEngineExtEntry = 3;      // EngineExt entry n
inline constexpr std::size_t kEngineCmdEntry = 50;     // EngineCmd entry n

// ---------------------------------------------------------------------------
// Text fields, one function per screen rule.

// Paths screen, fields 1 to 4 (ReceiveDir, TestDir, HoldDir, HomeDir):
// upper case (UpperStr, letters a to z only), then one trailing backslash
// removed if there is one ("c:\bbs\temp\" -> "C:\BBS\TEMP"; a text ending in
// two backslashes keeps one). The empty text stays empty.
std::string NormaliseDirectory(std::string_view typed);

// Paths screen, field 5 (LogFile): upper case; a trailing backslash is kept.
std::string NormaliseLogFile(std::string_view typed);

// Node screen, field 2 (DelayText): stored as typed, not validated (the
// checker refuses a delay that is not a number at start-up).
std::string NormaliseDelayText(std::string_view typed);

// Node screen, field 1 (SystemName): stored as typed; empty is allowed.
std::string NormaliseSystemName(std::string_view typed);

// General setup screen, field 2 (VirusScanner): stored as typed. On Linux an
// upper-cased option or path is another one; on DOS the case never mattered,
// so no stored file depends on it.
std::string NormaliseVirusScanner(std::string_view typed);

// General setup screen, fields 2n + 1 (EngineExt entry n): upper case.
std::string NormaliseEngineExt(std::string_view typed);

// General setup screen, fields 2n + 2 (EngineCmd entry n): stored as typed,
// without a change of case.
std::string NormaliseEngineCmd(std::string_view typed);

// ---------------------------------------------------------------------------
// CopyUploads (paths screen, field 6).

// The value a key stores: "Y" or "N" in either case gives the capital letter;
// any other key gives nothing (the screen ignores it).
std::optional<char> CopyUploadsFromKey(char key);

// Space on the field: "Y" if the value was "N", otherwise "N" (a stray value
// loaded from a file included).
char ToggleCopyUploads(char current);

// ---------------------------------------------------------------------------
// The rejected-extension list (general setup screen, field 1).

// RejectListText as the screen rebuilds it whenever it is drawn: RejectExt
// entries 1 to RejectCount (clamped to 20), each followed by ";" (BAT and SYS
// give "BAT;SYS;"); empty when RejectCount is 0. Never longer than 255
// characters (20 entries of at most 3 characters and ";" are 80 at most).
std::string BuildRejectListText(const ConfigRecord& record);

// The rejected-extension list as the screen turns the edited line into the
// record: upper case (UpperStr). Apply before ParseRejectList, as the screen
// does: the upper-cased line becomes the list it parses.
std::string NormaliseRejectList(std::string_view typed);

// ParseRejectList: fills record.RejectExt from entry 1 upwards with
// the pieces of `text` and returns the new count, which the caller stores in
// RejectCount (this function leaves RejectCount alone). Each piece ended by
// ";" is one entry cut to 3 characters; the rest after the last ";" is one
// more entry only if the text is longer than 4 characters for each piece
// ended by ";". Entries above the returned count keep what they held.
//
//   "BAT;SYS;COM" -> BAT, SYS, COM (3)    "BAT;SYS;" -> BAT, SYS (2)
//   "COM" -> COM (1)    "" -> (0)    "BATCH;SYS" -> BAT, SYS (2)
//   "A;B;C" -> A, B (2)    ";" -> one empty entry (1)
//
// More than 20 pieces (short extensions fit more than 20 into the line):
// nothing is stored beyond entry 20; further pieces are dropped, the result
// is 20, and `piecesDropped` (when given) is set to true so that the screen
// can beep once; it is set to false otherwise. Pieces are counted as if there
// were no limit, so the length test for the rest uses the full count.
std::uint8_t ParseRejectList(std::string_view text, ConfigRecord& record,
                             bool* piecesDropped = nullptr);

// ---------------------------------------------------------------------------
// The engine table (general setup screen, F9 and F10 in an engine field).

// F9, adding an engine: with EngineCount below 10, EngineCount + 1 and true;
// the new engine's entries keep what they hold. With 10 engines (or a count
// above 10 read from a foreign file) nothing changes and the result is false
// (the screen sounds 850 Hz for 10 ms and edits the same field again).
bool AddEngine(ConfigRecord& record);

// F10, deleting engine n (1-based): with two engines or more in use, entries
// n + 1 to EngineCount move up by one, the length bytes of the freed last
// entry's EngineExt and EngineCmd are set to 0, EngineCount - 1, and true.
// With one engine or none, or n outside 1 to EngineCount, nothing changes and
// the result is false (the screen sounds the tone; the last engine cannot be
// deleted). A count above 10 is taken as 10 (EnginesInUse).
bool DeleteEngine(ConfigRecord& record, std::size_t n);

// ---------------------------------------------------------------------------
// The text fields of the record by name, for tools that work on all of them
// (mervocfg, the documentation's field table).

enum class TextRule { AsTyped, Upper, Directory };

struct TextFieldRule {
  const char* name;                  // the field name of the record
  FixedText<255> ConfigRecord::*field;
  std::size_t longestEntry;          // the screen's MaxLen
  TextRule rule;
};

// ReceiveDir, TestDir, HoldDir, HomeDir, LogFile, DelayText, SystemName,
// VirusScanner, in record order.
inline constexpr TextFieldRule kTextFieldRules[] = {
    {"ReceiveDir", &ConfigRecord::ReceiveDir, kDirectoryEntry, TextRule::Directory},
    {"TestDir", &ConfigRecord::TestDir, kDirectoryEntry, TextRule::Directory},
    {"HoldDir", &ConfigRecord::HoldDir, kDirectoryEntry, TextRule::Directory},
    {"HomeDir", &ConfigRecord::HomeDir, kDirectoryEntry, TextRule::Directory},
    {"LogFile", &ConfigRecord::LogFile, kLogFileEntry, TextRule::Upper},
    {"DelayText", &ConfigRecord::DelayText, kDelayTextEntry, TextRule::AsTyped},
    {"SystemName", &ConfigRecord::SystemName, kSystemNameEntry, TextRule::AsTyped},
    {"VirusScanner", &ConfigRecord::VirusScanner, kVirusScannerEntry, TextRule::AsTyped},
};

// The text a rule makes of a typed value.
std::string ApplyTextRule(TextRule rule, std::string_view typed);
