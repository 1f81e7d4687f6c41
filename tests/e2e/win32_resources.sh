#!/usr/bin/env bash
# What Explorer and the loader see in danse.exe before it runs: its imports.
#   win32_resources.sh DANSE.EXE OBJDUMP
set -euo pipefail
danse=$1 objdump=$2
fail() { echo "FAIL: $*" >&2; exit 1; }

# Under Wine DisableProcessWindowsGhosting is a stub and nothing ghosts, so
# only the import can be checked here, not what the call does on Windows.
imports=$("$objdump" -p "$danse" | awk '/DLL Name:/ { dll = tolower($3) } NF == 3 && $1 ~ /^[0-9a-f]+$/ { print dll, $3 }')
grep -qx 'user32.dll DisableProcessWindowsGhosting' <<<"$imports" || fail "DisableProcessWindowsGhosting is not imported from user32.dll"
echo PASS
