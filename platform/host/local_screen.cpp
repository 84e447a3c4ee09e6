#include "platform/host/local_screen.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "platform/host/signals_held.h"
#include "platform/host/write_all.h"

namespace host {

// Each text goes to standard output at once, with no buffer that a run
// ended by a signal would lose (a batch lasts no longer than its texts take
// to make). A screen that is gone (a closed pipe) takes nothing more but
// does not end the run.
namespace {

void WriteStream(int fd, bool mayRaise, std::string_view text) {
  if (!mayRaise) {
    WriteAll(fd, text);
    return;
  }
  SigpipeGuard guard;
  if (WriteAll(fd, text) != 0) guard.ConsumePending();
}

bool SameFile(int a, int b) {
  struct stat first {}, second {};
  if (fstat(a, &first) != 0 || fstat(b, &second) != 0) return true;
  return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

struct Batch {
  int depth = 0;
  std::string kept;
};

Batch& TheBatch() {
  static Batch batch;
  return batch;
}

void WriteNow(std::string_view text) {
  std::fflush(stdout);
  // Looked at once: the checker's standard output stays what it started with.
  static const bool mayRaise = RaisesSigpipe(STDOUT_FILENO);
  WriteStream(STDOUT_FILENO, mayRaise, text);
}

void WriteKept() {
  Batch& batch = TheBatch();
  if (batch.kept.empty()) return;
  std::string text;
  text.swap(batch.kept);
  WriteNow(text);
}

}  // namespace

void WriteLocalScreen(std::string_view text) {
  if (text.empty()) return;
  if (TheBatch().depth > 0) {
    TheBatch().kept += text;
    return;
  }
  WriteNow(text);
}

ScreenBatch::ScreenBatch() { ++TheBatch().depth; }

ScreenBatch::~ScreenBatch() {
  if (--TheBatch().depth == 0) WriteKept();
}

void CopyToStandardError(std::string_view text) {
  static const bool elsewhere = !SameFile(STDOUT_FILENO, STDERR_FILENO);
  static const bool mayRaise = RaisesSigpipe(STDERR_FILENO);
  if (elsewhere && !text.empty()) WriteStream(STDERR_FILENO, mayRaise, text);
}

void FlushLocalScreen() {
  WriteKept();
  std::fflush(stdout);
}

void ClearLocalScreen() {
  if (isatty(STDOUT_FILENO) != 1) return;
  WriteLocalScreen("\x1b[H\x1b[2J");
}

}  // namespace host
