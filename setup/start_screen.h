// The start screen: the disclaimer and the note on per-node configuration
// files. False when the operator leaves with ESC.
#pragma once

bool ShowStartScreen();
