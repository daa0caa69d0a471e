#!/usr/bin/env bash
# Makes the .deb of the build (the cpack step of `make deb`) in a folder of its own, unpacks it
# into a scratch root and checks it there: the installed program answers --version and --help,
# the menu entry, the AppStream data and the manual page pass Debian's checks, every file a
# desk needs is in place, and lintian reports nothing.
set -euo pipefail
build=$1
version=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/out" >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log"; fail "cpack"; }
deb="$work/out/vorquell_${version}_amd64.deb"
[ -f "$deb" ] || { ls "$work/out"; fail "no $deb"; }
echo "made $(basename "$deb")"

# Run-time needs only: nothing of the compilers, the tests or the servers.
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for needed in libqt6widgets6 libqt6printsupport6 libsqlite3-0 libpq5 libcups2 fonts-liberation2; do
  grep -q "\b$needed\b" <<<"$depends" || fail "Depends lacks $needed"
done
for field in Recommends Suggests Pre-Depends; do
  [ -z "$(dpkg-deb -f "$deb" "$field")" ] || fail "the package has $field: $(dpkg-deb -f "$deb" "$field")"
done
if grep -Eq "dev\b|postgresql\b|xvfb|xdotool|cups-daemon|openbox|lintian" <<<"$depends"; then fail "a build or test package in Depends"; fi

root="$work/root"
dpkg -x "$deb" "$root"
for file in usr/bin/vorquell usr/share/applications/vorquell.desktop \
            usr/share/metainfo/br.com.vorquell.Vorquell.metainfo.xml usr/share/man/man1/vorquell.1.gz \
            usr/share/icons/hicolor/scalable/apps/vorquell.svg usr/share/vorquell/translations/qtbase_pt_BR.qm \
            usr/share/doc/vorquell/copyright usr/share/doc/vorquell/changelog.gz; do
  [ -s "$root/$file" ] || fail "$file missing"
done
for size in 16 22 24 32 48 64 128 256; do
  icon="$root/usr/share/icons/hicolor/${size}x${size}/apps/vorquell.png"
  [ "$(identify -format '%wx%h' "$icon")" = "${size}x${size}" ] || fail "$icon is not ${size}x${size}"
done

# The installed program, from its installed path, with no alias file to find.
export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data"
unset VORQUELL_ALIASES
out=$("$root/usr/bin/vorquell" --version)
grep -qx "Vorquell System $version" <<<"$out" || fail "--version said: $out"
grep -q "^SQLite 3\." <<<"$out" && grep -q "^Qt 6\." <<<"$out" || fail "--version said: $out"
[ "$("$root/usr/bin/vorquell" -V)" = "$out" ] || fail "-V differs from --version"
"$root/usr/bin/vorquell" --help | grep -q -- "--version, -V" || fail "--help does not name --version"
[ ! -e "$work/data" ] || fail "--version or --help made $work/data"
echo "installed program: $(tr '\n' ' ' <<<"$out")"

# The installed program's window, offscreen: it opens its database and loads Qt's Portuguese
# texts from its own share folder, not from Qt's.
"$root/usr/bin/vorquell" >"$work/run.log" 2>&1 &
program=$!
for _ in $(seq 100); do [ -s "$work/data/vorquell/vorquell.sqlite" ] && break; sleep 0.1; done
sleep 0.5
kill -0 "$program" 2>/dev/null || { cat "$work/run.log"; fail "the installed program did not stay open"; }
loaded=$(grep -o "/[^ ]*qtbase_pt_BR.qm" "/proc/$program/maps" | sort -u || true)
kill "$program"; wait "$program" 2>/dev/null || true
# Its daily backup runs in a process of its own: let it finish before the folder goes.
for _ in $(seq 100); do pgrep -f -- "$root/usr/bin/vorquell --backup-auto" >/dev/null || break; sleep 0.1; done
[ -f "$work/data/vorquell/vorquell.sqlite" ] || fail "the installed program made no database"
[ "$loaded" = "$root/usr/share/vorquell/translations/qtbase_pt_BR.qm" ] || fail "Qt's texts loaded from: ${loaded:-nowhere}"
echo "installed program ran, with $loaded"

desktop-file-validate "$root/usr/share/applications/vorquell.desktop" || fail "desktop-file-validate"
grep -qx "Name=Vorquell System" "$root/usr/share/applications/vorquell.desktop" || fail "the menu entry's name"
appstreamcli validate --no-net "$root/usr/share/metainfo/br.com.vorquell.Vorquell.metainfo.xml" || fail "appstreamcli validate"

# The manual page as lintian renders it: any warning of groff's fails.
warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z \
           "$root/usr/share/man/man1/vorquell.1.gz" 2>&1 >/dev/null)
[ -z "$warnings" ] || fail "man -l: $warnings"
LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$root/usr/share/man/man1/vorquell.1.gz" 2>/dev/null | grep -q "STATUS DE SAÍDA" || fail "the manual page has no exit statuses"

# Lintian's tags of every level down to pedantic warnings; its informational tags may remain.
report=$(lintian --pedantic --fail-on error,warning "$deb" 2>&1 | grep -v "running with root privileges" || true)
if grep -q "^[EW]:" <<<"$report"; then fail "lintian: $report"; fi
lintian --fail-on error,warning "$deb" >/dev/null 2>&1 || fail "lintian failed"
echo "lintian: clean${report:+ (notes: $(grep -c . <<<"$report"))}"
