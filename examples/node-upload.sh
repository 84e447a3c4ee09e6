#!/bin/sh
# Run by the BBS after a caller on node 1 has uploaded; it ends with the
# checker's own exit code, so the BBS sees a failed check. Set the drive map,
# the caller's line and the home directory to those of your node.
export MERVO_DRIVE_C=/srv/bbs
export MERVO_COM1=/dev/pts/7          # the caller's line as the BBS hands it over
export MERVO_TIMEOUT=120
cd /srv/bbs/BBS/NODE1 || exit 1       # HomeDir, where MERVOCK.CFG lies
mervock 1 'C:\BBS\FILES'
status=$?
case $status in
  0)   ;;                                         # all uploads handled
  255) echo "checker interrupted" >&2 ;;
  *)   echo "checker failed with code $status, see the local screen" >&2 ;;
esac
exit "$status"
