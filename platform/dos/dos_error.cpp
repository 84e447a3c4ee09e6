#include "platform/dos/dos_error.h"

#include <cerrno>

namespace dos {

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
int ErrorFromErrno(int err) {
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

}  // namespace dos
