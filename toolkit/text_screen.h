// The text-window calls that programs built on the toolkit make directly:
// the current window, the cursor in it, the current attribute, clearing,
// writing, delays and tones. Programs take them from here, so the screen
// underneath stays the toolkit's business.
#pragma once

#include "platform/screen/text_window.h"

using screen::ClrEol;
using screen::ClrScr;
using screen::Delay;
using screen::GotoXY;
using screen::NoSound;
using screen::SetTextAttr;
using screen::Sound;
using screen::TextBackground;
using screen::Window;
using screen::Write;
