#!/usr/bin/env bash
# Records again the runs kept under tests/e2e/fixtures/records, which the tests replay to catch
# any change of game feel or rules as a diverging frame. Run it after a change of the game's
# behaviour that is meant (new levels, new rules, new start-up requests), then commit the records.
#
#   tools/record-fixtures.sh [BUILD_DIR]     (default: build; needs xvfb-run without a display)
#
# The window run is the bot playing level 1 through the window's own input path (finger events
# on the on-screen stick and the buttons) on the real clock, with no server; the headless run
# plays two levels against the stand-in product server, whose replies (the house ads' downloads
# too) the record keeps.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
out=$root/tests/e2e/fixtures/records
game=$build/shadow-heist
export SDL_AUDIODRIVER=dummy
unset SHADOW_HEIST_SERVER SHADOW_HEIST_REGION_SERVER

scratch=$(mktemp -d)
server_pid=
stop() {
  [ -z "$server_pid" ] || { kill "$server_pid" 2>/dev/null; wait "$server_pid" 2>/dev/null || true; }
  rm -rf "$scratch"
}
trap stop EXIT

. "$root/tools/standin.sh"
start_standin "$build" "$scratch/server.txt"
servers=(--server "$address" --region-server "$address")

window=()
[ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] || window=(xvfb-run -a -s "-screen 0 1280x720x24")
mkdir -p "$out" "$scratch/window" "$scratch/headless"
# The window run needs no server's replies (a closed port answers at once), which keeps it small.
"${window[@]}" "$game" --data-dir "$scratch/window" --server http://127.0.0.1:1 --region-server http://127.0.0.1:1 --autoplay --bot-input window --levels 1 \
  --seconds 300 --record "$out/window-run.shrec"
"$game" --headless --data-dir "$scratch/headless" "${servers[@]}" --autoplay --levels 2 \
  --record "$out/headless-server-run.shrec"

kill "$server_pid"; wait "$server_pid" 2>/dev/null || true; server_pid=
for record in "$out"/*.shrec; do
  "$game" --headless --replay "$record" >/dev/null
  echo "record-fixtures.sh: $(basename "$record"): $(stat -c %s "$record") bytes, replays as recorded"
done
