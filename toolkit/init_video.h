// Start-up of the toolkit, run once a front end has started: the display's
// buffer and cursor shape, no window open, the menu table, the cursor shown.
#pragma once

void InitVideo();
