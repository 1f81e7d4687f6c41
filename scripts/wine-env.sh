# A fresh, throw-away Wine prefix for one run of the Windows tests. Source it, then:
#   WineEnvStart          makes the prefix and starts its wineserver
#   WineEnvStop           ends that wineserver and removes the prefix (also on EXIT)
# Needs bash. Touches no other Wine prefix and no process it did not start.

WineEnvStart() {
  WINE_ENV_DIR=$(mktemp -d "${TMPDIR:-/tmp}/danse-wine.XXXXXX")
  export WINEPREFIX="$WINE_ENV_DIR/prefix"
  export WINEARCH=win64
  # Silence, and no debugger dialog: a crash must end the program with a failing status.
  export WINEDEBUG=-all
  export WINEDLLOVERRIDES="mscoree,mshtml=;winedbg.exe=d"
  trap WineEnvStop EXIT

  # A persistent server, started before wineboot, so each program start costs
  # milliseconds rather than a server start and shutdown.
  mkdir -p "$WINEPREFIX"
  wineserver -f -p &
  WINE_ENV_SERVER_PID=$!
  # No display while the prefix is made: wineboot then shows no window.
  local log="$WINE_ENV_DIR/wineboot.log"
  if ! env -u DISPLAY wineboot --init >"$log" 2>&1; then
    cat "$log" >&2
    return 1
  fi

  # Wine does not look in the fonts-wine package by itself; without these,
  # "MS Sans Serif" falls back to another face.
  local fonts="$WINEPREFIX/drive_c/windows/Fonts"
  mkdir -p "$fonts"
  local font
  for font in /usr/share/wine/fonts/*; do ln -sf "$font" "$fonts/"; done
}

# With no window manager, Wine's own frame keeps the outer geometry the platform's.
WineEnvUndecorated() {
  wine reg add 'HKCU\Software\Wine\X11 Driver' /v Decorated /t REG_SZ /d N /f >/dev/null
}

WineEnvStop() {
  trap - EXIT
  if [ -n "${WINE_ENV_SERVER_PID:-}" ]; then
    wineserver -k || true
    wait "$WINE_ENV_SERVER_PID" 2>/dev/null || true
    WINE_ENV_SERVER_PID=
  fi
  if [ -n "${WINE_ENV_DIR:-}" ]; then
    rm -rf "$WINE_ENV_DIR"
    WINE_ENV_DIR=
  fi
}
