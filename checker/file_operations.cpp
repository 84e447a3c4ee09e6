#include "checker/file_operations.h"

#include <string>

#include "checker/path_parts.h"
#include "checker/run_error.h"
#include "platform/dos/dos_error.h"
#include "platform/dos/dos_file.h"
#include "platform/dos/dos_move.h"
#include "platform/dos/dos_path.h"
#include "platform/dos/dos_search.h"
#include "platform/dos/dos_tree.h"

namespace {

char CopyBuffer[kCopyBufferSize];

constexpr unsigned char kOrdinaryFiles = 0;

std::string Text(std::string_view view) { return std::string(view); }

void DeleteEachMatch(std::string_view mask, std::string_view directory) {
  dos::SearchRec found;
  int code = dos::FindFirst(mask, kOrdinaryFiles, found);
  while (code == dos::kOk) {
    Check(dos::DeleteFile(found.name), "cannot delete " + found.name + " in " + Text(directory));
    code = dos::FindNext(found);
  }
  if (code != dos::kNoMoreFiles) Check(code, "cannot search " + Text(directory));
}

std::string HostNameOf(std::string_view dosPath) {
  dos::HostPath host = dos::ResolveExisting(dosPath);
  Check(host.error, "cannot find " + Text(dosPath));
  std::size_t cut = host.path.find_last_of('/');
  return cut == std::string::npos ? host.path : host.path.substr(cut + 1);
}

int CopyBlocks(dos::DosFile& from, dos::DosFile& to) {
  std::uint64_t remaining = 0;
  int code = dos::FileSize(from, remaining);
  do {
    std::size_t count = remaining > kCopyBufferSize ? kCopyBufferSize : static_cast<std::size_t>(remaining);
    std::size_t got = 0;
    std::size_t written = 0;
    if (code == dos::kOk) code = dos::ReadBlock(from, CopyBuffer, count, got);
    if (code == dos::kOk && got != count) code = dos::kShortRead;
    if (code == dos::kOk) code = dos::WriteBlock(to, CopyBuffer, count, written);
    if (code == dos::kOk && written != count) code = dos::kShortWrite;
    remaining -= count;
  } while (code == dos::kOk && remaining > 0);
  return code;
}

// Copies into a temporary file in the destination directory and puts it in
// place under hostName. Returns 0 or the number of the step that failed,
// with what it was doing; the temporary file is gone on failure.
int CopyIntoPlace(dos::DosFile& from, const std::string& directory, const std::string& hostName, std::string& what) {
  dos::DosFile to;
  std::string tempHostPath;
  int code = dos::CreateTempFileIn(directory, to, tempHostPath);
  if (code != dos::kOk) {
    what = "cannot create a file in " + directory;
    return code;
  }
  code = CopyBlocks(from, to);
  int closed = dos::CloseFile(to);
  if (code == dos::kOk) code = closed;
  if (code == dos::kOk) code = dos::PlaceTempFile(tempHostPath, directory, hostName);
  if (code != dos::kOk) {
    dos::DiscardTempFile(tempHostPath);
    what = "cannot copy into " + directory;
  }
  return code;
}

}  // namespace

void DeleteMatching(std::string_view directory, std::string_view mask, std::string_view receiveDir) {
  Check(dos::ChangeDirectory(directory), "cannot change to " + Text(directory));
  // The directory is current now: a relative name is meant from where the
  // call started, and that is where it was entered.
  if (mask == kAllFiles) {
    Check(dos::EmptyDirectory("."), "cannot empty " + Text(directory));
  } else {
    DeleteEachMatch(mask, directory);
  }
  Check(dos::ChangeDirectory(receiveDir), "cannot change to " + Text(receiveDir));
}

void MoveFile(std::string_view source, std::string_view destination) {
  std::string hostName = HostNameOf(source);
  std::string directory = DirectoryOf(destination);
  dos::DosFile from;
  Check(dos::OpenFile(source, from), "cannot open " + Text(source));
  std::string what;
  int code = CopyIntoPlace(from, directory, hostName, what);
  int closed = dos::CloseFile(from);
  Check(code, what + " for " + Text(source));
  Check(closed, "cannot close " + Text(source));
  Check(dos::DeleteFile(source), "cannot delete " + Text(source));
}
