#!/usr/bin/env bash
# One file to hand out: danse.exe imports only DLLs that every Windows has.
#   win32_dlls_check.sh OBJDUMP DANSE-EXE
set -euo pipefail
dlls=$("$1" -p "$2" | sed -n 's/^.*DLL Name: //p' | tr A-Z a-z | sort | tr '\n' ' ')
echo "$dlls"
[ "$dlls" = 'gdi32.dll kernel32.dll msvcrt.dll user32.dll ' ] || { echo "FAIL: it imports more than the system's DLLs"; exit 1; }
