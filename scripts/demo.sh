#!/usr/bin/env bash
# The live demo: installs the dependencies, builds Skyvane and the meet
# simulator, makes a demo meet database (SQLite, in .demo/), registers it as
# the Tallyra server in the demo's own settings folder, starts the simulator
# posting scores into it, and runs Skyvane on it with the generator started.
# The demo's logo pictures and their display list give the idle cycle that
# the displays play while the generator is stopped.
#   scripts/demo.sh            run until Ctrl+C (or until Skyvane is closed)
#   scripts/demo.sh 60         run for 60 seconds, then both end by themselves
#   scripts/demo.sh --idle     start with the generator stopped: the idle cycle
#                              of logos with transitions and the clock
set -euo pipefail
cd "$(dirname "$0")/.."
idle=
if [ "${1:-}" = --idle ]; then
  idle=1
  shift
fi
seconds=${1:-}
if [ -n "$seconds" ] && ! [[ "$seconds" =~ ^[1-9][0-9]*$ ]]; then
  echo "usage: scripts/demo.sh [--idle] [SECONDS]" >&2
  exit 2
fi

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

# The idle cycle's pictures, drawn afresh each time; their list (in the
# demo's settings folder, where Skyvane looks for it) is kept once it exists,
# so changes made with "Graphic List" last.
if [ -f "$settings/DisplayList.txt" ]; then
  "$bin/meetsim" logos "$demo/logos" >/dev/null
else
  "$bin/meetsim" logos "$demo/logos" --list "$settings/DisplayList.txt" >/dev/null
fi

sim_args=(live "$db" --pace 1.5)
start=(--start)
if [ -n "$idle" ]; then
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
  # One full-HD arena screen, full size, rather than the platform's small default.
  app_args=(--settings-dir "$settings" "${start[@]}" --monitors 1920x1080+0+0 --snapshot-dir "$demo/snapshots")
  echo "No screen: the display windows are written to .demo/snapshots/display-N.png every second"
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
