/*
 * Turns typed values into their stored form and edits the reject and engine lists inside a record.
 * BuildRejectListText and ParseRejectList are counterparts, one joining the slots into a text and
 * the other filling them from it.
 */
#include "config/field_rules.h"

#include "shared/strings.h"

std::string NormaliseDirectory(std::string_view typed) {
  std::string stored = UpperStr(typed);
  // Only one backslash goes: "c:\bbs\" is stored as "C:\BBS".
  if (!stored.empty() && stored.back() == '\\') stored.pop_back();
  return stored;
}

std::string NormaliseLogFile(std::string_view typed) { return UpperStr(typed); }

std::string NormaliseDelayText(std::string_view typed) { return std::string(typed); }

std::string NormaliseSystemName(std::string_view typed) { return std::string(typed); }

std::string NormaliseVirusScanner(std::string_view typed) { return std::string(typed); }

std::string NormaliseEngineExt(std::string_view typed) { return UpperStr(typed); }

std::string NormaliseEngineCmd(std::string_view typed) { return std::string(typed); }

std::optional<char> CopyUploadsFromKey(char key) {
  if (key == 'Y' || key == 'y') return 'Y';
  if (key == 'N' || key == 'n') return 'N';
  return std::nullopt;
}

// Anything other than 'N', even a stray byte from a file, becomes 'N'.
char ToggleCopyUploads(char current) { return current == 'N' ? 'Y' : 'N'; }

std::string BuildRejectListText(const ConfigRecord& record) {
  std::string list;
  std::size_t count = RejectsInUse(record);
  for (std::size_t i = 0; i < count; ++i) {
    list += TextOf(record.RejectExt[i]);
    // The last entry gets its semicolon too: BAT and SYS give "BAT;SYS;".
    list += ';';
  }
  return list;
}

std::string NormaliseRejectList(std::string_view typed) { return UpperStr(typed); }

// Fills slots from the front and leaves those after the last piece as they were. "BAT;SYS;" has 8
// characters and two ended pieces, so the empty rest is ignored; "BAT;SYS" has 7 and one ended
// piece, and 7 > 4 stores SYS.
std::uint8_t ParseRejectList(std::string_view text, ConfigRecord& record, bool* piecesDropped) {
  std::string_view rest = text;
  std::size_t found = 0;  // pieces seen so far, as if there were no limit
  auto store = [&](std::string_view piece) {
    ++found;
    // Pieces past the last slot are counted but not written, and longer ones are cut to three
    // characters.
    if (found <= kRejectSlots) StoreText(record.RejectExt[found - 1], piece.substr(0, 3));
  };
  for (std::size_t p = rest.find(';'); p != std::string_view::npos; p = rest.find(';')) {
    store(rest.substr(0, p));
    rest.remove_prefix(p + 1);
  }
  // The rest counts only when the whole text is longer than four characters
  // for each piece ended so far.
  if (text.size() > 4 * found) store(rest);
  if (piecesDropped != nullptr) *piecesDropped = found > kRejectSlots;
  return static_cast<std::uint8_t>(found > kRejectSlots ? kRejectSlots : found);
}

bool AddEngine(ConfigRecord& record) {
  // The unclamped count is enough here, since an oversized one is refused as well.
  if (record.EngineCount >= kEngineSlots) return false;
  ++record.EngineCount;
  return true;
}

bool DeleteEngine(ConfigRecord& record, std::size_t n) {
  std::size_t count = EnginesInUse(record);
  // The last remaining engine cannot be deleted, and n counts from 1.
  if (count < 2 || n < 1 || n > count) return false;
  // Deleting 2 of 4 moves entries 3 and 4 down to 2 and 3; the old entry 4 is then emptied and the
  // count becomes 3.
  for (std::size_t j = n; j < count; ++j) {  // entry j takes entry j + 1 (from 1)
    record.EngineExt[j - 1] = record.EngineExt[j];
    record.EngineCmd[j - 1] = record.EngineCmd[j];
  }
  record.EngineExt[count - 1].length = 0;
  record.EngineCmd[count - 1].length = 0;
  record.EngineCount = static_cast<std::uint8_t>(count - 1);
  return true;
}

std::string ApplyTextRule(TextRule rule, std::string_view typed) {
  switch (rule) {
    case TextRule::Directory: return NormaliseDirectory(typed);
    case TextRule::Upper: return UpperStr(typed);
    case TextRule::AsTyped: break;
  }
  return std::string(typed);
}
