#!/usr/bin/env bash
# Builds danse for the web and serves the site on this machine:
#   scripts/web.sh            build into build/web/site/ and serve it; open the printed address
#   scripts/web.sh --build    build only
# The server listens on 127.0.0.1 at a free port; Ctrl-C stops it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh web
cmake --preset web >/dev/null
cmake --build --preset web
[ "${1:-}" = "--build" ] && exit 0
echo "danse for the web, in build/web/site/; open this address in a browser:"
exec /usr/bin/python3 scripts/serve-site.py build/web/site
