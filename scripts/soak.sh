#!/usr/bin/env bash
# The soak: a fast simulated meet shown for MINUTES by the checked build
# (build-asan: AddressSanitizer and UndefinedBehaviorSanitizer), on the
# offscreen platform with its own settings folder.
#   scripts/soak.sh MINUTES
# The simulator posts a score every 0.1 s (meet 1; when the meet is over its
# scores are cleared and it starts again). Skyvane runs in phases, one
# process each, in turn:
#   all      the generator started, all events at once (the meet board), and
#            the results playlist cycling on the second and third screens
#   one      the generator started, one event at a time (the score panels)
#   idle     the generator stopped: the idle cycle of logos with transitions
#            and the clock, and the countdown started over the web remote
#            control again and again (one left to finish, one stopped early)
# A phase lasts a third of the time, at least 1 and at most 10 minutes. Every
# 10 s the running copy's resident memory (VmRSS) is sampled and, in the
# checked build, its heap (the sanitizer's count of live bytes, which the
# program writes to $SKYVANE_HEAP_LOG every second; the lowest of the ten
# seconds' readings). Memory growth is judged from the second
# minute to the last (phases of 3 minutes or more): the heap's lowest sample
# of each minute (the floor the pictures and pages of the moment stand on)
# may grow by 5 %; the resident memory's minute means by 5 % too when there
# is no heap count, and by 15 % when there is, since the checked build's
# resident memory also holds the sanitizer's quarantine and free lists,
# which creep towards their own high-water mark for many minutes.
# The soak also fails when a copy ends before its time, when the simulator
# stops, when a sanitizer reports anything (the leak check at each copy's
# exit included), or when a countdown does not start or stop as asked.
# Figures and logs: $SOAK_DIR (default: a new folder under /tmp), kept on
# failure.
# SOAK_NO_BUILD=1 skips building build-asan (scripts/ci-soak-fuzz.sh built it).
# SOAK_MODES="one idle" and SOAK_PHASE=SECONDS choose the phases and their
# length (to look at one of them alone, e.g. under a profiler).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
[ $# -eq 1 ] && [[ "$1" =~ ^[1-9][0-9]*$ ]] || { echo "usage: scripts/soak.sh MINUTES" >&2; exit 2; }
total=$(( $1 * 60 ))
build=${ASAN_BUILD_DIR:-build-asan}
[ "${SOAK_NO_BUILD:-0}" = 1 ] || scripts/sanitize-build.sh skyvane meetsim
bin=$root/$build/bin

work=${SOAK_DIR:-$(mktemp -d -t skyvane-soak.XXXXXX)}
mkdir -p "$work/settings" "$work/sanitizer" "$work/snapshots"
db=$work/meet.sqlite settings=$work/settings
export QT_QPA_PLATFORM=offscreen
# Reports go to files (one per process), checked at the end. A small
# quarantine and a quick return of freed memory keep the resident memory a
# measure of the program rather than of the sanitizer's allocator.
export ASAN_OPTIONS="log_path=$work/sanitizer/asan:quarantine_size_mb=16:allocator_release_to_os_interval_ms=1000:malloc_context_size=15"
export UBSAN_OPTIONS="log_path=$work/sanitizer/ubsan:print_stacktrace=1"
export LSAN_OPTIONS="suppressions=$root/scripts/lsan-suppressions.txt:print_suppressions=0"

"$bin/meetsim" create "$db" --seed 1 >/dev/null
sqlite3 "$db" "update Host set LastMeet = 1"
sessions=$(sqlite3 "$db" "select group_concat(Session, ',') from (select s.Session from Sessions s
  join Meets m on m.MeetID = s.MeetID where s.MeetID = 1 and s.EventID = m.Def_EventID
  order by s.Session limit 4)")
cat > "$settings/Tallyra.ini" <<EOF
[General]
TallyraServerName=Soak

[Servers]
NumServers=1
Server1\\Name=Soak
Server1\\IP=
Server1\\Host="$db"
Server1\\Location=Local PC
EOF
"$bin/meetsim" logos "$work/logos" --list "$settings/DisplayList.txt" >/dev/null

# The results playlist: an event and the all-around on display 2, the team
# results and a rotation on display 3 (display 1 shows the scores).
IFS='|' read -r group event1 two method intl ncaa count <<<"$(sqlite3 "$db" "select e.EventID, e.Event1,
  coalesce(e.TwoScore, 0), case when m.ScoreMethod = 1 then 1 else 0 end,
  case when m.InternationalStyle in (1, 't', 'true') then 1 else 0 end,
  case when m.NCAAMode in (1, 't', 'true') then 1 else 0 end, coalesce(e.NumEvents, 0)
  from Meets m join Events e on e.EventID = m.Def_EventID where m.MeetID = 1")"
IFS='|' read -r session desc <<<"$(sqlite3 "$db" "select Session, \"Desc\" from Sessions
  where MeetID = 1 and EventID = $group order by Session limit 1")"
weights="[1.00][0.00][0.00][0.00]"
playlist=$work/results.svplaylist
{
  echo "[2][][Events][$event1][1][$group][][][][][][0][0][$ncaa][1][-1][-1][-1]$weights[0][$two][$method][$intl][1][0][][1]"
  echo "[2][All-Around][Events][AA][-1][$group][][][][][][0][0][$ncaa][1][-1][-1][-1]$weights[0][$two][$method][$intl][1][0][][1]"
  echo "[3][][Team][$group][][][][][3][-1][][0][0][$ncaa][][0][0][0][1][$two][$count][$method][$intl]"
  echo "[3][][Rotations][$session - $desc][$session][$group][1][1]"
} > "$playlist"

# Skyvane.ini of a phase: short holds so the boards change at the meet's
# pace; the update check asks a loopback port where nothing listens; the
# web server's token is the soak's own.
token=$(head -c 24 /dev/urandom | base64 | tr '+/' '-_')
write_options() { # DISPLAY_ALL
  printf '[Options]\nInterval=2\nIntervalMax=6\nCycleRate=5\nDisplayAll=%s\nEv1Monitor=1\nEv2Monitor=1\nEv3Monitor=1\nEv4Monitor=1\nEv5Monitor=1\nEv6Monitor=1\nUpdateFolderAddress=http://127.0.0.1:9/files/\nHttpToken=%s\n' \
    "$1" "$token" > "$settings/Skyvane.ini"
}

# A loopback port nobody answers on (bash's own connect; no other tool).
free_port() {
  local port
  for _ in $(seq 50); do
    port=$(( 20000 + RANDOM % 20000 ))
    (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null || { echo "$port"; return; }
  done
  return 1
}

# The countdown during the idle phase, through the remote control: a 20 s
# countdown left to finish (the displays go back to the idle cycle), then a
# minute's countdown stopped after 15 s, until the phase is nearly over
# (at least the first).
# Writes "started stopped failed" to $work/countdown.counts.
countdown_driver() { # PORT SECONDS
  local url=http://127.0.0.1:$1 end=$(( SECONDS + $2 - 25 )) started=0 stopped=0 failed=0 code n=0
  post() { curl -s -o "$work/countdown.last" -w '%{http_code}' -X POST -H "Authorization: Bearer $token" \
             -H 'Content-Type: application/json' --data "${2:-{\}}" "$url/api/countdown/$1" || true; }
  # A start counts when it was accepted and the status then says running.
  counted() {
    if [ "$1" = 200 ] && curl -s "$url/api/status" | grep -o '"countdown":{[^}]*}' | grep -q '"running":true'; then
      started=$(( started + 1 ))
    else
      failed=$(( failed + 1 ))
      echo "countdown start: HTTP $1 $(cat "$work/countdown.last")" >&2
    fi
  }
  for _ in $(seq 90); do
    curl -sf -o /dev/null "$url/api/status" && break
    sleep 1
  done
  # At least one round, however late the server came up.
  while [ $n -eq 0 ] || [ $SECONDS -lt $end ]; do
    n=$(( n + 1 ))
    if [ $(( n % 2 )) -eq 1 ]; then
      code=$(post start '{"minutes":0,"seconds":20,"message":"Soak countdown"}')
      counted "$code"
      sleep 30
    else
      code=$(post start '{"minutes":1,"seconds":0}')
      counted "$code"
      sleep 15
      code=$(post stop)
      [ "$code" = 200 ] && stopped=$(( stopped + 1 )) || { failed=$(( failed + 1 )); echo "countdown stop: HTTP $code $(cat "$work/countdown.last")" >&2; }
      sleep 10
    fi
  done
  echo "$started $stopped $failed" > "$work/countdown.counts"
}

# The simulator, its meet started again whenever it is over.
(
  child=
  trap '[ -n "$child" ] && kill "$child" 2>/dev/null; exit 0' TERM
  while :; do
    "$bin/meetsim" live "$db" --pace 0.1 --meet 1 >> "$work/meetsim.log" 2>&1 &
    child=$!
    wait "$child" || exit 1
    sqlite3 -cmd ".timeout 10000" "$db" "update Gymnasts set E1Final = null, E2Final = null, E3Final = null, E4Final = null,
      E5Final = null, E6Final = null where MeetID = 1"
  done
) &
sim=$!
app=
cleanup() {
  [ -n "$app" ] && kill "$app" 2>/dev/null || true
  [ -n "${driver:-}" ] && kill "$driver" 2>/dev/null || true
  kill "$sim" 2>/dev/null || true
}
trap cleanup EXIT

phase_len=$(( total / 3 ))
[ $phase_len -lt 60 ] && phase_len=60
[ $phase_len -gt 600 ] && phase_len=600
phase_len=${SOAK_PHASE:-$phase_len}
figures=$work/rss.tsv
printf 'phase\tmode\tseconds\tvmrss_kb\theap_kb\n' > "$figures"
failed=0
elapsed=0 n=0
modes=(${SOAK_MODES:-all one idle})
echo "Soak: $1 min in phases of $phase_len s; logs and figures in $work"
while [ $elapsed -lt $total ]; do
  mode=${modes[$(( n % ${#modes[@]} ))]}
  n=$(( n + 1 ))
  len=$(( total - elapsed < phase_len ? total - elapsed : phase_len ))
  [ $len -lt 30 ] && break
  args=(--settings-dir "$settings" --monitors 1920x1080+0+0,1920x1080+1920+0,1920x1080+3840+0
        --snapshot-dir "$work/snapshots" --quit-after "$len")
  [ -n "$sessions" ] && args+=(--sessions "$sessions")
  case $mode in
    all) write_options 1; args+=(--start --playlist "$playlist") ;;
    one) write_options 0; args+=(--start) ;;
    idle) write_options 1; port=$(free_port); args+=(--http "$port") ;;
  esac
  rm -f "$work/heap.count"
  SKYVANE_HEAP_LOG=$work/heap.count "$bin/skyvane" "${args[@]}" >> "$work/skyvane-$n-$mode.log" 2>&1 &
  app=$!
  driver=
  if [ "$mode" = idle ]; then
    rm -f "$work/countdown.counts"
    countdown_driver "$port" "$len" 2>> "$work/skyvane-$n-$mode.log" &
    driver=$!
  fi
  t=0
  : > "$work/phase.rss"
  while kill -0 "$app" 2>/dev/null; do
    # The heap count is read every second and its lowest reading kept: a
    # picture or page alive at one instant is not the program's floor.
    heap=-
    for _ in 1 2 3 4 5 6 7 8 9 10; do
      sleep 1
      h=$(awk '{ printf "%d", $1 / 1024 }' "$work/heap.count" 2>/dev/null || true)
      if [ -n "$h" ] && { [ "$heap" = - ] || [ "$h" -lt "$heap" ]; }; then heap=$h; fi
    done
    t=$(( t + 10 ))
    rss=$(awk '/^VmRSS:/ { print $2 }' "/proc/$app/status" 2>/dev/null || true)
    [ -n "$rss" ] || continue
    printf '%s\t%s\t%s\t%s\t%s\n' "$n" "$mode" "$t" "$rss" "$heap" >> "$figures"
    printf '%s %s %s\n' "$t" "$rss" "$heap" >> "$work/phase.rss"
  done
  rc=0
  wait "$app" || rc=$?
  app=
  if [ -n "$driver" ]; then
    wait "$driver" || true
    read -r cd_started cd_stopped cd_failed < "$work/countdown.counts" 2>/dev/null || cd_started=0 cd_stopped=0 cd_failed=-1
    echo "phase $n ($mode): countdowns started $cd_started, stopped early $cd_stopped, failed $cd_failed"
    if [ "$cd_started" -eq 0 ] || [ "$cd_failed" -ne 0 ]; then
      echo "FAIL phase $n ($mode): the countdown did not run as asked; see $work/skyvane-$n-$mode.log"
      failed=1
    fi
  fi
  # After the first minute (start-up, fonts, the first pictures and pages):
  # the second minute against the last minute. Resident memory: the minutes'
  # means (a minute holds a whole swing of pages built and dropped). Heap:
  # the minutes' lowest samples, leaving out the very last one (it may catch
  # the copy closing its windows at the end).
  read -r base last peak hbase hlast < <(awk '
    { t[n] = $1; v[n] = $2; h[n] = $3; n++; if ($2 > p) p = $2 }
    END {
      hb = hl = -1
      for (i = 0; i < n; i++) {
        second = t[i] > 60 && t[i] <= 120; final = t[i] > t[n - 1] - 60
        if (second) { b += v[i]; nb++ }
        if (final) { l += v[i]; nl++ }
        if (h[i] != "-" && second && (hb < 0 || h[i] + 0 < hb)) hb = h[i] + 0
        if (h[i] != "-" && t[i] > t[n - 1] - 70 && i < n - 1 && (hl < 0 || h[i] + 0 < hl)) hl = h[i] + 0
      }
      if (n > 0 && t[n - 1] >= 180 && nb > 0) printf "%d %d %d %d %d\n", b / nb, l / nl, p, hb, hl
      else printf "- - %d - -\n", p + 0 }' "$work/phase.rss")
  if [ "$base" = - ]; then
    echo "phase $n ($mode): $t s, exit $rc, VmRSS peak $peak kB (too short to judge growth)"
  else
    pct() { awk -v b="$1" -v l="$2" 'BEGIN { printf "%+.1f", (l - b) * 100 / b }'; }
    over() { awk -v b="$1" -v l="$2" -v limit="$3" 'BEGIN { exit !(l > b * (1 + limit / 100)) }'; }
    rss_limit=5
    if [ "$hbase" -gt 0 ] && [ "$hlast" -gt 0 ]; then
      rss_limit=15
      echo "phase $n ($mode): heap second minute $hbase kB, last minute $hlast kB ($(pct "$hbase" "$hlast") %)"
      if over "$hbase" "$hlast" 5; then
        echo "FAIL phase $n ($mode): the heap grew by more than 5 % after the first minute"
        failed=1
      fi
    fi
    echo "phase $n ($mode): $t s, exit $rc, VmRSS second minute $base kB, last minute $last kB ($(pct "$base" "$last") %), peak $peak kB"
    if over "$base" "$last" "$rss_limit"; then
      echo "FAIL phase $n ($mode): resident memory grew by more than $rss_limit % after the first minute"
      failed=1
    fi
  fi
  if [ $rc -ne 0 ] || [ $t -lt $(( len - 10 )) ]; then
    echo "FAIL phase $n ($mode): Skyvane ended after $t of $len s with exit code $rc; see $work/skyvane-$n-$mode.log"
    failed=1
  fi
  if ! kill -0 "$sim" 2>/dev/null; then
    echo "FAIL: the meet simulator stopped; see $work/meetsim.log"
    failed=1
  fi
  elapsed=$(( elapsed + len ))
  # Memory growth is judged for every phase; a crash or a report ends the run.
  [ $rc -eq 0 ] || break
  ls "$work"/sanitizer/* >/dev/null 2>&1 && break
done

kill "$sim" 2>/dev/null || true
wait "$sim" 2>/dev/null || true
posted=$(sqlite3 -cmd ".timeout 10000" "$db" "select count(*) from ScoreQueue" || echo "?")
echo "Scores posted: $posted"
if ls "$work"/sanitizer/* >/dev/null 2>&1 || grep -l "runtime error:\|Sanitizer" "$work"/*.log >/dev/null 2>&1; then
  echo "FAIL: sanitizer reports:"
  cat "$work"/sanitizer/* 2>/dev/null | head -200
  grep -h -A30 "runtime error:\|Sanitizer" "$work"/*.log | head -100 || true
  failed=1
fi
if [ $failed -ne 0 ]; then
  echo "Soak failed; logs in $work"
  exit 1
fi
if [ -n "${SOAK_DIR:-}" ]; then
  echo "Soak passed: $(( elapsed / 60 )) min, figures in $figures"
else
  echo "Soak passed: $(( elapsed / 60 )) min"
  rm -rf "$work"
fi
