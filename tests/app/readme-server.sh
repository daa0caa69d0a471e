#!/usr/bin/env bash
# Runs the README's server steps as written, block after block in the README's order, against a
# private PostgreSQL server of this test's own: the blocks marked `sh servidor` as root
# (elsewhere the test is skipped), those marked `sh mesa` as a desk's user (`nobody`) with a home
# of its own. Where the shop's network and this machine differ, the blocks get this machine's
# values:
#   /etc/postgresql/15/main     the private server's folder
#   192.168.0.10, 192.168.0.0/24, listen_addresses = '*'   loopback (taken for another machine
#                               by the program, through VORQUELL_TEST_REMOTE_HOSTS)
#   5432                        the private server's port
#   systemctl restart postgresql   a restart of the private server
#   scp root@...:.../vorquell.crt  a copy from the folder standing for the pen drive
#   THE-PASSWORD                a password made for this run
# A one-desk shop's database with a client and an order is at the desk before its first block.
set -euo pipefail
readme=$1
server_script=$2
binary=$3
cluster=$4

work=$(mktemp -d /tmp/vq-readme.XXXXXX)
chmod 755 "$work"
# The desk's user may enter neither the checkout nor the build folder (a clone in a folder of
# root's): it runs a copy of the program from here, and every step starts here.
mkdir "$work/bin"
cp "$binary" "$work/bin/vorquell"
chmod 755 "$work/bin" "$work/bin/vorquell"
binary=$work/bin/vorquell
cd "$work"
cleanup() {
  "$server_script" stop "$cluster" >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT

"$server_script" start "$cluster" >/dev/null
data=$(if [ -f "$cluster/datadir" ]; then cat "$cluster/datadir"; else echo "$cluster/data"; fi)
sock=$(cat "$cluster/host")
port=$(cat "$cluster/port")
password=$(head -c 18 /dev/urandom | base64 | tr '+/' 'xy')
pg_bin=$(ls -d /usr/lib/postgresql/*/bin | sort -V | tail -1)

# The server's steps are root's: elsewhere the test cannot run them as written.
if [ "$(id -u)" -ne 0 ]; then
  echo "the README's server steps run as root; skipped"
  exit 77
fi
as_server() { runuser -u postgres -- "$@"; }
as_desk() { runuser -u nobody -- "$@"; }
desk_user=nobody
# A fresh server lets nobody in over TCP until its pg_hba.conf says so: only the README's line
# may let the desk in.
as_server sed -i '/^host/d' "$data/pg_hba.conf"

home=$work/mesa
mkdir -p "$home/run" "$work/pendrive"
chown -R "$desk_user" "$home"
chmod 700 "$home" "$home/run"

# The README's marked blocks, in order, each in a file named after its place and kind.
mkdir "$work/blocks"
awk -v dir="$work/blocks" '
  /^```sh (servidor|mesa)$/ { n++; kind = $2; file = sprintf("%s/%02d-%s.sh", dir, n, kind); next }
  /^```$/ { file = ""; next }
  file != "" { print > file }
' "$readme"
blocks=$(ls "$work/blocks")
[ -n "$blocks" ] || { echo "no block marked sh servidor or sh mesa in $readme"; exit 1; }
for b in $blocks; do
  sed -i -e "s#scp root@192.168.0.10:/etc/postgresql/15/main/vorquell.crt#cp $work/pendrive/vorquell.crt#g" \
         -e "s#/etc/postgresql/15/main#$data#g" \
         -e "s#192.168.0.0/24#127.0.0.1/32#g" \
         -e "s#192.168.0.10#127.0.0.1#g" \
         -e "s#listen_addresses = '\*'#listen_addresses = '127.0.0.1'#g" \
         -e "s#5432#$port#g" \
         -e "s#^systemctl restart postgresql\$#vq_restart#" \
         -e "s#THE-PASSWORD#$password#g" "$work/blocks/$b"
  chmod 644 "$work/blocks/$b"
done

# What the README's "systemctl restart postgresql" does to the shop's server.
cat >"$work/restart.sh" <<RESTART
vq_restart() {
  runuser -u postgres -- "$pg_bin/pg_ctl" -D "$data" -l "$(dirname "$data")/server.log" -m fast -w -t 60 restart \\
    -o "-p $port -c unix_socket_directories='$sock' -c unix_socket_permissions=0700 -c fsync=off" >/dev/null
}
RESTART
run_server_block() {
  # createuser --pwprompt reads the password twice from its input.
  printf '%s\n%s\n' "$password" "$password" |
    env PGHOST="$sock" PGPORT="$port" bash -euo pipefail -c 'source "$1"; source "$2"' block "$work/restart.sh" "$1"
}

run_desk_block() {
  as_desk env -i HOME="$home" PATH="$(dirname "$binary"):/usr/bin:/bin" LANG=C.UTF-8 XDG_RUNTIME_DIR="$home/run" \
    QT_QPA_PLATFORM=offscreen VORQUELL_TEST_REMOTE_HOSTS=127.0.0.1 bash -euo pipefail "$1"
}

# The one-desk shop: the program made its default database at its first start.
shop=$home/.local/share/vorquell/vorquell.sqlite
runuser -u nobody -- env -i HOME="$home" PATH=/usr/bin:/bin LANG=C.UTF-8 XDG_RUNTIME_DIR="$home/run" \
  QT_QPA_PLATFORM=offscreen "$binary" >"$work/first-start.log" 2>&1 &
first=$!
for _ in $(seq 200); do
  as_desk sqlite3 "$shop" "SELECT COUNT(*) FROM informativo" >/dev/null 2>&1 && break
  sleep 0.1
done
kill "$first"; wait "$first" 2>/dev/null || true
# The clients' names are indexed through the program's own folding, which the sqlite3 shell
# lacks; for the plain letters of this fixture it is lower().
as_desk python3 - "$shop" <<'PY'
import sqlite3, sys
db = sqlite3.connect(sys.argv[1])
db.create_function("vq_fold", 1, lambda s: None if s is None else s.lower(), deterministic=True)
db.executescript("""INSERT INTO clientes (Codigo, Nome) VALUES (1, 'Ana');
  INSERT INTO pedidos (Numero, Cliente, Valor, Situacao) VALUES (1, 1, 12.5, 0);
  INSERT INTO itens (Numero, Produto, Quantidade, Valor) VALUES (1, 1, 5, 2.5);
  DELETE FROM informativo; INSERT INTO informativo (Cliente, Produto, Pedido) VALUES (1, 0, 1);""")
db.commit()
PY

for b in $blocks; do
  echo "== $b"
  case "$b" in
    *-servidor.sh) run_server_block "$work/blocks/$b" ;;
    *-mesa.sh)
      # The pen drive carries what the server made for the desks: its certificate.
      if as_server test -f "$data/vorquell.crt"; then
        as_server cat "$data/vorquell.crt" >"$work/pendrive/vorquell.crt"
        chmod 644 "$work/pendrive/vorquell.crt"
      fi
      run_desk_block "$work/blocks/$b" ;;
  esac
done

# What the steps were for: the shop's rows on the server, in its database and in the restored
# one, and no way in for a desk that does not use TLS.
query() { as_server "$pg_bin/psql" -h "$sock" -p "$port" -U postgres -d "$1" -Atc "$2"; }
for database in vorquell loja_nova; do
  got=$(query "$database" "SELECT string_agg(Nome || ':' || Valor, ',') FROM clientes JOIN pedidos ON Cliente = Codigo")
  [ "$got" = "Ana:12.5" ] || { echo "database $database holds '$got', not the shop's order"; exit 1; }
done
if as_desk env -i HOME="$home" PGPASSWORD="$password" "$pg_bin/psql" "host=127.0.0.1 port=$port dbname=vorquell user=loja sslmode=disable" \
     -Atc "SELECT 1" >/dev/null 2>&1; then
  echo "the server let a desk in without TLS"; exit 1
fi
# A desk holding another certificate than the server's sends no password and says why.
other=$work/outra-mesa
mkdir -p "$other/.postgresql" "$other/.config/vorquell" "$other/run"
openssl req -new -x509 -days 1 -nodes -subj "/CN=127.0.0.1" -addext "subjectAltName=IP:127.0.0.1" \
  -keyout "$work/outra.key" -out "$other/.postgresql/root.crt" 2>/dev/null
cp "$home/.pgpass" "$home/.config/vorquell/aliases.ini" "$other/" && mv "$other/aliases.ini" "$other/.config/vorquell/"
chown -R nobody "$other" && chmod 700 "$other"
if told=$(as_desk env -i HOME="$other" PATH=/usr/bin:/bin LANG=C.UTF-8 XDG_RUNTIME_DIR="$other/run" \
            VORQUELL_TEST_REMOTE_HOSTS=127.0.0.1 "$binary" --backup "$other/copia.sqlite" 2>&1); then
  echo "a desk with another certificate reached the server: $told"; exit 1
fi
case "$told" in
  *"Não foi possível verificar o servidor do banco de dados"*"$other/.postgresql/root.crt"*) ;;
  *) echo "a desk with another certificate was told: $told"; exit 1 ;;
esac
echo "the README's server steps ran as written"
