# A private Xvfb display for one run. Source it, then:
#   XvfbStart [WxHxD]     starts a server on a free display and exports DISPLAY
#   XvfbStop              ends that server (by its pid)
# Needs bash.

XvfbStart() {
  local numberFile
  numberFile=$(mktemp "${TMPDIR:-/tmp}/danse-xvfb.XXXXXX")
  # -displayfd picks a free display and writes its number once it accepts clients.
  Xvfb -displayfd 3 -screen 0 "${1:-1280x1024x24}" -nolisten tcp 3>"$numberFile" >/dev/null 2>&1 &
  XVFB_PID=$!
  local tries
  for tries in $(seq 100); do
    if grep -q '^[0-9]' "$numberFile"; then break; fi
    if ! kill -0 "$XVFB_PID" 2>/dev/null; then break; fi
    sleep 0.05
  done
  local number
  number=$(head -n1 "$numberFile")
  rm -f "$numberFile"
  if [ -z "$number" ]; then
    echo "Xvfb did not start" >&2
    XvfbStop
    return 1
  fi
  export DISPLAY=":$number"
}

XvfbStop() {
  if [ -n "${XVFB_PID:-}" ]; then
    kill "$XVFB_PID" 2>/dev/null || true
    wait "$XVFB_PID" 2>/dev/null || true
    XVFB_PID=
  fi
}
