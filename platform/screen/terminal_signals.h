// The terminal's safety net: its modes saved at start, a restore sequence
// written from a signal handler when the program dies, and the resize flag.
#pragma once

#include <string>

namespace screen {

void SaveTerminalModes(int fd);
void RestoreTerminalModes();
// The bytes that give the terminal back (attributes off, cursor on, normal
// screen), written to fd when a fatal signal arrives.
void SetRestoreText(const std::string& text, int fd);
void InstallSignalHandlers();
void RemoveSignalHandlers();
// Readable once the terminal was resized: poll it beside the keys, so that
// no resize waits for the next key, and empty it when it woke the wait.
// -1 when there is none.
int ResizeWakeFd();
void EmptyResizeWake();
// True once after the terminal was resized.
bool TakeResize();

}  // namespace screen
