/*
 * Drives tmux through shell commands and turns its captured pane into cells. StartTmux makes a
 * scratch directory with a socket and a configuration, and the later calls reach the same server
 * through that socket until StopTmux ends it. CaptureCells passes the escape-coded capture to
 * ParseCapture, which decodes characters and tracks colours in a Pen.
 */
#include "tests/support/tmux_session.h"

#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <stdexcept>

#include "tests/support/scratch_dir.h"

namespace {

// Collects standard output until the command closes it; the exit status is dropped. Callers that
// want error text add 2>&1 themselves.
std::string Run(const std::string& command) {
  std::string output;
  std::FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) throw std::runtime_error("cannot run " + command);
  std::array<char, 4096> buffer;
  std::size_t count;
  while ((count = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) output.append(buffer.data(), count);
  pclose(pipe);
  return output;
}

// Decodes the character at i and moves i past it. E2 94 80 has two extra bytes: the lead keeps its
// low four bits (2), and adding six bits twice gives 94h, then 2500h. Input that ends early stops
// the loop.
std::u32string DecodeUtf8(const std::string& bytes, std::size_t& i) {
  auto lead = static_cast<unsigned char>(bytes[i++]);
  int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
  char32_t code = extra == 0 ? lead : lead & (0x3F >> extra);
  for (int k = 0; k < extra && i < bytes.size(); ++k)
    code = (code << 6) | (static_cast<unsigned char>(bytes[i++]) & 0x3F);
  return std::u32string(1, code);
}

struct Pen {
  int fg = -1, bg = -1;
  bool bold = false, blink = false, reverse = false;
};

// An empty parameter counts as 0, so a bare ESC[m resets the pen. Bright colours follow the first
// eight: 91 becomes 9.
void ApplySgr(Pen& pen, const std::string& params) {
  std::vector<int> codes;
  std::size_t start = 0;
  while (start <= params.size()) {
    std::size_t end = params.find(';', start);
    if (end == std::string::npos) end = params.size();
    codes.push_back(end > start ? std::atoi(params.substr(start, end - start).c_str()) : 0);
    start = end + 1;
  }
  for (std::size_t k = 0; k < codes.size(); ++k) {
    int c = codes[k];
    if (c == 0) pen = Pen{};
    else if (c == 1) pen.bold = true;
    else if (c == 5) pen.blink = true;
    else if (c == 7) pen.reverse = true;
    else if (c == 22) pen.bold = false;
    else if (c == 25) pen.blink = false;
    else if (c == 27) pen.reverse = false;
    else if (c >= 30 && c <= 37) pen.fg = c - 30;
    else if (c >= 90 && c <= 97) pen.fg = c - 90 + 8;
    else if (c == 39) pen.fg = -1;
    else if (c >= 40 && c <= 47) pen.bg = c - 40;
    else if (c >= 100 && c <= 107) pen.bg = c - 100 + 8;
    else if (c == 49) pen.bg = -1;
    else if ((c == 38 || c == 48) && k + 2 < codes.size() && codes[k + 1] == 5) {
      (c == 38 ? pen.fg : pen.bg) = codes[k + 2];
      // Steps over the 5 and the colour index; read as codes of their own, 38;5;1 would also
      // switch on blink and bold.
      k += 2;
    }
  }
}

}  // namespace

std::string ShellQuote(const std::string& text) {
  // A single quote closes the quoted text, adds an escaped quote and opens it again: it's becomes
  // 'it'\''s'.
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

std::string RunCommand(const std::string& command) { return Run(command); }

TmuxSession StartTmux(const std::string& command, int rows) {
  // Under /tmp, as a socket's path must stay short.
  std::string scratch = MakeScratchDirectory("/tmp");
  if (scratch.empty()) throw std::runtime_error("no scratch directory");
  TmuxSession session{scratch, scratch + "/socket"};
  bool known = std::system("infocmp tmux-256color >/dev/null 2>&1") == 0;
  std::ofstream(session.dir + "/tmux.conf")
      << "set -g default-terminal \"" << (known ? "tmux-256color" : "screen-256color") << "\"\n"
      << "set -g status off\n";
  // The session is detached, so its size comes from -x and -y and not from a client's terminal.
  Run("tmux -u -S " + session.socket + " -f " + session.dir + "/tmux.conf new-session -d -x 80 -y " + std::to_string(rows) + " " +
      ShellQuote(command) + " 2>&1");
  return session;
}

void StopTmux(TmuxSession& session) {
  Run("tmux -u -S " + session.socket + " kill-server 2>/dev/null");
  RemoveScratchDirectory(session.dir);
}

std::string Tmux(const TmuxSession& session, const std::string& arguments) {
  return Run("tmux -u -S " + session.socket + " " + arguments + " 2>&1");
}

void SendKeys(const TmuxSession& session, const std::string& keys) { Tmux(session, "send-keys " + keys); }

// -N keeps trailing spaces, which tmux would otherwise trim from each line.
std::string CapturePlain(const TmuxSession& session) { return Tmux(session, "capture-pane -p -N"); }

PaneGrid CaptureCells(const TmuxSession& session, int rows, int cols) {
  return ParseCapture(Tmux(session, "capture-pane -p -e -N"), rows, cols);
}

PaneGrid ParseCapture(const std::string& capture, int rows, int cols) {
  // Starts from blanks in default colours, so cells the capture does not reach still have a
  // defined value.
  PaneGrid grid(static_cast<std::size_t>(rows), std::vector<PaneCell>(static_cast<std::size_t>(cols)));
  for (auto& row : grid)
    for (auto& cell : row) cell.text.assign(1, U' ');
  // The pen lives outside the loop, so colours carry over from one row to the next.
  Pen pen;
  int row = 0, col = 0;
  for (std::size_t i = 0; i < capture.size() && row < rows;) {
    char c = capture[i];
    if (c == '\x1b' && i + 1 < capture.size() && capture[i + 1] == '[') {
      // Finds the letter that ends the sequence. Only m changes the pen; the others are skipped,
      // and an unfinished sequence ends the parsing.
      std::size_t end = capture.find_first_of("ABCDEFGHJKSTfmhl", i + 2);
      if (end == std::string::npos) break;
      if (capture[end] == 'm') ApplySgr(pen, capture.substr(i + 2, end - i - 2));
      i = end + 1;
    } else if (c == '\x1b') {
      i += 2;
    } else if (c == '\n') {
      ++row;
      col = 0;
      ++i;
    } else {
      std::u32string text = DecodeUtf8(capture, i);
      // Characters beyond the last column are decoded but not stored, so the parser stays in step
      // up to the newline.
      if (col < cols) {
        grid[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)] =
            PaneCell{text, pen.fg, pen.bg, pen.bold, pen.blink, pen.reverse};
      }
      ++col;
    }
  }
  return grid;
}
