#!/usr/bin/env bash
# The release artefact must be a 32-bit Windows program of the GUI subsystem.
set -euo pipefail
exe=$1
[ -f "$exe" ] || { echo "FAILED: $exe does not exist (build the win32 preset first)"; exit 1; }
description=$(file -b "$exe")
echo "$description"
case "$description" in
  PE32\ executable*"(GUI)"*"Intel 80386"*) echo "ok: PE32, GUI, Intel 80386" ;;
  *) echo "FAILED: not a PE32 GUI program for Intel 80386"; exit 1 ;;
esac
