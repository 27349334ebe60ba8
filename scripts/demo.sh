#!/usr/bin/env bash
# The live demo: installs the dependencies, builds Skyvane, makes a demo meet
# database (SQLite, in .demo/), starts the meet simulator posting scores into
# it, and runs Skyvane on it. Ctrl+C ends both.
#   scripts/demo.sh            run until Ctrl+C
#   scripts/demo.sh 60         run for 60 seconds
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-}

scripts/install-deps.sh
scripts/build.sh
bin=${BUILD_DIR:-build}/bin

mkdir -p .demo/settings
db=.demo/meet.sqlite
"$bin/meetsim" create "$db" --seed 1

# Without a screen (a server, CI) Qt draws off screen.
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  export QT_QPA_PLATFORM=offscreen
fi

sim_args=(live "$db" --pace 1.5)
app_args=(--settings-dir .demo/settings --database "$db")
if [ -n "$seconds" ]; then
  sim_args+=(--for "$seconds")
  app_args+=(--quit-after "$seconds")
fi

"$bin/meetsim" "${sim_args[@]}" > .demo/meetsim.log 2>&1 &
sim=$!
trap 'kill "$sim" 2>/dev/null || true' EXIT
echo "Meet simulator (PID $sim) posting scores to $db; its log is .demo/meetsim.log"
"$bin/skyvane" "${app_args[@]}"
