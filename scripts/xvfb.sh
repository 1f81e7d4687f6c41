# A private Xvfb display for one run. Source it, then:
#   XvfbStart [WxHxD]     starts a server on a free display and exports DISPLAY
#   XvfbStop              ends that server (by its pid), within seconds
# Needs bash.

XvfbStart() {
  local numberFile
  numberFile=$(mktemp "${TMPDIR:-/tmp}/danse-xvfb.XXXXXX")
  # -displayfd picks a free display and writes its number once it accepts clients.
  # It takes no lock file, so other X servers that pick their number by lock files
  # may think ours free and remove our socket file as they try it. A server that
  # resets when its last client leaves then makes that socket anew, and Xvfb never
  # reads the next client accepted on the old socket's descriptor: that client
  # waits for ever. -noreset: no reset, nothing made anew.
  Xvfb -displayfd 3 -screen 0 "${1:-1280x1024x24}" -nolisten tcp -noreset 3>"$numberFile" >/dev/null 2>&1 &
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
    # A SIGTERM that comes as Xvfb goes to sleep is noticed only when it wakes,
    # which an idle server may not do for minutes: then it is made to end.
    if ! timeout 10 tail -s 0.1 --pid="$XVFB_PID" -f /dev/null; then
      echo "Xvfb ($XVFB_PID) still ran 10 s after SIGTERM; killed" >&2
      kill -KILL "$XVFB_PID" 2>/dev/null || true
    fi
    wait "$XVFB_PID" 2>/dev/null || true
    XVFB_PID=
  fi
}
