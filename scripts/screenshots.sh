#!/usr/bin/env bash
# Takes the README's pictures anew from the real program, into docs/: the story's own rows take
# them as they go, each in a session of its own (linux-*.png under openbox at 1x and at Xft.dpi
# 192, windows-*.png with danse.exe under Wine, web-rest.png in Chromium), and check each one;
# only once every row has passed are they copied.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh test
for preset in release mingw web; do
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset"
done
ctest --preset release -j 2 -R '^(e2e_openbox|e2e_density_openbox-xft192)$'
ctest --preset mingw -R '^e2e_wine$'
ctest --preset web -R '^web_page_chromium$'

mkdir -p docs
cp build/release/tests/e2e-openbox/pictures/*.png build/release/tests/e2e-density-openbox-xft192/pictures/*.png \
   build/mingw/tests/e2e-wine/pictures/*.png build/web/tests/web_page_chromium-pictures/*.png docs/
ls -l docs/*.png
