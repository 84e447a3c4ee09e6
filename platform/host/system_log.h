// The host's system log (syslog(3)): facility user, ident "mervock" with the
// process id, so `journalctl -t mervock` shows the lines.
#pragma once

#include <string_view>

namespace host {

enum class SystemLogLevel { Notice, Warning };

void OpenSystemLog();
void WriteSystemLog(SystemLogLevel level, std::string_view line);

}  // namespace host
