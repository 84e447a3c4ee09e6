#include "platform/screen/key_decoder.h"

#include <unicode/utf8.h>

#include <algorithm>
#include <cstdlib>

#include "platform/screen/cp437.h"

namespace screen {
namespace {

constexpr char kEsc = '\x1b';

enum class Modifier { kNone, kShift, kAlt, kCtrl };

// BIOS scan codes of the keys the terminal reports by name.
enum Scan : std::uint8_t {
  kScanEsc = 0x01, kScanBackspace = 0x0E, kScanTab = 0x0F, kScanEnter = 0x1C,
  kScanF1 = 0x3B, kScanHome = 0x47, kScanUp = 0x48, kScanPgUp = 0x49, kScanLeft = 0x4B,
  kScanRight = 0x4D, kScanEnd = 0x4F, kScanDown = 0x50, kScanPgDn = 0x51, kScanIns = 0x52,
  kScanDel = 0x53, kScanF11 = 0x85, kScanF12 = 0x86, kScanAltTab = 0xA5,
};

// The outcome of looking at the front of the pending bytes.
struct Step {
  std::size_t used = 0;  // 0: wait for more bytes
  std::optional<BiosKey> key;
  bool refused = false;  // the bytes used are one refused character
};

Step Refused(std::size_t used) { return {used, std::nullopt, true}; }

BiosKey Extended(std::uint8_t scan) { return BiosKey{0, scan}; }

Modifier ModifierOf(int param) {
  int bits = param - 1;  // xterm: 1 + shift(1) + alt(2) + ctrl(4)
  if (bits <= 0) return Modifier::kNone;
  if (bits & 4) return Modifier::kCtrl;
  if (bits & 2) return Modifier::kAlt;
  return Modifier::kShift;
}

// Function keys 1 to 12 with a modifier, as the BIOS numbers them.
BiosKey FunctionKey(int number, Modifier mod) {
  if (number == 11 || number == 12) {
    int offset = mod == Modifier::kShift ? 2 : mod == Modifier::kCtrl ? 4 : mod == Modifier::kAlt ? 6 : 0;
    return Extended(static_cast<std::uint8_t>((number == 11 ? kScanF11 : kScanF12) + offset));
  }
  int base = mod == Modifier::kShift ? 0x54 : mod == Modifier::kCtrl ? 0x5E : mod == Modifier::kAlt ? 0x68 : kScanF1;
  return Extended(static_cast<std::uint8_t>(base + number - 1));
}

// Cursor and editing keys with Ctrl or Alt have scan codes of their own;
// Shift leaves them as they are.
BiosKey EditingKey(std::uint8_t scan, Modifier mod) {
  struct Variant { std::uint8_t plain, ctrl, alt; };
  static constexpr Variant kVariants[] = {
      {kScanHome, 0x77, 0x97}, {kScanUp, 0x8D, 0x98}, {kScanPgUp, 0x84, 0x99},
      {kScanLeft, 0x73, 0x9B}, {kScanRight, 0x74, 0x9D}, {kScanEnd, 0x75, 0x9F},
      {kScanDown, 0x91, 0xA0}, {kScanPgDn, 0x76, 0xA1}, {kScanIns, 0x92, 0xA2},
      {kScanDel, 0x93, 0xA3},
  };
  for (const Variant& v : kVariants) {
    if (v.plain != scan) continue;
    if (mod == Modifier::kCtrl) return Extended(v.ctrl);
    if (mod == Modifier::kAlt) return Extended(v.alt);
  }
  return Extended(scan);
}

std::optional<BiosKey> LetterKey(char final, Modifier mod) {
  switch (final) {
    case 'A': return EditingKey(kScanUp, mod);
    case 'B': return EditingKey(kScanDown, mod);
    case 'C': return EditingKey(kScanRight, mod);
    case 'D': return EditingKey(kScanLeft, mod);
    case 'H': return EditingKey(kScanHome, mod);
    case 'F': return EditingKey(kScanEnd, mod);
    case 'P': case 'Q': case 'R': case 'S': return FunctionKey(final - 'P' + 1, mod);
    case 'Z': return Extended(kScanTab);  // Shift-Tab
    default: return std::nullopt;
  }
}

// ESC [ number ~ : the VT220 editing and function keys.
std::optional<BiosKey> TildeKey(int number, Modifier mod) {
  switch (number) {
    case 1: case 7: return EditingKey(kScanHome, mod);
    case 2: return EditingKey(kScanIns, mod);
    case 3: return EditingKey(kScanDel, mod);
    case 4: case 8: return EditingKey(kScanEnd, mod);
    case 5: return EditingKey(kScanPgUp, mod);
    case 6: return EditingKey(kScanPgDn, mod);
    case 11: case 12: case 13: case 14: case 15: return FunctionKey(number - 10, mod);
    case 17: case 18: case 19: case 20: case 21: return FunctionKey(number - 11, mod);
    case 23: case 24: return FunctionKey(number - 12, mod);
    default: return std::nullopt;  // bracketed paste markers and the like
  }
}

// Parameters "a;b" of a control sequence: the first and the modifier.
void ReadParams(std::string_view params, int& first, int& modifier) {
  first = std::atoi(std::string(params).c_str());
  std::size_t semi = params.find(';');
  modifier = semi == std::string_view::npos ? 1 : std::atoi(std::string(params.substr(semi + 1)).c_str());
}

Step ControlSequence(std::string_view s) {
  if (s.size() < 3) return {};
  if (s[2] == '[') {  // Linux console F1 to F5: ESC [ [ A..E
    if (s.size() < 4) return {};
    if (s[3] >= 'A' && s[3] <= 'E') return {4, FunctionKey(s[3] - 'A' + 1, Modifier::kNone)};
    return {4, std::nullopt};
  }
  std::size_t i = 2;
  while (i < s.size() && s[i] >= 0x20 && s[i] <= 0x3F) ++i;
  if (i == s.size()) return {};
  char final = s[i];
  if (final < 0x40 || final > 0x7E) return {1, BiosKey{0x1B, kScanEsc}};  // not a sequence
  int first = 0, modifier = 1;
  ReadParams(s.substr(2, i - 2), first, modifier);
  Modifier mod = ModifierOf(modifier);
  if (final == '~') return {i + 1, TildeKey(first, mod)};
  return {i + 1, LetterKey(final, mod)};
}

// ESC O x: cursor keys in application mode, F1 to F4, the keypad.
Step Ss3Sequence(std::string_view s) {
  if (s.size() < 3) return {};
  char final = s[2];
  if (final == 'M') return {3, BiosKey{13, kScanEnter}};
  if (final >= 'j' && final <= 'y') return {3, BiosKey{static_cast<std::uint8_t>("*+,-./0123456789"[final - 'j']), 0}};
  return {3, LetterKey(final, Modifier::kNone)};
}

// Terminals send Alt with a key as ESC and the key. The PC keyboard gives
// such a key its own extended code, which the screens ignore, so Alt-E in a
// field never turns into ESC (leave the screen) and E (the menu's "Exit
// Configuration"), nor Alt-Enter into ESC and Enter (pick the entry again).
std::optional<BiosKey> AltOfCharacter(char ch) {
  static constexpr std::uint8_t kLetterScans[26] = {
      0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
      0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};
  // The other printable keys, plain and shifted (Alt ignores Shift), and the
  // scan codes the PC gives them with Alt.
  static constexpr std::string_view kPlain = "1234567890-=[];'`\\,./ ";
  static constexpr std::string_view kShifted = "!@#$%^&*()_+{}:\"~|<>?";
  static constexpr std::uint8_t kSymbolScans[] = {0x78, 0x79, 0x7A, 0x7B, 0x7C, 0x7D, 0x7E, 0x7F,
                                                  0x80, 0x81, 0x82, 0x83, 0x1A, 0x1B, 0x27, 0x28,
                                                  0x29, 0x2B, 0x33, 0x34, 0x35, 0x39};
  if (ch >= 'a' && ch <= 'z') return Extended(kLetterScans[ch - 'a']);
  if (ch >= 'A' && ch <= 'Z') return Extended(kLetterScans[ch - 'A']);
  if (std::size_t at = kPlain.find(ch); at != std::string_view::npos) return Extended(kSymbolScans[at]);
  if (std::size_t at = kShifted.find(ch); at != std::string_view::npos) return Extended(kSymbolScans[at]);
  switch (ch) {
    case '\x7f': case '\b': return Extended(kScanBackspace);
    case '\r': return Extended(kScanEnter);
    case '\t': return Extended(kScanAltTab);
    default: return std::nullopt;
  }
}

// The Alt form of a key that an escape sequence gave.
BiosKey AltOfKey(BiosKey key) {
  if (key.charCode != 0) return AltOfCharacter(static_cast<char>(key.charCode)).value_or(key);
  std::uint8_t scan = key.scanCode;
  if (scan >= kScanF1 && scan < kScanF1 + 10) return FunctionKey(scan - kScanF1 + 1, Modifier::kAlt);
  if (scan == kScanF11 || scan == kScanF12) return FunctionKey(scan == kScanF11 ? 11 : 12, Modifier::kAlt);
  if (scan == kScanTab) return Extended(kScanAltTab);
  return EditingKey(scan, Modifier::kAlt);
}

// ESC and a whole escape sequence: Alt with that key. ESC and a lone ESC
// stay two ESC keys (pressed twice, or queued while a screen was busy).
Step AltSequence(std::string_view s) {
  if (s.size() < 3) return {};
  if (s[2] != '[' && s[2] != 'O') return {1, BiosKey{0x1B, kScanEsc}};
  Step inner = s[2] == '[' ? ControlSequence(s.substr(1)) : Ss3Sequence(s.substr(1));
  if (inner.used == 0) return {};
  if (inner.key == BiosKey{0x1B, kScanEsc}) return {1, inner.key};  // not a sequence after all
  if (inner.key) inner.key = AltOfKey(*inner.key);
  return {inner.used + 1, inner.key};
}

// One character by the Unicode standard's rules, read with ICU's decoder:
// U8_NEXT takes well-formed sequences only and steps over exactly one
// maximal subpart of an ill-formed one. A subpart that reaches the end of
// what has arrived and is shorter than its lead byte promises may be a
// character cut in two by a read, and waits for the rest.
Step Utf8Character(std::string_view s) {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(s.data());
  auto length = static_cast<std::int32_t>(std::min<std::size_t>(s.size(), U8_MAX_LENGTH));
  std::int32_t used = 0;
  UChar32 code = 0;
  U8_NEXT(bytes, used, length, code);
  auto usedBytes = static_cast<std::size_t>(used);
  if (code < 0) {
    bool cutOff = used == length && used < 1 + U8_COUNT_TRAIL_BYTES(bytes[0]);
    return cutOff ? Step{} : Refused(usedBytes);
  }
  std::optional<std::uint8_t> cp437 = Cp437Of(static_cast<char32_t>(code));
  if (!cp437) return Refused(usedBytes);
  return {usedBytes, BiosKey{*cp437, 0}};
}

// ESC and a character outside ASCII (Alt-ö on a national keyboard): the PC's
// Alt code belongs to a key position the terminal does not tell, so the
// combination is dropped whole. Taken as ESC and the character it would
// leave the screen, and in the main menu end the program unsaved.
// Bytes that are no character at all after the ESC are refused with it.
Step AltOfNonAscii(std::string_view s, bool utf8) {
  if (!utf8) return {2, std::nullopt};
  Step character = Utf8Character(s.substr(1));
  if (character.used == 0) return {};
  return {character.used + 1, std::nullopt, character.refused};
}

Step EscapeSequence(std::string_view s, bool utf8) {
  if (s.size() < 2) return {};
  if (s[1] == '[') return ControlSequence(s);
  if (s[1] == 'O') return Ss3Sequence(s);
  if (s[1] == kEsc) return AltSequence(s);
  if (std::optional<BiosKey> alt = AltOfCharacter(s[1])) return {2, alt};
  if (static_cast<std::uint8_t>(s[1]) >= 0x80) return AltOfNonAscii(s, utf8);
  return {1, BiosKey{0x1B, kScanEsc}};  // ESC, then a control character on its own
}

BiosKey ControlKey(std::uint8_t byte) {
  switch (byte) {
    case 0: return Extended(0x03);  // Ctrl-@
    case 8: case 127: return BiosKey{8, kScanBackspace};
    case 9: return BiosKey{9, kScanTab};
    case 13: return BiosKey{13, kScanEnter};
    default: return BiosKey{byte, 0};
  }
}

Step NextStep(const KeyDecoder& decoder, std::string_view s) {
  auto byte = static_cast<std::uint8_t>(s[0]);
  if (byte == 0x1B) return EscapeSequence(s, decoder.utf8);
  if (byte < 0x20 || byte == 0x7F) return {1, ControlKey(byte)};
  if (byte < 0x80 || !decoder.utf8) return {1, BiosKey{byte, 0}};
  return Utf8Character(s);
}

}  // namespace

std::vector<BiosKey> DecodeKeys(KeyDecoder& decoder, std::string_view bytes) {
  decoder.pending.append(bytes);
  std::vector<BiosKey> keys;
  std::string_view rest = decoder.pending;
  while (!rest.empty()) {
    Step step = NextStep(decoder, rest);
    if (step.used == 0) break;
    if (step.key) keys.push_back(*step.key);
    if (step.refused) ++decoder.refused;
    rest.remove_prefix(step.used);
  }
  decoder.pending = std::string(rest);
  return keys;
}

bool DecoderWaiting(const KeyDecoder& decoder) { return !decoder.pending.empty(); }

// What the pending bytes are when nothing more came: a lone ESC is the ESC
// key, ESC [ and ESC O are Alt with the bracket or the letter, the start of
// a longer sequence is dropped, being nothing the operator typed, and the
// start of a UTF-8 character (after an ESC or not) is a refused character.
std::vector<BiosKey> FlushKeys(KeyDecoder& decoder) {
  std::vector<BiosKey> keys;
  while (!decoder.pending.empty()) {
    std::string_view pending = decoder.pending;
    std::size_t used = pending.size();  // a cut-off character is one refused
    if (pending[0] == kEsc) {
      used = 1;
      if (pending.size() == 1 || pending[1] == kEsc) {
        keys.push_back(BiosKey{0x1B, kScanEsc});
      } else if (static_cast<std::uint8_t>(pending[1]) >= 0x80) {
        used = pending.size();
      } else if (pending.size() == 2) {
        if (std::optional<BiosKey> alt = AltOfCharacter(pending[1])) keys.push_back(*alt);
        used = 2;
      } else {
        used = pending.size();
      }
    }
    if (used == pending.size() && static_cast<std::uint8_t>(pending.back()) >= 0x80) ++decoder.refused;
    std::string rest(pending.substr(used));
    decoder.pending.clear();
    for (BiosKey key : DecodeKeys(decoder, rest)) keys.push_back(key);
  }
  return keys;
}

std::size_t TakeRefused(KeyDecoder& decoder) {
  std::size_t refused = decoder.refused;
  decoder.refused = 0;
  return refused;
}

}  // namespace screen
