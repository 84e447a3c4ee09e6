#include "setup/dos_error_text.h"

#include "platform/dos/dos_error.h"

std::string DosErrorText(int error) {
  switch (error) {
    case dos::kFileNotFound:
    case dos::kPathNotFound: return "Path not found.";
    case dos::kTooManyOpenFiles: return "Too many open files.";
    case dos::kAccessDenied: return "Access denied.";
    case dos::kInvalidDrive: return "Invalid drive.";
    case dos::kShortWrite: return "Disk full.";
    case dos::kGeneralFailure: return "General failure.";
    default: return "DOS error " + std::to_string(error) + ".";
  }
}
