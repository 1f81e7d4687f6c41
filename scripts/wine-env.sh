# A fresh, throw-away Wine prefix for one run of the Windows tests. Source it, then:
#   WineEnvStart          makes the prefix and starts its wineserver
#   WineEnvNoWindowManager  lets Wine frame and place its windows itself
#   WineEnvStop           ends that wineserver and removes the prefix (call it from an EXIT trap)
# Needs bash. Touches no other Wine prefix and no process it did not start.

WineEnvStart() {
  WINE_ENV_DIR=$(mktemp -d "${TMPDIR:-/tmp}/danse-wine.XXXXXX")
  export WINEPREFIX="$WINE_ENV_DIR/prefix"
  export WINEARCH=win64
  # Silence, and no debugger dialog: a crash must end the program with a failing status.
  export WINEDEBUG=-all
  export WINEDLLOVERRIDES="mscoree,mshtml=;winedbg.exe=d"

  # A persistent server, started before wineboot, so each program start costs
  # milliseconds rather than a server start and shutdown.
  mkdir -p "$WINEPREFIX"
  wineserver -f -p &
  WINE_ENV_SERVER_PID=$!
  # Wine's desktop process binds to the display it first meets: give it the
  # run's display (set DISPLAY before this) and use no other in this prefix.
  local log="$WINE_ENV_DIR/wineboot.log"
  if ! wineboot --init >"$log" 2>&1; then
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

# With no window manager, Wine draws the frames itself, so the outer geometry
# is the platform's, and places its windows itself rather than waiting (2 s a
# window) for a manager that never answers.
WineEnvNoWindowManager() {
  local key='HKCU\Software\Wine\X11 Driver'
  wine reg add "$key" /v Decorated /t REG_SZ /d N /f >/dev/null
  wine reg add "$key" /v Managed /t REG_SZ /d N /f >/dev/null
}

WineEnvStop() {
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
