#!/usr/bin/env bash
# The fault suite: Skyvane on air while its meet database fails under it.
#   faults.sh pg           the PostgreSQL server stopped (immediate and fast in
#                          turn) FAULT_STOPS times (default 10) for
#                          FAULT_DOWN_SECONDS (default 3) during a live meet;
#                          the display mode changes with every restart
#   faults.sh sqlite       the meet file replaced by a copy, later deleted and
#                          put back, during a live meet
#   faults.sh busy-sqlite  a writer holding the file's write lock for seconds
#   faults.sh busy-pg      long write transactions on the server
# Every case: the simulator posts scores (meetsim live --keep-going), Skyvane
# runs with --start on its own settings folder and restarts itself after each
# lost connection. At the end every queue row of the chosen sessions was
# consumed by Skyvane (consumer 2) exactly once, a score shown twice was
# always the last one a copy took before its connection went (its
# consumption failed, so the next copy took the row again), no error box
# other than the lost connection reached the operator, and the last copy is
# still running. The figures are printed.
# Needs SKYVANE_BIN_DIR (the programs) and SKYVANE_SOURCE_DIR (scripts/).
set -euo pipefail
mode=${1:?pg, sqlite, busy-sqlite or busy-pg}
bin=${SKYVANE_BIN_DIR:?}
src=${SKYVANE_SOURCE_DIR:?}
stops=${FAULT_STOPS:-10}
down=${FAULT_DOWN_SECONDS:-3}
export QT_QPA_PLATFORM=offscreen PGUSER=postgres

work=$(mktemp -d -t skyvane-faults.XXXXXX)
settings=$work/settings
log=$work/skyvane.log
simlog=$work/meetsim.log
pgdir=$work/pg
mkdir -p "$settings"
chmod 755 "$work" # the server runs as the postgres user, below this folder
sim=
writer=
first=
failed=0

say() { echo "[$(date +%H:%M:%S)] $*"; }
fail() { echo "FAIL: $*" >&2; failed=1; }

# Every copy prints "Skyvane VERSION running as process N" once.
pids() { sed -n 's/.*running as process \([0-9]*\).*/\1/p' "$log" 2>/dev/null; }
last_pid() { pids | tail -n 1; }
copies() { pids | wc -l; }

cleanup() {
  local p
  [ -n "$writer" ] && kill "$writer" 2>/dev/null || true
  [ -n "$sim" ] && kill "$sim" 2>/dev/null || true
  for p in $first $(pids); do kill "$p" 2>/dev/null || true; done
  sleep 1
  for p in $first $(pids); do kill -9 "$p" 2>/dev/null || true; done
  [ -d "$pgdir/data" ] && "$src/scripts/pg-server.sh" stop "$pgdir" fast || true
  if [ "$failed" -ne 0 ] || [ -n "${FAULT_KEEP:-}" ]; then
    echo "--- Skyvane's output (last 60 lines) ---"; tail -n 60 "$log" 2>/dev/null || true
    echo "--- meetsim's output (last 10 lines) ---"; tail -n 10 "$simlog" 2>/dev/null || true
  fi
  if [ -n "${FAULT_KEEP:-}" ]; then echo "kept $work"; else rm -rf "$work" 2>/dev/null || sudo rm -rf "$work"; fi
}
trap cleanup EXIT

engine=sqlite
case "$mode" in pg|busy-pg) engine=pg ;; sqlite|busy-sqlite) ;; *) echo "unknown case $mode" >&2; exit 2 ;; esac

