#!/bin/sh
# C:\UTIL\SCAN.SH: the virus scanner for mervock, through the local clamd.
# Exit status 0 clean, 1 virus found, 2 error; mervock fails anything but 0.
exec /usr/bin/clamdscan --fdpass --no-summary "$@"
