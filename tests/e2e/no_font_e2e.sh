#!/usr/bin/env bash
# Start-up with no usable font (fontconfig given an empty configuration):
# danse ends with status 1 and one clear line on standard error.
#   no_font_e2e.sh DANSE OUT-DIR
set -euo pipefail
danse=$(realpath "$1") out=$(realpath -m "$2")
source "$(dirname "$(realpath "$0")")/../../scripts/xvfb.sh"
trap XvfbStop EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
rm -rf "$out" && mkdir -p "$out" && cd "$out"
cat >fonts.conf <<'CONF'
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "fonts.dtd">
<fontconfig></fontconfig>
CONF
XvfbStart 1024x768x24
status=0
FONTCONFIG_FILE="$out/fonts.conf" timeout 20 "$danse" >/dev/null 2>stderr || status=$?
cat stderr
[ "$status" = 1 ] || fail "exit status $status"
[ "$(wc -l <stderr)" = 1 ] || fail "not one line on standard error"
grep -q '^cannot start: .*font' stderr || fail "the line does not say what is missing"
echo PASS
