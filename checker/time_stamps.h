// Date and time stamps of the activity log: "03-07" and "09:41pm".
#pragma once

#include <string>

#include "platform/host/clock.h"

std::string DateStampOf(const host::LocalDateTime& now);
std::string TimeStampOf(const host::LocalDateTime& now);

// The stamps of this moment, read from the host's local time.
std::string DateStamp();
std::string TimeStamp();
