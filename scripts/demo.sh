#!/usr/bin/env bash
# The live demo: installs the dependencies, builds Skyvane and the meet
# simulator, makes a demo meet database (SQLite, in .demo/), registers it as
# the Tallyra server in the demo's own settings folder, starts the simulator
# posting scores into it, and runs Skyvane on it with the generator started.
# The demo's logo pictures and their display list give the idle cycle that
# the displays play while the generator is stopped.
#   scripts/demo.sh            run until Ctrl+C (or until Skyvane is closed)
#   scripts/demo.sh 60         run for 60 seconds, then both end by themselves
# Options (after SECONDS, if given):
#   --one-at-a-time   display mode "One event at a time" (each score in a score
#                     panel) instead of "All events at once" (the meet board)
#   --meet N          the meet to run (the simulator's meets: 1 international
#                     open scoring, 2 club meet with a two-attempt vault,
#                     3 college, 4 development); default 1
#   --vault-screen    two arena screens: the vault (event 1) on the second,
#                     every other event on the first
#   --open-scoring    the judges' marks on the score panels (setting OpenScoring)
#   --idle            start with the generator stopped: the idle cycle of
#                     logos with transitions and the clock; Start brings scores
#   --results         the results window runs a prepared playlist: the first
#                     event and the all-around on display 1, the team results
#                     and a rotation on display 2 (.demo/results.svplaylist)
set -euo pipefail
cd "$(dirname "$0")/.."
usage() {
  echo "usage: scripts/demo.sh [SECONDS] [--one-at-a-time] [--meet N] [--vault-screen] [--open-scoring] [--idle] [--results]" >&2
  exit 2
}
seconds=
if [ $# -gt 0 ] && [[ "$1" != --* ]]; then
  seconds=$1
  shift
  [[ "$seconds" =~ ^[1-9][0-9]*$ ]] || usage
fi
one_at_a_time=false
meet=1
vault_screen=false
open_scoring=0
idle=false
results=false
while [ $# -gt 0 ]; do
  case "$1" in
    --one-at-a-time) one_at_a_time=true ;;
    --meet) [ $# -ge 2 ] && [[ "$2" =~ ^[1-4]$ ]] || usage; meet=$2; shift ;;
    --vault-screen) vault_screen=true ;;
    --open-scoring) open_scoring=1 ;;
    --idle) idle=true ;;
    --results) results=true ;;
    *) usage ;;
  esac
  shift
done

scripts/install-deps.sh
BUILD_DIR=${BUILD_DIR:-build}
cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=${BUILD_TYPE:-RelWithDebInfo} >/dev/null
cmake --build "$BUILD_DIR" -j"$(nproc)" --target skyvane meetsim
bin=$BUILD_DIR/bin

demo=$PWD/.demo
db=$demo/meet.sqlite
settings=$demo/settings
mkdir -p "$settings"
rm -f "$db" "$db-wal" "$db-shm"
"$bin/meetsim" create "$db" --seed 1
# Skyvane opens the meet the scoring program used last.
sqlite3 "$db" "update Host set LastMeet = $meet"
# The sessions an operator would choose for it: those of the meet's default
# event group (the primary, then up to three more), so the board's title
# names the session as at a meet.
sessions=$(sqlite3 "$db" "select group_concat(Session, ',') from (select s.Session from Sessions s
  join Meets m on m.MeetID = s.MeetID where s.MeetID = $meet and s.EventID = m.Def_EventID
  order by s.Session limit 4)")

# The server list lives in the scoring program's settings; an existing file
# (edited by hand, or pointing at a PostgreSQL server) is left alone.
if [ ! -f "$settings/Tallyra.ini" ]; then
  cat > "$settings/Tallyra.ini" <<EOF
[General]
TallyraServerName=Demo

[Servers]
NumServers=1
Server1\\Name=Demo
Server1\\IP=
Server1\\Host="$db"
Server1\\Location=Local PC
EOF
fi

# Short holds, so the boards change at the simulator's pace (the program's
# defaults hold each score a minute); kept once the file exists.
if [ ! -f "$settings/Skyvane.ini" ]; then
  printf '[Options]\nInterval=6\nIntervalMax=30\n' > "$settings/Skyvane.ini"
fi
# The start-up update check asks a loopback port where nothing listens.
if ! grep -q '^UpdateFolderAddress=' "$settings/Skyvane.ini"; then
  if grep -q '^\[Options\]' "$settings/Skyvane.ini"; then
    sed -i 's|^\[Options\]$|[Options]\nUpdateFolderAddress=http://127.0.0.1:9/tallyra/files/|' "$settings/Skyvane.ini"
  else
    printf '[Options]\nUpdateFolderAddress=http://127.0.0.1:9/tallyra/files/\n' >> "$settings/Skyvane.ini"
  fi
fi

