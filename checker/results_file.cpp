/*
 * Turns outcomes into JSON lines for the results file and short texts for the system log, the two
 * switched on separately by environment variables. OpenResults comes first and sets ToFile and
 * ToSystemLog; RecordOutcome obeys these flags, and RecordsOutcomes lets BeginOutcome skip the
 * digest when neither is set. A wrong setting is answered with a refusal at the start, while a
 * failed write to the file later goes through ThrowIfFailed.
 */
#include "checker/results_file.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <nlohmann/json.hpp>

#include "checker/run_error.h"
#include "platform/hex_text.h"
#include "platform/host/screen_text_filter.h"
#include "platform/host/system_log.h"

namespace {

using json = nlohmann::ordered_json;

// A variable set to the empty text counts as unset.
std::optional<std::string> Setting(const char* variable) {
  const char* value = std::getenv(variable);
  if (value == nullptr || *value == '\0') return std::nullopt;
  return std::string(value);
}

const char* FateWord(UploadFate fate) {
  switch (fate) {
    case UploadFate::Passed: return "passed";
    case UploadFate::Held: return "held";
    case UploadFate::Deleted: return "deleted";
    case UploadFate::ReleasedUnchecked: return "released unchecked";
  }
  return "";
}

// 2026-12-25T13:05:09+01:00
std::string IsoTime(const host::LocalDateTime& now) {
  // The sign is printed on its own, so hours and minutes come from the absolute value: -210 gives
  // '-', 3 and 30, hence "-03:30".
  int offset = now.utcOffsetMinutes < 0 ? -now.utcOffsetMinutes : now.utcOffsetMinutes;
  char text[40];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d%c%02d:%02d", now.year, now.month, now.day,
                now.hour, now.minute, now.second, now.utcOffsetMinutes < 0 ? '-' : '+', offset / 60, offset % 60);
  return text;
}

bool IsUtf8(const std::string& text) {
  // Without an error handler dump() is strict and throws type_error on invalid UTF-8, which serves
  // as the test.
  try {
    (void)json(text).dump();
    return true;
  } catch (const json::type_error&) {
    return false;
  }
}

template <typename T>
json OrNull(const std::optional<T>& value) {
  return value ? json(*value) : json(nullptr);
}

}  // namespace

Refusal OpenResults(ResultsRecord& results) {
  results.Node = Setting("MERVO_NODE");
  std::optional<std::string> syslog = Setting("MERVO_SYSLOG");
  if (syslog && *syslog != "0" && *syslog != "1") {
    return RefuseWith("MERVO_SYSLOG=\"" + host::ScreenLineText(*syslog) +
                          "\" is not a switch: give 1 to send every outcome to the system log, or 0",
                      kExitStartUp);
  }
  // An unset variable does not equal "1", so it leaves the system log off.
  results.ToSystemLog = syslog == "1";
  if (results.ToSystemLog) host::OpenSystemLog();
  std::optional<std::string> path = Setting("MERVO_RESULTS");
  if (!path) return {};
  if (int err = host::OpenAppendFile(*path, results.File); err != 0) {
    return RefuseWith("MERVO_RESULTS=\"" + host::ScreenLineText(*path) + "\" cannot be opened for appending: " +
                          std::strerror(err),
                      kExitStartUp);
  }
  // Set only once the file is open, because RecordOutcome appends whenever this is true.
  results.ToFile = true;
  return {};
}

void CloseResults(ResultsRecord& results) {
  host::CloseAppendFile(results.File);
  // Cleared with the close, so that a later RecordOutcome does not write to the closed file.
  results.ToFile = false;
}

bool RecordsOutcomes(const ResultsRecord& results) { return results.ToFile || results.ToSystemLog; }

std::string ResultLine(const UploadOutcome& outcome, const host::LocalDateTime& now, long port,
                       const std::optional<std::string>& node) {
  // The ordered JSON type keeps the keys in the order they are assigned below.
  json line = json::object();
  line["name"] = outcome.HostName;
  if (!IsUtf8(outcome.HostName)) line["name_hex"] = HexOf(outcome.HostName);
  line["dos_name"] = outcome.DosName;
  line["outcome"] = FateWord(outcome.Fate);
  line["status"] = OrNull(outcome.Status);
  line["reason"] = outcome.Reason;
  line["path"] = OrNull(outcome.Path);
  line["size"] = OrNull(outcome.Size);
  line["sha256"] = OrNull(outcome.Sha256);
  line["description"] = OrNull(outcome.Description);
  line["time"] = IsoTime(now);
  line["port"] = port;
  // A missing node leaves its key out, whereas the optional values above are written as null.
  if (node) line["node"] = *node;
  // Invalid UTF-8 (in a name, a path or a reason naming a member) becomes
  // U+FFFD; name_hex keeps the name's bytes.
  return line.dump(-1, ' ', false, json::error_handler_t::replace);
}

// A held link reads "GAME.ZIP: held (status 620: not scanned: a symbolic link) -> " and its path;
// a deleted file has neither status nor path.
std::string SystemLogText(const UploadOutcome& outcome) {
  std::string text = host::ScreenLineText(outcome.HostName) + ": " + FateWord(outcome.Fate) + " (";
  if (outcome.Status) text += "status " + std::to_string(*outcome.Status) + ": ";
  text += host::ScreenLineText(outcome.Reason) + ")";
  if (outcome.Path) text += " -> " + host::ScreenLineText(*outcome.Path);
  return text;
}

void RecordOutcome(ResultsRecord& results, const UploadOutcome& outcome, long port) {
  if (results.ToSystemLog) {
    bool warns = outcome.Fate == UploadFate::Held || outcome.Fate == UploadFate::ReleasedUnchecked;
    host::WriteSystemLog(warns ? host::SystemLogLevel::Warning : host::SystemLogLevel::Notice,
                         SystemLogText(outcome));
  }
  // The system log has its entry by now, so a failed file write does not lose the outcome there.
  if (!results.ToFile) return;
  // dump() escapes line breaks within values, so the one added here is the only one and an outcome
  // stays on one line.
  std::string line = ResultLine(outcome, host::LocalNow(), port, results.Node) + "\n";
  ThrowIfFailed(host::AppendLine(results.File, line), "cannot write to the results file", results.File.hostPath);
}
