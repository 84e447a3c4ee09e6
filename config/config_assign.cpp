/*
 * Applies Name=value texts to a working copy of the record, which replaces the caller's only after
 * the last check, so an error at any point leaves the caller's record untouched. Split cuts each
 * text, and Apply picks a setter by the upper-case key; an empty text from a setter means success.
 * Assignments work on what earlier ones stored. Engine entries are held against EngineCount only
 * at the end, so the count may be raised after them.
 */
#include "config/config_assign.h"

#include <charconv>
#include <optional>

#include "config/field_rules.h"
#include "shared/strings.h"
#include "shared/whole_number.h"

namespace {

struct Assignment {
  std::string name;  // as written
  std::string key;   // upper case, for matching
  std::string value;
};

// What the edit line returns: trailing blanks go, leading blanks stay.
std::string TrimTrailingBlanks(std::string_view value) {
  // A value that is empty or all blanks gives npos and becomes empty; "AB  " gives index 1 and
  // keeps two characters.
  std::size_t end = value.find_last_not_of(' ');
  return std::string(end == std::string_view::npos ? std::string_view() : value.substr(0, end + 1));
}

std::optional<unsigned> ParseNumber(std::string_view text) {
  unsigned number = 0;
  // Three digits at most, so the number cannot overflow: "007" gives 7 and "1000" is refused.
  if (text.empty() || text.size() > 3) return std::nullopt;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  // The whole text must have been read, so "3x" is refused; a sign is refused too, as from_chars
  // takes none for an unsigned number.
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return number;
}

// The characters an operator can type on the screens: 32 to 127.
std::string CheckTyped(const Assignment& a, std::size_t longest) {
  for (char c : a.value) {
    // Where char is signed, a byte above 127 would be negative without this cast, and the message
    // would give a wrong code.
    auto code = static_cast<unsigned char>(c);
    if (code < 32 || code > 127)
      return a.name + ": the value holds a character that cannot be typed (code " +
             std::to_string(code) + "); only characters 32 to 127 are allowed";
  }
  // Split has already cut the trailing blanks, so they do not count towards the length.
  if (a.value.size() > longest)
    return a.name + ": the value is " + std::to_string(a.value.size()) +
           " characters long; the longest allowed is " + std::to_string(longest);
  return {};
}

// "ENGINEEXT.3" -> 3 when the key starts with `stem` and a dot.
std::optional<unsigned> EntryNumber(std::string_view key, std::string_view stem) {
  // The length test comes first so that key[stem.size()] is in range; it also refuses a key that
  // ends at the dot.
  if (key.size() <= stem.size() + 1 || key.substr(0, stem.size()) != stem ||
      key[stem.size()] != '.')
    return std::nullopt;
  return ParseNumber(key.substr(stem.size() + 1));
}

// The record being edited and the highest engine entry an assignment named.
struct Editing {
  ConfigRecord record;
  unsigned highestEntry = 0;
  std::string highestEntryName;
};

std::string SetCopyUploads(Editing& e, const Assignment& a) {
  std::optional<char> value;
  // A longer value such as "YES" leaves this empty and is refused like a wrong letter.
  if (a.value.size() == 1) value = CopyUploadsFromKey(a.value[0]);
  if (!value) return a.name + ": the value must be Y or N";
  e.record.CopyUploads = *value;
  return {};
}

// The values the checker refuses at start-up are refused here too, so that
// no node stops on a value mervocfg let in.
std::string CheckStartUpRule(const Assignment& a, const std::string& stored) {
  if (a.key == "DELAYTEXT" && !ReadWholeNumber(stored))
    return a.name + ": \"" + stored + "\" is not a whole number; the pause is a number of "
           "milliseconds: decimal digits, or \"$\" and hexadecimal digits, with an optional sign "
           "before them and nothing after them (the checker stops with \"Error with time delay "
           "setting, run setup.\")";
  if (a.key == "TESTDIR" && stored.empty())
    return a.name + ": the test directory may not be empty; the checker empties it after every "
           "upload and does not start without one";
  return {};
}

std::string SetText(Editing& e, const Assignment& a, const TextFieldRule& rule) {
  if (std::string error = CheckTyped(a, rule.longestEntry); !error.empty()) return error;
  std::string stored = ApplyTextRule(rule.rule, a.value);
  // Tested on the stored form, not the typed one: the directory rule turns a single backslash into
  // an empty text, which must still count as empty.
  if (std::string error = CheckStartUpRule(a, stored); !error.empty()) return error;
  StoreText(e.record.*rule.field, stored);
  return {};
}

std::string SetRejectList(Editing& e, const Assignment& a) {
  if (std::string error = CheckTyped(a, kRejectListEntry); !error.empty()) return error;
  bool dropped = false;
  // Parsed into a copy because the slots are filled before an overlong list is known to be one; a
  // refused list leaves e.record alone.
  ConfigRecord parsed = e.record;
  std::uint8_t count = ParseRejectList(NormaliseRejectList(a.value), parsed, &dropped);
  if (dropped)
    return a.name + ": the list holds more than " + std::to_string(kRejectSlots) + " extensions";
  e.record = parsed;
  // ParseRejectList fills the slots but leaves the count to its caller.
  e.record.RejectCount = count;
  return {};
}

std::string SetEngineCount(Editing& e, const Assignment& a) {
  std::optional<unsigned> count = ParseNumber(a.value);
  if (!count || *count > kEngineSlots)
    return a.name + ": the value must be a number from 0 to " + std::to_string(kEngineSlots);
  // Fewer engines: the freed entries are emptied, as deleting an engine does.
  for (std::size_t i = *count; i < EnginesInUse(e.record); ++i) {
    // Going from 5 engines to 3 empties elements 3 and 4. Raising the count never enters the loop,
    // so entries set by earlier assignments survive.
    e.record.EngineExt[i].length = 0;
    e.record.EngineCmd[i].length = 0;
  }
  e.record.EngineCount = static_cast<std::uint8_t>(*count);
  return {};
}

std::string SetEngineEntry(Editing& e, const Assignment& a, std::string_view stem, bool isExt) {
  std::optional<unsigned> n = EntryNumber(a.key, stem);
  // The range test keeps *n - 1 inside the arrays. A number above the present EngineCount is
  // accepted here and judged later by CheckEngineEntries.
  if (!n || *n < 1 || *n > kEngineSlots)
    return a.name + ": the engine number must be from 1 to " + std::to_string(kEngineSlots);
  std::size_t longest = isExt ? kEngineExtEntry : kEngineCmdEntry;
  if (std::string error = CheckTyped(a, longest); !error.empty()) return error;
  if (isExt)
    StoreText(e.record.EngineExt[*n - 1], NormaliseEngineExt(a.value));
  else
    StoreText(e.record.EngineCmd[*n - 1], NormaliseEngineCmd(a.value));
  if (*n > e.highestEntry) {
    e.highestEntry = *n;
    e.highestEntryName = a.name;
  }
  return {};
}

std::string Apply(Editing& e, const Assignment& a) {
  if (a.key == "COPYUPLOADS") return SetCopyUploads(e, a);
  for (const TextFieldRule& rule : kTextFieldRules) {
    // The key is upper case already, so the table's name is raised to match it.
    if (a.key == UpperStr(rule.name)) return SetText(e, a, rule);
  }
  if (a.key == "REJECTEXT") return SetRejectList(e, a);
  if (a.key == "REJECTCOUNT")
    return "RejectCount follows from the list: set RejectExt instead (e.g. RejectExt=BAT;SYS;)";
  if (a.key == "ENGINECOUNT") return SetEngineCount(e, a);
  // A starts-with test that includes the dot, so "EngineExt.x" gets the message about the engine
  // number, not the one about an unknown field.
  if (a.key.rfind("ENGINEEXT.", 0) == 0) return SetEngineEntry(e, a, "ENGINEEXT", true);
  if (a.key.rfind("ENGINECMD.", 0) == 0) return SetEngineEntry(e, a, "ENGINECMD", false);
  return "unknown field name \"" + a.name + "\"";
}

// An engine entry set beyond the final count would never be used.
std::string CheckEngineEntries(const Editing& e) {
  // With no engine entry assigned, highestEntry is 0 and passes any count; entry 7 with a final
  // count of 5 is refused.
  if (e.highestEntry <= e.record.EngineCount) return {};
  return e.highestEntryName + " is beyond EngineCount (" + std::to_string(e.record.EngineCount) +
         "); set EngineCount=" + std::to_string(e.highestEntry) + " as well";
}

std::optional<Assignment> Split(std::string_view text) {
  // The first equals sign divides, so the value may hold more of them. Blanks in the name are
  // kept, and "TestDir =X" therefore matches no field.
  std::size_t equals = text.find('=');
  if (equals == std::string_view::npos || equals == 0) return std::nullopt;
  Assignment a;
  a.name = std::string(text.substr(0, equals));
  a.key = UpperStr(a.name);
  a.value = TrimTrailingBlanks(text.substr(equals + 1));
  return a;
}

}  // namespace

std::string ApplyAssignments(ConfigRecord& record, const std::vector<std::string>& assignments) {
  Editing editing;
  editing.record = record;
  for (const std::string& text : assignments) {
    std::optional<Assignment> a = Split(text);
    if (!a) return "\"" + text + "\" is not an assignment of the form Name=value";
    if (std::string error = Apply(editing, *a); !error.empty()) return error;
  }
  if (std::string error = CheckEngineEntries(editing); !error.empty()) return error;
  record = editing.record;
  return {};
}
