#!/usr/bin/env bash
# A throwaway PostgreSQL server on 127.0.0.1 for tests and rehearsals.
#   pg-server.sh start DIR   -> prints the server's address (127.0.0.1:PORT)
#   pg-server.sh stop DIR [fast|immediate]
#   pg-server.sh up DIR      -> starts a stopped server again on its own port
# PG_SERVER_OPTIONS adds server options (e.g. "-c synchronous_commit=on").
# DIR is a new folder for the data; the server runs as the postgres user
# (PostgreSQL refuses to run as root) and trusts local logins as "postgres".
set -euo pipefail
cmd=${1:?start or stop}
dir=${2:?data folder}
bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
[ -x "$bin/pg_ctl" ] || { echo "PostgreSQL server programs not found" >&2; exit 1; }

as_pg() {
  if [ "$(id -un)" = postgres ]; then "$@"
  elif [ "$(id -u)" -eq 0 ]; then runuser -u postgres -- "$@"
  else sudo -u postgres "$@"; fi
}

case "$cmd" in
start)
  mkdir -p "$dir"
  if [ "$(id -u)" -eq 0 ]; then chown postgres:postgres "$dir"
  elif [ "$(id -un)" != postgres ]; then sudo chown postgres:postgres "$dir"; fi
  as_pg "$bin/initdb" -D "$dir/data" -A trust -U postgres >/dev/null
  # A free port above the usual one, so a system cluster on 5432 is never
  # touched. Tests start servers side by side: a port that looked free can
  # be taken before this server binds it, so a failed start tries another.
  port=""
  offset=$(( (RANDOM + $$) % 200 ))
  for attempt in 1 2 3 4 5; do
    port=""
    for i in $(seq 0 199); do
      p=$(( 55432 + (offset + i) % 200 ))
      if ! (exec 3<>/dev/tcp/127.0.0.1/$p) 2>/dev/null; then port=$p; break; fi
    done
    [ -n "$port" ] || { echo "no free port for PostgreSQL" >&2; exit 1; }
    options="-c listen_addresses=127.0.0.1 -p $port -k $dir -c fsync=off -c synchronous_commit=off -c full_page_writes=off ${PG_SERVER_OPTIONS:-}"
    echo "$options" | as_pg tee "$dir/data/skyvane-options" >/dev/null
    if as_pg "$bin/pg_ctl" -D "$dir/data" -l "$dir/data/server.log" -o "$options" -w start >/dev/null; then
      break
    fi
    [ "$attempt" -lt 5 ] || { echo "PostgreSQL did not start; see $dir/data/server.log" >&2; exit 1; }
    offset=$(( offset + 1 + RANDOM % 50 ))
  done
  echo "127.0.0.1:$port"
  ;;
up)
  as_pg "$bin/pg_ctl" -D "$dir/data" -l "$dir/data/server.log" -o "$(as_pg cat "$dir/data/skyvane-options")" \
    -w start >/dev/null
  ;;
stop)
  [ -d "$dir/data" ] && as_pg "$bin/pg_ctl" -D "$dir/data" -m "${3:-immediate}" -w stop >/dev/null 2>&1 || true
  ;;
*) echo "unknown command $cmd" >&2; exit 2 ;;
esac