if [ "$engine" = pg ]; then
  # Commits that survive an immediate stop: a score the program consumed
  # stays consumed, so every score shown twice comes from the program.
  address=$(PG_SERVER_OPTIONS="-c synchronous_commit=on" "$src/scripts/pg-server.sh" start "$pgdir")
  host=${address%:*}
  port=${address#*:}
  sql() { psql -h "$host" -p "$port" -d tallyra -AtqX -v ON_ERROR_STOP=1 -c "$1"; }
  server_line="Server1\\IP=$address
Server1\\Host="
else
  db=$work/meet.sqlite
  address=$db
  sql() { sqlite3 -batch -noheader "$db" "$1"; }
  server_line="Server1\\IP=
Server1\\Host=\"$db\""
fi

"$bin/meetsim" create "$address" --seed 1 >/dev/null
meet=1
sql "update Host set LastMeet = $meet"
# The sessions of the meet's default event group, as an operator chooses them.
sessions=$(sql "select s.Session from Sessions s join Meets m on m.MeetID = s.MeetID
  where s.MeetID = $meet and s.EventID = m.Def_EventID order by s.Session limit 4" | paste -sd, -)
in_sessions="MeetID = $meet and Session in ('${sessions//,/\',\'}')"

cat > "$settings/Tallyra.ini" <<INI
[General]
TallyraServerName=Faults

[Servers]
NumServers=1
Server1\\Name=Faults
$server_line
Server1\\Location=Local PC
INI
# Short holds so the queue moves at the simulator's pace; a replacement copy
# waits up to a minute for the server.
cat > "$settings/Skyvane.ini" <<INI
[Options]
Interval=1
IntervalMax=2
DisplayAll=1
ReconnectWait=60
UpdateFolderAddress=http://127.0.0.1:9/tallyra/files/
Ev1Monitor=1
Ev2Monitor=1
Ev3Monitor=1
Ev4Monitor=1
Ev5Monitor=1
Ev6Monitor=1
INI
set_display_all() { sed -i "s/^DisplayAll=.*/DisplayAll=$1/" "$settings/Skyvane.ini"; }

queued() { sql "select count(*) from ScoreQueue where $in_sessions"; }
consumed() {
  sql "select count(*) from QueueDone d join ScoreQueue q on q.DataID = d.DataID where d.AppID = 2 and q.$in_sessions"
}
unconsumed() {
  sql "select count(*) from ScoreQueue q where q.$in_sessions
       and not exists (select 1 from QueueDone d where d.AppID = 2 and d.DataID = q.DataID)"
}
taken() { grep -c "Score taken" "$log" || true; }

# Waits (up to $2 seconds) for the shell condition $1.
wait_for() {
  local deadline=$((SECONDS + $2))
  until eval "$1"; do
    [ $SECONDS -lt $deadline ] || return 1
    sleep 0.5
  done
}

start_meet() { # SIM-SECONDS
  "$bin/meetsim" live "$address" --meet "$meet" --pace "${FAULT_PACE:-1}" --for "$1" --keep-going --verbose \
    >"$simlog" 2>&1 &
  sim=$!
  "$bin/skyvane" --settings-dir "$settings" --start --monitors 1920x1080+0+0 --sessions "$sessions" >>"$log" 2>&1 &
  first=$!
  wait_for '[ "$(copies)" -ge 1 ] && [ "$(taken)" -ge 1 ]' 60 || { fail "Skyvane took no score"; exit 1; }
  say "meet $meet, sessions $sessions; Skyvane process $(last_pid), simulator process $sim"
}

# Waits for the copy after a lost connection to take a score.
wait_restart() { # COPIES-BEFORE TAKEN-BEFORE
  wait_for "[ \"\$(copies)\" -gt $1 ]" 60 || { fail "no new copy after the lost connection"; return 1; }
  wait_for "[ \"\$(taken)\" -gt $2 ]" 90 || { fail "the new copy took no score"; return 1; }
}

# After the simulator ends: the queue drains, then the checks and figures.
finish() { # EXPECTED-RESTARTS (-1: any)
  local expected=$1
  if [ -n "$sim" ]; then wait "$sim" || fail "meetsim live failed"; sim=; fi
  wait_for '[ "$(unconsumed)" -eq 0 ]' 120 || fail "$(unconsumed) queue rows were never consumed"
  sleep 2
  local now
  now=$(last_pid)
  kill -0 "$now" 2>/dev/null || fail "the last copy (process $now) is not running"
  local restarts posted rows taken_rows retaken boxes
  restarts=$(grep -c "after a lost connection" "$log" || true)
  posted=$(sed -n 's/^posted \([0-9]*\) scores.*/\1/p' "$simlog")
  rows=$(queued)
  taken_rows=$(consumed)
  # Scores taken more than once: each must be the last score its copy took
  # on that event (the copy lost its connection before the row was consumed)
  # and be taken again by a later copy, never twice by the same one.
  # A replaced or restored meet file may hold rows the old one had consumed:
  # there every score shown again is counted, not judged.
  local strict=1
  [ "$mode" != sqlite ] || strict=0
  retaken=$(awk '
    /running as process/ { run++ }
    /Score taken:/ {
      line = $0; sub(/.*Score taken: /, "", line)
      split(line, f, ", "); key = f[1] ", " f[2] ", " f[3]   # event, competitor, score
      ev = f[1]
      if (key in firstRun) {
        again++
        if (firstRun[key] == run) { print "twice in one copy: " key > "/dev/stderr"; bad++ }
        else if (lastKey[firstRun[key], ev] != key) { print "not the last of its copy: " key > "/dev/stderr"; bad++ }
      } else firstRun[key] = run
      lastKey[run, ev] = key
    }
    END { print again + 0; exit (strict && bad > 0) ? 1 : 0 }' strict="$strict" "$log") ||
    fail "a score was shown twice without a failed consumption"
  boxes=$(grep "Message box" "$log" | grep -v "Tallyra Server Connection" || true)
  [ -z "$boxes" ] || fail "error boxes reached the operator: $boxes"
  if grep -qi "database is locked" "$log"; then fail "\"database is locked\" reached the program's output"; fi
  [ "$rows" = "$taken_rows" ] || fail "$rows queue rows, $taken_rows consumed by Skyvane"
  [ "$expected" -lt 0 ] || [ "$restarts" -eq "$expected" ] || fail "$restarts restarts, expected $expected"
  echo "FIGURES $mode: stops $stops_done, restarts $restarts, rows posted ${posted:-?}, queue rows of the sessions $rows," \
       "consumed $taken_rows, re-taken $retaken, scores shown $(taken), simulator reconnects $(grep -c '^reconnected' "$simlog" || true)"
  [ "$failed" -eq 0 ] || exit 1
  say "passed"
}

# The busy cases: COMMAND (one write transaction) again and again, half a
# second apart, until the simulated meet is over; then the checks.
with_busy_writer() { # COMMAND...
  (
    while :; do
      "$@" >/dev/null
      sleep 0.5
    done
  ) &
  writer=$!
  wait "$sim" || fail "meetsim live failed"
  sim=
  kill "$writer"; writer=
  finish 0
}

stops_done=0
case "$mode" in
pg)
  # Posting outlasts the stops, however slowly the copies come back (a stop
  # with its recovery takes 15-17 s here), so every new copy has scores to take.
  start_meet $((20 + stops * (down + 20)))
  for i in $(seq 1 "$stops"); do
    sleep $((3 + RANDOM % 3))
    how=$([ $((i % 2)) -eq 1 ] && echo immediate || echo fast)
    before=$(copies); seen=$(taken)
    "$src/scripts/pg-server.sh" stop "$pgdir" "$how"
    # The replacement copy reads the other display mode.
    set_display_all $((i % 2 == 1 ? 0 : 1))
    sleep "$down"
    "$src/scripts/pg-server.sh" up "$pgdir"
    stops_done=$i
    wait_restart "$before" "$seen" || exit 1
    say "stop $i ($how, ${down} s): copy $(copies) took over, $(taken) scores shown"
  done
  finish "$stops"
  ;;
sqlite)
  start_meet 60
  sleep 5
  # Replaced: a consistent copy renamed over the file (its journal files go).
  before=$(copies); seen=$(taken)
  sqlite3 "$db" ".backup '$work/copy.sqlite'"
  sleep 2
  mv -f "$work/copy.sqlite" "$db"; rm -f "$db-wal" "$db-shm"
  stops_done=1
  wait_restart "$before" "$seen" || exit 1
  say "file replaced: copy $(copies) took over"
  sleep 5
  # Deleted, and put back a few seconds later.
  before=$(copies); seen=$(taken)
  sqlite3 "$db" ".backup '$work/keep.sqlite'"
  rm -f "$db" "$db-wal" "$db-shm"
  sleep "$down"
  mv -f "$work/keep.sqlite" "$db"
  stops_done=2
  wait_restart "$before" "$seen" || exit 1
  say "file deleted and put back: copy $(copies) took over"
  finish 2
  ;;
busy-sqlite)
  start_meet 40
  # Another program writing: the write lock held 3 s of every 3.5 s, below
  # the 5 s busy time-out every connection of the program waits.
  with_busy_writer sqlite3 "$db" "PRAGMA busy_timeout=10000;" "BEGIN IMMEDIATE;" "update Host set LastMeet = LastMeet;" \
    ".shell sleep 3" "COMMIT;"
  ;;
busy-pg)
  start_meet 40
  # Long write transactions: rows of the meet updated and the consumption
  # table locked against inserts for 3 s at a time, below the 15 s the
  # program waits for a statement.
  with_busy_writer sql "begin; update Gymnasts set AA = AA where MeetID = $meet;
    lock table QueueDone in share row exclusive mode; select pg_sleep(3); commit;"
  ;;
esac
