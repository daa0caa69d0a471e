#!/usr/bin/env bash
# The main window's frame under a real window manager (openbox on a private X server): the
# program asks for a close box only and a fixed size, the window manager grants neither resizing
# nor maximizing, a resize or a double click on the title bar leaves the window at its designed
# size, the logo is its icon, and Alt+F4 ends the program as "Finaliza" does.
set -euo pipefail
binary=$1
work=$(mktemp -d)
xvfb=; wm=; app=
cleanup() {
  for p in $app $wm $xvfb; do kill "$p" 2>/dev/null || true; wait "$p" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; [ -n "${window:-}" ] && xprop -id "$window" 2>&1 | grep -E "MOTIF|ALLOWED|NORMAL" -A4; exit 1; }

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(head -1 "$work/display")"
openbox >"$work/wm.log" 2>&1 &
wm=$!
for _ in $(seq 100); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break; sleep 0.1; done

env -u VORQUELL_ALIASES XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/dados" QT_QPA_PLATFORM=xcb \
    XDG_RUNTIME_DIR="$work" "$binary" >"$work/app.log" 2>&1 &
app=$!
window=$(timeout 20 xdotool search --sync --name '^:+ +Vorquell System$' | head -1) || true
[ -n "$window" ] || { cat "$work/app.log"; fail "main window not shown"; }
# The window manager has framed the window once it publishes what the window allows.
for _ in $(seq 100); do xprop -id "$window" _NET_WM_ALLOWED_ACTIONS | grep -q "ACTION_CLOSE" && break; sleep 0.1; done

size() { xwininfo -id "$window" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h}'; }
[ "$(size)" = 612x433 ] || fail "the window is $(size), not 612x433"

# Asked of the window manager: min = max size, and in the Motif hints no minimize or maximize
# (functions 0x08 and 0x10, decorations 0x20 and 0x40) while close (function 0x20) is there.
hints=$(xprop -id "$window" WM_NORMAL_HINTS)
grep -q "minimum size: 612 by 433" <<<"$hints" && grep -q "maximum size: 612 by 433" <<<"$hints" || fail "size hints: $hints"
read -r flags functions decorations _ < <(xprop -id "$window" _MOTIF_WM_HINTS | sed 's/.*= //; s/,//g')
(( (functions & 0x01) == 0 && (functions & 0x18) == 0 && (functions & 0x20) != 0 )) || fail "Motif functions $functions"
(( (decorations & 0x01) == 0 && (decorations & 0x60) == 0 )) || fail "Motif decorations $decorations"

# Granted by the window manager.
allowed=$(xprop -id "$window" _NET_WM_ALLOWED_ACTIONS)
grep -q "ACTION_CLOSE" <<<"$allowed" || fail "no close: $allowed"
if grep -Eq "ACTION_RESIZE|ACTION_MAXIMIZE" <<<"$allowed"; then fail "resizable or maximizable: $allowed"; fi

xdotool windowsize "$window" 800 600
sleep 0.5
[ "$(size)" = 612x433 ] || fail "resized to $(size)"
read -r x y < <(xwininfo -id "$window" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4} END {print x, y}')
xdotool mousemove $((x + 300)) $((y - 8)) click --repeat 2 --delay 80 1
sleep 0.5
[ "$(size)" = 612x433 ] || fail "a double click on the title bar made it $(size)"
# The logo is the window's icon, at the sizes a task list or a switcher shows.
icons=$(xprop -id "$window" _NET_WM_ICON | grep -o "Icon ([0-9]* x [0-9]*)" | tr '\n' ' ')
for size in 16 32 48 128; do grep -q "Icon ($size x $size)" <<<"$icons" || fail "no $size-pixel window icon: $icons"; done
echo "frame: fixed at 612x433, close allowed, no resizing or maximizing ($allowed)"

xdotool windowactivate --sync "$window" key --clearmodifiers alt+F4
for _ in $(seq 50); do kill -0 "$app" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$app" 2>/dev/null; then fail "Alt+F4 did not end the program"; fi
wait "$app"
status=$?
app=
echo "Alt+F4 ended the program with status $status"
exit "$status"
