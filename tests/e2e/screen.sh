# Sourced by the end-to-end scripts: waiting, and reading the screen's pixels
# from screenshots kept in "$out".

step() { echo "-- $*"; }

# Waits up to $1 seconds for the command after it to succeed.
wait_for() {
  local limit=$1; shift
  local end=$((SECONDS + limit))
  until "$@"; do
    [ $SECONDS -lt $end ] || return 1
    sleep 0.1
  done
}

# The whole screen, as the X server composes it.
shot() {
  # Bounded: an X server can leave a new client unanswered, and a wait asks again.
  timeout 30 import -window root "$out/$1.png"
}
# The colour of a pixel of a screenshot, as RRGGBB.
pixel() { convert "$out/$1.png" -format "%[hex:u.p{$2,$3}]" info: | cut -c1-6; }
# Takes a screenshot and tells whether the pixel at (x, y) has (or, with !, has not) a colour.
screen_pixel_is() {
  local name=$1 x=$2 y=$3 op=$4 colour=$5
  shot "$name"
  if [ "$op" = "!" ]; then [ "$(pixel "$name" "$x" "$y")" != "$colour" ]; else [ "$(pixel "$name" "$x" "$y")" = "$colour" ]; fi
}

# Like wait_for, keeping what the command printed last in $STATE (not shown):
# a failing wait can tell what the system said.
wait_for_state() {
  local limit=$1; shift
  local end=$((SECONDS + limit))
  until STATE=$("$@" 2>&1); do
    [ $SECONDS -lt $end ] || return 1
    sleep 0.1
  done
}
# The last $STATE, indented, for a failure's message.
said() { echo; sed 's/^/     /' <<<"$STATE"; }
