#include "platform/dos/dos_error.h"

#include <cerrno>

namespace dos {

// Host errno to DOS error number. Anything that is a device or medium fault
// becomes a critical error (150 + code); unknown failures are general failures.
int ErrorFromErrno(int err) {
  switch (err) {
    case 0: return kOk;
    case ENOENT: return kFileNotFound;
    case ENOTDIR: return kPathNotFound;
    case ENAMETOOLONG: return kPathNotFound;
    case ELOOP: return kPathNotFound;
    case EMFILE:
    case ENFILE: return kTooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EEXIST:
    case EISDIR:
    case ENOTEMPTY:
    case EBUSY:
    case ETXTBSY: return kAccessDenied;
    case EXDEV: return 17;  // not same device
    case ENOSPC:
    case EFBIG:
    case EDQUOT: return kShortWrite;
    case EIO:
    default: return kGeneralFailure;
  }
}

}  // namespace dos
