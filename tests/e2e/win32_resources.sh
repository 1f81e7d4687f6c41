#!/usr/bin/env bash
# What Explorer and the loader see in danse.exe before it runs: its imports,
# the MAINICON group, the version information and the manifest, read back by
# Windows itself (win32-resources under Wine).
#   win32_resources.sh DANSE.EXE OBJDUMP WIN32-RESOURCES.EXE VERSION
set -euo pipefail
danse=$(realpath "$1") objdump=$2 resources=$(realpath "$3") version=$4
fail() { echo "FAIL: $*" >&2; exit 1; }

# Under Wine DisableProcessWindowsGhosting is a stub and nothing ghosts, so
# only the import can be checked here, not what the call does on Windows.
imports=$("$objdump" -p "$danse" | awk '/DLL Name:/ { dll = tolower($3) } NF == 3 && $1 ~ /^[0-9a-f]+$/ { print dll, $3 }')
grep -qx 'user32.dll DisableProcessWindowsGhosting' <<<"$imports" || fail "DisableProcessWindowsGhosting is not imported from user32.dll"

read_back=$(wine "$resources" "$danse" | tr -d '\r') || fail "Windows cannot open danse.exe as a module"
facts=$(sed '/^manifest$/,$d' <<<"$read_back")
manifest=$(sed '1,/^manifest$/d' <<<"$read_back")
echo "$facts"

# The icon group as Explorer and LoadImage see it: the drawn sizes in 16
# colours, the 256 as PNG. Then the version resource, field by field.
quad=$(awk -F. '{ printf "%d.%d.%d.%d", $1, $2, $3, $4 }' <<<"$version")
expected="group MAINICON
icon 16x16 4-bit
icon 24x24 4-bit
icon 32x32 4-bit
icon 48x48 4-bit
icon 256x256 png
fixed FileVersion $quad
fixed ProductVersion $quad
fixed FileOS 0x00040004
fixed FileType 0x00000001
translation 0x040c 1200
version CompanyName danse maintainers
version FileDescription danse, une image qui danse
version FileVersion $version
version InternalName danse
version OriginalFilename danse.exe
version ProductName danse
version ProductVersion $version
version LegalCopyright © 2026 danse maintainers"
diff <(echo "$expected") <(echo "$facts") || fail "the icon or version resources differ from the above"

[ -n "$manifest" ] || fail "no manifest (RT_MANIFEST 1)"
/usr/bin/python3 - "$manifest" <<'PY' || fail "the manifest"
import sys
import xml.etree.ElementTree as ET

root = ET.fromstring(sys.argv[1])
v1, v3 = "{urn:schemas-microsoft-com:asm.v1}", "{urn:schemas-microsoft-com:asm.v3}"
compat = "{urn:schemas-microsoft-com:compatibility.v1}"
levels = [e.get("level") for e in root.iter(v3 + "requestedExecutionLevel")]
systems = {e.get("Id") for e in root.iter(compat + "supportedOS")}
aware = [e.text for e in root.iter("{http://schemas.microsoft.com/SMI/2005/WindowsSettings}dpiAware")]
awareness = [e.text for e in root.iter("{http://schemas.microsoft.com/SMI/2016/WindowsSettings}dpiAwareness")]
dependencies = [e.get("name") for d in root.iter(v1 + "dependency") for e in d.iter(v1 + "assemblyIdentity")]
checks = {
    "runs as invoker": levels == ["asInvoker"],
    "Windows 7, 8, 8.1, 10 and 11": systems == {
        "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}", "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}",
        "{1f676c76-80e1-4239-95bb-83d0f6d0da78}", "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"},
    "aware of each monitor's density (old key)": aware == ["true/pm"],
    "aware of each monitor's density, version 2 first (new key)": awareness == ["PerMonitorV2, PerMonitor"],
    "no Common Controls 6": dependencies == [],
}
for what, ok in checks.items():
    print(f"manifest: {what}: {'yes' if ok else 'NO'}")
sys.exit(0 if all(checks.values()) else 1)
PY
echo PASS
