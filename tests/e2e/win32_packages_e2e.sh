#!/usr/bin/env bash
# The Windows files as a user gets them, under Wine: the zip (its top level, and
# the end-to-end check run from where it was unpacked), then the installer in a
# fresh prefix (silent install, shortcut, uninstall key, a dance started from the
# Start menu's shortcut, silent uninstall leaving nothing behind).
#   win32_packages_e2e.sh SOURCE-DIR MINGW-BUILD-DIR WIN32-PROBE.EXE OUT-DIR
# Runs on the display of scripts/test.sh's Windows stage; the zip's check on a
# display and in a prefix of its own, the installer's in one of its own.
set -euo pipefail
source_dir=$(realpath "$1") build=$(realpath "$2") probe=$(realpath "$3") out=$(realpath -m "$4")
fail() { echo "FAIL: $*" >&2; exit 1; }
source "$source_dir/tests/e2e/screen.sh"
[ -n "${WINEPREFIX:-}" ] && [ -n "${DISPLAY:-}" ] || fail "needs WINEPREFIX and DISPLAY (run scripts/test.sh)"
rm -rf "$out" && mkdir -p "$out"
source "$source_dir/tests/e2e/win32_keyboard.sh"

step "the Windows install rules: the program and its picture, nothing for a Linux desktop"
cmake --install "$build" --prefix "$out/install" >/dev/null
installed_files=$(cd "$out/install" && find . -type f | LC_ALL=C sort | tr '\n' ' ')
echo "   $installed_files"
[ "$installed_files" = "./bin/danse.exe ./bin/mademoiselle.bmp " ] || fail "cmake --install gives: $installed_files"

step "build the zip and the installer"
"$source_dir/packaging/windows/build.sh" "$out/dist" "$build"
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
zip=$out/dist/danse-$version-windows-x64.zip setup=$out/dist/danse-$version-setup.exe
[ -f "$zip" ] && [ -f "$setup" ] || fail "build.sh did not leave $zip and $setup"

step "the zip: the program, its picture and LISEZMOI.txt, at the top level"
listed=$(unzip -Z1 "$zip" | LC_ALL=C sort | tr '\n' ' ')
echo "   $listed"
[ "$listed" = "LISEZMOI.txt danse.exe mademoiselle.bmp " ] || fail "the zip holds: $listed"
unzip -q "$zip" -d "$out/unzipped"
/usr/bin/python3 "$source_dir/tests/desktop/wine_check.py" --danse "$out/unzipped/danse.exe" --win32-probe "$probe" \
  --picture "$out/unzipped/mademoiselle.bmp" --icon "$build/app/danse.ico" --out "$out/e2e-unzipped" |
  sed 's/^/   /' || fail "the end-to-end check of the unzipped program"

step "the installer, silent, in a fresh prefix"
source "$source_dir/scripts/wine-env.sh"
trap WineEnvStop EXIT
WineEnvStart
WineEnvNoWindowManager
wine "$setup" /S || fail "setup.exe /S failed"
windows_path() { wine cmd /c "echo $1" | tr -d '\r'; }
dir="$(windows_path '%LOCALAPPDATA%')\Programs\danse"
installed=$(winepath -u "$dir")
shortcut="$(winepath -u "$(windows_path '%APPDATA%')\Microsoft\Windows\Start Menu\Programs")/danse.lnk"
for file in danse.exe mademoiselle.bmp uninstall.exe; do
  [ -f "$installed/$file" ] || fail "no $file in $installed"
done
cmp -s "$installed/mademoiselle.bmp" "$source_dir/samples/mademoiselle.bmp" || fail "not the bundled picture"
[ -f "$shortcut" ] || fail "no Start-menu shortcut $shortcut"
key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\danse'
values=$(wine reg query "$key" | tr -d '\r' | awk 'NF >= 3 { name = $1; $1 = ""; $2 = ""; sub(/^  /, ""); print name "=" $0 }' | LC_ALL=C sort)
echo "$values" | sed 's/^/   /'
for expected in "DisplayName=danse" "DisplayIcon=$dir\\danse.exe" "DisplayVersion=$version" \
                "Publisher=danse maintainers" "UninstallString=\"$dir\\uninstall.exe\"" "NoModify=0x1" "NoRepair=0x1"; do
  grep -qxF "$expected" <<<"$values" || fail "the uninstall key has not $expected"
done

step "started from the Start menu's shortcut, a press dances the installed picture"
(cd "$out" && wine start /unix "$shortcut") || fail "wine start of the shortcut"
wait_for 60 bash -c 'xdotool search --name "^Vue$" >/dev/null' || fail "no window Vue"
# A click before the window is active and its button made would be lost.
wait_for_state 60 window_takes_keys Vue || fail "Vue never became active with its button:$(said)"
read -r _ cx cy _ <<<"$(grep '^client ' <<<"$STATE")"
first=$(convert "$source_dir/samples/mademoiselle.bmp" -format '%[hex:u.p{0,0}]' info: | cut -c1-6)
xdotool mousemove $((cx + 60)) $((cy + 24)) click 1
wait_for 60 screen_pixel_is opening $((cx + 100)) $((cy + 100)) = "$first" || fail "no picture at (100,100)"
! probe boxes >/dev/null || fail "an error box: $(probe boxes)"
# Handled once the dance is over; the program then ends.
probe close Vue || fail "no window Vue to close"
wait_for 120 bash -c '! xdotool search --name "^Vue$" >/dev/null' || fail "the program did not end"

step "the uninstaller, silent: no file, shortcut, folder or key left"
# It runs a copy of itself from the temporary folder and returns at once.
wine "$installed/uninstall.exe" /S || fail "uninstall.exe /S failed"
wait_for 60 test ! -e "$installed" || fail "still there: $(ls -A "$installed")"
[ ! -e "$shortcut" ] || fail "the shortcut is still there"
! wine reg query "$key" >/dev/null 2>&1 || fail "the uninstall key is still there"
echo PASS
