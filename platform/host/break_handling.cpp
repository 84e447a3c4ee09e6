#include "platform/host/break_handling.h"

namespace host {

void InstallBreakHandlers() {}

}  // namespace host
