#include "setup/screen_layout.h"

#include <string>

#include "platform/screen/text_window.h"
#include "toolkit/screen_primitives.h"

void ClearBelowHeader() {
  screen::Window(1, 3, 80, 25);
  screen::ClrScr();
  screen::Window(1, 1, 80, 25);
}

void ShowValue(std::uint8_t Col, std::uint8_t Row, std::string_view Text, std::uint8_t Attr,
               std::uint8_t LastCol) {
  std::string line(Text);
  std::size_t span = LastCol >= Col ? static_cast<std::size_t>(LastCol - Col + 1) : 0;
  if (line.size() < span) line.resize(span, ' ');
  WriteAt(Col, Row, line, Attr);
}

void RefusalTone() {
  screen::Sound(850);
  screen::Delay(10);
  screen::NoSound();
}
