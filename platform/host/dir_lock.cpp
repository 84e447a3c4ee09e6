#include "platform/host/dir_lock.h"

namespace host {

int LockDirectory(std::string_view, DirectoryLock&) { return 0; }
void UnlockDirectory(DirectoryLock&) {}

}  // namespace host
