// A private tmux server for driving a full-screen program end to end: its
// own socket in a scratch directory, an 80 x 25 window, keys sent by name,
// the pane read back as cells with their colours.
#pragma once

#include <string>
#include <vector>

struct PaneCell {
  std::u32string text;  // one character (blank for an empty cell)
  int fg = -1;          // colour number 0..15, -1 default
  int bg = -1;
  bool bold = false;
  bool blink = false;
  bool reverse = false;
  bool operator==(const PaneCell&) const = default;
};

using PaneGrid = std::vector<std::vector<PaneCell>>;  // [row][col], from 0

struct TmuxSession {
  std::string dir;
  std::string socket;
};

// Starts the server with command in an 80 x 25 (or 80 x rows) window; the
// inner terminal type is tmux-256color where known, else screen-256color.
TmuxSession StartTmux(const std::string& command, int rows = 25);
void StopTmux(TmuxSession& session);

std::string Tmux(const TmuxSession& session, const std::string& arguments);
void SendKeys(const TmuxSession& session, const std::string& keys);
std::string CapturePlain(const TmuxSession& session);
PaneGrid CaptureCells(const TmuxSession& session, int rows, int cols);

// A text quoted for the shell that runs a command.
std::string ShellQuote(const std::string& text);
// Runs a shell command and returns what it printed.
std::string RunCommand(const std::string& command);

// Parses the output of capture-pane -p -e into cells.
PaneGrid ParseCapture(const std::string& capture, int rows, int cols);
