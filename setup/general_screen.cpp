#include "setup/general_screen.h"

#include <cstdint>
#include <string>

#include "config/field_rules.h"
#include "platform/screen/text_window.h"
#include "setup/field_editor.h"
#include "setup/program_state.h"
#include "setup/screen_layout.h"
#include "toolkit/screen_primitives.h"

namespace {

constexpr std::uint8_t kExtension = 11;
constexpr std::uint8_t kNumber = 14;
constexpr std::uint8_t kLastColumn = 78;

struct GeneralFields {
  std::uint8_t FieldIndex = 1;
  std::uint8_t FieldCount = 2;
};

std::uint8_t EngineRow(std::size_t n) { return static_cast<std::uint8_t>(12 + n); }

// Engine 10 takes two digits and so starts one column further left.
void ShowEngineNumber(std::size_t n) {
  WriteAt(n == 10 ? 2 : 3, EngineRow(n), std::to_string(n), kNumber);
}

void ShowRejectList() { ShowValue(5, 6, RejectListText, kValue, kLastColumn); }
void ShowScanner() { ShowValue(5, 9, TextOf(Config.VirusScanner), kValue, kLastColumn); }
void ShowEngineExt(std::size_t n) {
  ShowValue(10, EngineRow(n), TextOf(Config.EngineExt[n - 1]), kExtension, 12);
}
void ShowEngineCmd(std::size_t n) {
  ShowValue(25, EngineRow(n), TextOf(Config.EngineCmd[n - 1]), kValue, kLastColumn);
}

void DrawGeneralScreen() {
  ClearBelowHeader();
  CursorOff();
  RejectListText = BuildRejectListText(Config);
  WriteAt(1, 5, "Extensions not to be accepted on this system:", kLabel);
  if (RejectsInUse(Config) == 0) {
    WriteAt(5, 6, "NONE", kValue);
  } else {
    WriteAt(5, 6, RejectListText, kValue);
  }
  WriteAt(1, 8, "Directory and Path to Virus scanning engine:", kLabel);
  WriteAt(5, 9, TextOf(Config.VirusScanner), kValue);
  WriteAt(1, 11, "Extension and command line for Compression engines:", kLabel);
  WriteAt(1, 12, RepeatChar('-', 65), kLabel);
  for (std::size_t n = 1; n <= EnginesInUse(Config); ++n) {
    ShowEngineNumber(n);
    WriteAt(10, EngineRow(n), TextOf(Config.EngineExt[n - 1]), kExtension);
    WriteAt(25, EngineRow(n), TextOf(Config.EngineCmd[n - 1]), kValue);
  }
  WriteAt(30, 23, "ESC to exit", kKeyHint);
}

void EditRejectList(GeneralFields& f) {
  std::string typed = EditValue(2, 5, 70, kRejectListEntry, RejectListText, f.FieldIndex,
                                f.FieldCount);
  RejectListText = NormaliseRejectList(typed);
  bool piecesDropped = false;
  Config.RejectCount = ParseRejectList(RejectListText, Config, &piecesDropped);
  if (piecesDropped) {
    RejectListText = BuildRejectListText(Config);
    RefusalTone();
  }
  ShowRejectList();
  StayOnAddOrDelete(f.FieldIndex, 1);
}

void EditScanner(GeneralFields& f) {
  std::string typed = EditValue(2, 8, 70, kVirusScannerEntry, TextOf(Config.VirusScanner),
                                f.FieldIndex, f.FieldCount);
  StoreText(Config.VirusScanner, NormaliseVirusScanner(typed));
  ShowScanner();
  StayOnAddOrDelete(f.FieldIndex, 2);
}

void AddEngineField(GeneralFields& f, std::uint8_t k) {
  if (!AddEngine(Config)) {
    f.FieldIndex = k;
    RefusalTone();
    return;
  }
  ShowEngineNumber(Config.EngineCount);
  f.FieldIndex = static_cast<std::uint8_t>(2 * Config.EngineCount + 1);
  f.FieldCount = static_cast<std::uint8_t>(f.FieldCount + 2);
}

// The operator stays in the same column of the engine that moved up into
// place, or of the new last engine when the last one went.
void DeleteEngineField(GeneralFields& f, std::uint8_t k, std::size_t n) {
  f.FieldIndex = k;
  if (DeleteEngine(Config, n)) {
    f.FieldCount = static_cast<std::uint8_t>(f.FieldCount - 2);
    if (f.FieldIndex > f.FieldCount) f.FieldIndex = static_cast<std::uint8_t>(f.FieldIndex - 2);
  } else {
    RefusalTone();
  }
  DrawGeneralScreen();
}

void EditEngineExt(GeneralFields& f, std::size_t n) {
  std::string typed = EditValue(7, static_cast<std::uint8_t>(n + 11), 10, kEngineExtEntry,
                                TextOf(Config.EngineExt[n - 1]), f.FieldIndex, f.FieldCount);
  StoreText(Config.EngineExt[n - 1], NormaliseEngineExt(typed));
  ShowEngineExt(n);
}

void EditEngineCmd(GeneralFields& f, std::size_t n) {
  std::string typed = EditValue(22, static_cast<std::uint8_t>(n + 11), 50, kEngineCmdEntry,
                                TextOf(Config.EngineCmd[n - 1]), f.FieldIndex, f.FieldCount);
  StoreText(Config.EngineCmd[n - 1], NormaliseEngineCmd(typed));
  ShowEngineCmd(n);
}

// Field 2n + 1 is the extension of engine n, field 2n + 2 its command.
void EditEngineField(GeneralFields& f) {
  std::uint8_t k = f.FieldIndex;
  std::size_t n = (k - 1) / 2;
  CursorOff();
  WriteAt(20, 24, "F9 to add" + RepeatChar(' ', 13) + "F10 to delete", kKeyHint);
  if (k % 2 == 1) {
    EditEngineExt(f, n);
  } else {
    EditEngineCmd(f, n);
  }
  screen::GotoXY(1, 24);
  screen::ClrEol();
  if (f.FieldIndex == kFieldAdd) AddEngineField(f, k);
  if (f.FieldIndex == kFieldDelete) DeleteEngineField(f, k, n);
}

}  // namespace

void GeneralSetupScreen() {
  DrawGeneralScreen();
  GeneralFields f;
  f.FieldCount = static_cast<std::uint8_t>(2 * EnginesInUse(Config) + 2);
  while (f.FieldIndex != 0) {
    if (f.FieldIndex == 1) {
      EditRejectList(f);
    } else if (f.FieldIndex == 2) {
      EditScanner(f);
    } else if (f.FieldIndex <= f.FieldCount) {
      EditEngineField(f);
    } else if (f.FieldIndex > kHelpOffset) {
      f.FieldIndex = static_cast<std::uint8_t>(f.FieldIndex - kHelpOffset);
    }
  }
}
