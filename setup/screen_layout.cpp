#include "setup/screen_layout.h"

#include "platform/dos/dos_error.h"
#include "platform/ascii.h"
#include "toolkit/screen_primitives.h"
#include "toolkit/text_screen.h"

void ClearBelowHeader() {
  Window(1, 3, 80, 25);
  ClrScr();
  Window(1, 1, 80, 25);
}

void ShowValue(std::uint8_t Col, std::uint8_t Row, std::string_view Text, std::uint8_t Attr,
               std::uint8_t LastCol) {
  std::string line(Text);
  std::size_t span = LastCol >= Col ? static_cast<std::size_t>(LastCol - Col + 1) : 0;
  if (line.size() < span) line.resize(span, ' ');
  WriteAt(Col, Row, line, Attr);
}

void RefusalTone() {
  Sound(850);
  Delay(10);
  NoSound();
}

std::uint8_t ReadUpperKey() { return UpperAscii(ReadKeyCode()); }

std::uint8_t ReadYesOrNo() {
  for (;;) {
    std::uint8_t key = ReadUpperKey();
    if (key == 'Y' || key == 'N') return key;
  }
}

// As a sentence for the prompt windows. Creating a directory under a name
// that is missing on the way is a missing path, whichever number says so.
std::string ErrorSentence(int error) {
  std::string text = dos::DosErrorText(error == dos::kFileNotFound ? dos::kPathNotFound : error);
  text[0] = UpperAscii(text[0]);
  return text + ".";
}
