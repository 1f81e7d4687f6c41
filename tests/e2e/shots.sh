# Sourced by the screenshot scripts, after screen.sh: where a window is on screen, and
# cutting it out of a screenshot of "$out" into "$pictures".

# The top-level window that holds WINDOW (its window manager's frame, or WINDOW itself).
top_level() {
  local id=$1 line
  while line=$(xwininfo -id "$id" -tree | grep 'Parent window id:') && [[ $line != *"(the root window)"* ]]; do
    id=$(awk '{ print $4 }' <<<"$line")
  done
  echo "$id"
}

viewable() { xwininfo -id "$1" | grep -q 'Map State: IsViewable'; }

# "X Y W H" of a window on the screen.
geometry() {
  xwininfo -id "$1" | awk -F: '
    /Absolute upper-left X/ { x = $2 } /Absolute upper-left Y/ { y = $2 }
    /^ *Width/ { w = $2 } /^ *Height/ { h = $2 }
    END { print x + 0, y + 0, w + 0, h + 0 }'
}

# The first window titled exactly TITLE, as 0x...; fails when there is none.
window_titled() {
  local id
  id=$(xdotool search --name "^$1\$" | head -1) && [ -n "$id" ] && printf '0x%x\n' "$id"
}

# keep NAME SHOT X Y W H: the rectangle of screenshot SHOT, as "$pictures/NAME.png".
keep() {
  "$shots_py" crop "$out/$2.png" "$3" "$4" "$5" "$6" "$pictures/$1.png"
  echo "   $1.png: $5x$6 at ($3,$4)"
}
