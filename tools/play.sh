#!/usr/bin/env bash
# Installs what is missing, builds the game and runs it: in a window when there is a display,
# otherwise a headless demo run that prints what happens.
#
# The game talks to the stand-in product server, started here on a free loopback port and
# stopped when the game ends (also on Ctrl-C or a failure); its request log is left in
# $build/product-server-requests.jsonl. With SHADOW_HEIST_SERVER set, the game talks to that
# server instead and no stand-in is started.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
build=${BUILD_DIR:-build}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j"$(nproc)" --target shadow-heist product-server

# The game runs as a child the script waits for, so Ctrl-C (which the game itself does not take
# as a quit when headless) ends it too; the stand-in goes whichever way the script ends.
server_pid=
server_out=
game_pid=
stop() {
  local pid
  for pid in $game_pid $server_pid; do
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  [ -z "$server_out" ] || rm -f "$server_out"
}
trap stop EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

servers=()
if [ -z "${SHADOW_HEIST_SERVER:-}" ]; then
  server_out=$(mktemp)
  "$build/product-server" --port 0 --log "$build/product-server-requests.jsonl" >"$server_out" &
  server_pid=$!
  address=
  for _ in $(seq 100); do
    address=$(sed -n 's/^product-server: listening on //p' "$server_out")
    [ -n "$address" ] && break
    kill -0 "$server_pid" 2>/dev/null || break
    sleep 0.1
  done
  if [ -z "$address" ]; then
    echo "play.sh: the stand-in product server did not start" >&2
    exit 1
  fi
  echo "play.sh: stand-in product server at $address (requests in $build/product-server-requests.jsonl)"
  servers=(--server "$address")
  # The consent flow's region endpoint is answered by the stand-in too, unless set elsewhere.
  [ -n "${SHADOW_HEIST_REGION_SERVER:-}" ] || servers+=(--region-server "$address")
fi

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  "$build/shadow-heist" "${servers[@]}" "$@" &
else
  export SDL_AUDIODRIVER=dummy
  "$build/shadow-heist" --headless --autoplay --levels 10 --seconds 1800 "${servers[@]}" "$@" &
fi
game_pid=$!
status=0
wait "$game_pid" || status=$?
game_pid=
exit "$status"
