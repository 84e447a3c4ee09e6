/*
 * Writes a record as lines of text, each value passing through PrintableText so that a stored line
 * break cannot split an entry. The counts shown are clamped to the arrays, and the engine loop
 * stops at the same clamped count.
 */
#include "config/config_show.h"

#include "config/field_rules.h"

namespace {

void Line(std::string& out, std::string_view name, std::string_view value) {
  out.append(name).append(" = ").append(PrintableText(value)).append("\n");
}

}  // namespace

std::string PrintableText(std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  for (char c : text) {
    // A negative char would make the shift below index outside kHex.
    auto code = static_cast<unsigned char>(c);
    if (code >= 32 && code < 127) {
      out.push_back(c);
    } else {
      // High half first: a line feed, 10, becomes \x0a.
      out.append("\\x").push_back(kHex[code >> 4]);
      out.push_back(kHex[code & 15]);
    }
  }
  return out;
}

std::string ShowRecord(const ConfigRecord& record) {
  std::string out;
  // One char without a terminator, hence the explicit length.
  Line(out, "CopyUploads", std::string_view(&record.CopyUploads, 1));
  for (const TextFieldRule& rule : kTextFieldRules) Line(out, rule.name, TextOf(record.*rule.field));
  Line(out, "RejectCount", std::to_string(RejectsInUse(record)));
  Line(out, "RejectExt", BuildRejectListText(record));
  Line(out, "EngineCount", std::to_string(EnginesInUse(record)));
  for (std::size_t i = 0; i < EnginesInUse(record); ++i) {
    std::string n = std::to_string(i + 1);
    Line(out, "EngineExt." + n, TextOf(record.EngineExt[i]));
    Line(out, "EngineCmd." + n, TextOf(record.EngineCmd[i]));
  }
  return out;
}
