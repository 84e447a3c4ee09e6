#include "platform/host/caller_device.h"

namespace host {

int OpenCallerDevice(int, CallerDevice&) { return 2; }
int WriteCallerDevice(CallerDevice&, std::string_view) { return 0; }
int CloseCallerDevice(CallerDevice&) { return 0; }

}  // namespace host
