#include "platform/dos/dos_error.h"

#include <cerrno>
#include <cstring>

namespace dos {

namespace {

// Like DOS's extended error information: what the host said last.
thread_local int lastHostError = 0;

// Host errno to DOS error number:
//   ENOENT                                  2  file not found
//   ENOTDIR ENAMETOOLONG ELOOP              3  path not found
//   EMFILE ENFILE                           4  too many open files
//   EACCES EPERM EEXIST EISDIR ENOTEMPTY
//   EBUSY ETXTBSY                           5  access denied
//   EXDEV                                  17  not the same device
//   ENOSPC EFBIG EDQUOT                   101  disk full
//   EROFS                                 150  write-protected (critical 00h)
//   ENXIO ENODEV                          152  drive not ready (critical 02h)
//   EIO and anything else                 162  general failure (critical 0Ch)
int MappedError(int err) {
  switch (err) {
    case 0: return kOk;
    case ENOENT: return kFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP: return kPathNotFound;
    case EMFILE:
    case ENFILE: return kTooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EEXIST:
    case EISDIR:
    case ENOTEMPTY:
    case EBUSY:
    case ETXTBSY: return kAccessDenied;
    case EXDEV: return kNotSameDevice;
    case ENOSPC:
    case EFBIG:
    case EDQUOT: return kShortWrite;
    case EROFS: return kWriteProtected;
    case ENXIO:
    case ENODEV: return kDriveNotReady;
    default: return kGeneralFailure;
  }
}

}  // namespace

int ErrorFromErrno(int err) {
  if (err != 0) lastHostError = err;
  return MappedError(err);
}

std::string HostReasonOf(int error) {
  if (lastHostError != 0 && MappedError(lastHostError) == error) return std::strerror(lastHostError);
  return DosErrorText(error);
}

std::string DosErrorText(int error) {
  switch (error) {
    case kFileNotFound: return "file not found";
    case kPathNotFound: return "path not found";
    case kTooManyOpenFiles: return "too many open files";
    case kAccessDenied: return "access denied";
    case kInvalidHandle: return "invalid handle";
    case kInvalidDrive: return "invalid drive";
    case kNotSameDevice: return "not same device";
    case kFileExists: return "file exists";
    case kShortRead: return "short read";
    case kShortWrite: return "disk full";
    case kWriteProtected: return "write-protected disk";
    case kDriveNotReady: return "drive not ready";
    case kGeneralFailure: return "general failure";
    default: break;
  }
  if (error > kCriticalBase) return "device fault";
  return "DOS error " + std::to_string(error);
}

}  // namespace dos
