/*
 * Runs a small state machine over bytes that may arrive cut at any point. A continuation byte that
 * is due goes to ContinueCharacter; any other byte first clears the state through FinishScreenText
 * and then goes to StartByte. Each stream needs a filter of its own, and a final FinishScreenText
 * once its last piece is through.
 */
#include "platform/host/screen_text_filter.h"

namespace host {
namespace {

constexpr char kReplacement = '?';
constexpr unsigned char kC2 = 0xC2;

bool IsContinuation(unsigned char byte) { return byte >= 0x80 && byte <= 0xBF; }
bool IsC1(unsigned char byte) { return byte >= 0x80 && byte <= 0x9F; }

bool IsKeptControl(unsigned char byte) { return byte == '\r' || byte == '\n' || byte == '\t'; }

// C0, C1 and F5 to FF never start a valid UTF-8 character, so a byte 80 to 9F after one of them
// counts as a lone control.
int ContinuationsOf(unsigned char lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return 1;
  if (lead >= 0xE0 && lead <= 0xEF) return 2;
  if (lead >= 0xF0 && lead <= 0xF4) return 3;
  return 0;
}

// The held C2 is settled by the byte after it: C2 9B becomes a single '?', while C2 A9 goes out as
// both bytes.
void ContinueCharacter(ScreenTextFilter& filter, unsigned char byte, std::string& out) {
  --filter.continuationsDue;
  if (!filter.heldC2) {
    out += static_cast<char>(byte);
    return;
  }
  filter.heldC2 = false;
  if (IsC1(byte)) {
    out += kReplacement;
    return;
  }
  out += static_cast<char>(kC2);
  out += static_cast<char>(byte);
}

void StartByte(ScreenTextFilter& filter, unsigned char byte, std::string& out) {
  filter.continuationsDue = ContinuationsOf(byte);
  if (byte == kC2) {
    filter.heldC2 = true;
    return;
  }
  bool control = (byte < 0x20 && !IsKeptControl(byte)) || byte == 0x7F || IsC1(byte);
  out += control ? kReplacement : static_cast<char>(byte);
}

}  // namespace

std::string FilterScreenText(ScreenTextFilter& filter, std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (char c : bytes) {
    auto byte = static_cast<unsigned char>(c);
    if (filter.continuationsDue > 0 && IsContinuation(byte)) {
      ContinueCharacter(filter, byte, out);
      continue;
    }
    // An unfinished character ends here: for C2 41 the held C2 goes out ahead of the 41.
    out += FinishScreenText(filter);
    StartByte(filter, byte, out);
  }
  return out;
}

std::string FinishScreenText(ScreenTextFilter& filter) {
  filter.continuationsDue = 0;
  if (!filter.heldC2) return "";
  filter.heldC2 = false;
  return std::string(1, static_cast<char>(kC2));
}

std::string ScreenLineText(std::string_view text) {
  ScreenTextFilter filter;
  std::string shown = FilterScreenText(filter, text);
  shown += FinishScreenText(filter);
  // The filter has already replaced the other controls, so only the three it keeps are left: "a",
  // TAB, "b" becomes "a?b".
  for (char& c : shown) {
    if (IsKeptControl(static_cast<unsigned char>(c))) c = kReplacement;
  }
  return shown;
}

}  // namespace host
