#!/bin/sh
# C:\UTIL\SCAN.SH: the virus scanner for mervock, clamscan with the database
# that freshclam keeps. Exit status 0 clean, 1 virus found, 2 error; mervock
# fails anything but 0.
exec /usr/bin/clamscan --no-summary --recursive --alert-exceeds-max=yes --alert-encrypted=yes "$@"
