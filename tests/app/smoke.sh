#!/usr/bin/env bash
# Starts the real program on a fresh alias under a private X server, sees the database created
# and the main window shown, presses "Finaliza" and expects the program to end by itself.
set -euo pipefail
binary=$1
work=$(mktemp -d)
xvfb=; wm=; app=
cleanup() {
  # Each is waited for, so that the next run finds its display free.
  for p in $app $wm $xvfb; do kill "$p" 2>/dev/null || true; wait "$p" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

# Xvfb picks a free display itself and tells its number.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(head -1 "$work/display")"
if command -v openbox >/dev/null; then openbox >"$work/wm.log" 2>&1 & wm=$!; fi

# No alias file: the default database is made, folders and all, without a question.
env -u VORQUELL_ALIASES XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/dados" QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$work" "$binary" >"$work/app.log" 2>&1 &
app=$!

window=$(timeout 20 xdotool search --sync --name '^:+ +Vorquell System$' | head -1) || true
[ -n "$window" ] || { echo "main window not shown"; cat "$work/app.log" "$work/xvfb.log"; xdotool search --name . getwindowname %@ 2>&1 | head; exit 1; }
[ -f "$work/dados/vorquell/vorquell.sqlite" ] || { echo "database not created"; exit 1; }
echo "main window $window shown; database created"

# The first start takes the first daily backup, in a process of its own, owner-only.
backups="$work/dados/vorquell/backups"
for _ in $(seq 100); do compgen -G "$backups/vorquell-*.sqlite" >/dev/null && break; sleep 0.1; done
copy=$(compgen -G "$backups/vorquell-*.sqlite" | head -1) || { echo "no automatic backup in $backups"; ls -la "$backups" 2>&1; exit 1; }
[ "$(stat -c %a "$copy")" = 600 ] || { echo "backup $copy has mode $(stat -c %a "$copy")"; exit 1; }
echo "automatic backup $(basename "$copy") written"
for _ in $(seq 100); do pgrep -f -- "$binary --backup-auto" >/dev/null || break; sleep 0.1; done

# "Finaliza" sits in the bottom panel's right-hand frame. The window may still be settling
# under the window manager when it first shows, so the click is repeated while it stays.
for _ in $(seq 5); do
  sleep 1
  xdotool mousemove --window "$window" 520 402 click 1 2>/dev/null || true
  for _ in $(seq 20); do kill -0 "$app" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$app" 2>/dev/null || break
done
if kill -0 "$app" 2>/dev/null; then echo "the program did not end"; exit 1; fi
wait "$app"
status=$?
app=
echo "program ended with status $status"
# The program closed its database: the log is written back and removed.
if [ -e "$work/dados/vorquell/vorquell.sqlite-wal" ]; then echo "the database's log was left behind"; exit 1; fi
exit "$status"
