#include "checker/file_operations.h"

#include <string>
#include <vector>

#include "checker/run_error.h"
#include "platform/dos/dos_error.h"
#include "platform/dos/dos_file.h"
#include "platform/dos/dos_move.h"
#include "platform/dos/dos_tree.h"
#include "platform/dos/path_walk.h"

namespace {

std::string Text(std::string_view view) { return std::string(view); }

std::string HostPathOf(RunDir directory, const std::string& hostName) {
  return dos::JoinHost(directory.held.hostPath, hostName);
}

// The kernel copies where it can; otherwise, or for what it left, the
// copy goes through a buffer of its own in blocks of at most 20000 bytes.
int CopyBlocks(dos::DosFile& from, dos::DosFile& to) {
  std::uint64_t remaining = 0;
  int code = dos::FileSize(from, remaining);
  std::uint64_t copied = 0;
  if (code == dos::kOk && remaining > 0) code = dos::CopyFileData(from, to, remaining, copied);
  if (code != dos::kNotSameDevice) return code;
  code = dos::kOk;
  remaining -= copied;
  std::vector<char> buffer(kCopyBufferSize);
  do {
    std::size_t count = remaining > kCopyBufferSize ? kCopyBufferSize : static_cast<std::size_t>(remaining);
    std::size_t got = 0;
    std::size_t written = 0;
    if (code == dos::kOk) code = dos::ReadBlock(from, buffer.data(), count, got);
    if (code == dos::kOk && got != count) code = dos::kShortRead;
    if (code == dos::kOk) code = dos::WriteBlock(to, buffer.data(), count, written);
    if (code == dos::kOk && written != count) code = dos::kShortWrite;
    remaining -= count;
  } while (code == dos::kOk && remaining > 0);
  return code;
}

// Copies into a temporary file of the destination directory and names it.
// Returns 0 or the number of the step that failed, with what it was doing;
// the temporary file is gone on failure.
int CopyIntoPlace(dos::DosFile& from, unsigned permissions, RunDir to, const std::string& hostName,
                  const dos::MoveRules& rules, dos::Placed& placed, std::string& what) {
  dos::DosFile file;
  dos::TempFile temp;
  int code = dos::CreateTempFileIn(to.held, file, temp);
  if (code != dos::kOk) {
    what = "cannot create a file in " + Text(to.text);
    return code;
  }
  code = CopyBlocks(from, file);
  if (code == dos::kOk) code = dos::PlaceCopy(file, temp, permissions, to.held, hostName, rules, placed);
  if (code != dos::kOk) {
    dos::DiscardTempFile(file, temp, to.held);
    what = "cannot copy into " + Text(to.text);
    return code;
  }
  return dos::CloseFile(file);
}

void CopyAcross(RunDir receive, std::string_view source, const std::string& hostName, unsigned permissions,
                RunDir to, const dos::MoveRules& rules, dos::Placed& placed) {
  dos::DosFile from;
  std::string sourcePath = HostPathOf(receive, hostName);
  ThrowIfFailed(dos::OpenEntryForReading(receive.held, hostName, from), "cannot open " + Text(source), sourcePath);
  std::string what;
  int code = CopyIntoPlace(from, permissions, to, hostName, rules, placed, what);
  int closed = dos::CloseFile(from);
  ThrowIfFailed(code, what + " for " + Text(source), to.held.hostPath);
  ThrowIfFailed(closed, "cannot close " + Text(source), sourcePath);
}

// The destination as DOS sees it: a path the 255-character limit would cut
// names another file, so it stops the run instead.
void CheckJoinedPath(std::string_view directory, std::string_view name) {
  bool separated = !directory.empty() && (directory.back() == '\\' || directory.back() == ':');
  if (directory.size() + (separated ? 0 : 1) + name.size() <= 255) return;
  throw RunError{dos::kPathNotFound, "cannot move " + Text(name) + " to " + Text(directory), "",
                 "the path would be longer than 255 characters"};
}

}  // namespace

void EmptyDirectory(RunDir directory, std::string_view keep) {
  ThrowIfFailed(directory.held.error, "cannot change to " + Text(directory.text), directory.held.hostPath);
  ThrowIfFailed(dos::EmptyHeldDirectory(directory.held, keep), "cannot empty " + Text(directory.text),
                directory.held.hostPath);
}

void DeleteUpload(RunDir receive, std::string_view name, const std::string& hostName) {
  std::string what = "cannot delete " + Text(name) + " in " + Text(receive.text);
  std::string hostPath = HostPathOf(receive, hostName);
  dos::EntryInfo entry = dos::InfoOfEntry(receive.held, hostName);
  if (entry.error == dos::kFileNotFound) return;  // gone already: nothing to delete
  ThrowIfFailed(entry.error, what, hostPath);
  // DOS deletes no read-only file: such an upload stays, and the run ends.
  if (entry.readOnly) throw RunError{dos::kAccessDenied, what, hostPath, "the file is read-only"};
  ThrowIfFailed(dos::DeleteEntry(receive.held, hostName), what, hostPath);
}

std::string MoveFile(RunDir receive, std::string_view source, const std::string& hostName, RunDir to,
                     dos::MoveRules& rules, const dos::EntryInfo* look) {
  CheckJoinedPath(to.text, source);
  ThrowIfFailed(to.held.error, "cannot create a file in " + Text(to.text) + " for " + Text(source),
                to.held.hostPath);
  std::string sourcePath = HostPathOf(receive, hostName);
  dos::EntryInfo entry = look != nullptr ? *look : dos::InfoOfEntry(receive.held, hostName);
  ThrowIfFailed(entry.error, "cannot open " + Text(source), sourcePath);
  // Opened for reading and writing by design: a read-only upload stays.
  // Links and special entries are held whatever their mode.
  if (entry.kind == dos::EntryKind::File && entry.readOnly) {
    throw RunError{dos::kAccessDenied, "cannot open " + Text(source), sourcePath, "the file is read-only"};
  }
  dos::Placed placed;
  int code = dos::RenameEntry(receive.held, hostName, entry, to.held, rules, placed);
  // A source gone since the caller looked at it is missing, as a look now
  // would have found.
  if (code == dos::kFileNotFound && look != nullptr) {
    ThrowIfFailed(dos::InfoOfEntry(receive.held, hostName).error, "cannot open " + Text(source), sourcePath);
  }
  if (code != dos::kNotSameDevice) {
    ThrowIfFailed(code, "cannot move " + Text(source) + " to " + Text(to.text), to.held.hostPath);
  } else if (entry.kind == dos::EntryKind::File || entry.kind == dos::EntryKind::SharedFile) {
    CopyAcross(receive, source, hostName, entry.permissions, to, rules, placed);
  } else {
    ThrowIfFailed(dos::RemakeEntry(receive.held, hostName, to.held, rules, placed),
                  "cannot make " + Text(source) + " anew in " + Text(to.text), to.held.hostPath);
  }
  rules.keep.push_back(placed.id);
  if (code == dos::kNotSameDevice) {
    ThrowIfFailed(dos::DeleteEntry(receive.held, hostName), "cannot delete " + Text(source), sourcePath);
  }
  return dos::JoinHost(to.held.hostPath, placed.name);
}
