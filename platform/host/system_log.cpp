/*
 * Hands single lines to syslog(3), mapping the two levels to its priorities.
 */
#include "platform/host/system_log.h"

#include <syslog.h>

#include <string>

namespace host {

void OpenSystemLog() { openlog("mervock", LOG_PID, LOG_USER); }

void WriteSystemLog(SystemLogLevel level, std::string_view line) {
  // "%s" needs a terminating null, which a string_view may lack.
  std::string text(line);
  syslog(level == SystemLogLevel::Warning ? LOG_WARNING : LOG_NOTICE, "%s", text.c_str());
}

}  // namespace host
