// The default record: what the setup program edits when no MERVOCK.CFG exists.
#pragma once

#include "config/config_record.h"

// Every byte not named by a default is zero, reserved byte 1 included.
ConfigRecord DefaultConfigRecord();
