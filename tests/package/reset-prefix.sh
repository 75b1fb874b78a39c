#!/bin/sh
# Removes the Wine prefix of the install test, stopping its wineserver first, so that every run
# installs into a prefix that has never seen the program.
# Usage: reset-prefix.sh PREFIX
set -u
prefix=$1
if [ -d "$prefix" ]; then
  WINEPREFIX=$prefix wineserver -k >/dev/null 2>&1 || true
  WINEPREFIX=$prefix wineserver -w >/dev/null 2>&1 || true
  rm -rf "$prefix"
fi
exit 0