# The display mode and the screens of the events follow this run's options.
set_option() { # KEY VALUE: replaced or added in [Options]
  awk -v key="$1" -v value="$2" '
    /^\[/ { if (inOptions && !done) { print key "=" value; done = 1 } inOptions = ($0 == "[Options]") }
    inOptions && index($0, key "=") == 1 { if (!done) print key "=" value; done = 1; next }
    { print }
    END { if (!done) { if (!inOptions) print "[Options]"; print key "=" value } }
  ' "$settings/Skyvane.ini" > "$settings/Skyvane.ini.new"
  mv "$settings/Skyvane.ini.new" "$settings/Skyvane.ini"
}
set_option DisplayAll "$([ "$one_at_a_time" = true ] && echo 0 || echo 1)"
set_option Ev1Monitor "$([ "$vault_screen" = true ] && echo 2 || echo 1)"
for n in 2 3 4 5 6; do set_option "Ev${n}Monitor" 1; done
set_option OpenScoring "$open_scoring"

# The idle cycle's pictures, drawn afresh each time; their list (in the
# demo's settings folder, where Skyvane looks for it) is kept once it exists,
# so changes made with "Graphic List" last.
if [ -f "$settings/DisplayList.txt" ]; then
  "$bin/meetsim" logos "$demo/logos" >/dev/null
else
  "$bin/meetsim" logos "$demo/logos" --list "$settings/DisplayList.txt" >/dev/null
fi

# The results playlist: plain text, one entry a line, made for the meet run.
playlist=
if [ "$results" = true ]; then
  playlist=$demo/results.svplaylist
  IFS='|' read -r group event1 two method intl ncaa count <<<"$(sqlite3 "$db" "select e.EventID, e.Event1,
    coalesce(e.TwoScore, 0), case when m.ScoreMethod = 1 then 1 else 0 end,
    case when m.InternationalStyle in (1, 't', 'true') then 1 else 0 end,
    case when m.NCAAMode in (1, 't', 'true') then 1 else 0 end, coalesce(e.NumEvents, 0)
    from Meets m join Events e on e.EventID = m.Def_EventID where m.MeetID = $meet")"
  IFS='|' read -r session desc <<<"$(sqlite3 "$db" "select Session, \"Desc\" from Sessions
    where MeetID = $meet and EventID = $group order by Session limit 1")"
  weights="[1.00][0.00][0.00][0.00]"
  {
    echo "[1][][Events][$event1][1][$group][][][][][][0][0][$ncaa][$meet][-1][-1][-1]$weights[0][$two][$method][$intl][1][0][][1]"
    echo "[1][All-Around][Events][AA][-1][$group][][][][][][0][0][$ncaa][$meet][-1][-1][-1]$weights[0][$two][$method][$intl][1][0][][1]"
    echo "[2][][Team][$group][][][][][3][-1][][0][0][$ncaa][][0][0][0][$meet][$two][$count][$method][$intl]"
    echo "[2][][Rotations][$session - $desc][$session][$group][$meet][1]"
  } > "$playlist"
  echo "Results playlist $playlist: display 1 the first event and the all-around, display 2 teams and rotation 1"
fi

sim_args=(live "$db" --pace 1.5 --meet "$meet")
start=(--start)
if [ "$idle" = true ]; then
  start=()
  echo "Generator stopped: the displays play the idle cycle; press Start in the main window for the scores"
fi
app_args=(--settings-dir "$settings" --windowed "${start[@]}")

# Without a screen (a server, CI) Qt draws off screen, and the display
# windows are written as pictures once a second instead.
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  export QT_QPA_PLATFORM=offscreen
fi
if [ "${QT_QPA_PLATFORM:-}" = offscreen ]; then
  mkdir -p "$demo/snapshots"
  # One full-HD arena screen, or two beside the operator's with --vault-screen.
  monitors=1920x1080+0+0
  { [ "$vault_screen" = true ] || [ "$results" = true ]; } && monitors=1920x1080+0+0,1920x1080+1920+0,1920x1080+3840+0
  app_args=(--settings-dir "$settings" "${start[@]}" --monitors "$monitors" --snapshot-dir "$demo/snapshots")
  echo "No screen: the display windows are written to .demo/snapshots/display-N.png every second"
fi
if [ -n "$sessions" ]; then
  app_args+=(--sessions "$sessions")
fi
if [ -n "$playlist" ]; then
  app_args+=(--playlist "$playlist")
fi
if [ -n "$seconds" ]; then
  sim_args+=(--for "$seconds")
  app_args+=(--quit-after "$seconds")
fi

"$bin/meetsim" "${sim_args[@]}" > "$demo/meetsim.log" 2>&1 &
sim=$!
trap 'kill "$sim" 2>/dev/null || true' EXIT
echo "Meet simulator (PID $sim) posting scores to $db; its log is .demo/meetsim.log"
echo "Skyvane's scores taken go to .demo/skyvane.log as well"
"$bin/skyvane" "${app_args[@]}" 2>&1 | tee "$demo/skyvane.log"
