/*
 * Draws by two routes that callers must not confuse. PokeCell and PokeAttr, and the routines built
 * only on them, write straight into VideoBuffer and leave the cursor and current attribute alone;
 * WriteAt and FillWindow go through the text window and put both back afterwards.
 * StartScreenPrimitives must run first, since direct writes are dropped while VideoBuffer is null.
 * CursorStart and CursorEnd keep the shape while the cursor is hidden, so CursorOn can bring it
 * back.
 */
#include "toolkit/screen_primitives.h"

#include "platform/screen/keyboard.h"
#include "platform/screen/program_end.h"
#include "platform/screen/text_window.h"
#include "platform/screen/video_buffer.h"
#include "toolkit/key_codes.h"

std::uint8_t* VideoBuffer = nullptr;
std::uint8_t CursorStart = 6;
std::uint8_t CursorEnd = 7;

namespace {

// Byte offset of a cell by the adapter's arithmetic, or -1 when it falls
// outside the buffer.
long CellOffset(int Col, int Row) {
  // A row is 80 cells of two bytes, character then attribute: column 3, row 2 gives 160 + 4 = 164,
  // with its attribute at 165.
  long offset = static_cast<long>(Row - 1) * 160 + static_cast<long>(Col - 1) * 2;
  if (VideoBuffer == nullptr || offset < 0 ||
      offset + 1 >= static_cast<long>(screen::kBufferBytes))
    return -1;
  return offset;
}

}  // namespace

void PokeCell(int Col, int Row, std::uint8_t Ch, std::uint8_t Attr) {
  long offset = CellOffset(Col, Row);
  if (offset < 0) return;
  VideoBuffer[offset] = Ch;
  VideoBuffer[offset + 1] = Attr;
}

void PokeAttr(int Col, int Row, std::uint8_t Attr) {
  long offset = CellOffset(Col, Row);
  if (offset < 0) return;
  VideoBuffer[offset + 1] = Attr;
}

// Bits 4 and 5 of the equipment byte both set: an 80-column monochrome display.
bool MonochromeEquipment() {
  constexpr std::uint8_t kMonoBits = 0x30;
  return (screen::EquipmentByte() & kMonoBits) == kMonoBits;
}

void StartScreenPrimitives() {
  VideoBuffer = screen::VideoMemory();
  if (MonochromeEquipment()) {
    CursorStart = 12;
    CursorEnd = 13;
  } else {
    CursorStart = 6;
    CursorEnd = 7;
  }
  // Comes last because it shows the shape chosen just above.
  CursorOn();
}

bool EgaActive() {
  std::uint8_t info = screen::EgaInfoByte();
  // A zero byte counts as no EGA, a set bit 3 as one that is not active: 60h gives true, 68h
  // false.
  return info != 0 && (info & 0x08) == 0;
}

void WriteStrAttr(std::uint8_t Col, std::uint8_t Row, std::string_view Text, std::uint8_t Attr) {
  for (std::size_t i = 0; i < Text.size(); ++i)
    PokeCell(Col + static_cast<int>(i), Row, static_cast<std::uint8_t>(Text[i]), Attr);
}

// Recolours cells and keeps their characters. Window positions become absolute ones first: with
// the window's left edge at 10, columns 1 to 5 become 10 to 14.
void PaintAttr(std::uint8_t Row, std::uint8_t FromCol, std::uint8_t ToCol, std::uint8_t Attr) {
  auto first = static_cast<std::uint8_t>(FromCol + screen::WindowLeft() - 1);
  auto last = static_cast<std::uint8_t>(ToCol + screen::WindowLeft() - 1);
  auto row = static_cast<std::uint8_t>(Row + screen::WindowTop() - 1);
  // The counter is an int so that the loop still ends when last is 255, which a byte could not
  // exceed.
  for (int col = first; col <= last; ++col) PokeAttr(col, row, Attr);
}

void WriteAt(std::uint8_t Col, std::uint8_t Row, std::string_view Text, std::uint8_t Attr) {
  Text = Text.substr(0, 80);
  int col = screen::WhereX();
  int row = screen::WhereY();
  std::uint8_t attr = screen::TextAttr();
  screen::SetTextAttr(Attr);
  screen::GotoXY(Col, Row);
  screen::Write(Text);
  screen::SetTextAttr(attr);
  screen::GotoXY(col, row);
}

void FillWindow(std::uint8_t Ch, std::uint8_t Attr) {
  std::uint8_t attr = screen::TextAttr();
  int col = screen::WhereX();
  int row = screen::WhereY();
  screen::SetTextAttr(Attr);
  int width = screen::WindowRight() - screen::WindowLeft() + 1;
  int height = screen::WindowBottom() - screen::WindowTop() + 1;
  std::string line = RepeatChar(Ch, static_cast<std::uint8_t>(width));
  screen::GotoXY(1, 1);
  for (int i = 1; i < height; ++i) screen::Write(line);
  // The text stops one cell short of the bottom-right corner, where writing on would run past the
  // last row; PokeCell then fills that cell without moving the cursor.
  screen::Write(std::string_view(line).substr(0, line.size() - 1));
  PokeCell(screen::WindowRight(), screen::WindowBottom(), Ch, Attr);
  screen::GotoXY(col, row);
  screen::SetTextAttr(attr);
}

void CursorOff() { screen::SetCursorType(0x20, 0x00); }
void CursorOn() { screen::SetCursorType(CursorStart, CursorEnd); }

// Also makes a hidden cursor visible.
void SetCursorShape(std::uint8_t StartLine, std::uint8_t EndLine) {
  CursorStart = StartLine;
  CursorEnd = EndLine;
  CursorOn();
}

void SetBorder(std::uint8_t Color) { screen::SetBorderColor(Color); }

std::uint8_t ReadKeyCode() {
  screen::BiosKey key = screen::ReadBiosKey();
  // Setting bit 7 adds 128 to the scan code: Up, scan code 72, becomes 200, which is kKeyUp. The
  // result is therefore never 0.
  if (key.charCode == 0) return static_cast<std::uint8_t>(key.scanCode | 0x80);
  // A character outside ASCII has no code of its own here; clearing bit 7
  // would turn it into another letter, so it comes as 7Fh, which no screen
  // takes and the field editor refuses.
  if (key.charCode >= 0x80) return kKeyNotAscii;
  return key.charCode;
}

void EndProgram(const std::string& message, int exitCode) { screen::Halt(exitCode, message); }

std::string RepeatChar(std::uint8_t Ch, std::uint8_t N) {
  return std::string(N, static_cast<char>(Ch));
}

// Removes blanks only: a tab at the end stays, and a text of nothing but blanks becomes empty.
std::string TrimRight(std::string_view S) {
  while (!S.empty() && S.back() == ' ') S.remove_suffix(1);
  return std::string(S);
}
