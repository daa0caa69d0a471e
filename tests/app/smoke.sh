#!/usr/bin/env bash
# Starts the real program on a fresh alias under a private X server, sees the database created
# and the main window shown, presses "Finaliza" and expects the program to end by itself.
set -euo pipefail
binary=$1
work=$(mktemp -d)
xvfb=; wm=; app=
cleanup() {
  for p in $app $wm $xvfb; do kill "$p" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

for n in $(seq 90 140); do
  [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] || { display=":$n"; break; }
done
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb=$!
export DISPLAY=$display
for _ in $(seq 50); do xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.1; done
if command -v openbox >/dev/null; then openbox >"$work/wm.log" 2>&1 & wm=$!; fi

printf '[Vorquell]\ndriver=sqlite\npath=%s/dados/vorquell.sqlite\n' "$work" >"$work/aliases.ini"
VORQUELL_ALIASES="$work/aliases.ini" QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$work" "$binary" >"$work/app.log" 2>&1 &
app=$!

window=$(timeout 20 xdotool search --sync --name 'Vorquell System' | head -1)
[ -n "$window" ] || { echo "main window not shown"; cat "$work/app.log"; exit 1; }
[ -f "$work/dados/vorquell.sqlite" ] || { echo "database not created"; exit 1; }
echo "main window $window shown; database created"

# "Finaliza" sits in the bottom panel's right-hand frame.
sleep 0.5
xdotool mousemove --window "$window" 520 402 click 1
for _ in $(seq 100); do kill -0 "$app" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$app" 2>/dev/null; then echo "the program did not end"; exit 1; fi
wait "$app"
status=$?
app=
echo "program ended with status $status"
exit "$status"
